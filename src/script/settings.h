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

}  // namespace vizido
