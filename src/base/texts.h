// texts.h -- the system's own texts, as Shift-JIS bytes
//
// texts.cpp is written in UTF-8 and compiled with a CP932 execution character
// set, so every literal there becomes the exact Shift-JIS bytes the engine
// shows; nothing else in the engine spells these texts.
#pragma once

#include <string_view>

namespace vizido::text {

// Captions.
extern const std::string_view kVersionCaption;   // "ver 3.00"
extern const std::string_view kGameTitle;        // window caption and application title
extern const std::string_view kConfirmCaption;   // close question
extern const std::string_view kInfoCaption;      // suspend refusal
extern const std::string_view kDriveCaption;     // drive dialog
extern const std::string_view kSystemErrorCaption;

// Bring-up failures.
extern const std::string_view kDriveChangeFailed;
extern const std::string_view kFolderChangeFailed;
extern const std::string_view kVideoCardUnusable;
extern const std::string_view kVorbisInitFailed;
extern const std::string_view kDirectSoundUnusable;
extern const std::string_view kDataFileUnreadable;  // followed by the file name
extern const std::string_view kOutOfMemory;
extern const std::string_view kScenarioInitFailed;
extern const std::string_view kDesktopTooSmallHead;  // "デスクトップを "
extern const std::string_view kDesktopTimes;         // " × "
extern const std::string_view kDesktopTooSmallTail;  // "ハイカラー以上にして下さい"

// Questions and notices.
extern const std::string_view kQuitQuestion;
extern const std::string_view kSuspendRefused;
extern const std::string_view kDrivePrompt;

// Settings defaults.
extern const std::string_view kDefaultFontFace;  // "ＭＳ ゴシック"

}  // namespace vizido::text
