// screen_test.cpp -- the shared screen loop: its frame order, a pending return to the
// title as each answer takes it, the window closing, and the request queue
#include "script/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_host.h"

namespace vizido::test {
namespace {

// Writes each call into a log; leaves from Frame after `frames` frames.
class LoggingScreen : public Screen {
 public:
  LoggingScreen(FakeHost& host, FrameShape shape, TitleAnswer title, int frames)
      : m_host(host), m_shape(shape), m_title(title), m_frames(frames) {}
  std::string log;

 private:
  FrameShape Shape() const override { return m_shape; }
  void Enter() override { log += "enter "; }
  TitleAnswer OnReturnToTitle() override {
    log += "title ";
    return m_title;
  }
  Step Arrive() override {
    log += "arrive ";
    return Step::Stay;
  }
  Step Frame(const ScreenInput&) override {
    log += "frame(shown " + std::to_string(m_host.frames) + ") ";
    return --m_frames <= 0 ? Step::Leave : Step::Stay;
  }
  Step AfterShow() override {
    log += "after(shown " + std::to_string(m_host.frames) + ") ";
    return Step::Stay;
  }
  void Exit(ScreenExit) override { log += "exit"; }

  FakeHost& m_host;
  FrameShape m_shape;
  TitleAnswer m_title;
  int m_frames;
};

constexpr FrameShape kScreen{};
constexpr FrameShape kWait{.title = FrameShape::Title::BeforePump,
                           .show = FrameShape::Show::AfterStep};

TEST(ScreenLoop, ScreensShowBeforeTheStepAndWaitsAfterIt) {
  const struct {
    FrameShape shape;
    const char* log;
  } cases[] = {
      {kScreen, "enter arrive frame(shown 1) arrive frame(shown 2) exit"},
      {kWait, "enter arrive frame(shown 0) after(shown 1) arrive frame(shown 1) exit"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    ASSERT_TRUE(host.RunScript("A=1\r\n"));
    LoggingScreen screen(host, c.shape, TitleAnswer::Leave, 2);
    EXPECT_EQ(RunScreen(*host.engine, screen), ScreenExit::Left);
    EXPECT_EQ(screen.log, c.log);
  }
}

TEST(ScreenLoop, EachTitleAnswerLeavesOrStaysAndTakesOrKeepsTheRequest) {
  const struct {
    FrameShape shape;
    TitleAnswer answer;
    ScreenExit exit;
    bool stillPending;
    const char* log;
  } cases[] = {
      {kScreen, TitleAnswer::Leave, ScreenExit::Title, true, "enter title exit"},
      {kWait, TitleAnswer::Leave, ScreenExit::Title, true, "enter title exit"},
      {kScreen, TitleAnswer::TakeAndLeave, ScreenExit::Title, false, "enter title exit"},
      {kScreen, TitleAnswer::Take, ScreenExit::Left, false,
       "enter title arrive frame(shown 1) exit"},
      {kScreen, TitleAnswer::Ignore, ScreenExit::Left, true,
       "enter title arrive frame(shown 1) exit"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    ASSERT_TRUE(host.RunScript("A=1\r\n"));
    host.requests.Post(Request::ReturnToTitle);
    LoggingScreen screen(host, c.shape, c.answer, 1);
    EXPECT_EQ(RunScreen(*host.engine, screen), c.exit) << c.log;
    EXPECT_EQ(host.requests.Pending(Request::ReturnToTitle), c.stillPending) << c.log;
    EXPECT_EQ(screen.log, c.log);
  }
}

TEST(ScreenLoop, ClosingWithTheWindow) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("A=1\r\n"));
  LoggingScreen screen(host, kScreen, TitleAnswer::Leave, 100);
  host.messageBudget = 3;  // the third delivery of window events closes the window
  EXPECT_EQ(RunScreen(*host.engine, screen), ScreenExit::Closing);
  EXPECT_EQ(host.frames, 2);
  EXPECT_EQ(screen.log, "enter arrive frame(shown 1) arrive frame(shown 2) exit");
}

// A screen of a place that, in its one frame, notes where the player is and runs the
// screen given over itself.
class PlacedScreen : public Screen {
 public:
  PlacedScreen(FakeHost& host, Place place, Screen* over = nullptr)
      : m_host(host), m_place(place), m_over(over) {}
  Place here = Place::Outer;
  bool inTitleMenu = false;

 private:
  Place Where() const override { return m_place; }
  Step Frame(const ScreenInput&) override {
    here = m_host.screens.Here();
    inTitleMenu = m_host.screens.Within(Place::TitleMenu);
    if (m_over) RunScreen(*m_host.engine, *m_over);
    return Step::Leave;
  }

  FakeHost& m_host;
  Place m_place;
  Screen* m_over;
};

// The screens a loop runs are the host's stack: the innermost that names its place says
// where the player is, a screen without one is where the one below is, and a screen
// deeper down is still asked for (the title menu under the option screen it opened).
TEST(ScreenStack, TheInnermostPlaceAnswersAndLeavingScreensComeOff) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("A=1\r\n"));
  PlacedScreen question(host, Place::Outer);
  PlacedScreen options(host, Place::Options, &question);
  PlacedScreen title(host, Place::TitleMenu, &options);
  EXPECT_EQ(host.screens.Here(), Place::Story);
  RunScreen(*host.engine, title);
  EXPECT_EQ(title.here, Place::TitleMenu);
  EXPECT_EQ(options.here, Place::Options);
  EXPECT_EQ(question.here, Place::Options);
  EXPECT_TRUE(question.inTitleMenu);
  EXPECT_EQ(host.screens.Top(), nullptr);
  EXPECT_EQ(host.screens.Here(), Place::Story);
  EXPECT_FALSE(host.screens.Within(Place::TitleMenu));
}

TEST(RequestQueue, ARequestIsQueuedOnceAndTakenOnce) {
  RequestQueue queue;
  queue.Post(Request::QuickSave);
  queue.Post(Request::CloseBacklog);
  queue.Post(Request::QuickSave);
  EXPECT_EQ(queue.Count(), 2u);
  EXPECT_TRUE(queue.Take(Request::QuickSave));
  EXPECT_FALSE(queue.Take(Request::QuickSave));
  EXPECT_TRUE(queue.Pending(Request::CloseBacklog));
  EXPECT_FALSE(queue.Pending(Request::Quit));
}

}  // namespace
}  // namespace vizido::test
