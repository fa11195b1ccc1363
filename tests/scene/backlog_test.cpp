// backlog_test.cpp -- the ring of pages in the state record, and the backlog screen
// driven on a headless engine
#include "scene/backlog.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "scene/message.h"
#include "screens/backlog_screen.h"
#include "script/game_state.h"
#include "support/fake_host.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

std::unique_ptr<GameState> FreshState() {
  auto state = std::make_unique<GameState>();
  ResetGameState(*state);
  return state;
}

TEST(BacklogRing, AdvancingWrapsAtTheEndAndTheCountStopsAt256) {
  const struct {
    int pages, head, wrapped, count;
  } cases[] = {{1, 1, 0, 1}, {255, 255, 0, 255}, {256, 0, 1, 256}, {300, 44, 1, 256}};
  for (const auto& c : cases) {
    auto state = FreshState();
    for (int k = 0; k < c.pages; ++k) backlog::Advance(*state);
    EXPECT_EQ(state->backlogHead, c.head) << c.pages;
    EXPECT_EQ(state->backlogWrapped, c.wrapped) << c.pages;
    EXPECT_EQ(state->backlogCount, c.count) << c.pages;
  }
}

TEST(BacklogRing, RewindingGoesBackOverTheWrap) {
  auto state = FreshState();
  for (int k = 0; k < 300; ++k) backlog::Advance(*state);
  // Page 1 is the record before the head; page 256 the oldest, written 256 pages ago.
  EXPECT_EQ(&backlog::Record(*state, 1), &state->backlog[43]);
  EXPECT_EQ(&backlog::Record(*state, 256), &state->backlog[44]);
  backlog::Rewind(*state, 50);
  EXPECT_EQ(state->backlogHead, 250);
  EXPECT_EQ(state->backlogWrapped, 0);
  EXPECT_EQ(state->backlogCount, 206);
  backlog::Rewind(*state, 999);  // never more than the count
  EXPECT_EQ(state->backlogCount, 0);
  EXPECT_EQ(state->backlogHead, 44);
}

// The screen's counter counts from the oldest page: the newest of five reads 5/5.
TEST(BacklogRing, TheCounterCountsFromTheOldestPage) {
  const struct {
    int page, count;
    const char* text;
  } cases[] = {{1, 5, "  5/5"}, {5, 5, "  1/5"}, {2, 3, "  2/3"}, {1, 256, "256/256"}};
  for (const auto& c : cases)
    EXPECT_EQ(backlog::CounterText(c.page, c.count), c.text) << c.page << " of " << c.count;
}

// A state file may hold anything: no access leaves the ring, and a repair says so.
TEST(BacklogRing, HeadAndCountOutOfRangeStayInsideTheRing) {
  const struct {
    int32_t head;
    uint8_t wrapped;
    int32_t count;
    int head_after, count_after;
    bool damaged;
  } cases[] = {
      {12, 1, 256, 12, 256, false}, {-1, 0, 3, 255, 3, true},
      {256, 0, 3, 0, 3, true},      {999, 1, 10, 231, 10, true},
      {5, 0, -7, 5, 0, true},       {5, 0, 100000, 5, 256, true},
      {5, 9, 5, 5, 5, true},        {INT32_MIN, 0, INT32_MAX, 0, 256, true},
  };
  for (const auto& c : cases) {
    auto state = FreshState();
    state->backlogHead = c.head;
    state->backlogWrapped = c.wrapped;
    state->backlogCount = c.count;
    for (int page = -300; page <= 600; page += 7) {
      const BacklogRecord* record = &backlog::Record(*state, page);
      ASSERT_GE(record, state->backlog);
      ASSERT_LT(record, state->backlog + kBacklogCapacity);
    }
    EXPECT_EQ(backlog::Repair(*state), c.damaged) << c.head;
    EXPECT_EQ(state->backlogHead, c.head_after) << c.head;
    EXPECT_EQ(state->backlogCount, c.count_after) << c.head;
    EXPECT_LE(state->backlogWrapped, 1);
  }
}

TEST(BacklogRing, ALoadedRingOutOfRangeIsRepairedAndReported) {
  test::FakeHost host;
  host.WriteScript("open", "\r\n");
  ASSERT_TRUE(host.Load());
  host.AddModule<BacklogModule>();
  host.state->backlogHead = 4000;
  host.state->backlogCount = -2;
  host.engine->AfterLoad();
  EXPECT_EQ(host.state->backlogHead, 4000 % 256);
  EXPECT_EQ(host.state->backlogCount, 0);
  ASSERT_EQ(host.ReportTexts().size(), 1u);
  EXPECT_NE(host.ReportTexts()[0].find("head 4000, count -2"), std::string::npos)
      << host.ReportTexts()[0];
  // An empty ring does not open.
  EXPECT_EQ(OpenBacklog(*host.engine), BacklogEnd::NotOpened);
}

// A record that names no script, or one the game no longer has, leaves the story where
// it stands: the ring is not rewound.
TEST(BacklogRing, ARecordWithoutAScriptToResumeLeavesTheRingAsItWas) {
  for (const char* script : {"", "gone"}) {
    SCOPED_TRACE(script);
    test::FakeHost host;
    host.WriteScript("open", "\r\n");
    ASSERT_TRUE(host.Load());
    host.AddModule<BacklogModule>();
    host.AddModule<BacklogScreenModule>();
    CopyName(backlog::HeadRecord(*host.state).scriptName, script);
    backlog::Advance(*host.state);
    host.input.Press(input::kCancel);
    host.messageBudget = 100;
    EXPECT_EQ(OpenBacklog(*host.engine), BacklogEnd::Closed);
    EXPECT_EQ(host.state->backlogCount, 1);
    EXPECT_EQ(host.state->backlogHead, 1);
    EXPECT_EQ(host.ReportTexts().size(), std::string(script).empty() ? 0u : 1u);
    EXPECT_FALSE(host.screens.Within(Place::Backlog));
  }
}

// A layered picture whose layers are frames: each a solid rectangle in its colour.
std::vector<uint8_t> FramesPsd(int width, int height,
                               const std::vector<std::array<int, 8>>& frames) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (const auto& f : frames) {  // left, top, right, bottom, r, g, b, a
    uint32_t argb =
        uint32_t(f[7]) << 24 | uint32_t(f[4]) << 16 | uint32_t(f[5]) << 8 | uint32_t(f[6]);
    spec.layers.push_back(test::SolidLayer(f[1], f[0], f[3], f[2], argb));
  }
  return test::WritePsd(spec);
}

// The screen's six buttons side by side on one bar at (window x + 332, window y + 34):
// button i covers x 44 i to 44 i + 40 of the bar, 20 high.
constexpr const char* kButtonNames[] = {"_lVo", "_lCont", "_lPrev", "_lNext", "_lTop", "_lBottom"};
enum ButtonIndex { kVoice, kContinue, kOlder, kNewer, kTop, kBottom };

// A window of 30 x 3 cells at (0, 400) whose text starts at (20, 20).
const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

class BacklogRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    for (int i = 0; i < 6; ++i) {
      int left = i * 44;
      game.Write("cg/" + std::string(kButtonNames[i]) + ".psd",
                 FramesPsd(400, 24,
                           {{left, 0, left + 40, 20, 90, 110, 160, 255},
                            {left, 0, left + 40, 20, 150, 190, 255, 255}}));
    }
  }

  // The events that move onto a button and click it.
  static std::string Press(uint32_t ms, int button) {
    const int x = 332 + 44 * button + 20, y = 400 + 34 + 10;
    return std::to_string(ms) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(ms) + " click\n";
  }

  void Run(const std::string& utf8_script, const std::string& events, uint32_t max_ms,
           const std::string& settings = "") {
    game.WriteScript("open", "; backlog test\r\n" + utf8_script);
    if (!settings.empty()) game.Write("Vizido.ini", settings);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = snapshots;
    options.mode = mode;
    if (!audio_out.empty()) options.headless.audio_out = audio_out;
    trace.str("");
    options.trace = &trace;
    result = run.Run(options);
    engine = run.engine.get();
  }

  GameState& State() { return engine->MainState(); }
  MessageState& Message() {
    return engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script());
  }
  size_t TimesRan(const std::string& statement) const {
    return test::CountOf(trace.str(), statement);
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  test::RunResult result;
  Engine* engine = nullptr;
  std::ostringstream trace;
  std::vector<uint32_t> snapshots;
  std::string audio_out;
  test::RunMode mode = test::RunMode::Normal;
};

// 300 pages, passed with Ctrl held; A counts them. The system data written after them
// holds the ring as the state record lays it out.
const std::string kThreeHundredPages =
    std::string(kWindow) +
    "@loop\r\nA+=1\r\nあ\r\nret\r\n[A=300]\r\n{\r\ngoto done\r\n}"
    "\r\ngoto loop\r\n@done\r\nflag_update\r\nお\r\nret_noskip\r\n";

int32_t Int32At(const std::string& bytes, size_t offset) {
  int32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}
std::string TextAt(const std::string& bytes, size_t offset) {
  return SjisToUtf8(std::string(bytes.c_str() + offset));
}

TEST_F(BacklogRun, ThreeHundredPagesLeaveTheNewest256WithTheWrappedFlag) {
  Run(kThreeHundredPages, "0 keydown Ctrl\n12000 keyup Ctrl\n", 12500);
  ASSERT_EQ(State().registers[0], 300);
  const std::string file = game.Read("Save000.dat");
  ASSERT_EQ(file.size(), kGameStateSize);
  EXPECT_EQ(Int32At(file, 3824), 300 % 256);  // head
  EXPECT_EQ(file[3828], 1);                   // wrapped
  EXPECT_EQ(Int32At(file, 3832), 256);        // count
  // Page 300 in record 43; the oldest, page 45, in record 44 at the head.
  const size_t newest = 3836 + 4060 * 43, oldest = 3836 + 4060 * 44;
  EXPECT_EQ(TextAt(file, newest + 36), "あ");
  EXPECT_EQ(TextAt(file, newest + 4), "");       // no speaker
  EXPECT_EQ(Int32At(file, newest + 1060), 300);  // A when its text began
  EXPECT_EQ(Int32At(file, oldest + 1060), 45);
  EXPECT_EQ(TextAt(file, oldest + 36), "あ");
  EXPECT_EQ(TextAt(file, newest + 3748), "open");     // script
  EXPECT_EQ(TextAt(file, newest + 3984), "NULL");     // window picture
  EXPECT_EQ(Int32At(file, newest + 4048), 0 + 20);    // text start x
  EXPECT_EQ(Int32At(file, newest + 4052), 400 + 20);  // text start y
  EXPECT_EQ(Int32At(file, newest + 4056), 1);         // a new page
  // The flags of the snapshot: read tracking on, as F2023 was.
  EXPECT_EQ(file[newest + 1164 + 2023], 0);
  // At the wait of the final page, written after the file, the ring holds pages 46 to
  // 301: the oldest was written 256 pages ago.
  EXPECT_EQ(State().backlogHead, 45);
  EXPECT_EQ(SjisToUtf8(NameOf(backlog::Record(State(), 1).text)), "お");
  EXPECT_EQ(SjisToUtf8(NameOf(backlog::Record(State(), 256).text)), "あ");
  EXPECT_EQ(backlog::Record(State(), 256).registers[0], 46);
}

TEST_F(BacklogRun, PagingToTheOldestReachesThePageWritten256PagesAgo) {
  // The backlog opens at the last page, the top button goes to the oldest record and
  // "continue" resumes from it: page 46 runs again with A as it was.
  Run(kThreeHundredPages,
      "0 keydown Ctrl\n12000 keyup Ctrl\n12100 wheelup\n" + Press(12300, kTop) +
          Press(12500, kContinue),
      13500);
  EXPECT_EQ(State().registers[0], 46);
  EXPECT_EQ(SjisToUtf8(Message().page), "あ");
  // The ring went back to page 46 and wrote it again.
  EXPECT_EQ(State().backlogCount, 1);
  EXPECT_EQ(State().backlogWrapped, 0);
  EXPECT_FALSE(engine->Screens().Within(Place::Backlog));
  // The page resumed at its text; reports name the lines of the reopened script.
  EXPECT_EQ(TimesRan("open:5: A+=1"), 300u);
  EXPECT_EQ(TimesRan("open:6: あ"), 301u);
}

// Esc leaves the screen; the current page is entered again from its start, with a
// voice line or without one.
TEST_F(BacklogRun, LeavingWithoutChoosingReentersTheCurrentPage) {
  const struct {
    const char* name;
    std::string script;
    const char* page_start;
  } cases[] = {
      {"voiced", "vo a\r\nB+=1\r\nいち\r\nret\r\nvo b\r\nB+=1\r\nに\r\nret\r\nC=1\r\n", "vo b"},
      {"unvoiced", "B+=1\r\nいち\r\nret\r\nB+=1\r\nに\r\nret\r\nC=1\r\n", "に"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(std::string(kWindow) + c.script, "300 click\n600 wheelup\n900 key Esc\n", 1500);
    EXPECT_EQ(SjisToUtf8(Message().page), "に");
    EXPECT_EQ(TimesRan(c.page_start), 2u);
    EXPECT_EQ(State().registers[1], 2);  // B as the page began, plus its own step
    EXPECT_EQ(State().registers[2], 0);  // the page waits again
    EXPECT_EQ(State().backlogCount, 2);
    EXPECT_FALSE(engine->Screens().Within(Place::Backlog));
  }
}

// A record's voice plays when its page is shown and again from the voice button: a
// tone on the first page, silence on the second.
TEST_F(BacklogRun, TheVoiceButtonReplaysTheRecordsVoice) {
  game.Write("wav/tone.wav", test::PcmWave(test::Sine(44100 / 4, 1, 44100, 440, 16000), 1, 44100));
  game.Write("wav/hush.wav", test::PcmWave(std::vector<int16_t>(44100 / 4, 0), 1, 44100));
  audio_out = game / "out.wav";
  Run(std::string(kWindow) + "vo tone\r\nいち\r\nret\r\nvo hush\r\nに\r\nret\r\n",
      "600 click\n1000 wheelup\n1200 wheelup\n" + Press(2000, kVoice), 3000);
  run.Stop();
  const std::string bytes = test::ReadFile(audio_out);
  auto rms = [&](double from_s, double to_s) {
    double sum = 0;
    size_t n = 0;
    for (size_t at = 44 + 4 * static_cast<size_t>(from_s * 44100);
         at + 4 <= bytes.size() && at < 44 + 4 * static_cast<size_t>(to_s * 44100); at += 4) {
      int16_t v;
      std::memcpy(&v, bytes.data() + at, 2);
      sum += double(v) * v;
      ++n;
    }
    return n ? std::sqrt(sum / double(n)) : -1.0;
  };
  EXPECT_GT(rms(0.02, 0.2), 300);  // the page's own voice
  EXPECT_LT(rms(0.7, 0.9), 30);    // the second page's silent voice
  EXPECT_GT(rms(1.25, 1.4), 300);  // page 2 of the backlog replays its voice at once
  EXPECT_LT(rms(1.6, 1.95), 30);
  EXPECT_GT(rms(2.05, 2.2), 300);  // the voice button
}

// Twenty pages passed with Ctrl held, A counting those passed, then a last page that
// waits. Resuming from backlog page p runs page 22 - p again, where A is 21 - p (page 1
// is the last page, where A is 20).
TEST_F(BacklogRun, TheScreensInputsChooseThePageTheStoryResumesFrom) {
  const std::string script = std::string(kWindow) +
                             "@loop\r\nあ\r\nret\r\nA+=1\r\n[A=20]\r\n{\r\ngoto done\r\n}"
                             "\r\ngoto loop\r\n@done\r\nお\r\nret_noskip\r\n";
  const std::string start = "0 keydown Ctrl\n2000 keyup Ctrl\n2100 wheelup\n";
  const struct {
    const char* name;
    std::string events, settings;
    int32_t a;
    const char* page;
    test::RunMode mode = test::RunMode::Normal;
  } cases[] = {
      {"Esc resumes from the shown page", "2200 wheelup\n2300 wheelup\n2400 key Esc\n", "", 18,
       "あ"},
      {"without Log/Exit Esc leaves at the last page", "2200 wheelup\n2300 wheelup\n2400 key Esc\n",
       "[Log]\nExit=0\n", 20, "お"},
      {"the wheel down on page 1 leaves", "2200 wheelup\n2300 wheeldown\n2400 wheeldown\n", "", 20,
       "お"},
      {"the older key moves a record", "2200 key Up\n2400 key Up\n2600 key Down\n2800 key Esc\n",
       "", 19, "あ"},
      {"a short hold moves once", "2200 keydown Up\n2500 keyup Up\n2800 key Esc\n",
       "[Key]\nRepeat=2\n", 19, "あ"},
      {"a long hold repeats to the oldest", "2200 keydown Up\n3500 keyup Up\n3800 key Esc\n",
       "[Key]\nRepeat=2\n", 0, "あ"},
      {"the menu's close item leaves", "2200 wheelup\n2300 wheelup\n2400 menu CmLogClose\n", "", 20,
       "お", test::RunMode::Debug},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game.Write("Vizido.ini", c.settings);
    mode = c.mode;
    Run(script, start + c.events, 4500);
    EXPECT_EQ(State().registers[0], c.a);
    EXPECT_EQ(SjisToUtf8(Message().page), c.page);
    EXPECT_FALSE(engine->Screens().Within(Place::Backlog));
  }
}

// The screen over a white stage: darkened by Log/Lumi, the voice button highlighted
// under the cursor, continue shown, the older buttons hidden on the oldest page, and
// the page counter.
TEST_F(BacklogRun, TheScreenDarkensTheStageAndShowsThePagesButtons) {
  game.Write("cg/white.bmp", test::SolidBmp(800, 600, 0xFFFFFF));
  snapshots = {800};
  Run(std::string(kWindow) + "bg1 white\r\nvo a\r\nあ\r\nret\r\n",
      "300 wheelup\n400 move 352 444\n", 1000);
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(800), image));
  auto pixel = [&](int x, int y) { return test::PixelAt(image, x, y) & 0xFFFFFF; };
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
  };
  // White under black at alpha 255 - 160.
  EXPECT_TRUE(near(pixel(100, 100), 0xA0A0A0)) << std::hex << pixel(100, 100);
  EXPECT_EQ(pixel(352, 444), 0x96BEFFu);  // the voice button, highlighted
  EXPECT_EQ(pixel(396, 444), 0x5A6EA0u);  // continue
  for (int button : {kOlder, kNewer, kTop, kBottom})
    EXPECT_NE(pixel(332 + 44 * button + 20, 444), 0x5A6EA0u) << button;  // page 1 of 1
  int white = 0;
  for (int y = 422; y < 450; ++y)
    for (int x = 232; x < 300; ++x) white += pixel(x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 20);  // "  1/1"
}

// Open over a still page, the screen waits for input after each frame that drew nothing
// new; with a page key or the mouse button held (older or newer held long enough move a
// page every frame) it does not. The 300 ms before it opens are at most 18 frames.
TEST_F(BacklogRun, TheScreenRestsUntilInputUnlessAPageKeyIsHeld) {
  const struct {
    const char* name;
    std::string events;
    bool rests;
  } cases[] = {
      {"nothing held", "300 wheelup\n", true},
      {"Up held", "300 wheelup\n400 keydown Up\n", false},
      {"the mouse button held", "300 wheelup\n400 mousedown\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(std::string(kWindow) + "あ\r\nret\r\nい\r\nret\r\n", c.events, 3300);
    ASSERT_GT(result.frames, 150);
    if (c.rests)
      EXPECT_LT(result.frames - result.rests, 30);
    else
      EXPECT_LT(result.rests, 30);
  }
}

// Moving off a button takes its highlight away and nothing else: the screen stays as
// it was before the button was hovered (slot 0, the background, is no button).
TEST_F(BacklogRun, MovingOffAButtonLeavesTheScreenAsItWas) {
  game.Write("cg/white.bmp", test::SolidBmp(800, 600, 0xFFFFFF));
  snapshots = {350, 600, 900};
  Run(std::string(kWindow) + "bg1 white\r\nvo a\r\nあ\r\nret\r\n",
      "300 wheelup\n500 move 352 444\n800 move 400 200\n", 1000);
  const struct {
    uint32_t ms;
    uint32_t voice_button;
  } cases[] = {{350, 0x5A6EA0}, {600, 0x96BEFF}, {900, 0x5A6EA0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    RgbaImage image;
    ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(c.ms), image));
    auto pixel = [&](int x, int y) { return test::PixelAt(image, x, y) & 0xFFFFFF; };
    // The darkened stage: white under black at alpha 255 - 160, within 2.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int(pixel(100, 100) >> shift & 0xFF), 0xA0, 2) << std::hex << pixel(100, 100);
    EXPECT_EQ(pixel(352, 444), c.voice_button);
    EXPECT_EQ(pixel(396, 444), 0x5A6EA0u);  // continue
  }
}

// A choice leaves one page, the placeholder while it waits and the answer after it.
TEST_F(BacklogRun, AChoiceLeavesItsAnswerInPlaceOfThePlaceholder) {
  const std::string script = std::string(kWindow) +
                             "あ\r\nret\r\ndef_sel いち\r\ndef_sel NULL\r\ndef_sel さん\r\n"
                             "select2 1\r\nう\r\nret\r\n";
  auto text = [&](int page) { return SjisToUtf8(NameOf(backlog::Record(State(), page).text)); };
  Run(script, "300 click\n", 800);  // waiting at the choice
  ASSERT_EQ(State().backlogCount, 2);
  EXPECT_EQ(text(1), "選択肢【未選択】");
  // The second option shown (its text at y = 233) is さん.
  Run(script, "300 click\n600 move 400 243\n700 click\n", 1200);
  ASSERT_EQ(State().backlogCount, 3);
  EXPECT_EQ(text(1), "う");
  EXPECT_EQ(text(2), "選択肢【さん】");
  EXPECT_EQ(text(3), "あ");
  EXPECT_EQ(backlog::Record(State(), 2).speaker[0], '\0');
  EXPECT_EQ(backlog::Record(State(), 2).newPage, 1);
  EXPECT_EQ(backlog::Record(State(), 1).newPage, 1);  // the next text starts a new page
}

// A page that ended without text has a scene of its own: it resumes at its wait.
TEST_F(BacklogRun, APageWithoutTextResumesAtItsWait) {
  Run(std::string(kWindow) + "ret\r\nA=1\r\nあ\r\nret\r\nB=1\r\n",
      "300 click\n600 wheelup\n700 wheelup\n800 key Esc\n", 1500);
  EXPECT_EQ(State().registers[0], 0);
  EXPECT_EQ(SjisToUtf8(Message().page), "");
  EXPECT_EQ(State().backlogCount, 1);
  EXPECT_EQ(TimesRan("open:4: ret"), 2u);
}

}  // namespace
}  // namespace vizido
