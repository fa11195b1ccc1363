// texts.cpp -- the system's own texts, in UTF-8 here and Shift-JIS in the build
#include "base/texts.h"

namespace vizido::text {

extern const std::string_view kVersionCaption = "ver 3.00";
extern const std::string_view kGameTitle = "Vevazevur";
extern const std::string_view kConfirmCaption = "確認";
extern const std::string_view kInfoCaption = "情報";
extern const std::string_view kDriveCaption = "ドライブの設定";
extern const std::string_view kSystemErrorCaption = "System Error";

extern const std::string_view kDriveChangeFailed = "ドライブが変更できません";
extern const std::string_view kFolderChangeFailed = "フォルダが変更できません";
extern const std::string_view kVideoCardUnusable =
    "このビデオカードは利用できません\n"
    "デスクトップの色数が　Full Color(24 ビット)　になってる場合は\n"
    "High Color(16 ビット)　か　True Color(32 ビット)　にしてみて下さい";
extern const std::string_view kVorbisInitFailed = "Vorbis ACM が初期化できません";
extern const std::string_view kDirectSoundUnusable = "Direct Sound が使用できません";
extern const std::string_view kDataFileUnreadable = "データファイルが読めません\n";
extern const std::string_view kOutOfMemory = "メモリが足りません\n";
extern const std::string_view kScenarioInitFailed = "シナリオが初期化できません";
extern const std::string_view kDesktopTooSmallHead = "デスクトップを ";
extern const std::string_view kDesktopTimes = " × ";
extern const std::string_view kDesktopTooSmallTail = "ハイカラー以上にして下さい";

extern const std::string_view kQuitQuestion = "本当に終了してもよろしいですか？";
extern const std::string_view kSuspendRefused =
    "このゲームはサスペンド（休止）できません。\nゲームを終了して下さい。";
extern const std::string_view kDrivePrompt = "ゲームディスクの場所を指定して下さい";

extern const std::string_view kMenuNone = "キャンセル(&A)";
extern const std::string_view kMenuHide = "ウィンドウを隠す(&X)";
extern const std::string_view kMenuShow = "ウィンドウを表示する(&X)";
extern const std::string_view kMenuLogClose = "バックログを終了(&X)";
extern const std::string_view kMenuLoadClose = "セーブ・ロードを終了(&X)";
extern const std::string_view kMenuQuickLoad = "クイックロード(&1)";
extern const std::string_view kMenuQuickSave = "クイックセーブ(&2)";
extern const std::string_view kMenuNext = "次の選択肢へ(&N)";
extern const std::string_view kMenuPrev = "最後に選択した選択肢へ(&P)";
extern const std::string_view kMenuWindowDefault = "ウィンドウを標準の位置へ(&D)";
extern const std::string_view kMenuWindowDrag = "ウィンドウの移動(&W)";
extern const std::string_view kMenuWindowDragNone = "不可(&N)";
extern const std::string_view kMenuWindowDragFree = "自由移動(&F)";
extern const std::string_view kMenuWindowDragUpDown = "上下のみ(&U)";
extern const std::string_view kMenuOption = "オプション(&O)...";
extern const std::string_view kMenuDisplay = "ウィンドウ⇔全画面(&S)";
extern const std::string_view kMenuTitle = "タイトル画面に戻る(&T)";
extern const std::string_view kMenuExit = "ゲームの終了(&X)";
extern const std::string_view kMenuNowLine = "実行中の行(&L)...";
extern const std::string_view kMenuDebugCopy = "行をコピー(&C)";
extern const std::string_view kMenuEditor = "エディタで開く(&E)";
extern const std::string_view kMenuFlag = "フラグ(&F)...";
extern const std::string_view kMenuJump = "指定行番号までスキップ(&J)...";
extern const std::string_view kMenuNextScript = "次のスクリプトまでスキップ";
extern const std::string_view kMenuDebugRoot = "分岐無視(&R)";
extern const std::string_view kMenuDebugSelect = "選択肢を自動で選択";
extern const std::string_view kMenuOmake = "おまけＡＬＬオン";
extern const std::string_view kTitleQuestion = "タイトル画面に戻りますか？";

extern const std::string_view kScriptErrorTitle = "スクリプトエラー";
extern const std::string_view kScriptErrorRepeatedFormat =
    "この場所のエラー %d 件は表示を省きました";
extern const std::string_view kSoundUnreadable = "ファイルが正常に読み込めない";
extern const std::string_view kCannotOpen = "オープンできません";
extern const std::string_view kBadSize = "サイズがおかしい";
extern const std::string_view kNoMemory = "メモリが足りません";
extern const std::string_view kBadReadSize = "読み取りサイズがおかしい";
extern const std::string_view kTokenTooLong = "トークンが長すぎる";
extern const std::string_view kLineTooLong = "１行が１０２４文字を超えている";
extern const std::string_view kFileMissing = "ファイルが存在しない";
extern const std::string_view kBadParameter = "パラメータが不正";
extern const std::string_view kFlagOutOfRange = "フラグの範囲を超えている";
extern const std::string_view kNotAssignment = "代入になっていない";
extern const std::string_view kCannotAssign = "代入できない";
extern const std::string_view kExtraSpace = "余分なスペースが入っている";
extern const std::string_view kEndsWithLineBreak = "改行で終わっている";
extern const std::string_view kBadCharacter = "不正な文字";
extern const std::string_view kBadCharacterInTime = "不正な文字があります";
extern const std::string_view kOperationUnfinished = "演算が途中で終わっている";
extern const std::string_view kBlockNotOpened = "複文が開始されていない";
extern const std::string_view kBraceNotClosed = "括弧が閉じていない";
extern const std::string_view kScriptEnded = "スクリプトの終わりになった";
extern const std::string_view kTableFull = "これ以上登録できない";
extern const std::string_view kUndefinedCommand = "未定義のコマンド";
extern const std::string_view kStoppedByBreak = "break コマンドにより停止しました";
extern const std::string_view kRanToEnd = "最後まで実行しました";
extern const std::string_view kLabelNotFound = "ラベルが見つからない";
extern const std::string_view kTitleOnlyInTopScript =
    "Ｔｏｐスクリプトでは無いので title コマンドは使えません";
extern const std::string_view kVoiceLimit =
    "vo が１スクリプト中の制限 4096 を越えました\nファイルを分割して下さい";
extern const std::string_view kSaveDataDamaged = "セーブデータが壊れています";

extern const std::string_view kNoSaveData = "セーブデータがありません";
extern const std::string_view kSaveDataVersion = "セーブデータのバージョンが違います";
extern const std::string_view kSaveFailed = "セーブできませんでした";
extern const std::string_view kQuickSaved = "［クイックセーブしました］";
extern const std::string_view kOverwriteQuestion = "上書きしてよろしいですか？";
extern const std::string_view kResumeEntry = "前回の続き";

extern const std::string_view kMessageOverflow = "メッセージがあふれました";
extern const std::string_view kBadControlCode = "不正な制御コード";
extern const std::string_view kDefaultIndentSet = "「（〔〈【";
extern const std::string_view kDefaultHangingSet = "」）〕〉】、。！？";
extern const std::string_view kGivenNamePlaceholder = "●名●";
extern const std::string_view kFamilyNamePlaceholder = "▲氏▲";
extern const std::string_view kFullWidthSpace = "　";
extern const std::string_view kLatinOpeningQuotes = "“‘";

extern const std::string_view kUnsupportedWindow = "現在サポートされていないウィンドウＮｏ．";
extern const std::string_view kWindowNotDefined = "window が定義されていません";
extern const std::string_view kMenuAuto = "自動再生(&A)";
extern const std::string_view kMenuAutoOn = "自動再生中(&A)";
extern const std::string_view kMenuSkip = "スキップ(&S)";
extern const std::string_view kMenuSkipOn = "スキップ中(&S)";

extern const std::string_view kTooManyChoices = "選択肢はこれ以上登録できない";
extern const std::string_view kChoiceUnanswered = "選択肢【未選択】";
extern const std::string_view kChoiceAnswerOpen = "選択肢【";
extern const std::string_view kChoiceAnswerClose = "】";

extern const std::string_view kDefaultFontFace = "ＭＳ ゴシック";

extern const std::string_view kSystemErrorModule = "SCRIPT";
extern const std::string_view kErrorCaption = "エラー";
extern const std::string_view kTextureCreateFailed = "テクスチャ作成失敗\n";
extern const std::string_view kBmpNoMemoryOrCannotOpen =
    "メモリが足りない、またはファイルが開けない";
extern const std::string_view kPictureCannotOpen = "ファイルが開けない";
extern const std::string_view kPictureBadDataSize = "データサイズがおかしい";
extern const std::string_view kPictureNoMemory = "メモリが足りない";
extern const std::string_view kPictureReadIncomplete = "ファイルが正常に読み込めない";
extern const std::string_view kPsdNoImageInfo = "イメージ情報が取得できない";
extern const std::string_view kPsdUnsupportedColourMode = "現在サポートしていないカラーモ－ド";
extern const std::string_view kPsdUnsupportedDepth = "現在サポートしていない色深度";
extern const std::string_view kPsdUnsupportedChannels = "現在サポートしていないチャネルの数";
extern const std::string_view kPsdChannelsDetailFormat =
    "\n%s\nチャネル数 %d\nレイヤ数 %d\nαチャネル %s";
extern const std::string_view kPsdTooManyLayers = "レイヤの数が多すぎる";
extern const std::string_view kPsdBadDestination = "書き込み先のポインタが不正";
extern const std::string_view kPsdBadFileHeader = "ファイルヘッダが不正";
extern const std::string_view kPsdBadLayerStructure = "レイヤストラクチャーのポインタが不正";
extern const std::string_view kPsdBadChannelPointer = "チャネルのポインタが不正";
extern const std::string_view kPsdUnknownCompression = "不明な圧縮タイプ";
extern const std::string_view kPsdRleOverrun = "RLE データがオーバーランしました";
extern const std::string_view kPsdLayerRleOverrunFormat =
    "RLE データがオーバーランしました\n%s\nレイヤ %d チャネル %d";
extern const std::string_view kPsdNoLayerInfo = "レイヤ情報が取得できない";
extern const std::string_view kPsdBadChannelCount = "チャネルの数が不正";
extern const std::string_view kSpriteNoMemory = "メモリが足りません";
extern const std::string_view kSpriteCannotOpen = "ファイルが開けません";
extern const std::string_view kSpriteCannotMakeBox = "ボックスが作れません";

extern const std::string_view kUndefinedError = "未定義のエラー";
extern const std::string_view kVoiceNameTooLong = "音声ファイル名の長さは６３文字までです。";
extern const std::string_view kParameterTooLong = "パラメータが長すぎます。";

extern const std::string_view kOkButton = "OK";
extern const std::string_view kCancelButton = "キャンセル";

extern const std::string_view kFontFormCaption = "フォント";
extern const std::string_view kFontFaceLabel = "フォント名";
extern const std::string_view kFontRegular = "標準";
extern const std::string_view kFontBold = "太字";
extern const std::string_view kFontItalic = "斜体";
extern const std::string_view kFontBoldItalic = "太字 斜体";
extern const std::string_view kFontUnderline = "下線";
extern const std::string_view kFontSample = "サンプル　あいうえお　アイウエオ　亜宇";
extern const std::string_view kFontStandIn = "この書体はないので、代わりの書体で表示します：";
extern const std::string_view kNameFormCaption = "名前の変更";
extern const std::string_view kNameDefaultButton = "デフォルト";
extern const std::string_view kNameLimit = "全角で%d文字まで（%d/%d）";
extern const std::string_view kNameTooLong = "全角で%d文字までです。入りきらない文字は入りません";
extern const std::string_view kNameNotFullWidth = "空白と、全角にできない文字は入りません";
extern const std::string_view kFullWidthAscii =
    "！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"
    "ＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝"
    "～";
extern const std::string_view kFullWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタ"
    "チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
extern const std::string_view kCommentFormCaption = "コメントの入力";
extern const std::string_view kCommentOverwriteLabel = "［ＯＫ］で上書き";
extern const std::string_view kCommentSaveLabel = "［ＯＫ］でセーブ";
extern const std::string_view kCommentNoSaveLabel = "［キャンセル］でセーブしない";
extern const std::string_view kCommentLabel = "コメント";

extern const std::string_view kOptionFormCaption = "設定";
extern const std::string_view kPageMessage = "メッセージ";
extern const std::string_view kPageNovel = "ノベル";
extern const std::string_view kPageAffection = "好感度";
extern const std::string_view kPageSkip = "スキップ";
extern const std::string_view kPageAuto = "自動再生";
extern const std::string_view kPageChoice = "選択肢";
extern const std::string_view kPageWindow = "ウィンドウ";
extern const std::string_view kPageSound = "サウンド";
extern const std::string_view kPageSound2 = "サウンド２";
extern const std::string_view kPageSaveLoad = "セーブ・ロード";
extern const std::string_view kPageUi = "ＵＩ";
extern const std::string_view kPageBacklog = "バックログ";
extern const std::string_view kPageOther = "その他";
extern const std::string_view kPageSystem = "システム";
extern const std::string_view kRestoreDefaultsButton = "デフォルトに更新";
extern const std::string_view kStandardPositionButton = "標準の位置へ";
extern const std::string_view kTestPlayButton = "テスト再生";
extern const std::string_view kStopButton = "停止";
extern const std::string_view kChangeButton = "変更";
extern const std::string_view kBrowseButton = "参照";
extern const std::string_view kExtraEffectLabel = "HSE";
extern const std::string_view kCursorFileFilter = "マウスカーソル (*.cur,*.ani)|*.cur;*.ani";

namespace {
// Short captions after what each setting is for.
constexpr ControlCaption kOptionControlCaptionTable[] = {
    {"TbMsgSpeed", "メッセージ速度"},
    {"CbReaded", "既読の文章の明るさを変える"},
    {"TbReaded", "既読の文字の明るさ"},
    {"TbReaded2", "既読の文字の縁の明るさ"},
    {"RbMojiNorm", "影付き"},
    {"RbMojiFukuro", "袋文字"},
    {"RbMojiNone", "装飾なし"},
    {"RbMojiFukuroAnti", "袋文字（滑らか）"},
    {"EdName", "名前"},
    {"GbFamily", "名字"},
    {"EdFamily", "名字"},
    {"TbNovelLumi", "ノベル表示の画面の明るさ"},
    {"TbNovelSpd", "明るさの変化の速さ"},
    {"CbNovelDisp", "画面効果中は明るさを戻す"},
    {"CbNovelMoji", "画面効果中も文字を表示する"},
    {"CbNovelPage", "１ページずつ表示する"},
    {"TbKoAlpha", "好感度表示の不透明度"},
    {"CbSkipCancel2", "バックログに入るとスキップを終える"},
    {"CbSkipUnread2", "未読の文章でスキップを止める"},
    {"TbSkipWait2", "スキップ中のメッセージの待ち時間"},
    {"TbSkipWait", "自動再生のメッセージの待ち時間"},
    {"CbSkipVoice", "自動再生中は音声を再生しない"},
    {"CbSkipEffect", "自動再生中は画面効果を省く"},
    {"CbSkipCancel", "バックログに入ると自動再生を終える"},
    {"CbSkipUnread", "未読の文章で自動再生を止める"},
    {"CbSkipSelect", "次の選択肢への移動を未読の文章で止める"},
    {"CbSelected", "選んだことのある選択肢の明るさを変える"},
    {"TbRed", "赤"},
    {"TbGreen", "緑"},
    {"TbBlue", "青"},
    {"TbAlpha", "不透明度"},
    {"CbGuideMsg", "アイコンの説明を表示する"},
    {"RbWinDragNone", "移動しない"},
    {"RbWinDragFree", "自由に移動"},
    {"RbWinDragUpDown", "上下にだけ移動"},
    {"CbDispWin", "ウィンドウの枠を表示する"},
    {"CbDispBoard", "半透明の板を表示する"},
    {"CbDispIcon", "アイコンを表示する"},
    {"TbBgm", "BGM"},
    {"TbSe", "効果音"},
    {"TbVoice", "音声"},
    {"TbPan", "パン"},
    {"CbBgmOn", "BGM"},
    {"CbSeOn", "効果音"},
    {"CbVoOn", "音声"},
    {"RbVoNorm", "通常"},
    {"RbVo2By", "２倍速"},
    {"RbVoT1", "短縮１"},
    {"RbVoT2", "短縮２"},
    {"GBoxChrVo", "キャラクター別の音声"},
    {"CBoxChrVoice", "キャラクター"},
    {"CbChrVoice", "音声を再生する"},
    {"TbChrVol", "音量"},
    {"CBoxGuide", "ガイド音声"},
    {"CbGuide", "アイコンの説明を音声で聞く"},
    {"CbNextVoice", "次の音声まで再生を続ける"},
    {"CbAllBgm", "BGMを一度に読み込む"},
    {"CbBgmDown", "音声の再生中はBGMを下げる"},
    {"TbBgmDownRate", "下げる量"},
    {"CbOverWriteCheck", "上書きの前に確認する"},
    {"CbSamWin", "サムネイルにメッセージウィンドウを含める"},
    {"CbRecall", "ロードの時にあらすじを表示する"},
    {"CbContext", "右クリックでメニューを開く"},
    {"RbRetLast", "最後の文字の後"},
    {"RbRetFix", "決まった位置"},
    {"CbEffCancel", "左クリックで画面効果を省く"},
    {"CbWaitCancel", "演出の待ちを省く"},
    {"CbNoActive", "非アクティブの時も動作する"},
    {"RbMouseNormal", "標準のカーソル"},
    {"RbMouseUser", "ファイルのカーソル"},
    {"EdMouseName", "カーソルファイル"},
    {"TbBackLogLumi", "バックログ表示中の画面の明るさ"},
    {"CbLogCg", "画像をバックログの位置に合わせる"},
    {"CbLogBgm", "BGMと効果音をバックログの位置に合わせる"},
    {"TbKeyRep", "キーリピートまでの時間"},
    {"CbLogExit", "バックログを抜けた位置から再開する"},
    {"CbLogVoice", "バックログで音声を自動で再生する"},
    {"RbLogWheel0", "メッセージ単位"},
    {"RbLogWheel1", "ページ単位"},
    {"RbLogIcon0", "メッセージ単位"},
    {"RbLogIcon1", "ページ単位"},
    {"TbFade", "画面切り替えの速さ"},
    {"RbTime0", "表示しない"},
    {"RbTime1", "既読率"},
    {"RbTime2", "現在時刻"},
    {"CbDispDate", "日付も表示する"},
    {"GBoxTimeDisp", "表示位置"},
    {"RbTimeTop", "左上"},
    {"RbTimeDown", "左下"},
    {"RbTimeTop2", "右上"},
    {"RbTimeDown2", "右下"},
    {"CbRain1", "雨の効果"},
    {"CbRain2", "雨の効果を強める"},
    {"RbFpsNo", "制限なし"},
    {"RbFps60", "60 FPS"},
    {"RbFps30", "30 FPS"},
    {"RbFps15", "15 FPS"},
    {"CBoxRefresh", "リフレッシュレート"},
    {"RbMovie0", "再生しない"},
    {"RbMovie1", "DirectShow"},
    {"RbMovie2", "MCI"},
    // Titles of the radio groups, by the group's name.
    {"MojiType", "文字の飾り"},
    {"WinDrag", "ウィンドウの移動"},
    {"VoiceRate", "音声の速さ"},
    {"RetPosi", "クリック待ちのアイコン"},
    {"Mouse", "マウスカーソル"},
    {"LogWheel", "ホイールとキーの送り"},
    {"LogIcon", "アイコンの送り"},
    {"Time", "画面の隅の表示"},
    {"Fps", "画面の更新"},
    {"Movie", "ムービー"},
};
}  // namespace
extern const std::span<const ControlCaption> kOptionControlCaptions = kOptionControlCaptionTable;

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

// The extras screens' tables in the game data file.
extern const std::string_view kDataLineBroken = "ゲームデータの行が読めない";
extern const std::string_view kDataFlagOutOfRange = "フラグ番号が範囲外";
extern const std::string_view kDataEntryOutOfRange = "項目の番号が範囲外";

extern const std::string_view kDebugFormCaption = "デバッグ";
extern const std::string_view kCloseButton = "閉じる";
extern const std::string_view kUnreadButton = "未読位置確認";
extern const std::string_view kLaunchFailed = "起動エラー";
extern const std::string_view kFlagFormCaption = "フラグ";
extern const std::string_view kFlagStartLabel = "開始番号 F";
extern const std::string_view kMacroGroup = "マクロ";
extern const std::string_view kJumpFormCaption = "スキップ先";
extern const std::string_view kUnreadHere = "ここが未読です";
extern const std::string_view kUnreadOffsetFormat = "0x%X (%d) バイト";
extern const std::string_view kNoUnread = "未読は見つかりませんでした";

// Authoring.
extern const std::string_view kNoShiftJisForm = "Shift-JISにない文字があります";

// A start without a game folder: the folder browser and a chosen folder without a game.
extern const std::string_view kChooseGamePrompt = "遊ぶゲームのフォルダを指定";
extern const std::string_view kNoGameInFolder = "このフォルダにはゲームがありません\n";

extern const std::string_view kMediaError = "ＭＣＩエラー";
extern const std::string_view kMediaErrorSource = "MCIError";

}  // namespace vizido::text
