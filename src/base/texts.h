// texts.h -- the system's own texts, as Shift-JIS bytes
//
// texts.cpp is written in UTF-8; the build compiles a generated copy whose
// literals hold the exact Shift-JIS bytes the engine shows (see
// tools/texts). Nothing else in the engine spells these texts.
#pragma once

#include <span>
#include <string_view>

namespace vizido::text {

// Captions.
extern const std::string_view kVersionCaption;  // "ver 3.00"
extern const std::string_view kGameTitle;       // window caption and application title
extern const std::string_view kConfirmCaption;  // close question
extern const std::string_view kInfoCaption;     // suspend refusal
extern const std::string_view kDriveCaption;    // drive dialog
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

// The context menu's items, and the return-to-title question.
extern const std::string_view kMenuNone;
extern const std::string_view kMenuHide;
extern const std::string_view kMenuShow;
extern const std::string_view kMenuLogClose;
extern const std::string_view kMenuLoadClose;
extern const std::string_view kMenuQuickLoad;
extern const std::string_view kMenuQuickSave;
extern const std::string_view kMenuNext;
extern const std::string_view kMenuPrev;
extern const std::string_view kMenuWindowDefault;
extern const std::string_view kMenuWindowDrag;
extern const std::string_view kMenuWindowDragNone;
extern const std::string_view kMenuWindowDragFree;
extern const std::string_view kMenuWindowDragUpDown;
extern const std::string_view kMenuOption;
extern const std::string_view kMenuDisplay;
extern const std::string_view kMenuTitle;
extern const std::string_view kMenuExit;
extern const std::string_view kMenuNowLine;
extern const std::string_view kMenuDebugCopy;
extern const std::string_view kMenuEditor;
extern const std::string_view kMenuFlag;
extern const std::string_view kMenuJump;
extern const std::string_view kMenuNextScript;
extern const std::string_view kMenuDebugRoot;
extern const std::string_view kMenuDebugSelect;
extern const std::string_view kMenuOmake;
extern const std::string_view kTitleQuestion;

// Script errors.
extern const std::string_view kScriptErrorTitle;  // first line of every script error report
// The summary of a script error that came again after it was shown: "%d" times.
extern const std::string_view kScriptErrorRepeatedFormat;
extern const std::string_view kSoundUnreadable;  // an extras room's sound that will not play
extern const std::string_view kCannotOpen;       // script neither loose nor in the container
extern const std::string_view kBadSize;
extern const std::string_view kNoMemory;
extern const std::string_view kBadReadSize;
extern const std::string_view kTokenTooLong;
extern const std::string_view kLineTooLong;
extern const std::string_view kFileMissing;
extern const std::string_view kBadParameter;
extern const std::string_view kFlagOutOfRange;
extern const std::string_view kNotAssignment;
extern const std::string_view kCannotAssign;
extern const std::string_view kExtraSpace;
extern const std::string_view kEndsWithLineBreak;
extern const std::string_view kBadCharacter;
extern const std::string_view kBadCharacterInTime;
extern const std::string_view kOperationUnfinished;
extern const std::string_view kBlockNotOpened;
extern const std::string_view kBraceNotClosed;
extern const std::string_view kScriptEnded;  // end of text inside a condition
extern const std::string_view kTableFull;
extern const std::string_view kUndefinedCommand;
extern const std::string_view kStoppedByBreak;
extern const std::string_view kRanToEnd;
extern const std::string_view kLabelNotFound;
extern const std::string_view kTitleOnlyInTopScript;
extern const std::string_view kVoiceLimit;
extern const std::string_view kSaveDataDamaged;

// Save slots.
extern const std::string_view kNoSaveData;       // followed by the file name
extern const std::string_view kSaveDataVersion;  // an older record layout
extern const std::string_view kSaveFailed;
extern const std::string_view kQuickSaved;  // the notice after a quick save
extern const std::string_view kOverwriteQuestion;
extern const std::string_view kResumeEntry;  // the load screen's entry of the resume slot

// Text layout.
extern const std::string_view kMessageOverflow;
extern const std::string_view kBadControlCode;
extern const std::string_view kDefaultIndentSet;   // opening brackets
extern const std::string_view kDefaultHangingSet;  // characters that may hang at a line end
extern const std::string_view kGivenNamePlaceholder;
extern const std::string_view kFamilyNamePlaceholder;
extern const std::string_view kFullWidthSpace;
// Quotes that open an indent in Latin text, beside '"' and the indent set: the typographic
// ones a word processor writes.
extern const std::string_view kLatinOpeningQuotes;

// Message window.
extern const std::string_view kUnsupportedWindow;
extern const std::string_view kWindowNotDefined;
extern const std::string_view kMenuAuto;
extern const std::string_view kMenuAutoOn;
extern const std::string_view kMenuSkip;
extern const std::string_view kMenuSkipOn;

// Choices.
extern const std::string_view kTooManyChoices;
extern const std::string_view kChoiceUnanswered;  // the backlog's page of a choice still open
extern const std::string_view kChoiceAnswerOpen;  // the answer's page: open + option + close
extern const std::string_view kChoiceAnswerClose;

// Settings defaults.
extern const std::string_view kDefaultFontFace;  // "ＭＳ ゴシック"

// Pictures and sprites: the system error box ("%s (%d)\n%s %s": module tag,
// location, message, detail) and the texture box captioned kErrorCaption.
extern const std::string_view kSystemErrorModule;    // "SCRIPT"
extern const std::string_view kErrorCaption;         // "エラー"
extern const std::string_view kTextureCreateFailed;  // followed by the reason
extern const std::string_view kBmpNoMemoryOrCannotOpen;
extern const std::string_view kPictureCannotOpen;
extern const std::string_view kPictureBadDataSize;
extern const std::string_view kPictureNoMemory;
extern const std::string_view kPictureReadIncomplete;
extern const std::string_view kPsdNoImageInfo;
extern const std::string_view kPsdUnsupportedColourMode;
extern const std::string_view kPsdUnsupportedDepth;
extern const std::string_view kPsdUnsupportedChannels;
extern const std::string_view kPsdChannelsDetailFormat;  // file, channels, layers, "true"/"false"
extern const std::string_view kPsdTooManyLayers;
extern const std::string_view kPsdBadDestination;
extern const std::string_view kPsdBadFileHeader;
extern const std::string_view kPsdBadLayerStructure;
extern const std::string_view kPsdBadChannelPointer;
extern const std::string_view kPsdUnknownCompression;
extern const std::string_view kPsdRleOverrun;
extern const std::string_view kPsdLayerRleOverrunFormat;  // file, layer, channel id
extern const std::string_view kPsdNoLayerInfo;
extern const std::string_view kPsdBadChannelCount;
extern const std::string_view kSpriteNoMemory;
extern const std::string_view kSpriteCannotOpen;
extern const std::string_view kSpriteCannotMakeBox;

// Sound: the name shown for codes the sound error boxes do not know, and the
// voice commands' reports.
extern const std::string_view kUndefinedError;    // "未定義のエラー"
extern const std::string_view kVoiceNameTooLong;  // voice file name of 64 bytes or more
extern const std::string_view kParameterTooLong;  // vo_sel with a name of 64 bytes or more

// Dialog buttons shared by the forms.
extern const std::string_view kOkButton;      // "OK"
extern const std::string_view kCancelButton;  // "キャンセル"

// The font dialog.
extern const std::string_view kFontFormCaption;  // "フォント"
// Before the face that draws the sample in place of one that is not installed.
extern const std::string_view kFontStandIn;
extern const std::string_view kFontFaceLabel;
extern const std::string_view kFontRegular;
extern const std::string_view kFontBold;
extern const std::string_view kFontItalic;
extern const std::string_view kFontBoldItalic;
extern const std::string_view kFontUnderline;
extern const std::string_view kFontSample;

// Name and comment dialogs.
extern const std::string_view kNameFormCaption;
extern const std::string_view kNameDefaultButton;
// The name field's limit and what it says when it refused something (printf templates:
// the limit, then the characters held).
extern const std::string_view kNameLimit;
extern const std::string_view kNameTooLong;
extern const std::string_view kNameNotFullWidth;
// The full-width forms of ASCII '!'..'~' and of the half-width katakana 0xA1..0xDF, two
// bytes each, in code order: what a name typed in half-width becomes.
extern const std::string_view kFullWidthAscii;
extern const std::string_view kFullWidthKana;
extern const std::string_view kCommentFormCaption;
extern const std::string_view kCommentOverwriteLabel;
extern const std::string_view kCommentSaveLabel;  // the same line for an empty slot
extern const std::string_view kCommentNoSaveLabel;
extern const std::string_view kCommentLabel;

// Options dialog: caption, pages in tab order, buttons.
extern const std::string_view kOptionFormCaption;
extern const std::string_view kPageMessage;
extern const std::string_view kPageNovel;
extern const std::string_view kPageAffection;
extern const std::string_view kPageSkip;
extern const std::string_view kPageAuto;
extern const std::string_view kPageChoice;
extern const std::string_view kPageWindow;
extern const std::string_view kPageSound;
extern const std::string_view kPageSound2;
extern const std::string_view kPageSaveLoad;
extern const std::string_view kPageUi;
extern const std::string_view kPageBacklog;
extern const std::string_view kPageOther;
extern const std::string_view kPageSystem;
extern const std::string_view kRestoreDefaultsButton;  // "デフォルトに更新"
extern const std::string_view kStandardPositionButton;
extern const std::string_view kTestPlayButton;    // "テスト再生"
extern const std::string_view kStopButton;        // "停止"
extern const std::string_view kChangeButton;      // "変更"
extern const std::string_view kBrowseButton;      // "参照"
extern const std::string_view kExtraEffectLabel;  // "HSE"
// The cursor file chooser's filter: description, '|', patterns separated by ';'.
extern const std::string_view kCursorFileFilter;

// The options dialog's other control captions, by control name.
struct ControlCaption {
  std::string_view control;
  std::string_view caption;
};
extern const std::span<const ControlCaption> kOptionControlCaptions;

// The updater's window, boxes and folder browser.
extern const std::string_view kUpdaterCaption;  // "アップデーター"
extern const std::string_view kUpdaterLabel;    // "Vevazevur Update 1"
extern const std::string_view kUpdateButton;    // "アップデート"
extern const std::string_view kUpdateFolderButton;  // "書き込み先を指定してアップデート"
extern const std::string_view kUpdaterEndButton;    // "終了"
extern const std::string_view kClearSaveDataCheck;  // "セーブ／既読データをクリア"
extern const std::string_view kUpdateFolderPrompt;  // the folder browser's title, two lines
extern const std::string_view kGameNotInstalled;    // no record or an empty one
extern const std::string_view kUpdateDone;          // "正常にアップデートできました"
extern const std::string_view kGameRunningRetry;    // Retry / Cancel
extern const std::string_view kGameInstallBroken;  // "ゲームが正常にインストールされていません"
extern const std::string_view kPayloadNotFound;     // "リソースが見つかりません"
extern const std::string_view kPayloadSizeWrong;    // "リソースのサイズがおかしい"
extern const std::string_view kPayloadUnreadable;   // "リソースをロードできません"
extern const std::string_view kUpdateCopying;       // "コピー中．．．"
extern const std::string_view kUpdateCannotCreate;  // "ファイルが作成できません"
extern const std::string_view kUpdateShortWrite;    // "正常に書き込めませんでした"
extern const std::string_view kUpdateTimeNotSet;  // "ファイル時刻の設定が出来ませんでした"
extern const std::string_view kUpdateWriteFailed;  // followed by the path
extern const std::string_view kUpdateSizeDiffers;  // followed by the path
extern const std::string_view kUpdateOutOfMemory;  // followed by the path
extern const std::string_view kUpdateDataDiffers;  // followed by the path
extern const std::string_view kUpdateRunning;      // another updater holds the folder
extern const std::string_view kUpdateGaveUp;       // the game never ended while answers came
extern const std::string_view kUpdateRolledBack;   // after the reason: the old files are back

// The extras screens' tables in the game data file: what is wrong with a line.
extern const std::string_view kDataLineBroken;       // "ゲームデータの行が読めない"
extern const std::string_view kDataFlagOutOfRange;   // "フラグ番号が範囲外"
extern const std::string_view kDataEntryOutOfRange;  // "項目の番号が範囲外"

// Debug tools: the running-line dialog, the flag viewer, the jump dialog, the
// editor launch and the unread search.
extern const std::string_view kDebugFormCaption;    // "デバッグ"
extern const std::string_view kCloseButton;         // "閉じる"
extern const std::string_view kUnreadButton;        // "未読位置確認"
extern const std::string_view kLaunchFailed;        // "起動エラー"
extern const std::string_view kFlagFormCaption;     // "フラグ"
extern const std::string_view kFlagStartLabel;      // "開始番号 F"
extern const std::string_view kMacroGroup;          // "マクロ"
extern const std::string_view kJumpFormCaption;     // "スキップ先"
extern const std::string_view kUnreadHere;          // "ここが未読です"
extern const std::string_view kUnreadOffsetFormat;  // hexadecimal and decimal byte offset
extern const std::string_view kNoUnread;            // "未読は見つかりませんでした"

// Authoring: a UTF-8 script ("scr\NAME.txt") holds a character Shift-JIS lacks.
extern const std::string_view kNoShiftJisForm;  // "Shift-JISにない文字があります"

// A start without a game folder: the folder browser's title, and the box for a chosen
// folder that holds no game (followed by the folder).
extern const std::string_view kChooseGamePrompt;  // "遊ぶゲームのフォルダを指定"
extern const std::string_view kNoGameInFolder;  // "このフォルダにはゲームがありません"

// Movies and MIDI: a media error's message and the source it names.
extern const std::string_view kMediaError;        // "ＭＣＩエラー"
extern const std::string_view kMediaErrorSource;  // "MCIError"

}  // namespace vizido::text
