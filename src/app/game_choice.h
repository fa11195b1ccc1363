// game_choice.h -- which game a start without a game folder plays
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/report.h"

namespace vizido {

// A folder holds a game when it has the script container or the loose script folder;
// without either the player would show nothing but errors.
bool HoldsGame(const std::string& folder);

// Where an installation keeps the demo game, from the player's own folder:
// ../share/games/vizido/demo.
std::string InstalledDemoFolder(const std::string& own_folder);

// Named: the command line gave the folder, and it is played whatever it holds.
enum class GameSource : uint8_t { Named, OwnFolder, Remembered, InstalledDemo, Chooser };

struct GameChoice {
  GameSource source = GameSource::Chooser;
  std::string folder;  // empty for the chooser
};

struct GameChoiceInputs {
  std::string ownFolder;         // the executable's folder
  std::string rememberedFolder;  // the last folder chosen, from the remembered record
};

// A game shipped with the player in its own folder plays as always. Otherwise the
// folder the player last chose, while it still holds a game, then the installed demo;
// with neither the player is asked for a folder.
GameChoice ChooseGame(const GameChoiceInputs& inputs,
                      const std::function<bool(const std::string&)>& holds_game = HoldsGame);

// The folder browser, from `start`, until the player picks a folder that holds a game
// (a folder without one is said in a box and the browser opens again); nothing when
// the player cancels. The folder comes back absolute.
std::optional<std::string> AskForGame(platform::Dialogs& dialogs, platform::Reporter& reporter,
                                      const std::string& start);

// The remembered record: $XDG_CONFIG_HOME/vizido/game.ini, else ~/.config/vizido/game.ini;
// empty when neither folder is known.
std::string RememberedGamePath();
std::string FormatRememberedGame(const std::string& folder);
// The folder of the record at `path`; empty when there is none.
std::string ReadRememberedGame(const std::string& path);
// Writes the record, making its folder; false when it cannot.
bool RememberGame(const std::string& path, const std::string& folder);

}  // namespace vizido
