// services_test.cpp -- report lines, disc roots, cursor files, the stage in a window
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/byte_reader.h"
#include "base/sjis.h"
#include "platform/cursor_file.h"
#include "platform/host.h"
#include "platform/report.h"
#include "platform/stage_view.h"
#include "support/recording_dialogs.h"
#include "support/test_support.h"

namespace vizido::platform {
namespace {

TEST(Report, OneLinePerReportWithEscapedNewlines) {
  std::string text = Utf8ToSjis("データファイルが読めません\nwav.dat");
  EXPECT_EQ(Reporter::FormatLine(ReportKind::Fatal, "ver 3.00", text),
            "fatal\tver 3.00\tデータファイルが読めません\\nwav.dat\n");
  EXPECT_EQ(Reporter::FormatLine(ReportKind::ScriptError, "a\tb", "x\r\ny"),
            "script-error\ta\\tb\tx\\r\\ny\n");
}

// Forms and menus are recorded for the report file; the player saw them, not a box.
TEST(Report, FormAndMenuLinesAreRecordedButNeverShown) {
  class CountingDialogs : public Dialogs {
   public:
    Answer MessageBox(ReportKind, std::string_view, std::string_view, Buttons) override {
      ++shown;
      return Answer::Yes;
    }
    int ChooseFromList(std::string_view, std::string_view,
                       const std::vector<std::string>&) override {
      return -1;
    }
    int shown = 0;
  } dialogs;
  test::TempDir dir;
  Reporter reporter(dialogs);
  ASSERT_TRUE(reporter.OpenReportFile(dir / "r.txt"));
  reporter.Report(ReportKind::Form, Utf8ToSjis("オプション"), "open");
  reporter.Report(ReportKind::Menu, "PopupMenu1", "MnNone CmExit");
  EXPECT_EQ(dialogs.shown, 0);
  EXPECT_EQ(reporter.Count(ReportKind::Menu), 1);
  EXPECT_EQ(test::ReadFile(dir / "r.txt"),
            "form\tオプション\topen\nmenu\tPopupMenu1\tMnNone CmExit\n");
}

// On a terminal a report is one line that says where it happened: a script
// error by its script and line, a system error by its module and location.
TEST(Report, TerminalLinesNameWhereTheReportHappened) {
  const struct {
    ReportKind kind;
    const char* caption;
    const char* text;
    const char* line;
  } cases[] = {
      {ReportKind::ScriptError, "s01 (12)", "スクリプトエラー\n未定義のコマンド bgx\nbgx room",
       "script-error s01 (12): 未定義のコマンド bgx -- bgx room\n"},
      {ReportKind::SystemError, "System Error", "SCRIPT (284)\n画像がない cg\\a.psd",
       "system-error SCRIPT (284): 画像がない cg\\a.psd\n"},
      {ReportKind::Fatal, "ver 3.00", "データファイルが読めません\nwav.dat",
       "fatal ver 3.00: データファイルが読めません -- wav.dat\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reporter::TerminalLine(c.kind, Utf8ToSjis(c.caption), Utf8ToSjis(c.text)), c.line);

  // Echoed as they are made, forms and menus left out.
  test::RecordingDialogs dialogs;
  test::TempDir dir;
  std::FILE* echo = std::fopen((dir / "echo.txt").c_str(), "wb");
  ASSERT_NE(echo, nullptr);
  Reporter reporter(dialogs);
  reporter.EchoTo(echo);
  reporter.Report(ReportKind::Form, "F", "open");
  reporter.Report(ReportKind::Message, "ver 3.00", "hello");
  std::fclose(echo);
  EXPECT_EQ(test::ReadFile(dir / "echo.txt"), "message ver 3.00: hello\n");
}

// A click lands on the stage pixel under it at any window size: the button drawn
// at (700, 550) is hit wherever the stage is scaled to.
TEST(StageView, WindowPointsMapToTheStagePixelUnderThem) {
  struct Case {
    const char* name;
    int width, height;
    StageRect rect;
  } cases[] = {
      {"unscaled", 800, 600, {0, 0, 800, 600}},
      {"stretched and letterboxed", 640, 700, {0, 110, 640, 480}},
      {"full screen with side bars", 1920, 1080, {240, 0, 1440, 1080}},
      {"enlarged", 1600, 1200, {0, 0, 1600, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageRect rect = FitStage(c.width, c.height);
    EXPECT_EQ(rect.x, c.rect.x);
    EXPECT_EQ(rect.y, c.rect.y);
    EXPECT_EQ(rect.width, c.rect.width);
    EXPECT_EQ(rect.height, c.rect.height);
    // Where the stage pixel (700, 550) is drawn, and back.
    int wx = rect.x + 700 * rect.width / 800, wy = rect.y + 550 * rect.height / 600;
    StagePoint p = WindowToStage(rect, wx, wy);
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 550);
    // The bars clamp to the nearest edge.
    p = WindowToStage(rect, 0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = WindowToStage(rect, c.width + 50, c.height + 50);
    EXPECT_EQ(p.x, 799);
    EXPECT_EQ(p.y, 599);
  }
  // A window minimised to nothing keeps a usable mapping.
  StageRect none = FitStage(0, 0);
  EXPECT_EQ(WindowToStage(none, 400, 300).x, 400);
}

// On a screen with less room than the stage the window is scaled down, frame and all, and
// centred in the room (a 640 x 480 screen used to refuse the game); with room it stays.
TEST(StageView, AWindowOnASmallScreenIsScaledDownToFitWithItsFrame) {
  struct Case {
    const char* name;
    StageRect room;
    WindowFrame frame;
    std::optional<StageRect> window;
  } cases[] = {
      {"room to spare", {0, 0, 1920, 1080}, {24, 1, 1, 1}, std::nullopt},
      {"just room", {0, 0, 802, 625}, {24, 1, 1, 1}, std::nullopt},
      {"no room for the title bar", {0, 0, 800, 600}, {24, 1, 1, 1}, StageRect{17, 24, 766, 575}},
      {"640 x 480", {0, 0, 640, 480}, {20, 2, 2, 2}, StageRect{15, 20, 610, 458}},
      {"a panel at the top", {0, 30, 1024, 570}, {0, 0, 0, 0}, StageRect{132, 30, 760, 570}},
      {"upright phone", {0, 0, 390, 844}, {}, StageRect{0, 276, 390, 292}},
      {"no room at all", {0, 0, 40, 20}, {24, 1, 1, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StageRect> window = FitWindowToScreen(c.room, c.frame);
    ASSERT_EQ(window.has_value(), c.window.has_value());
    if (!window) continue;
    EXPECT_EQ(window->x, c.window->x);
    EXPECT_EQ(window->y, c.window->y);
    EXPECT_EQ(window->width, c.window->width);
    EXPECT_EQ(window->height, c.window->height);
  }
}

// A window placed where its title bar would leave the screen is moved back onto it.
TEST(StageView, AWindowKeepsItsFrameOnTheScreen) {
  const StageRect room{0, 0, 640, 480};
  const WindowFrame frame{20, 2, 2, 2};
  struct Case {
    int x, y, width, height;
    StagePoint kept;
  } cases[] = {
      {15, 11, 610, 458, {15, 20}},    // centred on the whole screen: the title bar was cut
      {100, 30, 400, 300, {100, 30}},  // well inside: where it was asked
      {400, 300, 400, 300, {238, 178}},
      {-80, -60, 800, 600, {2, 20}},  // larger than the screen: its top left stays on it
  };
  for (const Case& c : cases) {
    StagePoint kept = KeepWindowOnScreen(c.x, c.y, c.width, c.height, room, frame);
    EXPECT_EQ(kept.x, c.kept.x) << c.x << ", " << c.y;
    EXPECT_EQ(kept.y, c.kept.y) << c.x << ", " << c.y;
  }
}

// A holder that forked a child which never execs (as a message box may) and was
// then killed leaves the lock free, though the child lives on.
TEST(InstanceLock, AKilledHoldersForkedChildDoesNotKeepIt) {
  test::TempDir dir;
  ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    auto lock = InstanceLock::TryAcquire("forked");
    pid_t child = lock ? ::fork() : -1;
    if (child == 0) {
      // The fork's handlers have run once the child runs its own code, so the child
      // itself says it is ready.
      child = ::getpid();
      if (::write(ready[1], &child, sizeof child) != sizeof child) ::_exit(1);
      ::sleep(30);
      ::_exit(0);
    }
    if (child < 0 && ::write(ready[1], &child, sizeof child) != sizeof child) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  pid_t child = -1;
  ASSERT_EQ(::read(ready[0], &child, sizeof child), ssize_t(sizeof child));
  ASSERT_GT(child, 0);
  EXPECT_TRUE(InstanceLock::IsHeld("forked"));
  ::kill(holder, SIGKILL);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  EXPECT_EQ(::kill(child, 0), 0);  // the child still runs
  EXPECT_FALSE(InstanceLock::IsHeld("forked"));
  EXPECT_NE(InstanceLock::TryAcquire("forked"), nullptr);
  ::kill(child, SIGKILL);
  ::close(ready[0]);
  ::close(ready[1]);
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(Mounts, OpticalDiscsOnly) {
  auto roots = OpticalRootsFromMounts(
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
      "/dev/sr1 /media/My\\040Disc udf ro 0 0\n"
      "garbage\n");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], "/media/cdrom0/");
  EXPECT_EQ(roots[1], "/media/My Disc/");
}

// A .cur file with one 2 x 2 32-bit image; hotspot (1, 0).
std::vector<uint8_t> MakeCursor(int bpp) {
  std::vector<uint8_t> bytes(6 + 16 + 40);
  StoreU16(&bytes[2], 2);
  StoreU16(&bytes[4], 1);
  bytes[6] = 2, bytes[7] = 2;
  StoreU16(&bytes[10], 1);
  StoreU16(&bytes[12], 0);
  uint32_t palette = bpp <= 8 ? (1u << bpp) * 4 : 0;
  uint32_t xor_size = 2 * (((2 * bpp + 31) / 32) * 4), and_size = 2 * 4;
  StoreU32(&bytes[14], 40 + palette + xor_size + and_size);
  StoreU32(&bytes[18], 22);
  StoreU32(&bytes[22], 40);
  StoreU32(&bytes[26], 2);
  StoreU32(&bytes[30], 4);
  StoreU16(&bytes[34], 1);
  StoreU16(&bytes[36], static_cast<uint16_t>(bpp));
  bytes.resize(bytes.size() + palette + xor_size + and_size, 0);
  if (bpp == 32) {
    uint8_t* pixels = &bytes[62];
    // bottom row first: (0,1) red opaque
    pixels[2] = 255, pixels[3] = 255;
  } else if (bpp == 1) {
    StoreU32(&bytes[62 + 4], 0x00FFFFFF);  // palette entry 1 white
    bytes[62 + 8] = 0x80;                  // bottom row: first pixel index 1
    bytes[62 + 8 + 8] = 0x40;              // AND mask bottom row: second pixel transparent
  }
  return bytes;
}

TEST(CursorFile, DecodesDibCursorsWithHotspotAndMask) {
  auto color = DecodeCursorFile(MakeCursor(32));
  ASSERT_TRUE(color) << color.ErrorMessage();
  EXPECT_EQ(color->width, 2);
  EXPECT_EQ(color->hotspot_x, 1);
  // Bottom-left pixel is red and opaque; the rest transparent.
  const uint8_t* bottom_left = &color->rgba[(1 * 2 + 0) * 4];
  EXPECT_EQ(bottom_left[0], 255);
  EXPECT_EQ(bottom_left[3], 255);
  EXPECT_EQ(color->rgba[3], 0);

  auto mono = DecodeCursorFile(MakeCursor(1));
  ASSERT_TRUE(mono) << mono.ErrorMessage();
  EXPECT_EQ(mono->rgba[(2 + 0) * 4 + 0], 255);  // white
  EXPECT_EQ(mono->rgba[(2 + 0) * 4 + 3], 255);
  EXPECT_EQ(mono->rgba[(2 + 1) * 4 + 3], 0);  // masked out
}

TEST(CursorFile, DamagedFilesAreRefused) {
  auto good = MakeCursor(32);
  for (size_t cut : {size_t{0}, size_t{5}, size_t{21}, size_t{40}, size_t{70}}) {
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(DecodeCursorFile(truncated)) << cut;
  }
  auto huge = good;
  StoreU32(&huge[26], 100000);  // width
  EXPECT_FALSE(DecodeCursorFile(huge));
  auto outside = good;
  StoreU32(&outside[18], 0xFFFFFFF0u);  // image offset
  EXPECT_FALSE(DecodeCursorFile(outside));
  std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F,
                              'A', 'C', 'O', 'N', 'L',  'I',  'S',  'T'};
  EXPECT_FALSE(DecodeCursorFile(ani));
}

TEST(CursorFile, AnimatedCursorUsesItsFirstFrame) {
  auto frame = MakeCursor(32);
  std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 0,   0,   0, 0, 'f', 'r',
                               'a', 'm', 'i', 'c', 'o', 'n', 0, 0, 0,   0};
  StoreU32(&list[16], static_cast<uint32_t>(frame.size()));
  list.insert(list.end(), frame.begin(), frame.end());
  StoreU32(&list[4], static_cast<uint32_t>(list.size() - 8));
  ani.insert(ani.end(), list.begin(), list.end());
  StoreU32(&ani[4], static_cast<uint32_t>(ani.size() - 8));
  auto image = DecodeCursorFile(ani);
  ASSERT_TRUE(image) << image.ErrorMessage();
  EXPECT_EQ(image->hotspot_x, 1);
}

}  // namespace
}  // namespace vizido::platform
