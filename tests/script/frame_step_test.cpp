// frame_step_test.cpp -- the one frame step of the waits: where a wait's rule looks, what
// each rule takes, the window closing, and a return to the title as the screen that runs
// answers it
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "script/screen.h"
#include "support/fake_host.h"

namespace vizido::test {
namespace {

// A host that calls back on every delivery of window events and every frame it shows.
class FrameHost : public FakeHost {
 public:
  FrameHost() {
    WriteScript("open", "A=1\r\n");
    Load();
  }
  void ProcessMessages() override {
    FakeHost::ProcessMessages();
    if (onPump) onPump(++pumps);
  }
  int pumps = 0;
  std::function<void(int)> onPump;
};

// Steps frames until the wait ends; the frames it went on for.
int StepUntilEnd(FrameHost& host, const WaitFrame& wait, FrameEnd& end,
                 const std::function<Step()>& work = {}) {
  int going = 0;
  while ((end = StepFrame(*host.engine, wait, work)) == FrameEnd::Go && going < 100) ++going;
  return going;
}

// A click arrives with the third frame's input.
TEST(FrameStep, TheRuleLooksWhereTheWaitSaysAndAFrameCutShortBeforeItIsShownIsNot) {
  const struct {
    CutLook look;
    int shown, worked;
  } cases[] = {
      {CutLook::BeforeShow, 2, 2},
      {CutLook::AfterShow, 3, 3},
      {CutLook::BeforeInput, 3, 3},  // seen as the fourth frame begins
  };
  for (const auto& c : cases) {
    FrameHost host;
    host.onPump = [&](int pump) {
      if (pump == 3) host.input.pressed |= input::kDecide;
    };
    int worked = 0;
    FrameEnd end = FrameEnd::Go;
    StepUntilEnd(host, {.cut = CutShort::Decide, .look = c.look}, end, [&] {
      ++worked;
      return Step::Stay;
    });
    EXPECT_EQ(end, FrameEnd::CutShort);
    EXPECT_EQ(host.frames, c.shown) << int(c.look);
    EXPECT_EQ(worked, c.worked) << int(c.look);
    EXPECT_EQ(host.pumps, 3) << int(c.look);
  }
}

TEST(FrameStep, TheWaitsOwnWorkAndEndAndAFrameThatShowsNothing) {
  FrameHost host;
  FrameEnd end = FrameEnd::Go;
  int runs = 0;
  // Work that leaves ends the wait before its frame is shown.
  StepUntilEnd(host, {}, end, [&] { return ++runs == 3 ? Step::Leave : Step::Stay; });
  EXPECT_EQ(end, FrameEnd::Done);
  EXPECT_EQ(host.frames, 2);
  // The wait's own end is looked at once its frame is shown.
  host.frames = 0;
  StepUntilEnd(host, {.over = [&] { return host.frames == 4; }}, end);
  EXPECT_EQ(end, FrameEnd::Done);
  EXPECT_EQ(host.frames, 4);
  host.frames = 0;
  EXPECT_EQ(StepFrame(*host.engine, {.show = false}), FrameEnd::Go);
  EXPECT_EQ(host.frames, 0);
}

TEST(FrameStep, TheWindowClosingEndsTheWaitWithoutAFrame) {
  FrameHost host;
  host.messageBudget = 3;  // the third delivery of window events closes the window
  FrameEnd end = FrameEnd::Go;
  EXPECT_EQ(StepUntilEnd(host, {}, end), 2);
  EXPECT_EQ(end, FrameEnd::Closing);
  EXPECT_EQ(host.frames, 2);
  // Once closing, a wait takes no more input.
  EXPECT_EQ(StepFrame(*host.engine), FrameEnd::Closing);
}

// Each rule, the input it looks at and what it takes. Before the frame step each wait
// had its own test of these.
TEST(FrameStep, EachRuleCutsByItsInputAndTakesTheClick) {
  struct Case {
    CutShort rule;
    bool ctrl, click, skip, autoEffect, clickCancel;
    bool cuts, clickTaken, registerC, modesOff;
  } cases[] = {
      {CutShort::Never, true, true, true, true, true, false, false, false, false},
      {CutShort::Effect, false, true, false, false, false, false, true, true, true},
      {CutShort::Effect, false, true, false, false, true, true, true, true, true},
      {CutShort::StageFade, false, true, true, false, false, true, true, false, false},
      {CutShort::StageFade, false, false, true, true, false, false, false, false, false},
      {CutShort::StageFade, true, false, false, false, false, true, false, false, false},
      {CutShort::Held, false, true, false, false, false, false, false, false, false},
      {CutShort::Held, false, false, false, true, false, true, false, false, false},
      {CutShort::Click, false, true, true, false, false, true, true, false, true},
      {CutShort::Click, true, false, true, false, false, false, false, false, false},
      {CutShort::ClickOrHeld, false, false, true, false, false, true, false, false, false},
      {CutShort::ClickOrHeld, false, true, true, false, false, true, true, false, true},
      {CutShort::Decide, false, true, true, false, false, true, true, false, false},
      {CutShort::Decide, true, false, true, true, false, false, false, false, false},
      {CutShort::Music, false, true, false, false, false, true, true, true, false},
      {CutShort::Music, false, true, true, false, false, true, false, false, false},
      {CutShort::Sound, false, true, false, false, false, false, true, true, true},
      {CutShort::Sound, false, true, false, false, true, true, true, true, true},
      {CutShort::Sound, false, false, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    FrameHost host;
    if (c.ctrl) host.input.held |= input::kCtrl;
    if (c.click) host.input.pressed |= input::kDecide;
    host.settings.autoEffect = c.autoEffect;
    host.settings.effectClickCancel = c.clickCancel;
    host.engine->SetSkipMode(c.skip);
    host.engine->SetAutoMode(c.autoEffect);
    const std::string name = "rule " + std::to_string(int(c.rule)) + (c.ctrl ? " ctrl" : "") +
                             (c.click ? " click" : "") + (c.skip ? " skip" : "");
    EXPECT_EQ(PlayerCuts(*host.engine, c.rule), c.cuts) << name;
    EXPECT_EQ(host.input.WasPressed(input::kDecide), c.click && !c.clickTaken) << name;
    EXPECT_EQ(host.state->registers['C' - 'A'], c.registerC ? 1 : 0) << name;
    if (c.modesOff) {
      EXPECT_FALSE(host.engine->SkipMode() || host.engine->AutoMode()) << name;
    }
  }
}

// Runs a wait inside its frame: the wait goes on for three frames unless it ends sooner.
class ScreenWithAWait : public Screen {
 public:
  ScreenWithAWait(FrameHost& host, TitleAnswer answer) : m_host(host), m_answer(answer) {}
  FrameEnd waitEnd = FrameEnd::Go;
  int waitFrames = 0;

 private:
  TitleAnswer OnReturnToTitle() override { return m_answer; }
  Step Frame(const ScreenInput&) override {
    m_host.requests.Post(Request::ReturnToTitle);
    while ((waitEnd = StepFrame(*m_host.engine)) == FrameEnd::Go && ++waitFrames < 3) {
    }
    return Step::Leave;
  }
  FrameHost& m_host;
  TitleAnswer m_answer;
};

// A return to the title ends a wait where the screen that runs would leave for it, and
// leaves the request to that screen's loop; where the screen stays (the title menu takes
// the request, the gallery's viewer lets it wait) the wait goes on.
TEST(FrameStep, AReturnToTheTitleEndsAWaitAsTheScreenThatRunsAnswersIt) {
  const struct {
    TitleAnswer answer;
    FrameEnd end;
    int frames;
  } cases[] = {
      {TitleAnswer::Leave, FrameEnd::Title, 0},
      {TitleAnswer::TakeAndLeave, FrameEnd::Title, 0},
      {TitleAnswer::Take, FrameEnd::Go, 3},
      {TitleAnswer::Ignore, FrameEnd::Go, 3},
  };
  for (const auto& c : cases) {
    FrameHost host;
    ScreenWithAWait screen(host, c.answer);
    RunScreen(*host.engine, screen);
    EXPECT_EQ(screen.waitEnd, c.end) << int(c.answer);
    EXPECT_EQ(screen.waitFrames, c.frames) << int(c.answer);
    EXPECT_TRUE(host.requests.Pending(Request::ReturnToTitle)) << int(c.answer);
  }
  // Outside every screen the wait ends.
  FrameHost host;
  host.requests.Post(Request::ReturnToTitle);
  EXPECT_EQ(StepFrame(*host.engine), FrameEnd::Title);
  EXPECT_EQ(host.frames, 0);
}

}  // namespace
}  // namespace vizido::test
