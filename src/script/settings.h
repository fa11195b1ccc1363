// settings.h -- the player's preferences as the engine reads them while it runs
//
// The interpreter and the scene commands read these; the INI file behind them is
// read and written by the application (app/settings.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vizido {

constexpr int kMaxCharacterVoices = 20;

// Buffer sizes of the string settings, including the terminating zero.
constexpr size_t kNameBufferSize = 12;
constexpr size_t kMouseNameBufferSize = 256;
constexpr size_t kFontFaceBufferSize = 32;
constexpr size_t kEditorBufferSize = 1024;
constexpr size_t kSoundFontBufferSize = 1024;

// Grouped by section of the INI file. Where a key's name does not say what it
// means, the member is named after the meaning and its comment names the key.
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
  bool greyReadText = true;    // Readed: text already read is drawn in grey
  int readTextLevel = 128;     // ReadedLumi: its grey level, 0-255
  int readOutlineLevel = 128;  // ReadedLumi2: the grey level of its outline
  int letterStyle = 0;         // MojiType: 0 shadowed, 1 outlined, 2 plain
  int waitIconPlacement = 0;   // RetPosi: 0 after the last character, 1 a fixed place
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
  bool thumbnailsShowWindow = true;  // SamWin: save thumbnails include the message window
  bool fullSizeThumbnails = true;    // SamSaveBig: a full-size picture beside each save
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
  // Midi (read only): the SoundFont file for MIDI music; empty for the system's own
  std::string soundFont;  // SoundFont
  // System
  bool noActive = false;
  // Koukando (read only)
  int affectionAlpha = 128;  // Alpha: opacity of the affection display
  // Mouse
  int mouseType = 0;
  std::string mouseName;
  // CharaVoice, CharaVolume
  // Entry n of the character voice table uses key n.
  std::array<bool, kMaxCharacterVoices> characterVoiceOn;
  std::array<int, kMaxCharacterVoices> characterVolume;
  // Novel
  int novelRate = 128;
  int novelSpd = 3;
  bool novelDisp = true;
  bool novelTextDuringEffects = true;  // NovelMoji: the text stays shown during screen effects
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

}  // namespace vizido
