// screen.cpp -- the shared frame of the screens and waits
#include "script/screen.h"

#include <algorithm>

#include "platform/platform.h"
#include "script/script_engine.h"

namespace vizido {

int ScreenInput::X() const { return engine.MouseX(); }
int ScreenInput::Y() const { return engine.MouseY(); }

ScreenLoop::ScreenLoop(ScriptEngine& engine, Screen& screen)
    : m_engine(engine), m_host(engine.Host()), m_screen(screen) {}

Step ScreenLoop::Next() {
  if (m_left) return Step::Leave;
  if (!m_entered) {
    m_entered = true;
    m_outer = m_engine.SetCurrentScreen(&m_screen);
    m_screen.Enter();
  }
  const std::optional<ScreenExit> exit = Frame();
  if (!exit) return Step::Stay;
  m_left = true;
  m_exit = *exit;
  m_screen.Exit(*exit);
  m_engine.SetCurrentScreen(m_outer);
  return Step::Leave;
}

std::optional<ScreenExit> ScreenLoop::ReturnToTitle() {
  RequestQueue& requests = m_host.Requests();
  if (!requests.Pending(Request::ReturnToTitle)) return std::nullopt;
  switch (m_screen.OnReturnToTitle()) {
    case TitleAnswer::Leave:
      return ScreenExit::Title;
    case TitleAnswer::TakeAndLeave:
      requests.Take(Request::ReturnToTitle);
      return ScreenExit::Title;
    case TitleAnswer::Take:
      requests.Take(Request::ReturnToTitle);
      return std::nullopt;
    case TitleAnswer::Ignore:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<ScreenExit> ScreenLoop::Frame() {
  const FrameShape shape = m_screen.Shape();
  if (shape.title == FrameShape::Title::BeforePump)
    if (auto exit = ReturnToTitle()) return exit;
  if (m_engine.Pump() == Flow::Stop) return ScreenExit::Closing;
  if (shape.title == FrameShape::Title::AfterPump)
    if (auto exit = ReturnToTitle()) return exit;
  if (m_screen.Arrive() == Step::Leave) return ScreenExit::Left;
  const ScreenInput input{m_engine, m_host.Input()};
  if (shape.show == FrameShape::Show::BeforeStep) {
    m_engine.Present(m_screen.Still() ? Rest::Allowed : Rest::No);
    if (m_screen.Frame(input) == Step::Leave) return ScreenExit::Left;
    if (m_host.CloseWhenNoInputCanCome()) return ScreenExit::Closing;
    return std::nullopt;
  }
  if (m_screen.AwaitsPlayer() && m_host.CloseWhenNoInputCanCome()) return ScreenExit::Closing;
  if (m_screen.Frame(input) == Step::Leave) return ScreenExit::Left;
  m_engine.Present(m_screen.Still() ? Rest::Allowed : Rest::No);
  if (m_screen.AfterShow() == Step::Leave) return ScreenExit::Left;
  return std::nullopt;
}

ScreenExit RunScreen(ScriptEngine& engine, Screen& screen) {
  ScreenLoop loop(engine, screen);
  while (loop.Next() == Step::Stay) {
  }
  return loop.Exit();
}

// ---- The screens that run ---------------------------------------------------------

Screen* ScriptEngine::CurrentScreen() const { return m_host.Screens().Top(); }
Screen* ScriptEngine::SetCurrentScreen(Screen* screen) { return m_host.Screens().Set(screen); }

Screen* ScreenStack::Set(Screen* screen) {
  Screen* replaced = Top();
  if (!screen) {
    m_screens.clear();
  } else if (auto below = std::find(m_screens.begin(), m_screens.end(), screen);
             below != m_screens.end()) {
    m_screens.erase(below + 1, m_screens.end());
  } else {
    m_screens.push_back(screen);
  }
  return replaced;
}

Place ScreenStack::Here() const {
  for (auto screen = m_screens.rbegin(); screen != m_screens.rend(); ++screen)
    if (const Place place = (*screen)->Where(); place != Place::Outer) return place;
  return Place::Story;
}

bool ScreenStack::Within(Place place) const {
  return std::any_of(m_screens.begin(), m_screens.end(),
                     [place](const Screen* screen) { return screen->Where() == place; });
}

}  // namespace vizido
