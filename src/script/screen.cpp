// screen.cpp -- the shared frame of the screens and waits
#include "script/screen.h"

#include <algorithm>

#include "platform/platform.h"
#include "script/script_engine.h"

namespace vizido {

int ScreenInput::X() const { return engine.MouseX(); }
int ScreenInput::Y() const { return engine.MouseY(); }

// Makes the screen the top of the stack and steps it a frame at a time until StepScreen yields an
// exit. It then calls Exit and sets the outer screen back, which takes this screen and any left
// above it off (a null outer empties the stack).
ScreenExit RunScreen(ScriptEngine& engine, Screen& screen) {
  Screen* outer = engine.SetCurrentScreen(&screen);
  screen.Enter();
  std::optional<ScreenExit> exit;
  while (!(exit = StepScreen(engine, screen))) {
  }
  screen.Exit(*exit);
  engine.SetCurrentScreen(outer);
  return *exit;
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
    // A screen already on the stack is not pushed again: the screens above it are erased. With [A,
    // B, C], Set(A) leaves [A] and returns C.
    m_screens.erase(below + 1, m_screens.end());
  } else {
    m_screens.push_back(screen);
  }
  return replaced;
}

Place ScreenStack::Here() const {
  // Looks from the innermost screen down; the first one not answering Outer decides.
  for (auto screen = m_screens.rbegin(); screen != m_screens.rend(); ++screen)
    if (const Place place = (*screen)->Where(); place != Place::Outer) return place;
  return Place::Story;
}

bool ScreenStack::Within(Place place) const {
  return std::any_of(m_screens.begin(), m_screens.end(),
                     [place](const Screen* screen) { return screen->Where() == place; });
}

}  // namespace vizido
