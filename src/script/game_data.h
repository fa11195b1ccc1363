// game_data.h -- the game's own tables, read from a data file in the game folder
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/extras_data.h"
#include "script/option_layout.h"

namespace vizido {

// One entry of the character voice table: voices whose names begin with one of
// the prefixes (3 characters each) belong to the character. The entry without
// prefixes stands for every other speaker.
struct CharacterVoice {
  std::string name;    // display name, Shift-JIS
  std::string label1;  // the two sample voices, played as "wav\NAME.wav"
  std::string label2;
  std::vector<std::string> prefixes;
};

// A background whose character sprites take one of the three tint presets.
struct BackgroundTint {
  std::string picture;  // picture name as scripts write it
  int preset = 0;       // 1..3
};

// The game's name in the window caption and the hero's given name before the player
// changes it, when the data file does not name them (Shift-JIS).
inline constexpr std::string_view kStockGameTitle = "Vevazevur";
inline constexpr std::string_view kStockGivenName = "Dazovu";

struct GameData {
  static constexpr size_t kMaxCharacterVoices = 20;
  static constexpr size_t kMaxNameBytes = 11;  // the given name's buffer, less its zero
  std::string title{kStockGameTitle};          // [Game] Title=
  std::string defaultName{kStockGivenName};    // [Game] DefaultName=
  // [Game] OpeningMovie=: the `movie` of this name plays once per start, not again after
  // a return to the title. Empty: every `movie` plays.
  std::string openingMovie;
  static constexpr size_t kMaxPrefixes = 20;
  static constexpr size_t kMaxBackgroundTints = 1024;
  std::vector<CharacterVoice> characterVoices;
  std::vector<BackgroundTint> backgroundTints;
  OptionScreenLayout optionScreen;  // [OptionPage1] .. [OptionPage3]
  ExtrasTables extras;
  // Lines of the extras sections that could not be taken (the application reports them).
  std::vector<DataProblem> problems;
};

// The data file: Shift-JIS INI text in the game folder. [Game] holds Title= and
// DefaultName= (cut to the name buffer; an empty value keeps the stock one) and
// OpeningMovie=. Sections
// [CharaVoice0], [CharaVoice1], ... in order (the first missing one ends the table), each with
// Name=, Label1=, Label2= and Prefixes= (comma-separated). [BackgroundTint] holds
// Entry0=NAME,PRESET, Entry1=..., ending at the first missing or nameless entry.
// The extras sections are read by ParseExtrasTables.
inline constexpr const char* kGameDataFile = "GameData.ini";

GameData ParseGameData(std::string_view text);
// Empty tables when the file is missing.
GameData ReadGameData(const std::string& path);

}  // namespace vizido
