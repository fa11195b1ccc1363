// headless_test.cpp -- events files, the virtual clock, snapshots and answers
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "base/png.h"
#include "support/test_support.h"

namespace vizido::platform {
namespace {

TEST(Events, ParsesEveryEventKind) {
  auto events = ParseEvents(
      "# a comment\n"
      "200 move 10 20\n"
      "100 key Enter   # pressed and released\n"
      "300 click\n"
      "300 rclick\n"
      "400 keydown Shift\n"
      "410 key F1\n"
      "420 keyup Shift\n"
      "500 wheelup\n"
      "600 key x\n"
      "700 close\n");
  ASSERT_TRUE(events) << events.ErrorMessage();
  const auto& list = events.Value();
  // Ten lines give fifteen events because key, click and rclick each become a down and an up,
  // sorted by time: 100 ms Enter down and up (0, 1), the move (2), the click (3, 4), the rclick
  // (5, 6), Shift down (7), F1 down and up (8, 9), Shift up (10), the wheel (11), x down and up
  // (12, 13) and the close (14).
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(list[0].ms, 100u);  // sorted by time
  EXPECT_EQ(list[0].event.type, EventType::KeyDown);
  EXPECT_EQ(list[0].event.key, vk::kReturn);
  EXPECT_EQ(list[1].event.type, EventType::KeyUp);
  EXPECT_EQ(list[2].event.type, EventType::MouseMove);
  EXPECT_EQ(list[2].event.x, 10);
  EXPECT_EQ(list[3].event.type, EventType::MouseDown);
  EXPECT_EQ(list[3].event.x, 10);  // clicks happen where the mouse is
  EXPECT_EQ(list[5].event.button, MouseButton::Right);
  EXPECT_EQ(list[8].event.key, vk::kF1);
  EXPECT_TRUE(list[8].event.shift);  // Shift is still down
  // A single letter's key code is its upper-case letter, whichever case the line used.
  EXPECT_EQ(list[12].event.key, 'X');
  EXPECT_EQ(list[14].event.type, EventType::CloseRequest);
}

TEST(Events, FormAndMenuEventsCarryTheirNamesAndValues) {
  auto events = ParseEvents(
      "100 menu CmQSave\n"
      "200 set EdName 山田 太郎  \n"  // the value is the rest of the line, trimmed
      "300 set TbBgm 128\n"
      "400 press BtOk\n"
      "500 choose /tmp/a b.wav\n");
  ASSERT_TRUE(events) << events.ErrorMessage();
  const auto& list = events.Value();
  // Unlike key and click, each of these verbs yields a single event.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].event.type, EventType::MenuPick);
  EXPECT_EQ(list[0].event.name, "CmQSave");
  EXPECT_EQ(list[1].event.type, EventType::FormSet);
  EXPECT_EQ(list[1].event.name, "EdName");
  EXPECT_EQ(list[1].event.text, "山田 太郎");
  EXPECT_EQ(list[2].event.text, "128");
  EXPECT_EQ(list[3].event.type, EventType::FormPress);
  EXPECT_EQ(list[3].event.name, "BtOk");
  EXPECT_EQ(list[4].event.type, EventType::ChooseFile);
  EXPECT_EQ(list[4].event.path, "/tmp/a b.wav");
  // Each of these verbs needs a name, a value or a path after it; without one the whole parse
  // fails.
  for (const char* bad : {"10 menu\n", "10 press\n", "10 set\n", "10 choose\n"})
    EXPECT_FALSE(ParseEvents(bad)) << bad;
}

TEST(Events, PadAndReloadEventsCarryTheirButtonsAxesAndValues) {
  auto events = ParseEvents(
      "100 pad A\n"
      "200 paddown leftshoulder\n"
      "300 padup leftshoulder\n"
      "400 pad-axis lefttrigger 32767\n"
      "500 pad-axis RightY -32768\n"
      "600 padremoved\n"
      "700 reload\n"
      "800 key F5\n");
  ASSERT_TRUE(events) << events.ErrorMessage();
  const auto& list = events.Value();
  // Eight lines give ten events: pad A and key F5 each become a down and an up. Button and axis
  // names match whatever their case, as "A", "leftshoulder" and "RightY" show.
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0].event.type, EventType::PadButtonDown);
  EXPECT_EQ(list[0].event.padButton, PadButton::A);
  EXPECT_EQ(list[1].event.type, EventType::PadButtonUp);
  EXPECT_EQ(list[2].event.type, EventType::PadButtonDown);
  EXPECT_EQ(list[2].event.padButton, PadButton::LeftShoulder);
  EXPECT_EQ(list[3].event.type, EventType::PadButtonUp);
  EXPECT_EQ(list[4].event.type, EventType::PadAxisMotion);
  EXPECT_EQ(list[4].event.padAxis, PadAxis::LeftTrigger);
  EXPECT_EQ(list[4].event.axisValue, 32767);
  EXPECT_EQ(list[5].event.padAxis, PadAxis::RightY);
  EXPECT_EQ(list[5].event.axisValue, -32768);
  EXPECT_EQ(list[6].event.type, EventType::PadRemoved);
  EXPECT_EQ(list[7].event.type, EventType::ReloadScript);
  EXPECT_EQ(list[8].event.key, vk::kF5);
  // Refused: no button, an unknown button, an axis with no value, a value beyond the signed 16-bit
  // range, an unknown axis, and a value with trailing text.
  for (const char* bad :
       {"10 pad\n", "10 pad z\n", "10 pad-axis leftx\n", "10 pad-axis leftx 40000\n",
        "10 pad-axis sidewaysx 0\n", "10 pad-axis leftx 5x\n"})
    EXPECT_FALSE(ParseEvents(bad)) << bad;
}

// Fingers for tests and authors: the place in stage pixels, the finger 0 unless named;
// the mouse pointer stays where it was.
TEST(Events, TouchEventsCarryTheirPlaceAndFinger) {
  auto events = ParseEvents(
      "100 move 10 20\n"
      "200 touchdown 400 300\n"
      "250 touchmove 410 320 0\n"
      "260 touchdown 100 900 1\n"
      "300 touchup 410 330\n"
      "310 touchup 100 590 1\n"
      "400 click\n");
  ASSERT_TRUE(events) << events.ErrorMessage();
  const auto& list = events.Value();
  // Seven lines give eight events; the closing click is the only line that becomes two.
  ASSERT_EQ(list.size(), 8u);
  struct Expected {
    EventType type;
    int x, y;
    int64_t finger;
  } expected[] = {{EventType::FingerDown, 400, 300, 0},
                  {EventType::FingerMove, 410, 320, 0},
                  {EventType::FingerDown, 100, 599, 1},
                  {EventType::FingerUp, 410, 330, 0},
                  {EventType::FingerUp, 100, 590, 1}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i + 1].event.type, expected[i].type);
    EXPECT_EQ(list[i + 1].event.x, expected[i].x);
    EXPECT_EQ(list[i + 1].event.y, expected[i].y);
    EXPECT_EQ(list[i + 1].event.finger, expected[i].finger);
  }
  // The click lands at the last mouse move, (10, 20); no touch moved the pointer.
  EXPECT_EQ(list[6].event.type, EventType::MouseDown);
  EXPECT_EQ(list[6].event.x, 10);
  EXPECT_EQ(list[6].event.y, 20);
  // Refused: missing places, a lone coordinate, a negative finger, a finger that is not a number,
  // and a field after the finger.
  for (const char* bad : {"10 touchdown\n", "10 touchup 5\n", "10 touchmove 5 5 -1\n",
                          "10 touchdown 5 5 x\n", "10 touchdown 5 5 1 2\n"})
    EXPECT_FALSE(ParseEvents(bad)) << bad;
}

// A chooser takes the answer already delivered, else the next one to come; none: cancelled.
TEST(HeadlessDialogs, FileChoosersTakeTheChooseAnswersInOrder) {
  HeadlessOptions options;
  options.events = ParseEvents("10 choose first.wav\n500 choose second.wav\n").Value();
  Platform platform = CreateHeadlessPlatform(options);
  // Sleeping 20 ms makes the 10 ms answer due.
  platform.clock->Sleep(20);
  Event event;
  EXPECT_FALSE(platform.window->PollEvent(event));  // the backend keeps the answer
  EXPECT_EQ(platform.dialogs->ChooseFile("", ""), "first.wav");
  // The 500 ms answer is not due yet, but it is the next to come, so the chooser takes it anyway.
  EXPECT_EQ(platform.dialogs->ChooseFile("", ""), "second.wav");
  EXPECT_EQ(platform.dialogs->ChooseFile("", ""), std::nullopt);
  // With both answers used, no input is left to deliver.
  EXPECT_TRUE(platform.window->InputExhausted());
}

TEST(Events, ErrorsNameTheLine) {
  const char* bad[] = {"10 key Banana\n", "x click\n",  "10 move 5\n",
                       "10 fly\n",        "-5 click\n", "10 click extra\n"};
  for (const char* text : bad) {
    auto events = ParseEvents(std::string("# first\n") + text);
    ASSERT_FALSE(events) << text;
    EXPECT_NE(events.ErrorMessage().find("line 2"), std::string::npos) << events.ErrorMessage();
  }
}

TEST(VirtualClock, TheLocalDateGivenMovesOnWithVirtualTime) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"2007-03-02T09:05:00", true},
               {"2007-3-2T9:05:00", true},
               {"2007-02-30T09:05:00", false},
               {"2007-03-02T24:00:00", false},
               {"2007-03-02 09:05:00", false},
               {"2007-03-02T09:05", false},
               {"", false},
               {"2007-03-02T09:05:00x", false}};
  // Fields may be unpadded, but the date needs the T, the seconds, a real calendar day, an hour
  // below 24 and nothing after the seconds.
  for (const auto& c : cases) EXPECT_EQ(ParseLocalTime(c.text).has_value(), c.valid) << c.text;

  VirtualClock clock;
  // One second before the new year: 1500 ms later the clock reads 2008-01-01 00:00:00 plus 500 ms.
  clock.SetLocalStart(ParseLocalTime("2007-12-31T23:59:59"));
  clock.Sleep(1500);
  const LocalTime t = clock.Now();
  EXPECT_EQ(t.year, 2008);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 500);
}

TEST(HeadlessWindow, DeliversEventsAsVirtualTimePasses) {
  HeadlessOptions options;
  options.events = ParseEvents("50 click\n").Value();
  options.max_ms = 100;
  Platform platform = CreateHeadlessPlatform(options);
  Event event;
  // At 0 ms the click at 50 ms is not due yet.
  EXPECT_FALSE(platform.window->PollEvent(event));
  platform.clock->Sleep(50);
  ASSERT_TRUE(platform.window->PollEvent(event));
  EXPECT_EQ(event.type, EventType::MouseDown);
  // This poll returns the click's mouse-up.
  ASSERT_TRUE(platform.window->PollEvent(event));
  // The run is not over yet: the close request at max_ms (100 ms) is still to come.
  EXPECT_FALSE(platform.window->InputExhausted());
  platform.clock->Sleep(50);
  ASSERT_TRUE(platform.window->PollEvent(event));
  EXPECT_EQ(event.type, EventType::CloseRequest);
  EXPECT_TRUE(platform.window->InputExhausted());
  // Past the limit every question is answered yes, whatever the policy.
  EXPECT_EQ(platform.dialogs->MessageBox(ReportKind::Question, "", "", Buttons::YesNo),
            Answer::Yes);
}

TEST(HeadlessWindow, AnswersByPolicy) {
  HeadlessOptions options;
  // Answer::No is the policy for questions; the plain Ok box below still gets Ok.
  options.answer = Answer::No;
  Platform platform = CreateHeadlessPlatform(options);
  EXPECT_EQ(platform.dialogs->MessageBox(ReportKind::Question, "", "", Buttons::YesNoDefaultNo),
            Answer::No);
  EXPECT_EQ(platform.dialogs->MessageBox(ReportKind::Fatal, "", "", Buttons::Ok), Answer::Ok);
  // A list choice takes its first entry, and an empty list gives -1.
  EXPECT_EQ(platform.dialogs->ChooseFromList("", "", {"/media/cdrom/", "/media/dvd/"}), 0);
  EXPECT_EQ(platform.dialogs->ChooseFromList("", "", {}), -1);
}

TEST(HeadlessWindow, SnapshotIsTheFirstFrameAtOrAfterItsTime) {
  test::TempDir dir;
  HeadlessOptions options;
  options.snapshots = {{100, dir / "shot.png"}};
  Platform platform = CreateHeadlessPlatform(options);
  platform.window->Open("x");
  // Pixels are 0xAARRGGBB, so red is 0xFFFF0000 and blue 0xFF0000FF.
  std::vector<uint32_t> red(kStageWidth * kStageHeight, 0xFFFF0000u), blue(red.size(), 0xFF0000FFu);
  platform.window->Present(red.data());  // at 0 ms: too early
  platform.clock->Sleep(120);
  // At 120 ms this is the first frame at or after the 100 ms snapshot, so it is the one written;
  // the red frame after it is not.
  platform.window->Present(blue.data());
  platform.window->Present(red.data());
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(dir / "shot.png", image));
  ASSERT_EQ(image.width, kStageWidth);
  ASSERT_EQ(image.height, kStageHeight);
  // The PNG holds R, G, B and A bytes in that order.
  EXPECT_EQ(image.rgba[0], 0);  // blue: R 0, G 0, B 255
  EXPECT_EQ(image.rgba[2], 255);
  EXPECT_EQ(image.rgba[3], 255);
}

TEST(HeadlessWindow, SnapshotsBeyondTheEndOfTheRunAreNamed) {
  test::TempDir dir;
  HeadlessOptions options;
  options.snapshots = {{100, dir / "early.png"}, {5000, dir / "late.png"}};
  testing::internal::CaptureStderr();
  {
    Platform platform = CreateHeadlessPlatform(options);
    // Only 200 ms pass, so the 5000 ms snapshot is never reached.
    platform.clock->Sleep(200);
    std::vector<uint32_t> black(kStageWidth * kStageHeight, 0xFF000000u);
    platform.window->Present(black.data());
  }
  // The message is written only when the platform is destroyed at the end of the block above,
  // which is why the capture runs around that scope.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Vizido: snapshot " + (dir / "late.png") +
                " not written: the run ended at 200 ms, before 5000 ms\n");
  EXPECT_TRUE(test::FileExists(dir / "early.png"));
}

TEST(HeadlessWindow, KeyNamesMapToVirtualKeys) {
  EXPECT_EQ(KeyCodeFromName("PageDown"), vk::kPageDown);
  EXPECT_EQ(KeyCodeFromName("a"), 'A');
  EXPECT_EQ(KeyCodeFromName("Z"), 'Z');
  // An exact name is needed for named keys; an unknown name gives 0.
  EXPECT_EQ(KeyCodeFromName("enter"), 0);  // names are exact
}

}  // namespace
}  // namespace vizido::platform
