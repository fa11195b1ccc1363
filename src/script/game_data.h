// game_data.h -- the game's own tables, read from a data file in the game folder
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// What a system-voice set says, and where: the quick save and quick load, and the
// buttons of the title, the backlog and the message window when the cursor moves
// onto them.
enum class GuideSound : uint8_t { QuickSave, QuickLoad, Title, Backlog, Window };

// One entry of the guide voice table, a system-voice set: its display name, the
// sample the options dialog plays, and its sounds, each played as "wav\NAME.wav"
// (an empty name plays nothing).
struct GuideVoice {
  static constexpr size_t kTitleButtons = 5;    // start, load, extras, options, exit
  static constexpr size_t kBacklogButtons = 7;  // voice, continue, older, newer, top, bottom, exit
  static constexpr size_t kWindowButtons = 9;   // slots 51..59: log ... exit
  std::string name{};                           // Shift-JIS
  std::string voice{};                          // the sample
  std::string quickSave{};
  std::string quickLoad{};
  std::array<std::string, kTitleButtons> title{};
  std::array<std::string, kBacklogButtons> backlog{};
  std::array<std::string, kWindowButtons> window{};

  // The sound of that kind; `index` is the button (0-based). Empty when there is none.
  std::string_view Sound(GuideSound kind, int index = 0) const;
};

struct GameData {
  static constexpr size_t kMaxCharacterVoices = 20;
  static constexpr size_t kMaxNameBytes = 11;  // the given name's buffer, less its zero
  std::string title{kStockGameTitle};          // [Game] Title=
  std::string defaultName{kStockGivenName};    // [Game] DefaultName=
  // [Game] OpeningMovie=: the `movie` of this name plays once per start, not again after
  // a return to the title. Empty: every `movie` plays.
  std::string openingMovie;
  // [Text] Language=: the language the game is written in, as a code ("en"). Empty, or
  // "ja": a Japanese game, laid out and spoken to as the original engine did.
  std::string language;
  static constexpr size_t kMaxPrefixes = 20;
  static constexpr size_t kMaxBackgroundTints = 1024;
  static constexpr size_t kMaxGuideVoices = 10;  // the option screen offers ten
  std::vector<CharacterVoice> characterVoices;
  std::vector<GuideVoice> guideVoices;
  std::vector<BackgroundTint> backgroundTints;
  OptionScreenLayout optionScreen;  // [OptionPage1] .. [OptionPage3]
  // [SaveLoad] Return=X,Y: where the save/load screen shows its return button, the
  // pictures "cg\_MLLoadRet.psd" and "cg\_MLSaveRet.psd". Without it the screen has
  // none, as the stock screen (right click and Esc leave it either way).
  std::optional<OptionScreenLayout::Point> saveLoadReturn;
  // [SaveLoad] Frame=DX,DY: where the selection frame stands from an entry's date, so
  // that a frame drawn round the whole entry can stand at its top-left. Without it
  // -23,-10, as the stock screen.
  std::optional<OptionScreenLayout::Point> saveLoadFrame;
  // [SaveLoad] Number=DX,DY: each entry shows its slot number (1..60) there, from its
  // date's place, as a label. Without it the screen shows none.
  std::optional<OptionScreenLayout::Point> saveLoadNumber;
  // [SaveLoad] Resume=X,Y: the load screen offers the resume slot ("Save700.dat", the
  // game left mid-story) as an entry at X,Y: the picture "cg\_MLLoadResume.psd" (frame
  // 0 at rest, 1 under the mouse), or without it a label. Without the key the resume
  // slot is offered nowhere, as in the stock engine.
  std::optional<OptionScreenLayout::Point> resumeEntry;
  // [Window] NovelButtons=X,Y: where the message window's button bar stands in novel
  // mode. Without it the bar stands at the novel text area's corner + (332, 34), as
  // in the stock engine, which is the top of the stage for a full-stage text area.
  std::optional<OptionScreenLayout::Point> novelButtonBar;
  ExtrasTables extras;
  // [SystemText] KEY=TEXT: the game's own texts in place of the engine's entries, in the
  // order written ("\n" in TEXT is a line break).
  struct OwnText {
    int line = 0;
    std::string key;
    std::string text;  // Shift-JIS
  };
  std::vector<OwnText> systemTexts;
  // Lines that could not be taken as they stand (the application reports them).
  std::vector<DataProblem> problems;
};

// The data file: Shift-JIS INI text in the game folder. [Game] holds Title= and
// DefaultName= (cut to the name buffer; an empty value keeps the stock one) and
// OpeningMovie=; [Text] holds Language=. Sections
// [CharaVoice0], [CharaVoice1], ... in order (the first missing one ends the table), each with
// Name=, Label1=, Label2= and Prefixes= (comma-separated). [BackgroundTint] holds
// Entry0=NAME,PRESET, Entry1=..., ending at the first missing or nameless entry.
// [GuideVoice0] .. [GuideVoice9] in order (the first missing one ends the table) each
// hold Name=, Voice= (the sample), QuickSave=, QuickLoad= and the comma-separated
// hover sounds Title= (5), Backlog= (7) and Window= (9), as bare sound names.
// The extras sections are read by ParseExtrasTables.
inline constexpr const char* kGameDataFile = "GameData.ini";

GameData ParseGameData(std::string_view text);
// Whether the game is Japanese: no language named, or "ja".
bool JapaneseGame(const GameData& data);
// The texts the game is shown: its language's set with its own texts in place. A text the
// set refuses (no such key, or other printf conversions) is added to the problems.
text::TextSet TextsOf(GameData& data);
// The set the settings choose (Voice/Guide on, Voice/GuideNo an entry); null when none.
const GuideVoice* ActiveGuideVoice(const GameData& data, bool guide_on, int guide_number);
// Empty tables when the file is missing.
GameData ReadGameData(const std::string& path);

}  // namespace vizido
