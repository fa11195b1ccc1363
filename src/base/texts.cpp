// texts.cpp -- the system's own texts, in UTF-8 here and Shift-JIS in the build
#include "base/texts.h"

#include <deque>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace vizido::text {

namespace {

// Each text the player program shows: its key, the original's Japanese, and English.
constexpr TextEntry kEntries[] = {
    {"VersionCaption", "ver 3.00", "ver 3.00"},
    {"ConfirmCaption", "確認", "Confirm"},
    {"InfoCaption", "情報", "Information"},
    {"DriveCaption", "ドライブの設定", "Game disc"},
    {"SystemErrorCaption", "System Error", "System Error"},
    {"DriveChangeFailed", "ドライブが変更できません", "Cannot change the drive"},
    {"FolderChangeFailed", "フォルダが変更できません", "Cannot change to the game's folder"},
    {"VideoCardUnusable",
     "このビデオカードは利用できません\n"
     "デスクトップの色数が　Full Color(24 ビット)　になってる場合は\n"
     "High Color(16 ビット)　か　True Color(32 ビット)　にしてみて下さい",
     "This video card cannot be used\nIf the desktop has Full Color (24 bit),\ntry High Color (16 "
     "bit) or True Color (32 bit)"},
    {"VorbisInitFailed", "Vorbis ACM が初期化できません", "Cannot start the Vorbis decoder"},
    {"DirectSoundUnusable", "Direct Sound が使用できません", "No sound device can be used"},
    {"DataFileUnreadable", "データファイルが読めません\n", "Cannot read the data file\n"},
    {"OutOfMemory", "メモリが足りません\n", "Not enough memory\n"},
    {"ScenarioInitFailed", "シナリオが初期化できません", "Cannot start the scenario"},
    {"DesktopTooSmallHead", "デスクトップを ", "Set the desktop to "},
    {"DesktopTimes", " × ", " x "},
    {"DesktopTooSmallTail", "ハイカラー以上にして下さい", "with High Color or more"},
    {"QuitQuestion", "本当に終了してもよろしいですか？", "Do you really want to quit?"},
    {"SuspendRefused", "このゲームはサスペンド（休止）できません。\nゲームを終了して下さい。",
     "This game cannot be suspended.\nPlease quit the game."},
    {"DrivePrompt", "ゲームディスクの場所を指定して下さい", "Where is the game disc?"},
    {"MenuNone", "キャンセル(&A)", "C&ancel"},
    {"MenuHide", "ウィンドウを隠す(&X)", "&Hide the window"},
    {"MenuShow", "ウィンドウを表示する(&X)", "S&how the window"},
    {"MenuLogClose", "バックログを終了(&X)", "Close the &backlog"},
    {"MenuLoadClose", "セーブ・ロードを終了(&X)", "Close save/&load"},
    {"MenuQuickLoad", "クイックロード(&1)", "Quick &load"},
    {"MenuQuickSave", "クイックセーブ(&2)", "Quick &save"},
    {"MenuNext", "次の選択肢へ(&N)", "To the &next choice"},
    {"MenuPrev", "最後に選択した選択肢へ(&P)", "Back to the &previous choice"},
    {"MenuWindowDefault", "ウィンドウを標準の位置へ(&D)", "Window to its standard place (&D)"},
    {"MenuWindowDrag", "ウィンドウの移動(&W)", "Moving the &window"},
    {"MenuWindowDragNone", "不可(&N)", "&Never"},
    {"MenuWindowDragFree", "自由移動(&F)", "&Freely"},
    {"MenuWindowDragUpDown", "上下のみ(&U)", "&Up and down only"},
    {"MenuOption", "オプション(&O)...", "&Options..."},
    {"MenuDisplay", "ウィンドウ⇔全画面(&S)", "Window / full &screen"},
    {"MenuTitle", "タイトル画面に戻る(&T)", "Back to the &title"},
    {"MenuExit", "ゲームの終了(&X)", "E&xit the game"},
    {"MenuNowLine", "実行中の行(&L)...", "Running &line..."},
    {"MenuDebugCopy", "行をコピー(&C)", "&Copy the line"},
    {"MenuEditor", "エディタで開く(&E)", "Open in the &editor"},
    {"MenuFlag", "フラグ(&F)...", "&Flags..."},
    {"MenuJump", "指定行番号までスキップ(&J)...", "Skip to a line (&J)..."},
    {"MenuNextScript", "次のスクリプトまでスキップ", "Skip to the next script"},
    {"MenuDebugRoot", "分岐無視(&R)", "Ignore b&ranches"},
    {"MenuDebugSelect", "選択肢を自動で選択", "Take choices by themselves"},
    {"MenuOmake", "おまけＡＬＬオン", "All extras on"},
    {"TitleQuestion", "タイトル画面に戻りますか？", "Return to the title screen?"},
    {"ScriptErrorTitle", "スクリプトエラー", "Script error"},
    {"ScriptErrorRepeatedFormat", "この場所のエラー %d 件は表示を省きました",
     "%d more errors at this place were not shown"},
    {"SoundUnreadable", "ファイルが正常に読み込めない", "The file cannot be read properly"},
    {"CannotOpen", "オープンできません", "Cannot open"},
    {"BadSize", "サイズがおかしい", "The size is wrong"},
    {"NoMemory", "メモリが足りません", "Not enough memory"},
    {"BadReadSize", "読み取りサイズがおかしい", "The size read is wrong"},
    {"TokenTooLong", "トークンが長すぎる", "The word is too long"},
    {"LineTooLong", "１行が１０２４文字を超えている", "A line is longer than 1024 characters"},
    {"FileMissing", "ファイルが存在しない", "The file does not exist"},
    {"BadParameter", "パラメータが不正", "Bad parameter"},
    {"FlagOutOfRange", "フラグの範囲を超えている", "The flag is out of range"},
    {"NotAssignment", "代入になっていない", "Not an assignment"},
    {"CannotAssign", "代入できない", "Cannot assign to it"},
    {"ExtraSpace", "余分なスペースが入っている", "There is a blank too many"},
    {"EndsWithLineBreak", "改行で終わっている", "It ends with a line break"},
    {"BadCharacter", "不正な文字", "Bad character"},
    {"BadCharacterInTime", "不正な文字があります", "There is a bad character"},
    {"OperationUnfinished", "演算が途中で終わっている", "The expression ends in an operator"},
    {"BlockNotOpened", "複文が開始されていない", "No block was opened"},
    {"BraceNotClosed", "括弧が閉じていない", "A bracket is not closed"},
    {"ScriptEnded", "スクリプトの終わりになった", "The script ended"},
    {"TableFull", "これ以上登録できない", "No more can be registered"},
    {"UndefinedCommand", "未定義のコマンド", "Undefined command"},
    {"StoppedByBreak", "break コマンドにより停止しました", "Stopped by the break command"},
    {"RanToEnd", "最後まで実行しました", "Ran to the end"},
    {"LabelNotFound", "ラベルが見つからない", "Label not found"},
    {"TitleOnlyInTopScript", "Ｔｏｐスクリプトでは無いので title コマンドは使えません",
     "The title command works only in the top script"},
    {"VoiceLimit", "vo が１スクリプト中の制限 4096 を越えました\nファイルを分割して下さい",
     "vo passed the limit of 4096 in one script\nPlease split the file"},
    {"SaveDataDamaged", "セーブデータが壊れています", "The save data is damaged"},
    {"NoSaveData", "セーブデータがありません", "There is no save data"},
    {"SaveDataVersion", "セーブデータのバージョンが違います",
     "The save data is of another version"},
    {"SaveFailed", "セーブできませんでした", "Could not save"},
    {"QuickSaved", "［クイックセーブしました］", "[Quick saved]"},
    {"OverwriteQuestion", "上書きしてよろしいですか？", "Overwrite this save?"},
    {"ResumeEntry", "前回の続き", "Last session"},
    {"MessageOverflow", "メッセージがあふれました", "The message ran over the window"},
    {"BadControlCode", "不正な制御コード", "Bad control code"},
    {"UnsupportedWindow", "現在サポートされていないウィンドウＮｏ．",
     "This window number is not supported"},
    {"WindowNotDefined", "window が定義されていません", "window is not defined"},
    {"MenuAuto", "自動再生(&A)", "&Auto"},
    {"MenuAutoOn", "自動再生中(&A)", "&Auto (on)"},
    {"MenuSkip", "スキップ(&S)", "&Skip"},
    {"MenuSkipOn", "スキップ中(&S)", "&Skip (on)"},
    {"TooManyChoices", "選択肢はこれ以上登録できない", "No more choices can be added"},
    {"ChoiceUnanswered", "選択肢【未選択】", "Choice [not chosen]"},
    {"ChoiceAnswerOpen", "選択肢【", "Choice ["},
    {"ChoiceAnswerClose", "】", "]"},
    {"ErrorCaption", "エラー", "Error"},
    {"TextureCreateFailed", "テクスチャ作成失敗\n", "Could not make the texture\n"},
    {"BmpNoMemoryOrCannotOpen", "メモリが足りない、またはファイルが開けない",
     "Not enough memory, or the file cannot be opened"},
    {"PictureCannotOpen", "ファイルが開けない", "The file cannot be opened"},
    {"PictureBadDataSize", "データサイズがおかしい", "The data size is wrong"},
    {"PictureNoMemory", "メモリが足りない", "Not enough memory"},
    {"PictureReadIncomplete", "ファイルが正常に読み込めない", "The file cannot be read properly"},
    {"PsdNoImageInfo", "イメージ情報が取得できない", "Cannot read the image information"},
    {"PsdUnsupportedColourMode", "現在サポートしていないカラーモ－ド",
     "This colour mode is not supported"},
    {"PsdUnsupportedDepth", "現在サポートしていない色深度", "This colour depth is not supported"},
    {"PsdUnsupportedChannels", "現在サポートしていないチャネルの数",
     "This number of channels is not supported"},
    {"PsdChannelsDetailFormat", "\n%s\nチャネル数 %d\nレイヤ数 %d\nαチャネル %s",
     "\n%s\nchannels %d\nlayers %d\nalpha channel %s"},
    {"PsdTooManyLayers", "レイヤの数が多すぎる", "Too many layers"},
    {"PsdBadDestination", "書き込み先のポインタが不正", "Bad destination"},
    {"PsdBadFileHeader", "ファイルヘッダが不正", "Bad file header"},
    {"PsdBadLayerStructure", "レイヤストラクチャーのポインタが不正", "Bad layer structure"},
    {"PsdBadChannelPointer", "チャネルのポインタが不正", "Bad channel data"},
    {"PsdUnknownCompression", "不明な圧縮タイプ", "Unknown compression"},
    {"PsdRleOverrun", "RLE データがオーバーランしました", "The RLE data ran over"},
    {"PsdLayerRleOverrunFormat", "RLE データがオーバーランしました\n%s\nレイヤ %d チャネル %d",
     "The RLE data ran over\n%s\nlayer %d channel %d"},
    {"PsdNoLayerInfo", "レイヤ情報が取得できない", "Cannot read the layer information"},
    {"PsdBadChannelCount", "チャネルの数が不正", "Bad number of channels"},
    {"SpriteNoMemory", "メモリが足りません", "Not enough memory"},
    {"SpriteCannotOpen", "ファイルが開けません", "The file cannot be opened"},
    {"SpriteCannotMakeBox", "ボックスが作れません", "Cannot make the box"},
    {"UndefinedError", "未定義のエラー", "Undefined error"},
    {"VoiceNameTooLong", "音声ファイル名の長さは６３文字までです。",
     "A voice file name can be at most 63 characters long."},
    {"ParameterTooLong", "パラメータが長すぎます。", "The parameter is too long."},
    {"OkButton", "OK", "OK"},
    {"CancelButton", "キャンセル", "Cancel"},
    {"YesButton", "はい", "Yes"},
    {"NoButton", "いいえ", "No"},
    {"RetryButton", "再試行", "Retry"},
    {"FontFormCaption", "フォント", "Font"},
    {"FontFaceLabel", "フォント名", "Font name"},
    {"FontRegular", "標準", "Regular"},
    {"FontBold", "太字", "Bold"},
    {"FontItalic", "斜体", "Italic"},
    {"FontBoldItalic", "太字 斜体", "Bold Italic"},
    {"FontUnderline", "下線", "Underline"},
    {"FontSample", "サンプル　あいうえお　アイウエオ　亜宇", "Sample: The rain stopped at last."},
    {"FontStandIn", "この書体はないので、代わりの書体で表示します：",
     "This face is not installed; a stand-in shows it:"},
    {"NameFormCaption", "名前の変更", "Change the name"},
    {"NameDefaultButton", "デフォルト", "Default"},
    {"NameLimit", "全角で%d文字まで（%d/%d）", "Up to %d full-width characters (%d/%d)"},
    {"NameTooLong", "全角で%d文字までです。入りきらない文字は入りません",
     "Up to %d full-width characters: the rest is left out"},
    {"NameNotFullWidth", "空白と、全角にできない文字は入りません",
     "Blanks and characters with no full-width form are left out"},
    {"CommentFormCaption", "コメントの入力", "Comment"},
    {"CommentOverwriteLabel", "［ＯＫ］で上書き", "[OK] overwrites"},
    {"CommentSaveLabel", "［ＯＫ］でセーブ", "[OK] saves"},
    {"CommentNoSaveLabel", "［キャンセル］でセーブしない", "[Cancel] does not save"},
    {"CommentLabel", "コメント", "Comment"},
    {"OptionFormCaption", "設定", "Settings"},
    {"PageMessage", "メッセージ", "Message"},
    {"PageNovel", "ノベル", "Novel"},
    {"PageAffection", "好感度", "Affection"},
    {"PageSkip", "スキップ", "Skip"},
    {"PageAuto", "自動再生", "Auto"},
    {"PageChoice", "選択肢", "Choices"},
    {"PageWindow", "ウィンドウ", "Window"},
    {"PageSound", "サウンド", "Sound"},
    {"PageSound2", "サウンド２", "Sound 2"},
    {"PageSaveLoad", "セーブ・ロード", "Save/Load"},
    {"PageUi", "ＵＩ", "UI"},
    {"PageBacklog", "バックログ", "Backlog"},
    {"PageOther", "その他", "Other"},
    {"PageSystem", "システム", "System"},
    {"RestoreDefaultsButton", "デフォルトに更新", "Restore defaults"},
    {"StandardPositionButton", "標準の位置へ", "Standard place"},
    {"TestPlayButton", "テスト再生", "Play sample"},
    {"StopButton", "停止", "Stop"},
    {"ChangeButton", "変更", "Change"},
    {"BrowseButton", "参照", "Browse"},
    {"ExtraEffectLabel", "HSE", "HSE"},
    {"CursorFileFilter", "マウスカーソル (*.cur,*.ani)|*.cur;*.ani",
     "Mouse cursors (*.cur,*.ani)|*.cur;*.ani"},
    {"DataLineBroken", "ゲームデータの行が読めない", "A line of the game data cannot be read"},
    {"DataFlagOutOfRange", "フラグ番号が範囲外", "The flag number is out of range"},
    {"DataEntryOutOfRange", "項目の番号が範囲外", "The entry number is out of range"},
    {"DataUnknownText", "その名前のテキストはないか、書式が違う",
     "No text has this key, or the text takes other values"},
    {"DebugFormCaption", "デバッグ", "Debug"},
    {"CloseButton", "閉じる", "Close"},
    {"UnreadButton", "未読位置確認", "Find unread"},
    {"LaunchFailed", "起動エラー", "Could not start it"},
    {"FlagFormCaption", "フラグ", "Flags"},
    {"FlagStartLabel", "開始番号 F", "From F"},
    {"MacroGroup", "マクロ", "Macro"},
    {"JumpFormCaption", "スキップ先", "Skip to line"},
    {"UnreadHere", "ここが未読です", "Unread from here"},
    {"UnreadOffsetFormat", "0x%X (%d) バイト", "0x%X (%d) bytes"},
    {"NoUnread", "未読は見つかりませんでした", "No unread voice line was found"},
    {"NoShiftJisForm", "Shift-JISにない文字があります", "A character has no Shift-JIS form"},
    {"ChooseGamePrompt", "遊ぶゲームのフォルダを指定", "Choose the folder of the game to play"},
    {"NoGameInFolder", "このフォルダにはゲームがありません\n", "This folder holds no game\n"},
    {"MediaError", "ＭＣＩエラー", "MCI error"},
    {"Option.TbMsgSpeed", "メッセージ速度", "Text speed"},
    {"Option.CbReaded", "既読の文章の明るさを変える", "Read text in another brightness"},
    {"Option.TbReaded", "既読の文字の明るさ", "Brightness of read text"},
    {"Option.TbReaded2", "既読の文字の縁の明るさ", "Brightness of its rim"},
    {"Option.RbMojiNorm", "影付き", "Shadow"},
    {"Option.RbMojiFukuro", "袋文字", "Outline"},
    {"Option.RbMojiNone", "装飾なし", "Plain"},
    {"Option.RbMojiFukuroAnti", "袋文字（滑らか）", "Outline (smooth)"},
    {"Option.EdName", "名前", "Name"},
    {"Option.GbFamily", "名字", "Family name"},
    {"Option.EdFamily", "名字", "Family name"},
    {"Option.TbNovelLumi", "ノベル表示の画面の明るさ", "Brightness behind novel text"},
    {"Option.TbNovelSpd", "明るさの変化の速さ", "Speed of the change"},
    {"Option.CbNovelDisp", "画面効果中は明るさを戻す", "Brighten again for screen effects"},
    {"Option.CbNovelMoji", "画面効果中も文字を表示する", "Keep the text during screen effects"},
    {"Option.CbNovelPage", "１ページずつ表示する", "One page at a time"},
    {"Option.TbKoAlpha", "好感度表示の不透明度", "Opacity of the affection display"},
    {"Option.CbSkipCancel2", "バックログに入るとスキップを終える", "The backlog ends skipping"},
    {"Option.CbSkipUnread2", "未読の文章でスキップを止める", "Skipping stops at unread text"},
    {"Option.TbSkipWait2", "スキップ中のメッセージの待ち時間", "Wait per page while skipping"},
    {"Option.TbSkipWait", "自動再生のメッセージの待ち時間", "Wait per page in auto mode"},
    {"Option.CbSkipVoice", "自動再生中は音声を再生しない", "No voices in auto mode"},
    {"Option.CbSkipEffect", "自動再生中は画面効果を省く", "No screen effects in auto mode"},
    {"Option.CbSkipCancel", "バックログに入ると自動再生を終える", "The backlog ends auto mode"},
    {"Option.CbSkipUnread", "未読の文章で自動再生を止める", "Auto mode stops at unread text"},
    {"Option.CbSkipSelect", "次の選択肢への移動を未読の文章で止める",
     "Skipping to a choice stops at unread text"},
    {"Option.CbSelected", "選んだことのある選択肢の明るさを変える",
     "Choices taken before in another brightness"},
    {"Option.TbRed", "赤", "Red"},
    {"Option.TbGreen", "緑", "Green"},
    {"Option.TbBlue", "青", "Blue"},
    {"Option.TbAlpha", "不透明度", "Opacity"},
    {"Option.CbGuideMsg", "アイコンの説明を表示する", "Explain the icons"},
    {"Option.RbWinDragNone", "移動しない", "Stays"},
    {"Option.RbWinDragFree", "自由に移動", "Anywhere"},
    {"Option.RbWinDragUpDown", "上下にだけ移動", "Up and down only"},
    {"Option.CbDispWin", "ウィンドウの枠を表示する", "Window frame"},
    {"Option.CbDispBoard", "半透明の板を表示する", "Translucent board"},
    {"Option.CbDispIcon", "アイコンを表示する", "Icons"},
    {"Option.TbBgm", "BGM", "BGM"},
    {"Option.TbSe", "効果音", "Effects"},
    {"Option.TbVoice", "音声", "Voices"},
    {"Option.TbPan", "パン", "Pan"},
    {"Option.CbBgmOn", "BGM", "BGM"},
    {"Option.CbSeOn", "効果音", "Effects"},
    {"Option.CbVoOn", "音声", "Voices"},
    {"Option.RbVoNorm", "通常", "Normal"},
    {"Option.RbVo2By", "２倍速", "Double speed"},
    {"Option.RbVoT1", "短縮１", "Shortened 1"},
    {"Option.RbVoT2", "短縮２", "Shortened 2"},
    {"Option.GBoxChrVo", "キャラクター別の音声", "Voices by character"},
    {"Option.CBoxChrVoice", "キャラクター", "Character"},
    {"Option.CbChrVoice", "音声を再生する", "Play the voice"},
    {"Option.TbChrVol", "音量", "Volume"},
    {"Option.CBoxGuide", "ガイド音声", "Guide voice"},
    {"Option.CbGuide", "アイコンの説明を音声で聞く", "Hear the icons explained"},
    {"Option.CbNextVoice", "次の音声まで再生を続ける", "A voice plays on until the next"},
    {"Option.CbAllBgm", "BGMを一度に読み込む", "Load the BGM whole"},
    {"Option.CbBgmDown", "音声の再生中はBGMを下げる", "Lower the BGM under voices"},
    {"Option.TbBgmDownRate", "下げる量", "By"},
    {"Option.CbOverWriteCheck", "上書きの前に確認する", "Ask before overwriting"},
    {"Option.CbSamWin", "サムネイルにメッセージウィンドウを含める",
     "Thumbnails with the message window"},
    {"Option.CbRecall", "ロードの時にあらすじを表示する", "A recap after loading"},
    {"Option.CbContext", "右クリックでメニューを開く", "Right click opens the menu"},
    {"Option.RbRetLast", "最後の文字の後", "After the last character"},
    {"Option.RbRetFix", "決まった位置", "In its corner"},
    {"Option.CbEffCancel", "左クリックで画面効果を省く", "Left click cuts screen effects short"},
    {"Option.CbWaitCancel", "演出の待ちを省く", "Cut pauses short"},
    {"Option.CbNoActive", "非アクティブの時も動作する", "Keep running in the background"},
    {"Option.RbMouseNormal", "標準のカーソル", "Standard cursor"},
    {"Option.RbMouseUser", "ファイルのカーソル", "Cursor from a file"},
    {"Option.EdMouseName", "カーソルファイル", "Cursor file"},
    {"Option.TbBackLogLumi", "バックログ表示中の画面の明るさ", "Brightness behind the backlog"},
    {"Option.CbLogCg", "画像をバックログの位置に合わせる", "Pictures follow the backlog"},
    {"Option.CbLogBgm", "BGMと効果音をバックログの位置に合わせる",
     "BGM and effects follow the backlog"},
    {"Option.TbKeyRep", "キーリピートまでの時間", "Delay before keys repeat"},
    {"Option.CbLogExit", "バックログを抜けた位置から再開する",
     "Leaving resumes from the page shown"},
    {"Option.CbLogVoice", "バックログで音声を自動で再生する", "Play voices in the backlog"},
    {"Option.RbLogWheel0", "メッセージ単位", "By message"},
    {"Option.RbLogWheel1", "ページ単位", "By page"},
    {"Option.RbLogIcon0", "メッセージ単位", "By message"},
    {"Option.RbLogIcon1", "ページ単位", "By page"},
    {"Option.TbFade", "画面切り替えの速さ", "Speed of scene changes"},
    {"Option.RbTime0", "表示しない", "Nothing"},
    {"Option.RbTime1", "既読率", "Share read"},
    {"Option.RbTime2", "現在時刻", "Clock"},
    {"Option.CbDispDate", "日付も表示する", "With the date"},
    {"Option.GBoxTimeDisp", "表示位置", "Corner"},
    {"Option.RbTimeTop", "左上", "Top left"},
    {"Option.RbTimeDown", "左下", "Bottom left"},
    {"Option.RbTimeTop2", "右上", "Top right"},
    {"Option.RbTimeDown2", "右下", "Bottom right"},
    {"Option.CbRain1", "雨の効果", "Rain"},
    {"Option.CbRain2", "雨の効果を強める", "Heavier rain"},
    {"Option.RbFpsNo", "制限なし", "No limit"},
    {"Option.RbFps60", "60 FPS", "60 FPS"},
    {"Option.RbFps30", "30 FPS", "30 FPS"},
    {"Option.RbFps15", "15 FPS", "15 FPS"},
    {"Option.CBoxRefresh", "リフレッシュレート", "Refresh rate"},
    {"Option.RbMovie0", "再生しない", "None"},
    {"Option.RbMovie1", "DirectShow", "DirectShow"},
    {"Option.RbMovie2", "MCI", "MCI"},
    {"Option.MojiType", "文字の飾り", "Letters"},
    {"Option.WinDrag", "ウィンドウの移動", "Moving the window"},
    {"Option.VoiceRate", "音声の速さ", "Voice speed"},
    {"Option.RetPosi", "クリック待ちのアイコン", "Click-wait icon"},
    {"Option.Mouse", "マウスカーソル", "Mouse cursor"},
    {"Option.LogWheel", "ホイールとキーの送り", "Wheel and keys turn"},
    {"Option.LogIcon", "アイコンの送り", "Icons turn"},
    {"Option.Time", "画面の隅の表示", "In the corner"},
    {"Option.Fps", "画面の更新", "Screen updates"},
    {"Option.Movie", "ムービー", "Movies"},
};

// The entry count bounds every index this file gives out or accepts. IndexOf and FindText return
// only indices below it, and Key and Get check an index against it before reading kEntries or
// m_overrides, whose sizes both equal it.
constexpr size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

// Not constexpr: a key without an entry stops the build where it is named.
void NoEntryHasThisKey() {}

// Runs only while compiling (consteval). It scans kEntries in order for the entry whose key equals
// `key` and returns its position, which is the index a SystemText carries. Example:
// IndexOf("ConfirmCaption") is 1, the second entry.
consteval uint16_t IndexOf(std::string_view key) {
  // The first match is the only one, as KeysAreUnique below makes sure.
  for (size_t i = 0; i < kEntryCount; ++i)
    if (kEntries[i].key == key) return static_cast<uint16_t>(i);
  // Reached only when no key matched. A call to a function that is not constexpr cannot be
  // evaluated while compiling, so the build fails at the constant that named the key, and a
  // program that builds never takes the return below.
  NoEntryHasThisKey();
  return 0;
}

// Compares every pair once (j starts past i): n*(n-1)/2 comparisons for n entries, all while
// compiling. A duplicate key would leave the later entry unreachable, since IndexOf and FindText
// stop at the first match.
consteval bool KeysAreUnique() {
  for (size_t i = 0; i < kEntryCount; ++i)
    for (size_t j = i + 1; j < kEntryCount; ++j)
      if (kEntries[i].key == kEntries[j].key) return false;
  return true;
}
// Checked when this file compiles, so an entry added under a key already in use fails the build
// here instead of being silently unreachable.
static_assert(KeysAreUnique());

}  // namespace

// Each constant holds only an index into kEntries, fixed while compiling through its key. The text
// it shows is looked up each time it is read, from the set chosen by Use. These definitions need
// not follow the order of kEntries, since each finds its entry by name. Renaming a key in the
// table without changing its constant here stops the build.
extern const SystemText kVersionCaption{IndexOf("VersionCaption")};
extern const SystemText kConfirmCaption{IndexOf("ConfirmCaption")};
extern const SystemText kInfoCaption{IndexOf("InfoCaption")};
extern const SystemText kDriveCaption{IndexOf("DriveCaption")};
extern const SystemText kSystemErrorCaption{IndexOf("SystemErrorCaption")};
extern const SystemText kDriveChangeFailed{IndexOf("DriveChangeFailed")};
extern const SystemText kFolderChangeFailed{IndexOf("FolderChangeFailed")};
extern const SystemText kVideoCardUnusable{IndexOf("VideoCardUnusable")};
extern const SystemText kVorbisInitFailed{IndexOf("VorbisInitFailed")};
extern const SystemText kDirectSoundUnusable{IndexOf("DirectSoundUnusable")};
// This text and the next end in a line break in both languages. Conversions ignores line breaks,
// so an override may keep the break or drop it.
extern const SystemText kDataFileUnreadable{IndexOf("DataFileUnreadable")};
extern const SystemText kOutOfMemory{IndexOf("OutOfMemory")};
extern const SystemText kScenarioInitFailed{IndexOf("ScenarioInitFailed")};
// Three separate entries, none with a printf conversion. Each part may be overridden alone, and
// Override checks nothing of how the parts fit together.
extern const SystemText kDesktopTooSmallHead{IndexOf("DesktopTooSmallHead")};
extern const SystemText kDesktopTimes{IndexOf("DesktopTimes")};
extern const SystemText kDesktopTooSmallTail{IndexOf("DesktopTooSmallTail")};
extern const SystemText kQuitQuestion{IndexOf("QuitQuestion")};
extern const SystemText kSuspendRefused{IndexOf("SuspendRefused")};
extern const SystemText kDrivePrompt{IndexOf("DrivePrompt")};
// Where these menu texts carry '&' before a letter, the '&' is not a printf conversion to
// Conversions, so Override lets a replacement move it or drop it.
extern const SystemText kMenuNone{IndexOf("MenuNone")};
extern const SystemText kMenuHide{IndexOf("MenuHide")};
extern const SystemText kMenuShow{IndexOf("MenuShow")};
extern const SystemText kMenuLogClose{IndexOf("MenuLogClose")};
extern const SystemText kMenuLoadClose{IndexOf("MenuLoadClose")};
extern const SystemText kMenuQuickLoad{IndexOf("MenuQuickLoad")};
extern const SystemText kMenuQuickSave{IndexOf("MenuQuickSave")};
extern const SystemText kMenuNext{IndexOf("MenuNext")};
extern const SystemText kMenuPrev{IndexOf("MenuPrev")};
extern const SystemText kMenuWindowDefault{IndexOf("MenuWindowDefault")};
extern const SystemText kMenuWindowDrag{IndexOf("MenuWindowDrag")};
extern const SystemText kMenuWindowDragNone{IndexOf("MenuWindowDragNone")};
extern const SystemText kMenuWindowDragFree{IndexOf("MenuWindowDragFree")};
extern const SystemText kMenuWindowDragUpDown{IndexOf("MenuWindowDragUpDown")};
extern const SystemText kMenuOption{IndexOf("MenuOption")};
extern const SystemText kMenuDisplay{IndexOf("MenuDisplay")};
extern const SystemText kMenuTitle{IndexOf("MenuTitle")};
extern const SystemText kMenuExit{IndexOf("MenuExit")};
extern const SystemText kMenuNowLine{IndexOf("MenuNowLine")};
extern const SystemText kMenuDebugCopy{IndexOf("MenuDebugCopy")};
extern const SystemText kMenuEditor{IndexOf("MenuEditor")};
extern const SystemText kMenuFlag{IndexOf("MenuFlag")};
extern const SystemText kMenuJump{IndexOf("MenuJump")};
extern const SystemText kMenuNextScript{IndexOf("MenuNextScript")};
extern const SystemText kMenuDebugRoot{IndexOf("MenuDebugRoot")};
extern const SystemText kMenuDebugSelect{IndexOf("MenuDebugSelect")};
extern const SystemText kMenuOmake{IndexOf("MenuOmake")};
extern const SystemText kTitleQuestion{IndexOf("TitleQuestion")};
extern const SystemText kScriptErrorTitle{IndexOf("ScriptErrorTitle")};
// Its Japanese has one %d, so Conversions gives "d", and an override is taken only with exactly
// one d conversion and no other. Example: "%d skipped" and "%5d skipped" pass, since the width is
// stepped over. "%s skipped", "%ld %d" and a text with no conversion are refused.
extern const SystemText kScriptErrorRepeatedFormat{IndexOf("ScriptErrorRepeatedFormat")};
extern const SystemText kSoundUnreadable{IndexOf("SoundUnreadable")};
extern const SystemText kCannotOpen{IndexOf("CannotOpen")};
extern const SystemText kBadSize{IndexOf("BadSize")};
extern const SystemText kNoMemory{IndexOf("NoMemory")};
extern const SystemText kBadReadSize{IndexOf("BadReadSize")};
extern const SystemText kTokenTooLong{IndexOf("TokenTooLong")};
// Limits written out as numerals, as here and in VoiceLimit and VoiceNameTooLong, are plain text
// to Conversions. Override does not check that a replacement keeps the same number.
extern const SystemText kLineTooLong{IndexOf("LineTooLong")};
extern const SystemText kFileMissing{IndexOf("FileMissing")};
extern const SystemText kBadParameter{IndexOf("BadParameter")};
extern const SystemText kFlagOutOfRange{IndexOf("FlagOutOfRange")};
extern const SystemText kNotAssignment{IndexOf("NotAssignment")};
extern const SystemText kCannotAssign{IndexOf("CannotAssign")};
extern const SystemText kExtraSpace{IndexOf("ExtraSpace")};
extern const SystemText kEndsWithLineBreak{IndexOf("EndsWithLineBreak")};
extern const SystemText kBadCharacter{IndexOf("BadCharacter")};
extern const SystemText kBadCharacterInTime{IndexOf("BadCharacterInTime")};
extern const SystemText kOperationUnfinished{IndexOf("OperationUnfinished")};
extern const SystemText kBlockNotOpened{IndexOf("BlockNotOpened")};
extern const SystemText kBraceNotClosed{IndexOf("BraceNotClosed")};
extern const SystemText kScriptEnded{IndexOf("ScriptEnded")};
extern const SystemText kTableFull{IndexOf("TableFull")};
extern const SystemText kUndefinedCommand{IndexOf("UndefinedCommand")};
extern const SystemText kStoppedByBreak{IndexOf("StoppedByBreak")};
extern const SystemText kRanToEnd{IndexOf("RanToEnd")};
extern const SystemText kLabelNotFound{IndexOf("LabelNotFound")};
extern const SystemText kTitleOnlyInTopScript{IndexOf("TitleOnlyInTopScript")};
extern const SystemText kVoiceLimit{IndexOf("VoiceLimit")};
// None of the save data texts below has a printf conversion. An override of any of them is taken
// whatever its wording, as long as it has no '%'.
extern const SystemText kSaveDataDamaged{IndexOf("SaveDataDamaged")};
extern const SystemText kNoSaveData{IndexOf("NoSaveData")};
extern const SystemText kSaveDataVersion{IndexOf("SaveDataVersion")};
extern const SystemText kSaveFailed{IndexOf("SaveFailed")};
extern const SystemText kQuickSaved{IndexOf("QuickSaved")};
extern const SystemText kOverwriteQuestion{IndexOf("OverwriteQuestion")};
extern const SystemText kResumeEntry{IndexOf("ResumeEntry")};
extern const SystemText kMessageOverflow{IndexOf("MessageOverflow")};
extern const SystemText kBadControlCode{IndexOf("BadControlCode")};
extern const SystemText kUnsupportedWindow{IndexOf("UnsupportedWindow")};
extern const SystemText kWindowNotDefined{IndexOf("WindowNotDefined")};
extern const SystemText kMenuAuto{IndexOf("MenuAuto")};
extern const SystemText kMenuAutoOn{IndexOf("MenuAutoOn")};
extern const SystemText kMenuSkip{IndexOf("MenuSkip")};
extern const SystemText kMenuSkipOn{IndexOf("MenuSkipOn")};
extern const SystemText kTooManyChoices{IndexOf("TooManyChoices")};
extern const SystemText kChoiceUnanswered{IndexOf("ChoiceUnanswered")};
extern const SystemText kChoiceAnswerOpen{IndexOf("ChoiceAnswerOpen")};
extern const SystemText kChoiceAnswerClose{IndexOf("ChoiceAnswerClose")};
extern const SystemText kErrorCaption{IndexOf("ErrorCaption")};
// Ends in a line break in both languages, like DataFileUnreadable. Nothing in Override keeps a
// replacement from dropping it.
extern const SystemText kTextureCreateFailed{IndexOf("TextureCreateFailed")};
extern const SystemText kBmpNoMemoryOrCannotOpen{IndexOf("BmpNoMemoryOrCannotOpen")};
extern const SystemText kPictureCannotOpen{IndexOf("PictureCannotOpen")};
extern const SystemText kPictureBadDataSize{IndexOf("PictureBadDataSize")};
extern const SystemText kPictureNoMemory{IndexOf("PictureNoMemory")};
extern const SystemText kPictureReadIncomplete{IndexOf("PictureReadIncomplete")};
extern const SystemText kPsdNoImageInfo{IndexOf("PsdNoImageInfo")};
extern const SystemText kPsdUnsupportedColourMode{IndexOf("PsdUnsupportedColourMode")};
extern const SystemText kPsdUnsupportedDepth{IndexOf("PsdUnsupportedDepth")};
extern const SystemText kPsdUnsupportedChannels{IndexOf("PsdUnsupportedChannels")};
// Its Japanese takes %s, %d, %d, %s, so Conversions gives "sdds", and a replacement must take the
// same four in that order. Putting the name after the counts ("%d %d %s %s") gives "ddss" and is
// refused. Only the Japanese entry is compared.
extern const SystemText kPsdChannelsDetailFormat{IndexOf("PsdChannelsDetailFormat")};
extern const SystemText kPsdTooManyLayers{IndexOf("PsdTooManyLayers")};
extern const SystemText kPsdBadDestination{IndexOf("PsdBadDestination")};
extern const SystemText kPsdBadFileHeader{IndexOf("PsdBadFileHeader")};
extern const SystemText kPsdBadLayerStructure{IndexOf("PsdBadLayerStructure")};
extern const SystemText kPsdBadChannelPointer{IndexOf("PsdBadChannelPointer")};
extern const SystemText kPsdUnknownCompression{IndexOf("PsdUnknownCompression")};
extern const SystemText kPsdRleOverrun{IndexOf("PsdRleOverrun")};
// Conversions gives "sdd" here, so the leading %s must stay first in any override.
extern const SystemText kPsdLayerRleOverrunFormat{IndexOf("PsdLayerRleOverrunFormat")};
extern const SystemText kPsdNoLayerInfo{IndexOf("PsdNoLayerInfo")};
extern const SystemText kPsdBadChannelCount{IndexOf("PsdBadChannelCount")};
extern const SystemText kSpriteNoMemory{IndexOf("SpriteNoMemory")};
extern const SystemText kSpriteCannotOpen{IndexOf("SpriteCannotOpen")};
extern const SystemText kSpriteCannotMakeBox{IndexOf("SpriteCannotMakeBox")};
extern const SystemText kUndefinedError{IndexOf("UndefinedError")};
extern const SystemText kVoiceNameTooLong{IndexOf("VoiceNameTooLong")};
extern const SystemText kParameterTooLong{IndexOf("ParameterTooLong")};
// Button texts are short and have neither conversions nor '&'. For them Override checks only that
// the replacement contains no '%'.
extern const SystemText kOkButton{IndexOf("OkButton")};
extern const SystemText kCancelButton{IndexOf("CancelButton")};
extern const SystemText kYesButton{IndexOf("YesButton")};
extern const SystemText kNoButton{IndexOf("NoButton")};
extern const SystemText kRetryButton{IndexOf("RetryButton")};
extern const SystemText kFontFormCaption{IndexOf("FontFormCaption")};
extern const SystemText kFontFaceLabel{IndexOf("FontFaceLabel")};
extern const SystemText kFontRegular{IndexOf("FontRegular")};
extern const SystemText kFontBold{IndexOf("FontBold")};
extern const SystemText kFontItalic{IndexOf("FontItalic")};
extern const SystemText kFontBoldItalic{IndexOf("FontBoldItalic")};
extern const SystemText kFontUnderline{IndexOf("FontUnderline")};
extern const SystemText kFontSample{IndexOf("FontSample")};
extern const SystemText kFontStandIn{IndexOf("FontStandIn")};
extern const SystemText kNameFormCaption{IndexOf("NameFormCaption")};
extern const SystemText kNameDefaultButton{IndexOf("NameDefaultButton")};
// NameLimit takes three %d ("ddd") and NameTooLong one ("d"). An override must keep those counts,
// though it may reword everything around them.
extern const SystemText kNameLimit{IndexOf("NameLimit")};
extern const SystemText kNameTooLong{IndexOf("NameTooLong")};
extern const SystemText kNameNotFullWidth{IndexOf("NameNotFullWidth")};
extern const SystemText kCommentFormCaption{IndexOf("CommentFormCaption")};
extern const SystemText kCommentOverwriteLabel{IndexOf("CommentOverwriteLabel")};
extern const SystemText kCommentSaveLabel{IndexOf("CommentSaveLabel")};
extern const SystemText kCommentNoSaveLabel{IndexOf("CommentNoSaveLabel")};
extern const SystemText kCommentLabel{IndexOf("CommentLabel")};
extern const SystemText kOptionFormCaption{IndexOf("OptionFormCaption")};
extern const SystemText kPageMessage{IndexOf("PageMessage")};
extern const SystemText kPageNovel{IndexOf("PageNovel")};
extern const SystemText kPageAffection{IndexOf("PageAffection")};
extern const SystemText kPageSkip{IndexOf("PageSkip")};
extern const SystemText kPageAuto{IndexOf("PageAuto")};
extern const SystemText kPageChoice{IndexOf("PageChoice")};
extern const SystemText kPageWindow{IndexOf("PageWindow")};
extern const SystemText kPageSound{IndexOf("PageSound")};
extern const SystemText kPageSound2{IndexOf("PageSound2")};
extern const SystemText kPageSaveLoad{IndexOf("PageSaveLoad")};
extern const SystemText kPageUi{IndexOf("PageUi")};
extern const SystemText kPageBacklog{IndexOf("PageBacklog")};
extern const SystemText kPageOther{IndexOf("PageOther")};
extern const SystemText kPageSystem{IndexOf("PageSystem")};
extern const SystemText kRestoreDefaultsButton{IndexOf("RestoreDefaultsButton")};
extern const SystemText kStandardPositionButton{IndexOf("StandardPositionButton")};
extern const SystemText kTestPlayButton{IndexOf("TestPlayButton")};
extern const SystemText kStopButton{IndexOf("StopButton")};
extern const SystemText kChangeButton{IndexOf("ChangeButton")};
extern const SystemText kBrowseButton{IndexOf("BrowseButton")};
extern const SystemText kExtraEffectLabel{IndexOf("ExtraEffectLabel")};
// '|' and '*' are not printf conversions, so Override accepts any replacement for this text that
// has no '%' in it.
extern const SystemText kCursorFileFilter{IndexOf("CursorFileFilter")};
extern const SystemText kDataLineBroken{IndexOf("DataLineBroken")};
extern const SystemText kDataFlagOutOfRange{IndexOf("DataFlagOutOfRange")};
extern const SystemText kDataEntryOutOfRange{IndexOf("DataEntryOutOfRange")};
// Override returns false in exactly two cases: FindText finds no such key, or the conversions of
// the replacement differ from the Japanese entry's.
extern const SystemText kDataUnknownText{IndexOf("DataUnknownText")};
extern const SystemText kDebugFormCaption{IndexOf("DebugFormCaption")};
extern const SystemText kCloseButton{IndexOf("CloseButton")};
extern const SystemText kUnreadButton{IndexOf("UnreadButton")};
extern const SystemText kLaunchFailed{IndexOf("LaunchFailed")};
extern const SystemText kFlagFormCaption{IndexOf("FlagFormCaption")};
extern const SystemText kFlagStartLabel{IndexOf("FlagStartLabel")};
extern const SystemText kMacroGroup{IndexOf("MacroGroup")};
extern const SystemText kJumpFormCaption{IndexOf("JumpFormCaption")};
extern const SystemText kUnreadHere{IndexOf("UnreadHere")};
// Conversions gives "Xd" here. Letters are compared as written, so a replacement with "%x" gives
// "xd" and is refused. "0x%08X (%d)" passes, as the '0' and '8' are stepped over.
extern const SystemText kUnreadOffsetFormat{IndexOf("UnreadOffsetFormat")};
extern const SystemText kNoUnread{IndexOf("NoUnread")};
// Has no conversion. Only its Japanese, not its English, decides what an override may contain.
extern const SystemText kNoShiftJisForm{IndexOf("NoShiftJisForm")};
extern const SystemText kChooseGamePrompt{IndexOf("ChooseGamePrompt")};
extern const SystemText kNoGameInFolder{IndexOf("NoGameInFolder")};
// The last named text. An entry added to kEntries has no constant until one is added here, and
// until then it is reachable only through FindText or TextTable.
extern const SystemText kMediaError{IndexOf("MediaError")};

// Unlike the SystemText constants above, these views have no entry in kEntries. They do not follow
// the language of the set in use, and Override cannot replace them. Each views a string literal,
// which lasts as long as the program.
extern const std::string_view kGameTitle = "Vevazevur";
// The members of each set follow one another with no separator between them.
extern const std::string_view kDefaultIndentSet = "「（〔〈【";
extern const std::string_view kDefaultHangingSet = "」）〕〉】、。！？";
extern const std::string_view kGivenNamePlaceholder = "●名●";
extern const std::string_view kFamilyNamePlaceholder = "▲氏▲";
extern const std::string_view kFullWidthSpace = "　";
extern const std::string_view kLatinOpeningQuotes = "“‘";
extern const std::string_view kDefaultFontFace = "ＭＳ ゴシック";
extern const std::string_view kSystemErrorModule = "SCRIPT";
// The full-width forms of the 94 printable ASCII characters from '!' to '~', in ASCII order, so
// the form of byte c is character c - '!' of the view. Example: 'A' (0x41) is character 32, Ａ. The
// ASCII space has no entry.
extern const std::string_view kFullWidthAscii =
    "！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"
    "ＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝"
    "～";
// 63 characters, one for each half-width katakana byte 0xA1-0xDF in that order, so the form of
// byte b is character b - 0xA1. Example: 0xB1 is character 16, ア. The last two are the voiced and
// semi-voiced marks.
extern const std::string_view kFullWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタ"
    "チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// The updater's texts are fixed views with no English form and no entry in kEntries, so
// ForLanguage and Override leave them as they are.
extern const std::string_view kUpdaterCaption = "アップデーター";
extern const std::string_view kUpdaterLabel = "Vevazevur Update 1";
extern const std::string_view kUpdateButton = "アップデート";
extern const std::string_view kUpdateFolderButton = "書き込み先を指定してアップデート";
extern const std::string_view kUpdaterEndButton = "終了";
extern const std::string_view kClearSaveDataCheck = "セーブ／既読データをクリア";
extern const std::string_view kUpdateFolderPrompt =
    "書き込み先のフォルダを指定\n注意：上書きされます";
extern const std::string_view kGameNotInstalled =
    "ゲームが正しくインストールされていないか\n"
    "アンインストールされています";
extern const std::string_view kUpdateDone = "正常にアップデートできました";
extern const std::string_view kGameRunningRetry =
    "ゲームが起動しています\n"
    "ゲームを終了させてから［再試行］を押して下さい"
    "［キャンセル］で終了します";
extern const std::string_view kGameInstallBroken = "ゲームが正常にインストールされていません";
extern const std::string_view kPayloadNotFound = "リソースが見つかりません";
extern const std::string_view kPayloadSizeWrong = "リソースのサイズがおかしい";
extern const std::string_view kPayloadUnreadable = "リソースをロードできません";
extern const std::string_view kUpdateCopying = "コピー中．．．";
extern const std::string_view kUpdateCannotCreate = "ファイルが作成できません";
extern const std::string_view kUpdateShortWrite = "正常に書き込めませんでした";
extern const std::string_view kUpdateTimeNotSet = "ファイル時刻の設定が出来ませんでした";
extern const std::string_view kUpdateWriteFailed = "書き込みに失敗しました\n";
extern const std::string_view kUpdateSizeDiffers = "データサイズが違います";
extern const std::string_view kUpdateOutOfMemory = "メモリが足りません";
extern const std::string_view kUpdateDataDiffers = "データが違います";
extern const std::string_view kUpdateRunning =
    "別のアップデートが実行中です\n"
    "終わってからもう一度アップデートして下さい";
extern const std::string_view kUpdateGaveUp = "ゲームが終了しないため、アップデートを中止しました";
extern const std::string_view kUpdateRolledBack = "\n元のファイルに戻しました";
// An ASCII-only text, so its bytes are the same in UTF-8 and in Shift-JIS.
extern const std::string_view kMediaErrorSource = "MCIError";

namespace {

// What the texts read from. One game runs in a process at a time, and its texts are
// chosen before it shows any.
TextSet& InUse() {
  // Built on its first use rather than at program start. A SystemText read from another file's
  // static initializer therefore still finds a set, whatever the order in which files are
  // initialized.
  static TextSet set;
  // A reference to the one object: Use assigns into it, so every later read through InUse sees the
  // new set.
  return set;
}

// A game's own texts stay as long as the process, so that a text read before the game
// chose its set never dangles.
std::deque<std::string>& Kept() {
  // A deque, because emplace_back on it never moves the strings it already holds. The pointers in
  // m_overrides stay valid however many texts are kept, whereas a vector could move them when it
  // grows.
  static std::deque<std::string> kept;
  // Nothing is ever removed. A text overridden twice, or one that belonged to a set Use replaced,
  // still lives here, so a view that Get returned earlier can be read until the process ends.
  return kept;
}

// The printf conversions a text takes, in order; a game's text must take the same.
std::string Conversions(std::string_view text) {
  // Only the conversion letters are kept, not flags or widths, so "%5d" and "%d" both give "d".
  std::string conversions;
  // Worked through: for the Japanese of UnreadOffsetFormat, "0x%X (%d) バイト", the scan records 'X'
  // and then 'd', and passes over each two-byte character after them whole.
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that IsLeadByte accepts takes the following byte with it, so the byte after a lead
    // byte is never read as '%'. A lead byte in last place steps past the end, and the loop stops.
    if (IsLeadByte(static_cast<uint8_t>(text[i]))) {
      ++i;
      continue;
    }
    if (text[i] != '%') continue;
    // Steps over flags, width, precision and the length letters l and h, then records the byte
    // after them. Example: "%-5.2ld" records 'd', and "%%" records '%', so an override must also
    // keep each literal percent sign.
    size_t k = i + 1;
    while (k < text.size() &&
           std::string_view("-+ 0123456789.lh").find(text[k]) != std::string_view::npos)
      ++k;
    // A '%' with nothing after it, or with only flags and widths after it, records nothing.
    if (k < text.size()) conversions += text[k];
    // Once the loop adds one, the scan resumes after the recorded byte, so the second '%' of "%%"
    // never starts another conversion.
    i = k;
  }
  // An empty result means the text takes no arguments. A replacement must then hold no conversion,
  // and no "%%" either.
  return conversions;
}

}  // namespace

// Looks the text up in the set in use each time it is converted, so a SystemText follows a later
// Use. A view taken from it earlier keeps the bytes it had; they stay readable because kEntries
// holds literals and overrides live in Kept.
SystemText::operator std::string_view() const { return InUse().Get(m_index); }

// An index at or past kEntryCount gives an empty key instead of reading past the table. The key is
// the same whatever set is in use.
std::string_view SystemText::Key() const {
  return m_index < kEntryCount ? kEntries[m_index].key : std::string_view();
}

// The table in its declared order, so a position in the span is the index that a SystemText for
// that entry carries.
std::span<const TextEntry> TextTable() { return kEntries; }

// The run-time twin of IndexOf: the same first-match scan, but a key not found gives nullopt
// instead of stopping the build. Keys are compared whole and with their case, so "confirmcaption"
// finds nothing. Each call walks the table from the start.
std::optional<SystemText> FindText(std::string_view key) {
  for (size_t i = 0; i < kEntryCount; ++i)
    if (kEntries[i].key == key) return SystemText(static_cast<uint16_t>(i));
  return std::nullopt;
}

// One pointer per entry, null meaning not overridden, so Get falls back to the language's own
// text. The size must stay kEntryCount, because Get indexes the vector with any index below that
// count.
TextSet::TextSet() : m_overrides(kEntryCount, nullptr) {}

TextSet TextSet::ForLanguage(std::string_view language) {
  // Starts with no overrides, one null pointer per entry from the default constructor.
  TextSet set;
  // Japanese only for an empty language or "ja" in either case of its two letters; every other
  // value, known or not, gives English. Example: "JA" and "" give Japanese, while "en" and "ja-JP"
  // give English, since sizes must match.
  set.m_english = !language.empty() && !EqualsIgnoreCase(language, "ja");
  return set;
}

bool TextSet::Override(std::string_view key, std::string_view text_sjis) {
  const std::optional<SystemText> found = FindText(key);
  // Refused when the key is unknown, or when the replacement's conversions differ in letters or
  // order from the Japanese entry's; the English entry is never compared. A refused call leaves
  // the set as it was.
  if (!found || Conversions(text_sjis) != Conversions(kEntries[found->Index()].japanese))
    return false;
  // Copied into Kept, so `text_sjis` need not outlive the call. Overriding the same key again
  // points the entry at a new copy, and the old copy stays in Kept, so views already given out
  // remain readable.
  m_overrides[found->Index()] = &Kept().emplace_back(text_sjis);
  return true;
}

std::string_view TextSet::Get(uint16_t index) const {
  // An index past the table gives an empty view rather than reading out of range.
  if (index >= kEntryCount) return {};
  // An override wins whatever the language. Without one, the choice made by ForLanguage decides
  // between the two entries.
  if (const std::string* own = m_overrides[index]) return *own;
  return m_english ? kEntries[index].english : kEntries[index].japanese;
}

// The set is moved in. The override texts stay in Kept, not in the set, so replacing a set never
// frees a text that a caller still views.
void Use(TextSet set) { InUse() = std::move(set); }

}  // namespace vizido::text
