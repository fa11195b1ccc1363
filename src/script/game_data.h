// game_data.h -- the game's own tables, read from a data file in the game folder
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/extras_data.h"

namespace vizido {

// One entry of the character voice table: voices whose names begin with one of
// the prefixes (3 characters each) belong to the character. The entry without
// prefixes stands for every other speaker.
struct CharacterVoice {
  std::string name;    // display name, Shift-JIS
  std::string label1;  // label identifiers of the options screen
  std::string label2;
  std::vector<std::string> prefixes;
};

// A background whose character sprites take one of the three tint presets.
struct BackgroundTint {
  std::string picture;  // picture name as scripts write it
  int preset = 0;       // 1..3
};

struct GameData {
  static constexpr size_t kMaxCharacterVoices = 20;
  static constexpr size_t kMaxPrefixes = 20;
  static constexpr size_t kMaxBackgroundTints = 1024;
  std::vector<CharacterVoice> characterVoices;
  std::vector<BackgroundTint> backgroundTints;
  ExtrasTables extras;
  // Lines of the extras sections that could not be taken (the application reports them).
  std::vector<DataProblem> problems;
};

// The data file: Shift-JIS INI text in the game folder. Sections [CharaVoice0],
// [CharaVoice1], ... in order (the first missing one ends the table), each with
// Name=, Label1=, Label2= and Prefixes= (comma-separated). [BackgroundTint] holds
// Entry0=NAME,PRESET, Entry1=..., ending at the first missing or nameless entry.
// The extras sections are read by ParseExtrasTables.
inline constexpr const char* kGameDataFile = "GameData.ini";

GameData ParseGameData(std::string_view text);
// Empty tables when the file is missing.
GameData ReadGameData(const std::string& path);

}  // namespace vizido
