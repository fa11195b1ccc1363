// save_load_test.cpp -- the save/load screen: its keys and pages, the thumbnails a
// save writes, the comment and overwrite questions, the preview, loading from the
// screen, and damaged files, on a headless engine driven by scripted input
#include "screens/save_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "data/file_write.h"
#include "render/bmp_write.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/input_state.h"
#include "script/script_engine.h"
#include "script/settings.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

using namespace saveload;

constexpr uint32_t kLoadBack = 0x203050, kSaveBack = 0x502030;
constexpr uint32_t kSelection = 0xFF30E030;
constexpr uint32_t kMarker = 0xFFE0E000, kMarkerLit = 0xFFFFFF80;
constexpr uint32_t kPreviewFrame = 0xFF6070A0;
constexpr uint32_t kTabColours[3] = {0xFF404040, 0xFF808080, 0xFFC0C0C0};
constexpr uint32_t kReturn = 0xFF30A0A0, kReturnLit = 0xFF60F0F0;

// ---------------------------------------------------------------------------
// The pieces of the screen without an engine.

TEST(SaveLoadScreen, CursorKeysMoveWithinTheTenEntries) {
  struct Case {
    int from;
    uint32_t key;
    int to;
  };
  for (const Case& c : {Case{7, input::kRight, 9}, Case{0, input::kUp, 0}, Case{9, input::kDown, 9},
                        Case{2, input::kRight, 7}, Case{6, input::kLeft, 1},
                        Case{3, input::kDown, 4}, Case{5, input::kUp, 4},
                        Case{kNoItem, input::kDown, 0}, Case{kLeaveItem, input::kLeft, 0}}) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(StepEntry(c.from, c.key), c.to);
  }
}

TEST(SaveLoadScreen, PagesGoRoundAndEntriesNameTheirSlots) {
  EXPECT_EQ(StepPage(5, 1), 0);  // the sixth page's next is the first
  EXPECT_EQ(StepPage(0, -1), 5);
  EXPECT_EQ(StepPage(2, 1), 3);
  EXPECT_EQ(SlotFileName(NumberedSlot(2, 7)), "Save028.dat");
  EXPECT_EQ(SmallThumbnailName(28), "Save028s.bmp");
  EXPECT_EQ(LargeThumbnailName(28), "Save028b.bmp");
}

// An entry answers anywhere on its card: 356 x 95 from (x - 151, y - 12) of its date
// at (180 | 559, 73 + 95 x row), its picture, the line under the date and its number
// included; between the columns, above the first row and below the last nothing does.
TEST(SaveLoadScreen, TheWholeCardIsTheEntry) {
  struct Case {
    const char* what;
    int x, y;
    int entry;
  };
  const Case cases[] = {
      {"the date's corner", 180, 73, 0},
      {"the picture", 180 - 143 + 5, 73 - 8 + 5, 0},
      {"the line under the date", 180 + 100, 73 + 36, 0},
      {"the number", 180 + 155, 73 + 60, 0},
      {"the card's top-left", 29, 61, 0},
      {"left of the card", 28, 100, kNoItem},
      {"the card's right edge", 384, 100, 0},
      {"between the columns", 385, 100, kNoItem},
      {"between the columns, right", 407, 100, kNoItem},
      {"the right column's left edge", 408, 156, 6},
      {"the next row's first line", 300, 156, 1},
      {"the last line of row 1", 300, 155, 0},
      {"entry 7's date's far corner", 559 + 191, 263 + 23, 7},
      {"entry 7's picture", 559 - 143 + 60, 263 - 8 + 45, 7},
      {"the last row's bottom line", 200, 535, 4},
      {"below the last row", 200, 536, kNoItem},
      {"above the first row", 200, 60, kNoItem},
      {"right of the right column", 764, 400, kNoItem},
  };
  for (const Case& c : cases) EXPECT_EQ(CardAt(c.x, c.y), c.entry) << c.what;
  EXPECT_EQ(EntryOfItem(kMarkerItem + 3), 3);
  EXPECT_EQ(EntryOfItem(7), 7);
  for (int item : {kNoItem, kResumeItem, kLeaveItem, kFirstTabItem})
    EXPECT_EQ(EntryOfItem(item), kNoItem);
}

TEST(SaveLoadScreen, DateAndDefaultComment) {
  EXPECT_EQ(DateText(20261213, 70509), "2026/12/13 07:05");
  EXPECT_EQ(DateText(9991231, 235959), " 999/12/31 23:59");
  Settings settings;
  settings.userName = Utf8ToSjis("ゆう");
  // Placeholders become the name, one-byte characters go, and 56 bytes (28
  // full-width characters) are the most a comment holds.
  EXPECT_EQ(SjisToUtf8(DefaultComment(Utf8ToSjis("「●名●、abc\nまた明日」"), settings)),
            "「ゆう、また明日」");
  const std::string long_page = Utf8ToSjis(std::string("a") + std::string(30 * 3, 'x'));
  EXPECT_EQ(DefaultComment(long_page, settings), "");
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "あ";
  EXPECT_EQ(DefaultComment(Utf8ToSjis(thirty), settings).size(), 56u);
}

// Any valid picture within the stage's size is read as it is; damaged, cut short or
// larger ones give nothing, whatever the bytes.
TEST(SaveLoadScreen, AValidPictureWithinTheStageIsReadAsItIs) {
  test::GameFolder dir;
  const std::vector<uint8_t> good = test::SolidBmp(120, 90, 0xFF0000);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 200);
  std::vector<uint8_t> huge_header = good;
  huge_header[18] = 0xFF, huge_header[19] = 0xFF, huge_header[20] = 0xFF;  // width
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int width, height;  // 0: not read
  };
  for (const Case& c :
       {Case{"good", good, 120, 90}, Case{"smaller", test::SolidBmp(60, 45, 0xFF0000), 60, 45},
        Case{"larger", test::SolidBmp(200, 150, 0xFF0000), 200, 150},
        Case{"the stage", test::SolidBmp(800, 600, 0xFF0000), 800, 600},
        Case{"wider than the stage", test::SolidBmp(801, 2, 0xFF0000), 0, 0},
        Case{"cut", cut, 0, 0}, Case{"huge header", huge_header, 0, 0},
        Case{"not a picture", std::vector<uint8_t>(300, 'B'), 0, 0}, Case{"empty", {}, 0, 0}}) {
    SCOPED_TRACE(c.name);
    dir.Write("t.bmp", c.bytes);
    std::optional<SavedPicture> picture = ReadSavedPicture(dir / "t.bmp");
    ASSERT_EQ(picture.has_value(), c.width != 0);
    if (!picture) continue;
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    ASSERT_EQ(picture->pixels.size(), size_t(c.width) * size_t(c.height));
    EXPECT_EQ(picture->pixels[0], 0xFFFF0000u);
  }
  EXPECT_FALSE(ReadSavedPicture(dir / "missing.bmp").has_value());
}

TEST(SaveLoadScreen, TheCommentComesFromARecordOfTheRightSize) {
  test::GameFolder dir;
  auto state = std::make_unique<GameState>();
  ResetGameState(*state);
  CopyName(state->saveComment, Utf8ToSjis("屋上にて"));
  ASSERT_TRUE(WriteStateRecord(dir / "Save001.dat", *state));
  EXPECT_EQ(ReadSaveComment(dir / "Save001.dat"), Utf8ToSjis("屋上にて"));
  std::string record = dir.Read("Save001.dat");
  dir.Write("Save002.dat", record.substr(0, record.size() - 1));
  dir.Write("Save003.dat", record + "x");
  EXPECT_FALSE(ReadSaveComment(dir / "Save002.dat"));
  EXPECT_FALSE(ReadSaveComment(dir / "Save003.dat"));
  EXPECT_FALSE(ReadSaveComment(dir / "Save004.dat"));
  // A damaged comment: no terminating zero and a lead byte at its end.
  std::memset(state->saveComment, 'a', sizeof state->saveComment);
  state->saveComment[126] = '\x82';
  ASSERT_TRUE(WriteStateRecord(dir / "Save005.dat", *state));
  EXPECT_EQ(ReadSaveComment(dir / "Save005.dat"), std::string(126, 'a'));
}

// ---------------------------------------------------------------------------
// The screen on a headless engine.

// The stage's background: every pixel different enough that a thumbnail taken
// from the wrong rows or columns would show it.
uint32_t PatternAt(uint32_t x, uint32_t y) {
  return ((x * 37 + y * 11) & 255) << 16 | ((x * 5 + y * 29) & 255) << 8 | ((x ^ y) & 255);
}
// A background layer stands 100 pixels left of the stage's edge.
uint32_t StageAt(uint32_t x, uint32_t y) { return PatternAt(x + 100, y); }
std::vector<uint8_t> PatternBmp() {
  test::BmpSpec spec;
  spec.width = 800;
  spec.height = 600;
  spec.values.resize(800 * 600);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x) spec.values[y * 800 + x] = PatternAt(x, y);
  return test::WriteBmp(spec);
}

// A picture of `frames` frames, each a solid rectangle at (left, top) in a
// width x height picture that is transparent elsewhere.
std::vector<uint8_t> Psd(int width, int height, int left, int top, int right, int bottom,
                         std::vector<uint32_t> frames) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (uint32_t colour : frames)
    spec.layers.push_back(test::SolidLayer(top, left, bottom, right, colour));
  return test::WritePsd(spec);
}

// Window buttons, 450 x 24 each, load in 50..100 and save in 100..150 as the
// demo draws them; on the stage at (332, 434).
constexpr int kLoadButtonX = 332 + 75, kSaveButtonX = 332 + 125, kButtonY = 434 + 12;
// Tab k (0..5) at (433 + 60k, 18), 56 x 36.
int TabX(int tab) { return 433 + tab * 60 + 28; }
constexpr int kTabY = 18 + 18;

std::string MoveTo(uint32_t ms, int x, int y) {
  return std::to_string(ms) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string MoveToEntry(uint32_t ms, int entry) {
  const Point at = EntryPlace(entry);
  return MoveTo(ms, at.x + 60, at.y + 12);
}
std::string At(uint32_t ms, const std::string& event) {
  return std::to_string(ms) + " " + event + "\n";
}

const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\nbg1 pat\r\n";

// A save resumes at the voice line of its page.
const char* kThreeVoicedPages =
    "vo a\r\nあ\r\nret\r\nB=2\r\nvo b\r\nい\r\nret\r\nC=3\r\nvo c\r\nう\r\nret\r\n";

class SaveLoadRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    game.Write("cg/pat.bmp", PatternBmp());
    game.Write("cg/_MLLoadBack.bmp", test::SolidBmp(800, 600, kLoadBack));
    game.Write("cg/_MLSaveBack.bmp", test::SolidBmp(800, 600, kSaveBack));
    for (const char* mode : {"Load", "Save"}) {
      const std::string prefix = std::string("cg/_ML") + mode;
      game.Write(prefix + "Sel.psd", Psd(20, 20, 0, 0, 20, 20, {kSelection}));
      game.Write(prefix + "BigExist.psd", Psd(40, 20, 0, 0, 40, 20, {kMarker, kMarkerLit}));
      for (int tab = 0; tab < 6; ++tab)
        game.Write(prefix + "P" + std::to_string(tab + 1) + ".psd",
                   Psd(360, 40, tab * 60 + 2, 2, tab * 60 + 58, 38,
                       {kTabColours[0], kTabColours[1], kTabColours[2]}));
    }
    game.Write("cg/_iLoad.psd", Psd(450, 24, 50, 0, 100, 24, {0xFF204020, 0xFF40A040}));
    game.Write("cg/_iSave.psd", Psd(450, 24, 100, 0, 150, 24, {0xFF402020, 0xFFA04040}));
    game.Write("cg/_MLMsg.psd", Psd(398, 80, 0, 0, 398, 80, {kPreviewFrame}));
    // A still wait icon, so that the frame a save grabs is the one shown before it.
    game.Write("cg/_RetPage.psd", Psd(16, 16, 0, 0, 16, 16, {0xFFFFFFFF}));
    game.Write("cg/_MLCancel.psd", Psd(398, 80, 250, 6, 330, 30, {0xFF202020, 0xFF606060}));
  }

  void Write(const std::string& utf8_body) { game.WriteScript("open", kWindow + utf8_body); }

  void Run(const std::string& events, uint32_t max_ms, test::RunMode mode = test::RunMode::Normal,
           platform::Answer answer = platform::Answer::Yes) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.answer = answer;
    options.events = events;
    options.mode = mode;
    options.snapshots = snapshots;
    images.clear();
    result = run.Run(options);
    engine = run.engine.get();
  }

  std::string Page() {
    ScriptEngine& script = *engine->Script();
    return SjisToUtf8(script.FindModule<MessageModule>()->StateFor(script).page);
  }
  std::string Report() { return run.Report(); }
  std::unique_ptr<GameState> Slot(int slot) {
    auto state = std::make_unique<GameState>();
    if (ReadStateRecord(game / SlotFileName(slot), *state) != RecordReadResult::Ok) return nullptr;
    return state;
  }
  void WriteSlot(int slot, std::string_view comment_utf8) {
    auto saved = std::make_unique<GameState>();
    ResetGameState(*saved);
    CopyName(saved->saveComment, Utf8ToSjis(comment_utf8));
    ASSERT_TRUE(WriteStateRecord(game / SlotFileName(slot), *saved));
  }
  // A snapshot's pixel as 0xRRGGBB; each snapshot is read once.
  uint32_t Pixel(uint32_t ms, int x, int y) {
    auto [found, added] = images.try_emplace(ms);
    if (added && !ReadPngRgba(run.SnapshotPath(ms), found->second)) return 0xDEAD;
    return test::PixelAt(found->second, x, y) & 0xFFFFFF;
  }
  // Opens the save screen from the window's button, saves into `entry` of the page
  // shown with the comment dialog's OK, from `ms` on; 600 ms of events.
  static std::string SaveInto(uint32_t ms, int entry) {
    return MoveTo(ms, kSaveButtonX, kButtonY) + At(ms + 100, "click") +
           MoveToEntry(ms + 200, entry) + At(ms + 300, "click") + At(ms + 400, "press BtOk");
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  test::RunResult result;
  Engine* engine = nullptr;
  std::vector<uint32_t> snapshots;
  std::map<uint32_t, RgbaImage> images;
};

// The screen waits for input after each frame that drew nothing new, the preview too;
// the 400 ms before they open are at most 24 frames.
TEST_F(SaveLoadRun, TheScreenAndItsPreviewRestUntilInput) {
  Write("あ\r\nret\r\n");
  WriteSlot(1, "a");
  game.Write("Save001b.bmp", test::SolidBmp(800, 600, 0x808080));
  const Point at = EntryPlace(0);
  const std::string open = MoveTo(300, kLoadButtonX, kButtonY) + At(300, "click");
  const struct {
    const char* name;
    std::string events;
    uint32_t preview_frame;  // at (221, 501)
  } cases[] = {
      {"the screen", open, kLoadBack},
      {"the preview", open + MoveTo(400, at.x - 12 + 5, at.y + 41) + At(400, "click"),
       kPreviewFrame & 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    snapshots = {3200};
    Run(c.events, 3300);
    EXPECT_EQ(Pixel(3200, 221, 501), c.preview_frame);
    ASSERT_GT(result.frames, 150);
    EXPECT_LT(result.frames - result.rests, 30);
  }
}

// How many bytes of a file differ from the expected ones (all of them when the sizes differ).
size_t DifferingBytes(const std::string& file, const std::vector<uint8_t>& expected) {
  if (file.size() != expected.size()) return std::max(file.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < file.size(); ++i) differing += uint8_t(file[i]) != expected[i];
  return differing;
}

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

// The third tab's eighth entry is slot 28. Its full-size picture is the frame the
// player saw; the small one keeps the 4 x 4 block averages of rows and columns
// 4, 8, 16, 24, 28, 36, 44, 48, ... (multiples of 4 whose remainder by 20 is
// neither 0 nor 12).
TEST_F(SaveLoadRun, ThirdPageEighthEntrySavesSlot28WithItsThumbnails) {
  Write("あいう\r\nret\r\n");
  snapshots = {500};
  Run(MoveTo(400, kSaveButtonX, kButtonY) + At(600, "click") + MoveTo(700, TabX(2), kTabY) +
          At(800, "click") + MoveToEntry(900, 7) + At(1000, "click") + At(1200, "press BtOk") +
          At(1400, "key Esc"),
      1600);
  ASSERT_TRUE(Slot(28)) << Report();
  EXPECT_EQ(NameOf(Slot(28)->saveComment), Utf8ToSjis("あいう"));
  EXPECT_NE(Report().find("form\tコメントの入力\topen"), std::string::npos) << Report();
  EXPECT_EQ(engine->Script()->FindModule<SaveLoadModule>()->page, 2);

  const std::vector<uint32_t> frame = test::PngPixels(run.SnapshotPath(500));
  ASSERT_EQ(frame.size(), 800u * 600u);
  EXPECT_EQ(DifferingBytes(game.Read("Save028b.bmp"), EncodeBmp(frame, 0)), 0);

  std::vector<int> kept;
  for (int k = 0; k < 800; k += 4)
    if (k % 20 != 0 && k % 20 != 12) kept.push_back(k);
  ASSERT_EQ(kept.size(), 120u);
  EXPECT_EQ(std::vector<int>(kept.begin(), kept.begin() + 8),
            (std::vector<int>{4, 8, 16, 24, 28, 36, 44, 48}));
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](int k) { return k < 600; }), 90);

  const std::string small = game.Read("Save028s.bmp");
  ASSERT_EQ(small.size(), 54u + 360u * 90u);
  EXPECT_EQ(small.substr(0, 2), "BM");
  EXPECT_EQ(Le32(small, 2), small.size());
  EXPECT_EQ(Le32(small, 10), 54u);
  EXPECT_EQ(Le32(small, 14), 40u);
  EXPECT_EQ(Le32(small, 18), 120u);
  EXPECT_EQ(Le32(small, 22), 90u);
  EXPECT_EQ(Le32(small, 26), 1u | 24u << 16);
  EXPECT_EQ(Le32(small, 30), 0u);
  EXPECT_EQ(Le32(small, 34), 360u * 90u);
  int wrong = 0;
  for (int row = 0; row < 90; ++row)
    for (int column = 0; column < 120; ++column)
      for (int channel = 0; channel < 3; ++channel) {
        uint32_t sum = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx)
            sum +=
                frame[size_t(kept[size_t(row)] + dy) * 800 + size_t(kept[size_t(column)] + dx)] >>
                    (8 * channel) &
                255;
        const size_t at = 54 + size_t(89 - row) * 360 + size_t(column) * 3 + size_t(channel);
        wrong += uint8_t(small[at]) != (sum >> 4);
      }
  EXPECT_EQ(wrong, 0);
}

// Cursor keys move the selection from the hovered entry; Enter saves there.
TEST_F(SaveLoadRun, CursorKeysChooseTheEntry) {
  Write("あ\r\nret\r\n");
  struct Case {
    int hovered;
    const char* key;
    int slot;
  };
  for (const Case& c : {Case{7, "Right", 10}, Case{0, "Up", 1}, Case{3, "Down", 5}}) {
    SCOPED_TRACE(c.key);
    for (int slot : {1, 5, 10}) std::remove((game / SlotFileName(slot)).c_str());
    Run(MoveTo(400, kSaveButtonX, kButtonY) + At(500, "click") + MoveToEntry(600, c.hovered) +
            At(700, std::string("key ") + c.key) + At(800, "key Enter") + At(1000, "press BtOk") +
            At(1200, "key Esc"),
        1400);
    EXPECT_TRUE(Slot(c.slot)) << Report();
    for (int slot : {1, 5, 10}) {
      if (slot != c.slot) {
        EXPECT_FALSE(test::FileExists(game / SlotFileName(slot))) << slot;
      }
    }
  }
}

// The load command opens the screen at the remembered page; the page keys go
// round; the script goes on when the screen closes.
TEST_F(SaveLoadRun, LoadCommandAndPageKeysGoRound) {
  Write("load\r\nあ\r\nret\r\n");
  Run(MoveTo(300, TabX(5), kTabY) + At(400, "click") + At(500, "key PageDown") + At(700, "key Esc"),
      1000, test::RunMode::Debug);
  EXPECT_EQ(engine->Script()->FindModule<SaveLoadModule>()->page, 0);
  EXPECT_EQ(Page(), "あ");
}

// The current page's tab shows frame 2, a hovered one frame 1; an entry under the
// mouse shows the selection frame at (x - 23, y - 10) and its comment.
TEST_F(SaveLoadRun, TabsAndSelectionFollowTheMouse) {
  Write("あ\r\nret\r\n");
  WriteSlot(NumberedSlot(0, 6), "かきくけこ");
  snapshots = {900};
  Run(MoveTo(400, kLoadButtonX, kButtonY) + At(500, "click") + MoveTo(600, TabX(3), kTabY) +
          MoveTo(700, TabX(3), kTabY) + MoveToEntry(800, 6) + At(1000, "key Esc"),
      1100);
  EXPECT_EQ(Pixel(900, TabX(0), kTabY), kTabColours[2] & 0xFFFFFF);
  EXPECT_EQ(Pixel(900, TabX(1), kTabY), kTabColours[0] & 0xFFFFFF);
  const Point at = EntryPlace(6);
  EXPECT_EQ(Pixel(900, at.x - 23 + 5, at.y - 10 + 5), kSelection & 0xFFFFFF);
  int white = 0;
  for (int y = 558; y < 582; ++y)
    for (int x = 65; x < 65 + 5 * 24; ++x) white += Pixel(900, x, y) == 0xFFFFFF;
  EXPECT_GT(white, 50);
}

// With [SaveLoad] Return= in the game data the screen shows its return button there,
// lit under the mouse, and a click on it leaves the screen; without the key there is
// none and the click falls on the screen's background.
TEST_F(SaveLoadRun, TheGameDataPlacesAReturnButton) {
  Write("あ\r\nret\r\nい\r\nret\r\n");
  game.Write("cg/_MLLoadRet.psd", Psd(80, 40, 0, 0, 80, 40, {kReturn, kReturnLit}));
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed);
    game.Write("GameData.ini", placed ? "[SaveLoad]\r\nReturn=20,540\r\n" : "");
    snapshots = {600, 800};
    Run(MoveTo(400, kLoadButtonX, kButtonY) + At(500, "click") + MoveTo(700, 60, 560) +
            At(900, "click") + At(1100, "click"),
        1300);
    EXPECT_EQ(Pixel(600, 60, 560), placed ? kReturn & 0xFFFFFF : kLoadBack);
    EXPECT_EQ(Pixel(800, 60, 560), placed ? kReturnLit & 0xFFFFFF : kLoadBack);
    // Back on the page, the second click turns it.
    EXPECT_EQ(Page(), placed ? "い" : "あ");
  }
}

// Without Save/SamSaveBig no full-size picture is written, so the entry shows no
// marker and its thumbnail opens no preview.
TEST_F(SaveLoadRun, WithoutLargeScreenshotsThereIsNoMarkerAndNoPreview) {
  Write("あ\r\nret\r\n");
  const Point at = EntryPlace(0);
  for (bool big : {true, false}) {
    SCOPED_TRACE(big);
    game.Write(test::kSettingsFile, big ? "" : "[Save]\r\nSamSaveBig=0\r\n");
    std::remove((game / "Save001.dat").c_str());
    std::remove((game / "Save001b.bmp").c_str());
    snapshots = {1200, 1600};
    Run(SaveInto(300, 0) + MoveTo(1000, 400, 300) + MoveTo(1300, at.x - 12 + 5, at.y + 41) +
            At(1400, "click") + At(1700, "key Esc") + At(1800, "key Esc"),
        2000);
    ASSERT_TRUE(Slot(1));
    EXPECT_EQ(test::FileExists(game / "Save001b.bmp"), big);
    EXPECT_EQ(Pixel(1200, at.x - 12 + 5, at.y + 36 + 5), big ? kMarker & 0xFFFFFF : kSaveBack);
    EXPECT_EQ(Pixel(1600, 201 + 20, 451 + 50), big ? kPreviewFrame & 0xFFFFFF : kSaveBack);
  }
}

// A save replaces the slot's record and pictures together or not at all: a picture
// that cannot be written leaves the earlier save with its pictures, and is reported
// as a failed save.
TEST_F(SaveLoadRun, APictureThatCannotBeWrittenLeavesTheEarlierSaveWhole) {
  Write("あ\r\nret\r\n");
  for (const char* failing : {"Save001.dat", "Save001s.bmp", "Save001b.bmp"}) {
    SCOPED_TRACE(failing);
    WriteSlot(1, "old");
    const std::string record = game.Read("Save001.dat");
    game.Write("Save001s.bmp", "old small");
    game.Write("Save001b.bmp", "old large");
    testing::internal::CaptureStderr();
    {
      ScopedWriteFault fault({.afterBytes = 100, .file = failing});
      Run(SaveInto(300, 0) + At(1000, "key Esc"), 1200);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string(failing) + " was not written"), std::string::npos) << said;
    EXPECT_NE(Report().find("セーブできませんでした Save001.dat"), std::string::npos) << Report();
    EXPECT_EQ(game.Read("Save001.dat"), record);
    EXPECT_EQ(game.Read("Save001s.bmp"), "old small");
    EXPECT_EQ(game.Read("Save001b.bmp"), "old large");
    for (const char* name : {"Save001.dat", "Save001s.bmp", "Save001b.bmp"})
      EXPECT_FALSE(test::FileExists(game / (std::string(name) + ".tmp"))) << name;
  }
}

// Without Save/SamSaveBig, an earlier save's full-size picture does not stay to pair
// with the new save.
TEST_F(SaveLoadRun, ASaveWithoutTheLargePictureRemovesTheEarlierOne) {
  Write("あ\r\nret\r\n");
  game.Write(test::kSettingsFile, "[Save]\r\nSamSaveBig=0\r\n");
  WriteSlot(1, "old");
  game.Write("Save001s.bmp", "old small");
  game.Write("Save001b.bmp", "old large");
  Run(SaveInto(300, 0) + At(1000, "key Esc"), 1200);
  ASSERT_TRUE(Slot(1));
  EXPECT_EQ(NameOf(Slot(1)->saveComment), Utf8ToSjis("あ"));
  EXPECT_EQ(game.Read("Save001s.bmp").substr(0, 2), "BM");
  EXPECT_FALSE(test::FileExists(game / "Save001b.bmp"));
}

// A confirmed preview in load mode loads that entry's save.
TEST_F(SaveLoadRun, ConfirmedPreviewLoads) {
  Write(kThreeVoicedPages);
  Run(At(300, "click") + SaveInto(500, 0) + At(1100, "key Esc"), 1300);
  ASSERT_TRUE(Slot(1));
  ASSERT_TRUE(test::FileExists(game / "Save001b.bmp"));
  const Point at = EntryPlace(0);
  // The marker, then the preview's confirm button (the load button at (331, 457)).
  Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") +
          MoveTo(500, at.x - 12 + 5, at.y + 41) + At(600, "click") +
          MoveTo(700, 331 + 75, 457 + 12) + At(800, "click"),
      1000);
  EXPECT_EQ(Page(), "い");
  EXPECT_EQ(engine->MainState().registers['B' - 'A'], 2);
}

// Declining the overwrite question leaves the save and its thumbnails as they were.
TEST_F(SaveLoadRun, OverwriteAnsweredNoLeavesTheSlot) {
  Write("あ\r\nret\r\n");
  WriteSlot(1, "前のセーブ");
  game.Write("Save001s.bmp", "an older thumbnail");
  const std::string before = game.Read("Save001.dat");
  Run(SaveInto(300, 0) + At(1000, "key Esc"), 1200, test::RunMode::Normal, platform::Answer::No);
  EXPECT_NE(Report().find("question\tver 3.00\t上書きしてよろしいですか？"), std::string::npos)
      << Report();
  EXPECT_EQ(game.Read("Save001.dat"), before);
  EXPECT_EQ(game.Read("Save001s.bmp"), "an older thumbnail");
  EXPECT_FALSE(test::FileExists(game / "Save001b.bmp"));
}

// A cancelled comment dialog saves nothing; leaving the screen shows the stage again.
TEST_F(SaveLoadRun, CancelledCommentSavesNothing) {
  Write("あ\r\nret\r\n");
  snapshots = {800, 1000};
  Run(MoveTo(300, kSaveButtonX, kButtonY) + At(400, "click") + MoveToEntry(500, 0) +
          At(600, "click") + At(700, "press BtCansel") + At(900, "key Esc") +
          MoveTo(1200, 700, 300),
      1300);
  EXPECT_FALSE(test::FileExists(game / "Save001.dat"));
  EXPECT_FALSE(test::FileExists(game / "Save001s.bmp"));
  EXPECT_EQ(Pixel(800, 300, 300), kSaveBack);
  EXPECT_EQ(Pixel(1000, 300, 300), StageAt(300, 300));
}

// With Save/SamWin off the thumbnails show the stage without the message window.
TEST_F(SaveLoadRun, WithoutTheWindowTheThumbnailIsTheStage) {
  Write("あいう\r\nret\r\n");
  game.Write(test::kSettingsFile, "[Save]\r\nSamWin=0\r\n");
  Run(SaveInto(300, 0) + At(1000, "key Esc"), 1200);
  std::vector<uint32_t> stage(800 * 600);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 700; ++x) stage[y * 800 + x] = 0xFF000000 | StageAt(x, y);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 700; x < 800; ++x) stage[y * 800 + x] = 0xFF000000;
  EXPECT_EQ(DifferingBytes(game.Read("Save001b.bmp"), EncodeBmp(stage, 0)), 0);
}

// A save made on the screen is loaded from the screen in a second run: the story
// goes on from the saved page.
TEST_F(SaveLoadRun, SavedOnTheScreenLoadedInTheNextRun) {
  Write(kThreeVoicedPages);
  Run(At(300, "click") + SaveInto(500, 4) + At(1100, "key Esc"), 1300);
  ASSERT_TRUE(Slot(5)) << Report();
  EXPECT_EQ(NameOf(Slot(5)->saveComment), Utf8ToSjis("い"));

  Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") + MoveToEntry(500, 4) +
          At(600, "click") + At(900, "click"),
      1100);
  EXPECT_EQ(Page(), "う");
  EXPECT_EQ(engine->MainState().registers['C' - 'A'], 3);
  EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
}

// The title's load item opens the screen; a load there leaves the title.
TEST_F(SaveLoadRun, TitleLoadItemLoads) {
  WriteSlot(2, "");
  game.WriteScript("open", "menu\r\nA=1\r\n" + std::string(kWindow) + "あ\r\nret\r\n");
  {
    auto saved = Slot(2);
    CopyName(saved->scriptName, "s2");
    saved->voiceIndex = -1;  // the script's start
    saved->registers['D' - 'A'] = 4;
    ASSERT_TRUE(WriteStateRecord(game / "Save002.dat", *saved));
  }
  game.WriteScript("s2", std::string(kWindow) + "D=D+1\r\nえ\r\nret\r\n");
  game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, 0x101010));
  game.Write("cg/_MnLoad.psd", Psd(288, 333, 0, 50, 160, 90, {0xFF404040, 0xFF808080}));
  Run(MoveTo(300, 512 + 80, 267 + 70) + At(400, "click") + MoveToEntry(600, 1) + At(700, "click"),
      1000);
  EXPECT_EQ(Page(), "え");
  EXPECT_EQ(engine->MainState().registers['D' - 'A'], 5);
  EXPECT_EQ(engine->MainState().registers['A' - 'A'], 0);
}

// Anywhere on a used entry's card the frame shows, and a click there loads it: its
// picture (without a full-size screenshot), the line under its date, its number.
TEST_F(SaveLoadRun, ACardAnswersAnywhereOnIt) {
  Write(kThreeVoicedPages);
  Run(At(300, "click") + SaveInto(500, 3) + At(1100, "key Esc"), 1300);
  ASSERT_TRUE(Slot(4));
  std::remove((game / "Save004b.bmp").c_str());
  const Point at = EntryPlace(3);
  const struct {
    const char* what;
    int x, y;
  } cases[] = {
      {"the picture", at.x - 143 + 60, at.y - 8 + 45},
      {"the line under the date", at.x + 100, at.y + 36},
      {"the number", at.x + 155, at.y + 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    snapshots = {600};
    Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") + MoveTo(500, c.x, c.y) +
            At(700, "click") + At(1000, "click"),
        1200);
    EXPECT_EQ(Pixel(600, at.x - 23 + 5, at.y - 10 + 5), kSelection & 0xFFFFFF);
    EXPECT_EQ(Page(), "う");
  }
}

// [SaveLoad] Number= shows each entry's slot number, the page's own (11..20 on the
// second); Frame= moves the selection frame.
TEST_F(SaveLoadRun, TheGameDataPlacesNumbersAndTheFrame) {
  Write("あ\r\nret\r\n");
  game.Write("GameData.ini", "[SaveLoad]\r\nNumber=150,50\r\nFrame=-151,-12\r\n");
  snapshots = {700};
  Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") + MoveTo(500, TabX(1), kTabY) +
          At(550, "click") + MoveToEntry(600, 2) + At(900, "key Esc"),
      1000);
  const Point at = EntryPlace(2);
  EXPECT_EQ(Pixel(700, at.x - 151 + 5, at.y - 12 + 5), kSelection & 0xFFFFFF);
  EXPECT_EQ(Pixel(700, at.x - 23 + 5, at.y - 10 + 5), kLoadBack);
  // "13": two digits' worth of white in the label's place, none where a third would be.
  auto white = [&](int left, int right) {
    int count = 0;
    for (int y = at.y + 50; y < at.y + 50 + 28; ++y)
      for (int x = at.x + 150 + left; x < at.x + 150 + right; ++x)
        count += Pixel(700, x, y) == 0xFFFFFF;
    return count;
  };
  EXPECT_GT(white(0, 12), 10);
  EXPECT_GT(white(12, 24), 10);
  EXPECT_EQ(white(26, 40), 0);
}

// A game closed mid-story writes the resume slot. With [SaveLoad] Resume= the load
// screen the title opens offers it at that place (the game's picture, or a label
// without one), and a click there goes on from the page that was left; without the key
// the screen shows and does nothing there, and the slot stays.
TEST_F(SaveLoadRun, TheResumeEntryGoesOnFromTheClosedGame) {
  constexpr uint32_t kResume = 0xFF40C040, kResumeLit = 0xFF80FF80;
  // As a game does, the top script makes the window before the title.
  game.WriteScript("open",
                   "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nmenu\r\nchange story\r\n");
  game.WriteScript("story", std::string(kWindow) + kThreeVoicedPages);
  game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, 0x101010));
  game.Write("cg/_MnStart.psd", Psd(288, 333, 0, 0, 160, 40, {0xFF404040, 0xFF808080}));
  game.Write("cg/_MnLoad.psd", Psd(288, 333, 0, 50, 160, 90, {0xFF404040, 0xFF808080}));
  const struct {
    const char* what;
    const char* data;
    bool picture;
  } cases[] = {
      {"without the key", "", true},
      {"with the game's picture", "[SaveLoad]\r\nResume=600,560\r\n", true},
      {"with a label", "[SaveLoad]\r\nResume=600,560\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool offered = c.data[0] != 0;
    game.Write("GameData.ini", c.data);
    if (c.picture)
      game.Write("cg/_MLLoadResume.psd", Psd(120, 30, 0, 0, 120, 30, {kResume, kResumeLit}));
    else
      std::remove((game / "cg/_MLLoadResume.psd").c_str());
    // Started, one page on, closed: the resume slot holds the second page.
    Run(MoveTo(300, 512 + 80, 267 + 20) + At(400, "click") + At(1200, "click") + At(1500, "close"),
        2000);
    ASSERT_TRUE(Slot(save_slot::kResume)) << Report();
    ASSERT_EQ(Slot(save_slot::kResume)->registers['B' - 'A'], 2);

    snapshots = {700, 900};
    Run(MoveTo(300, 512 + 80, 267 + 70) + At(400, "click") + MoveTo(600, 400, 300) +
            MoveTo(800, 610, 570) + At(1000, "click"),
        1500);
    if (c.picture) {
      EXPECT_EQ(Pixel(700, 610, 570), offered ? kResume & 0xFFFFFF : kLoadBack);
      EXPECT_EQ(Pixel(900, 610, 570), offered ? kResumeLit & 0xFFFFFF : kLoadBack);
    }
    EXPECT_EQ(Page(), offered ? "い" : "");
    EXPECT_EQ(engine->MainState().registers['B' - 'A'], offered ? 2 : 0);
    EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
  }
}

// In debug mode F2 opens the save screen at a choice too (F1 at a page is below).
TEST_F(SaveLoadRun, F2SavesAtAChoice) {
  Write("vo a\r\nあ\r\nret\r\ndef_sel はい\r\ndef_sel いいえ\r\nselect2 1\r\n");
  Run(At(300, "click") + At(600, "key F2") + MoveToEntry(700, 0) + At(800, "click") +
          At(900, "press BtOk") + At(1000, "key Esc"),
      1200, test::RunMode::Debug);
  EXPECT_TRUE(Slot(1)) << Report();
}

// The context menu's close item, offered while the screen is open, closes it.
TEST_F(SaveLoadRun, ContextMenuClosesTheScreen) {
  Write("あ\r\nret\r\nい\r\nret\r\n");
  Run(At(300, "key F1") + At(500, "menu CmLoadClose") + At(800, "click"), 1000,
      test::RunMode::Debug);
  EXPECT_NE(Report().find("CmLoadClose"), std::string::npos) << Report();
  EXPECT_FALSE(engine->Screens().Within(Place::SaveLoad));
  EXPECT_EQ(Page(), "い");
}

// Damaged files: a thumbnail that cannot be read shows an empty (black) picture, a
// save file of the wrong size an empty entry that cannot be loaded; nothing is
// reported.
TEST_F(SaveLoadRun, DamagedFilesShowEmpty) {
  Write("あ\r\nret\r\n");
  WriteSlot(1, "壊れた絵");
  game.Write("Save001s.bmp", std::string("BM") + std::string(100, '\xFF'));
  WriteSlot(2, "切れた絵");
  const std::vector<uint8_t> whole = test::SolidBmp(120, 90, 0xFF0000);
  game.Write("Save002s.bmp", std::vector<uint8_t>(whole.begin(), whole.end() - 100));
  game.Write("Save003.dat", "not a save");
  game.Write("Save003s.bmp", test::SolidBmp(120, 90, 0x00FF00));
  WriteSlot(4, "よい絵");
  game.Write("Save004s.bmp", test::SolidBmp(120, 90, 0x0000FF));
  snapshots = {700};
  Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") + MoveTo(600, 400, 300) +
          MoveToEntry(800, 2) + At(900, "click") + At(1100, "key Esc"),
      1500);
  auto thumbnail = [&](int entry) {
    const Point at = EntryPlace(entry);
    return Pixel(700, at.x - 143 + 60, at.y - 8 + 45);
  };
  EXPECT_EQ(thumbnail(0), 0x000000u);
  EXPECT_EQ(thumbnail(1), 0x000000u);
  EXPECT_EQ(thumbnail(2), kLoadBack);  // an empty entry shows nothing
  EXPECT_EQ(thumbnail(3), 0x0000FFu);
  auto white_in_date = [&](int entry) {
    const Point at = EntryPlace(entry);
    int white = 0;
    for (int y = at.y; y < at.y + 24; ++y)
      for (int x = at.x; x < at.x + 192; ++x) white += Pixel(700, x, y) == 0xFFFFFF;
    return white;
  };
  EXPECT_GT(white_in_date(0), 50);
  EXPECT_EQ(white_in_date(2), 0);
  EXPECT_EQ(Report().find("system-error"), std::string::npos) << Report();
  EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
  EXPECT_EQ(Page(), "あ");  // the empty entry loaded nothing; the page went on waiting
}

// A valid small picture of another size is drawn as it is at (x - 143, y - 8).
TEST_F(SaveLoadRun, SmallPicturesOfOtherSizesAreDrawnAsTheyAre) {
  Write("あ\r\nret\r\n");
  WriteSlot(1, "小さな絵");
  game.Write("Save001s.bmp", test::SolidBmp(60, 45, 0xFF0000));
  WriteSlot(2, "大きな絵");
  game.Write("Save002s.bmp", test::SolidBmp(200, 150, 0x00FF00));
  snapshots = {700};
  Run(MoveTo(300, kLoadButtonX, kButtonY) + At(400, "click") + MoveTo(600, 400, 300) +
          At(1100, "key Esc"),
      1500);
  const struct {
    int entry, dx, dy;
    uint32_t colour;
  } cases[] = {
      {0, 0, 0, 0xFF0000},      {0, 59, 44, 0xFF0000},   {0, 60, 20, kLoadBack},
      {0, 20, 45, kLoadBack},   {1, 0, 0, 0x00FF00},     {1, 199, 149, 0x00FF00},
      {1, 200, 140, kLoadBack}, {1, 20, 150, kLoadBack},
  };
  for (const auto& c : cases) {
    const Point at = EntryPlace(c.entry);
    EXPECT_EQ(Pixel(700, at.x - 143 + c.dx, at.y - 8 + c.dy), c.colour)
        << "entry " << c.entry << " +" << c.dx << "+" << c.dy;
  }
  EXPECT_EQ(Report().find("system-error"), std::string::npos) << Report();
}

}  // namespace
}  // namespace vizido
