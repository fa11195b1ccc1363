// texts.h -- the system's own texts, as Shift-JIS bytes
//
// texts.cpp is written in UTF-8; the build compiles a generated copy whose
// literals hold the exact Shift-JIS bytes the engine shows (see
// tools/texts). Nothing else in the engine spells these texts.
//
// The texts the player shows stand in one table under a key each, with two sets built
// in: the original's Japanese, and English for a game in another language. A game may
// put its own text in the place of any entry. The characters the text layout works
// with, and the updater's texts, are plain constants.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vizido::text {

// A text the player shows. It reads as that entry of the set in use, so that a game in
// English is spoken to in English wherever the engine names the text.
class SystemText {
 public:
  explicit constexpr SystemText(uint16_t index) : m_index(index) {}
  operator std::string_view() const;  // Shift-JIS
  std::string_view Key() const;
  uint16_t Index() const { return m_index; }
  friend bool operator==(const SystemText& text, std::string_view other) {
    return std::string_view(text) == other;
  }

 private:
  uint16_t m_index;
};

// An entry of the table: its key (a game's [SystemText] names it) and its built-in texts.
struct TextEntry {
  std::string_view key, japanese, english;
};
std::span<const TextEntry> TextTable();
std::optional<SystemText> FindText(std::string_view key);

// The texts a game is shown: a built-in set, and the game's own in place of some entries.
class TextSet {
 public:
  TextSet();  // the original's Japanese texts
  // The built-in set of a game's language code: Japanese for none or "ja", else English,
  // the only other set built in.
  static TextSet ForLanguage(std::string_view language);
  // The game's own text (Shift-JIS) for the entry `key`. False, and nothing taken, for a
  // key no entry has, or a text whose printf conversions are not the entry's (it would
  // be handed other arguments than it reads).
  bool Override(std::string_view key, std::string_view text_sjis);
  std::string_view Get(uint16_t index) const;

 private:
  bool m_english = false;
  std::vector<const std::string*> m_overrides;  // null: the built-in text
};

// The set every SystemText reads from from now on; the Japanese one until a game chooses.
void Use(TextSet set);

// Captions.
extern const SystemText kVersionCaption;   // "ver 3.00"
extern const std::string_view kGameTitle;  // window caption and application title
extern const SystemText kConfirmCaption;   // close question
extern const SystemText kInfoCaption;      // suspend refusal
extern const SystemText kDriveCaption;     // drive dialog
extern const SystemText kSystemErrorCaption;

// Bring-up failures.
extern const SystemText kDriveChangeFailed;
extern const SystemText kFolderChangeFailed;
extern const SystemText kVideoCardUnusable;
extern const SystemText kVorbisInitFailed;
extern const SystemText kDirectSoundUnusable;
extern const SystemText kDataFileUnreadable;  // followed by the file name
extern const SystemText kOutOfMemory;
extern const SystemText kScenarioInitFailed;
extern const SystemText kDesktopTooSmallHead;  // "デスクトップを "
extern const SystemText kDesktopTimes;         // " × "
extern const SystemText kDesktopTooSmallTail;  // "ハイカラー以上にして下さい"

// Questions and notices.
extern const SystemText kQuitQuestion;
extern const SystemText kSuspendRefused;
extern const SystemText kDrivePrompt;

// The context menu's items, and the return-to-title question.
extern const SystemText kMenuNone;
extern const SystemText kMenuHide;
extern const SystemText kMenuShow;
extern const SystemText kMenuLogClose;
extern const SystemText kMenuLoadClose;
extern const SystemText kMenuQuickLoad;
extern const SystemText kMenuQuickSave;
extern const SystemText kMenuNext;
extern const SystemText kMenuPrev;
extern const SystemText kMenuWindowDefault;
extern const SystemText kMenuWindowDrag;
extern const SystemText kMenuWindowDragNone;
extern const SystemText kMenuWindowDragFree;
extern const SystemText kMenuWindowDragUpDown;
extern const SystemText kMenuOption;
extern const SystemText kMenuDisplay;
extern const SystemText kMenuTitle;
extern const SystemText kMenuExit;
extern const SystemText kMenuNowLine;
extern const SystemText kMenuDebugCopy;
extern const SystemText kMenuEditor;
extern const SystemText kMenuFlag;
extern const SystemText kMenuJump;
extern const SystemText kMenuNextScript;
extern const SystemText kMenuDebugRoot;
extern const SystemText kMenuDebugSelect;
extern const SystemText kMenuOmake;
extern const SystemText kTitleQuestion;

// Script errors.
extern const SystemText kScriptErrorTitle;  // first line of every script error report
// The summary of a script error that came again after it was shown: "%d" times.
extern const SystemText kScriptErrorRepeatedFormat;
extern const SystemText kSoundUnreadable;  // an extras room's sound that will not play
extern const SystemText kCannotOpen;       // script neither loose nor in the container
extern const SystemText kBadSize;
extern const SystemText kNoMemory;
extern const SystemText kBadReadSize;
extern const SystemText kTokenTooLong;
extern const SystemText kLineTooLong;
extern const SystemText kFileMissing;
extern const SystemText kBadParameter;
extern const SystemText kFlagOutOfRange;
extern const SystemText kNotAssignment;
extern const SystemText kCannotAssign;
extern const SystemText kExtraSpace;
extern const SystemText kEndsWithLineBreak;
extern const SystemText kBadCharacter;
extern const SystemText kBadCharacterInTime;
extern const SystemText kOperationUnfinished;
extern const SystemText kBlockNotOpened;
extern const SystemText kBraceNotClosed;
extern const SystemText kScriptEnded;  // end of text inside a condition
extern const SystemText kTableFull;
extern const SystemText kUndefinedCommand;
extern const SystemText kStoppedByBreak;
extern const SystemText kRanToEnd;
extern const SystemText kLabelNotFound;
extern const SystemText kTitleOnlyInTopScript;
extern const SystemText kVoiceLimit;
extern const SystemText kSaveDataDamaged;

// Save slots.
extern const SystemText kNoSaveData;       // followed by the file name
extern const SystemText kSaveDataVersion;  // an older record layout
extern const SystemText kSaveFailed;
extern const SystemText kQuickSaved;  // the notice after a quick save
extern const SystemText kOverwriteQuestion;
extern const SystemText kResumeEntry;  // the load screen's entry of the resume slot

// Text layout.
extern const SystemText kMessageOverflow;
extern const SystemText kBadControlCode;
extern const std::string_view kDefaultIndentSet;   // opening brackets
extern const std::string_view kDefaultHangingSet;  // characters that may hang at a line end
extern const std::string_view kGivenNamePlaceholder;
extern const std::string_view kFamilyNamePlaceholder;
extern const std::string_view kFullWidthSpace;
// Quotes that open an indent in Latin text, beside '"' and the indent set: the typographic
// ones a word processor writes.
extern const std::string_view kLatinOpeningQuotes;

// Message window.
extern const SystemText kUnsupportedWindow;
extern const SystemText kWindowNotDefined;
extern const SystemText kMenuAuto;
extern const SystemText kMenuAutoOn;
extern const SystemText kMenuSkip;
extern const SystemText kMenuSkipOn;

// Choices.
extern const SystemText kTooManyChoices;
extern const SystemText kChoiceUnanswered;  // the backlog's page of a choice still open
extern const SystemText kChoiceAnswerOpen;  // the answer's page: open + option + close
extern const SystemText kChoiceAnswerClose;

// Settings defaults.
extern const std::string_view kDefaultFontFace;  // "ＭＳ ゴシック"

// Pictures and sprites: the system error box ("%s (%d)\n%s %s": module tag,
// location, message, detail) and the texture box captioned kErrorCaption.
extern const std::string_view kSystemErrorModule;  // "SCRIPT"
extern const SystemText kErrorCaption;             // "エラー"
extern const SystemText kTextureCreateFailed;      // followed by the reason
extern const SystemText kBmpNoMemoryOrCannotOpen;
extern const SystemText kPictureCannotOpen;
extern const SystemText kPictureBadDataSize;
extern const SystemText kPictureNoMemory;
extern const SystemText kPictureReadIncomplete;
extern const SystemText kPsdNoImageInfo;
extern const SystemText kPsdUnsupportedColourMode;
extern const SystemText kPsdUnsupportedDepth;
extern const SystemText kPsdUnsupportedChannels;
extern const SystemText kPsdChannelsDetailFormat;  // file, channels, layers, "true"/"false"
extern const SystemText kPsdTooManyLayers;
extern const SystemText kPsdBadDestination;
extern const SystemText kPsdBadFileHeader;
extern const SystemText kPsdBadLayerStructure;
extern const SystemText kPsdBadChannelPointer;
extern const SystemText kPsdUnknownCompression;
extern const SystemText kPsdRleOverrun;
extern const SystemText kPsdLayerRleOverrunFormat;  // file, layer, channel id
extern const SystemText kPsdNoLayerInfo;
extern const SystemText kPsdBadChannelCount;
extern const SystemText kSpriteNoMemory;
extern const SystemText kSpriteCannotOpen;
extern const SystemText kSpriteCannotMakeBox;

// Sound: the name shown for codes the sound error boxes do not know, and the
// voice commands' reports.
extern const SystemText kUndefinedError;    // "未定義のエラー"
extern const SystemText kVoiceNameTooLong;  // voice file name of 64 bytes or more
extern const SystemText kParameterTooLong;  // vo_sel with a name of 64 bytes or more

// Dialog buttons shared by the forms.
extern const SystemText kOkButton;      // "OK"
extern const SystemText kCancelButton;  // "キャンセル"
// A question's and a retry box's buttons.
extern const SystemText kYesButton;
extern const SystemText kNoButton;
extern const SystemText kRetryButton;

// The font dialog.
extern const SystemText kFontFormCaption;  // "フォント"
// Before the face that draws the sample in place of one that is not installed.
extern const SystemText kFontStandIn;
extern const SystemText kFontFaceLabel;
extern const SystemText kFontRegular;
extern const SystemText kFontBold;
extern const SystemText kFontItalic;
extern const SystemText kFontBoldItalic;
extern const SystemText kFontUnderline;
extern const SystemText kFontSample;

// Name and comment dialogs.
extern const SystemText kNameFormCaption;
extern const SystemText kNameDefaultButton;
// The name field's limit and what it says when it refused something (printf templates:
// the limit, then the characters held).
extern const SystemText kNameLimit;
extern const SystemText kNameTooLong;
extern const SystemText kNameNotFullWidth;
// The full-width forms of ASCII '!'..'~' and of the half-width katakana 0xA1..0xDF, two
// bytes each, in code order: what a name typed in half-width becomes.
extern const std::string_view kFullWidthAscii;
extern const std::string_view kFullWidthKana;
extern const SystemText kCommentFormCaption;
extern const SystemText kCommentOverwriteLabel;
extern const SystemText kCommentSaveLabel;  // the same line for an empty slot
extern const SystemText kCommentNoSaveLabel;
extern const SystemText kCommentLabel;

// Options dialog: caption, pages in tab order, buttons.
extern const SystemText kOptionFormCaption;
extern const SystemText kPageMessage;
extern const SystemText kPageNovel;
extern const SystemText kPageAffection;
extern const SystemText kPageSkip;
extern const SystemText kPageAuto;
extern const SystemText kPageChoice;
extern const SystemText kPageWindow;
extern const SystemText kPageSound;
extern const SystemText kPageSound2;
extern const SystemText kPageSaveLoad;
extern const SystemText kPageUi;
extern const SystemText kPageBacklog;
extern const SystemText kPageOther;
extern const SystemText kPageSystem;
extern const SystemText kRestoreDefaultsButton;  // "デフォルトに更新"
extern const SystemText kStandardPositionButton;
extern const SystemText kTestPlayButton;    // "テスト再生"
extern const SystemText kStopButton;        // "停止"
extern const SystemText kChangeButton;      // "変更"
extern const SystemText kBrowseButton;      // "参照"
extern const SystemText kExtraEffectLabel;  // "HSE"
// The cursor file chooser's filter: description, '|', patterns separated by ';'.
extern const SystemText kCursorFileFilter;

// The options dialog's other control captions are the entries "Option." + the control's
// name (FindText).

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
extern const SystemText kDataLineBroken;       // "ゲームデータの行が読めない"
extern const SystemText kDataFlagOutOfRange;   // "フラグ番号が範囲外"
extern const SystemText kDataEntryOutOfRange;  // "項目の番号が範囲外"
extern const SystemText kDataUnknownText;      // a [SystemText] line no entry takes

// Debug tools: the running-line dialog, the flag viewer, the jump dialog, the
// editor launch and the unread search.
extern const SystemText kDebugFormCaption;    // "デバッグ"
extern const SystemText kCloseButton;         // "閉じる"
extern const SystemText kUnreadButton;        // "未読位置確認"
extern const SystemText kLaunchFailed;        // "起動エラー"
extern const SystemText kFlagFormCaption;     // "フラグ"
extern const SystemText kFlagStartLabel;      // "開始番号 F"
extern const SystemText kMacroGroup;          // "マクロ"
extern const SystemText kJumpFormCaption;     // "スキップ先"
extern const SystemText kUnreadHere;          // "ここが未読です"
extern const SystemText kUnreadOffsetFormat;  // hexadecimal and decimal byte offset
extern const SystemText kNoUnread;            // "未読は見つかりませんでした"

// Authoring: a UTF-8 script ("scr\NAME.txt") holds a character Shift-JIS lacks.
extern const SystemText kNoShiftJisForm;  // "Shift-JISにない文字があります"

// A start without a game folder: the folder browser's title, and the box for a chosen
// folder that holds no game (followed by the folder).
extern const SystemText kChooseGamePrompt;  // "遊ぶゲームのフォルダを指定"
extern const SystemText kNoGameInFolder;    // "このフォルダにはゲームがありません"

// Movies and MIDI: a media error's message and the source it names.
extern const SystemText kMediaError;              // "ＭＣＩエラー"
extern const std::string_view kMediaErrorSource;  // "MCIError"

}  // namespace vizido::text
