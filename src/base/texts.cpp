// texts.cpp -- the system's own texts (compiled with a CP932 execution character set)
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

extern const std::string_view kDefaultFontFace = "ＭＳ ゴシック";

}  // namespace vizido::text
