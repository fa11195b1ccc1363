// demo_game.h -- the built demo game, copied into a test's game folder
#pragma once

#include <filesystem>
#include <initializer_list>

#include "support/game_folder.h"

namespace vizido::test {

inline const std::filesystem::path kDemo = std::filesystem::path(VIZIDO_BIN_DIR) / ".." / "demo";

// The demo's containers and GameData.ini, and `extras` (its MIDI piece, its movie)
// where a test wants them. False when the default build has not made the demo.
[[nodiscard]] inline bool CopyDemoGame(const GameFolder& game,
                                       std::initializer_list<const char*> extras = {}) {
  if (!std::filesystem::exists(kDemo / "scr.dat")) return false;
  for (const char* file : {"scr.dat", "cg.dat", "cg2.dat", "wav.dat", "GameData.ini"})
    std::filesystem::copy_file(kDemo / file, game / file);
  for (const char* file : extras) std::filesystem::copy_file(kDemo / file, game / file);
  return true;
}

}  // namespace vizido::test
