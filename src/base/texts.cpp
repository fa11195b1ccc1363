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

extern const std::string_view kMessageOverflow = "メッセージがあふれました";
extern const std::string_view kBadControlCode = "不正な制御コード";
extern const std::string_view kDefaultIndentSet = "「（〔〈【";
extern const std::string_view kDefaultHangingSet = "」）〕〉】、。！？";
extern const std::string_view kGivenNamePlaceholder = "●名●";
extern const std::string_view kFamilyNamePlaceholder = "▲氏▲";
extern const std::string_view kFullWidthSpace = "　";

extern const std::string_view kUnsupportedWindow = "現在サポートされていないウィンドウＮｏ．";
extern const std::string_view kWindowNotDefined = "window が定義されていません";
extern const std::string_view kMenuAuto = "自動再生(&A)";
extern const std::string_view kMenuAutoOn = "自動再生中(&A)";
extern const std::string_view kMenuSkip = "スキップ(&S)";
extern const std::string_view kMenuSkipOn = "スキップ中(&S)";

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

}  // namespace vizido::text
