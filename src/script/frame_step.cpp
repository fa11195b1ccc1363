// frame_step.cpp -- the one frame step of every wait and every screen: the frame's input,
// its showing, the player's rules for cutting a wait short, the window's closing and a
// pending return to the title
#include "platform/platform.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

constexpr uint32_t kFpsWindowMs = 1000;

// The frame's input; false (and nothing taken) once the window is closing.
bool TakeInput(ScriptEngine& e) { return !e.Host().Closing() && e.Pump() == Flow::Continue; }

// A pending return to the title as the screen that runs answers it. A wait outside every
// screen ends for it; a wait inside a screen ends when the screen would leave, and goes on
// when the screen stays (the title menu, the gallery's viewer). Only the screen's own
// frame takes the request (`own`).
std::optional<ScreenExit> AnswerTitle(ScriptEngine& e, Screen* screen, bool own) {
  RequestQueue& requests = e.Host().Requests();
  if (!requests.Pending(Request::ReturnToTitle)) return std::nullopt;
  const TitleAnswer answer = screen ? screen->OnReturnToTitle() : TitleAnswer::Leave;
  const bool takes = answer == TitleAnswer::TakeAndLeave || answer == TitleAnswer::Take;
  if (own && takes) requests.Take(Request::ReturnToTitle);
  if (answer == TitleAnswer::Leave || answer == TitleAnswer::TakeAndLeave) return ScreenExit::Title;
  return std::nullopt;
}

// A scripted run whose input has all come closes where only the player could go on.
bool NoInputCanCome(ScriptEngine& e) { return e.Host().CloseWhenNoInputCanCome(); }

// A click, taken.
bool TakeDecide(InputState& input) {
  if (!input.WasPressed(input::kDecide)) return false;
  input.Consume();
  return true;
}

// A click a stage effect or a sound takes: it is noted in register C.
void NoteClick(ScriptEngine& e) {
  if (GameState* state = e.StatePointer()) state->registers['C' - 'A'] = 1;
}

void EndFastModes(ScriptEngine& e) {
  e.SetAutoMode(false);
  e.SetSkipMode(false);
}

}  // namespace

bool PlayerCuts(ScriptEngine& e, CutShort rule) {
  InputState& input = e.Host().Input();
  const Settings& settings = e.Host().GetSettings();
  const bool ctrl = input.IsHeld(input::kCtrl);
  const bool auto_effect = e.AutoMode() && settings.autoEffect;
  switch (rule) {
    case CutShort::Never:
      return false;
    case CutShort::Effect:
      if (ctrl) return true;
      if (TakeDecide(input)) {
        NoteClick(e);
        EndFastModes(e);
        return settings.effectClickCancel;
      }
      return e.SkipMode() || auto_effect;
    case CutShort::StageFade:
      return ctrl || TakeDecide(input);
    case CutShort::Held:
      return ctrl || e.SkipMode() || auto_effect;
    case CutShort::Click:
      if (!TakeDecide(input)) return false;
      EndFastModes(e);
      return true;
    case CutShort::ClickOrHeld:
      return PlayerCuts(e, CutShort::Click) || ctrl || e.SkipMode();
    case CutShort::Decide:
      return TakeDecide(input);
    case CutShort::Music:
    case CutShort::Sound:
      if (ctrl || e.SkipMode()) return true;
      if (!TakeDecide(input)) return false;
      NoteClick(e);
      if (rule == CutShort::Music) return true;
      EndFastModes(e);
      return settings.effectClickCancel;
  }
  return false;
}

FrameEnd StepFrame(ScriptEngine& e, const WaitFrame& wait, const std::function<Step()>& work) {
  if (AnswerTitle(e, e.CurrentScreen(), false)) return FrameEnd::Title;
  const auto cuts = [&](CutLook look) { return wait.look == look && PlayerCuts(e, wait.cut); };
  if (cuts(CutLook::BeforeInput)) return FrameEnd::CutShort;
  if (!TakeInput(e)) return FrameEnd::Closing;
  if (cuts(CutLook::BeforeShow)) return FrameEnd::CutShort;
  if (work && work() == Step::Leave) return FrameEnd::Done;
  if (wait.show) e.Present();
  // A font chosen in the dialog: the text drawn from now on takes it.
  if (e.Host().Requests().Take(Request::RebuildFonts)) e.Host().RebuildMessageFonts();
  if (wait.over && wait.over()) return FrameEnd::Done;
  if (cuts(CutLook::AfterShow)) return FrameEnd::CutShort;
  if (wait.awaitsPlayer && NoInputCanCome(e)) return FrameEnd::Closing;
  return FrameEnd::Go;
}

// A screen over the stage takes its input, looks at a return to the title, shows the frame
// and then steps; a wait in the story looks at the title first and shows after its step.
std::optional<ScreenExit> StepScreen(ScriptEngine& e, Screen& screen) {
  const FrameShape shape = screen.Shape();
  if (shape.title == FrameShape::Title::BeforePump)
    if (auto exit = AnswerTitle(e, &screen, true)) return exit;
  if (!TakeInput(e)) return ScreenExit::Closing;
  if (shape.title == FrameShape::Title::AfterPump)
    if (auto exit = AnswerTitle(e, &screen, true)) return exit;
  if (screen.Arrive() == Step::Leave) return ScreenExit::Left;
  const ScreenInput input{e, e.Host().Input()};
  if (shape.show == FrameShape::Show::BeforeStep) {
    e.Present(screen.Still() ? Rest::Allowed : Rest::No);
    if (screen.Frame(input) == Step::Leave) return ScreenExit::Left;
    if (NoInputCanCome(e)) return ScreenExit::Closing;
    return std::nullopt;
  }
  if (screen.AwaitsPlayer() && NoInputCanCome(e)) return ScreenExit::Closing;
  if (screen.Frame(input) == Step::Leave) return ScreenExit::Left;
  e.Present(screen.Still() ? Rest::Allowed : Rest::No);
  if (screen.AfterShow() == Step::Leave) return ScreenExit::Left;
  return std::nullopt;
}

void ShowFrame(ScriptEngine& e) { e.Present(); }

Flow ScriptEngine::Pump() {
  FlushSystemData(Flush::Frame);
  m_host.ProcessMessages();
  ForEachModule([this](SceneModule& m) { m.StepFrame(*this); });
  if (m_host.Closing()) return Flow::Stop;
  bool active = m_host.WindowActive() || m_host.GetSettings().noActive;
  InputState& input = m_host.Input();
  m_mouseX = active ? input.mouseX : -1;
  m_mouseY = active ? input.mouseY : -1;
  input.held &= ~(input::kWheelUp | input::kWheelDown);
  // Live reload: an edited script is taken up by the next wait that can resume a page.
  if (m_host.DebugMode() && NormalRun() && RunningScriptWritten())
    m_host.Requests().Post(Request::ReloadScript);
  if (m_host.CtrlHeld() && m_host.WindowActive())
    input.held |= input::kCtrl;
  else
    input.held &= ~input::kCtrl;
  return Flow::Continue;
}

void ScriptEngine::Present(Rest rest) {
  platform::Clock& clock = m_host.Clock();
  if (!m_host.WindowActive() && !m_host.GetSettings().noActive) {
    clock.Sleep(kIdleSleepMs);
    return;
  }
  // The frame-rate read-out changes every second by itself.
  if (rest == Rest::Allowed && !m_host.DebugMode()) {
    bool quiet = true;
    ForEachModule([&](SceneModule& m) { quiet = quiet && m.Idle(*this); });
    if (!quiet) rest = Rest::No;
  }
  if (rest == Rest::Allowed && !m_host.DebugMode())
    m_host.PresentStillStage();
  else
    m_host.PresentStage();
  uint32_t now = clock.Ticks();
  if (m_fpsFrames == 0 && m_fpsStart == 0) m_fpsStart = now;
  uint32_t elapsed = now - m_fpsStart;
  if (elapsed >= kFpsWindowMs) {
    m_fpsTenths = static_cast<int>(static_cast<uint64_t>(m_fpsFrames) * 10000 / elapsed);
    m_fpsFrames = 0;
    m_fpsStart = now;
    ShowFramesPerSecond();
  }
  ++m_fpsFrames;
}

}  // namespace vizido
