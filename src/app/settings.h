// settings.h -- the player's preferences and their INI file
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vizido {

constexpr int kMaxCharacterVoices = 20;

// Buffer sizes of the string settings, including the terminating zero.
constexpr size_t kNameBufferSize = 12;
constexpr size_t kMouseNameBufferSize = 256;
constexpr size_t kFontFaceBufferSize = 32;
constexpr size_t kEditorBufferSize = 1024;

struct Settings {
  // Display
  bool window = true;
  int time = 0;
  bool date = false;
  int timeTop = 0;
  int drawWait = 0;
  int refresh = 60;
  // Font
  std::string fontName;  // set to the default face by the constructor
  int fontStyle = 0;
  // Message
  int messageSpeed = 0;
  bool readed = true;
  int readedLumi = 128;
  int readedLumi2 = 128;
  int mojiType = 0;
  int retPosi = 0;
  bool selected = true;
  // Skip2 (skip mode)
  bool skipCancel = true;
  bool skipUnread = true;
  int skipWait = 5;
  // Skip (auto-play)
  int autoWait = 5;
  bool autoNoVoice = false;
  bool autoEffect = false;
  bool autoCancel = true;
  bool autoUnread = true;
  // SkipSelect
  bool skipSelectUnread = true;
  // Window
  int windowRed = 0;
  int windowGreen = 0;
  int windowBlue = 0;
  int windowAlpha = 128;
  bool windowGuide = true;
  int windowDrag = 1;
  bool windowFrame = true;
  bool windowBoard = true;
  bool windowIcon = true;
  // Volume
  int volumeBgm = 100;
  int volumeSe = 100;
  int volumeVoice = 100;
  int volumePan = 10;
  int volumeSeX = 100;
  bool bgmOn = true;
  bool seOn = true;
  bool voiceOn = true;
  bool seXOn = true;
  // User
  std::string userName = "Dazovu";
  std::string userFamily;
  // Save
  bool overWriteCheck = true;
  bool recall = false;
  bool samWin = true;
  bool samSaveBig = true;
  // Effect
  int effectSpeed = -4;
  bool effectClickCancel = false;
  bool effectWaitCancel = false;
  // Voice
  bool voiceNext = false;
  int voiceRate = 0;
  bool voiceGuide = true;
  int voiceGuideNo = 0;
  // Bgm
  bool allBgm = false;
  bool bgmDown = true;
  int bgmDownRate = 2;
  // Key
  int keyRepeat = 2;
  bool keyContext = true;
  // Log
  int logLumi = 160;
  bool logExit = true;
  bool logCg = true;
  bool logBgm = true;
  bool logVoice = true;
  int logIcon = 0;
  int logWheel = 1;
  // Movie
  int moviePlay = 1;
  // System
  bool noActive = false;
  // Koukando (read only)
  int koukandoAlpha = 128;
  // Mouse
  int mouseType = 0;
  std::string mouseName;
  // CharaVoice, CharaVolume
  std::array<bool, kMaxCharacterVoices> charaVoice;
  std::array<int, kMaxCharacterVoices> charaVolume;
  // Novel
  int novelRate = 128;
  int novelSpd = 3;
  bool novelDisp = true;
  bool novelMoji = true;
  bool novelPage = false;
  // Niji (read only)
  bool rain1 = true;
  bool rain2 = false;
  // Editor (written only in debug mode)
  std::string editorPath;
  std::string editorScrPath;
  std::string editorJumpOption;

  Settings();
};

// What reading and writing need besides the values.
struct SettingsContext {
  bool debug_mode = false;
  // Entries of the character voice table (keys "0".."n-1"); at most 20.
  int character_voices = 0;
  // Refresh rates of the full-screen modes, in the refresh list's order.
  std::vector<int> refresh_rates;
};

struct SettingsReadResult {
  bool start_windowed = true;
  int refresh_index = 0;  // the refresh list entry Display/Refresh selects
  bool file_found = false;
};

// Reads every key from the file at `path` into `settings`; missing keys and
// values that are not numbers take their defaults.
SettingsReadResult ReadSettings(const std::string& path, Settings& settings,
                                const SettingsContext& context);

// Writes the keys to the file at `path`, keeping everything else in it.
// `windowed` is the display's current mode.
bool WriteSettings(const std::string& path, const Settings& settings, bool windowed,
                   const SettingsContext& context);

// The picture-change speed of older files (positive scale) on today's 0..-11 scale.
int ConvertEffectSpeed(int value);

// The settings file of an executable: its extension replaced by ".ini",
// or ".ini" appended when it has none.
std::string SettingsPathFor(const std::string& executable_path);

}  // namespace vizido
