// screen_kit.h -- what the system screens and the waits build on besides their loop: the
// stage's slots, the stage hidden under a screen and set back, a screen's typed result, its
// buttons declared as one list, and the places of the pad's cursor
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "script/game_data.h"
#include "script/input_state.h"
#include "script/screen.h"

namespace vizido {

class ScriptEngine;
class Sprite;

// The sprite in a slot (null without a stage).
Sprite* Slot(ScriptEngine& engine, int slot);
void UnloadSlots(ScriptEngine& engine, int first, int last);

// Hides the stage under a screen: each slot of the ranges hidden is set back as it was when
// the guard goes (or at Restore), unless the screen keeps the stage as it left it (a game
// it loaded).
class HiddenStage {
 public:
  explicit HiddenStage(ScriptEngine& engine) : m_engine(engine) {}
  ~HiddenStage() { Restore(); }
  HiddenStage(const HiddenStage&) = delete;
  HiddenStage& operator=(const HiddenStage&) = delete;

  void Hide(int first, int last);
  void Restore();
  void Keep() { m_slots.clear(); }

 private:
  ScriptEngine& m_engine;
  std::vector<std::pair<int, bool>> m_slots;  // each hidden slot, and whether it showed
};

// A stage area where a screen's item is found: a button's picture, a card, a cell.
struct ItemArea {
  int item = 0;
  PadTarget box;
};
// The pad's targets of a screen's items: for each item, the box of the points of its areas
// where `at` gives it, looked at on a four-pixel grid, in the order of their first points
// from the top left.
void AreaTargets(std::vector<PadTarget>& targets, const std::vector<ItemArea>& areas,
                 const std::function<int(int, int)>& at);

// A screen that ends with a result of its own type: a step leaves with one, and a return to
// the title or the window closing end it with the results it names for them.
template <typename Result>
class ResultScreen : public Screen {
 public:
  Result Run() {
    switch (RunScreen(m_engine, *this)) {
      case ScreenExit::Title:
        return m_onTitle;
      case ScreenExit::Closing:
        return m_onClosing;
      case ScreenExit::Left:
        break;
    }
    return m_result;
  }

 protected:
  // `result` stands until a step leaves with another.
  ResultScreen(ScriptEngine& engine, Result result, Result on_title, Result on_closing)
      : m_engine(engine), m_result(result), m_onTitle(on_title), m_onClosing(on_closing) {}

  Step Leave(Result result) {
    m_result = result;
    return Step::Leave;
  }
  const Result& Current() const { return m_result; }

  ScriptEngine& m_engine;

 private:
  Result m_result;
  const Result m_onTitle, m_onClosing;
};

// A screen of items the player points at: the item under the mouse is hovered, and shown
// (Highlight) when it changes; a decide acts on it, cancel leaves with the screen's cancel
// result, the wheel and the side keys turn pages. Only input changes it.
template <typename Result>
class PointerScreen : public ResultScreen<Result> {
 public:
  static constexpr int kNoItem = -1;

 protected:
  PointerScreen(ScriptEngine& engine, Result result, Result on_title, Result on_closing,
                Result on_cancel)
      : ResultScreen<Result>(engine, result, on_title, on_closing), m_onCancel(on_cancel) {}

  virtual int ItemAt(int x, int y) = 0;
  // The areas the items are found in, for the pad's targets.
  virtual void Areas(std::vector<ItemArea>& areas) = 0;
  virtual void Highlight(int item) = 0;
  // A decide on the hovered item (kNoItem: none); a result ends the screen.
  virtual std::optional<Result> Decide(int item) = 0;
  // The page keys: +1 next, -1 previous.
  virtual void TurnPage(int /*by*/) {}
  // Work of every frame (a voice that ended).
  virtual void EachFrame() {}
  // The hover is looked for and shown again on the next frame.
  void Refresh() {
    this->Rehover();
    m_shown = kForgotten;
  }

  int m_hovered = kNoItem;

 private:
  static constexpr int kForgotten = INT32_MIN;

  bool Still() override { return true; }
  void PadTargets(std::vector<PadTarget>& targets) override;
  Step Frame(const ScreenInput& input) override;

  const Result m_onCancel;
  int m_shown = kForgotten;
};

// A picture button: its picture in its slot at its place; `item` is what the screen's
// hover and decide see of it, `voice` the index of its guide voice (-1: none).
struct Button {
  int slot = 0;
  std::string_view picture;
  int x = 0, y = 0;
  int item = 0;
  int voice = -1;
};

// Whether a button standing selected (frame 2: the page shown, the room one is in) is
// under the point as the others are.
enum class SelectedHit : uint8_t { No, Yes };

// A screen's buttons as one list. A button is under a point where it shows and is opaque
// (the last of the list there wins); the lit one shows frame 1, the others frame 0, a
// selected one stays; hovering another plays its guide voice when the list has a kind of
// guide voice. Their areas give the pad's targets.
class ButtonList {
 public:
  static constexpr int kNone = -1;
  static constexpr int kSelectedFrame = 2;

  explicit ButtonList(ScriptEngine& engine, std::optional<GuideSound> guide = std::nullopt,
                      SelectedHit selected = SelectedHit::No)
      : m_engine(&engine), m_guide(guide), m_selected(selected) {}

  void Add(const Button& button) { m_buttons.push_back(button); }
  void Clear() { m_buttons.clear(); }
  const std::vector<Button>& List() const { return m_buttons; }
  // Puts a button up at its place, animation stopped, at the frame; null when its picture
  // did not load.
  Sprite* Put(const Button& button, int frame = 0);
  // Puts every button up, the one of item `selected` at frame 2.
  void PutAll(int selected = kNone);

  int At(int x, int y) const;
  // The hovered item changed (kNone: none): its guide voice; false when it is the same.
  bool Hover(int item);
  // Hover, and the frames.
  void Light(int item);
  // The next Hover or Light is taken as a change (the pictures were put up again).
  void Forget() { m_hovered = kForgotten; }
  void Areas(std::vector<ItemArea>& areas) const;

 private:
  static constexpr int kForgotten = INT32_MIN;
  Sprite* Shown(const Button& button) const;

  ScriptEngine* m_engine;
  std::optional<GuideSound> m_guide;
  SelectedHit m_selected;
  std::vector<Button> m_buttons;
  int m_hovered = kForgotten;
};

template <typename Result>
void PointerScreen<Result>::PadTargets(std::vector<PadTarget>& targets) {
  std::vector<ItemArea> areas;
  Areas(areas);
  AreaTargets(targets, areas, [this](int x, int y) { return ItemAt(x, y); });
}

template <typename Result>
Step PointerScreen<Result>::Frame(const ScreenInput& input) {
  EachFrame();
  if (this->MouseMoved(input)) m_hovered = ItemAt(input.X(), input.Y());
  if (m_hovered != m_shown) {
    Highlight(m_hovered);
    m_shown = m_hovered;
  }
  InputState& keys = input.keys;
  const uint32_t pressed = keys.pressed;
  if (pressed == 0) return Step::Stay;
  keys.Consume();
  std::optional<Result> result;
  if (pressed & input::kCancel)
    result = m_onCancel;
  else if (pressed & input::kDecide)
    result = Decide(m_hovered);
  else if (pressed & (input::kWheelDown | input::kRight))
    TurnPage(1);
  else if (pressed & (input::kWheelUp | input::kLeft))
    TurnPage(-1);
  return result ? this->Leave(*result) : Step::Stay;
}

}  // namespace vizido
