// screen.cpp -- the shared frame of the screens and waits
#include "script/screen.h"

#include <algorithm>

#include "platform/platform.h"
#include "script/script_engine.h"

namespace vizido {

void CollectPadTargets(std::vector<PadTarget>& targets, const std::function<int(int, int)>& hit,
                       int none) {
  constexpr int kStep = 4;
  struct Box {
    int id, left, top, right, bottom;
  };
  std::vector<Box> boxes;
  for (int y = kStep / 2; y < platform::kStageHeight; y += kStep)
    for (int x = kStep / 2; x < platform::kStageWidth; x += kStep) {
      const int id = hit(x, y);
      if (id == none) continue;
      auto box =
          std::find_if(boxes.begin(), boxes.end(), [id](const Box& b) { return b.id == id; });
      if (box == boxes.end()) {
        boxes.push_back({id, x, y, x, y});
        continue;
      }
      box->left = std::min(box->left, x), box->right = std::max(box->right, x);
      box->top = std::min(box->top, y), box->bottom = std::max(box->bottom, y);
    }
  for (const Box& b : boxes)
    targets.push_back({b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1});
}

int ScreenInput::X() const { return engine.MouseX(); }
int ScreenInput::Y() const { return engine.MouseY(); }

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

}  // namespace vizido
