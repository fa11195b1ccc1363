// screen_kit.cpp -- the stage's slots for the screens, the hidden stage, buttons as a list
// and the pad's targets of a screen's items
#include "scene/screen_kit.h"

#include <algorithm>

#include "platform/platform.h"
#include "render/sprite.h"
#include "scene/sound.h"
#include "script/script_engine.h"

namespace vizido {

// The host's sprite at that slot.
Sprite* Slot(ScriptEngine& e, int slot) { return e.Host().SpriteAt(slot); }

// Both ends are included; missing slots are passed over.
void UnloadSlots(ScriptEngine& e, int first, int last) {
  for (int s = first; s <= last; ++s)
    if (Sprite* sprite = Slot(e, s)) sprite->Unload();
}

// Records each slot's visibility before hiding it. A missing slot is recorded as not shown.
void HiddenStage::Hide(int first, int last) {
  for (int s = first; s <= last; ++s) {
    Sprite* sprite = Slot(m_engine, s);
    m_slots.emplace_back(s, sprite && sprite->IsVisible());
    if (sprite) sprite->SetVisible(false);
  }
}

void HiddenStage::Restore() {
  for (const auto& [s, shown] : m_slots)
    if (Sprite* sprite = Slot(m_engine, s)) sprite->SetVisible(shown);
  // The list is cleared, so the destructor's own Restore after an explicit one changes nothing.
  m_slots.clear();
}

void AreaTargets(std::vector<PadTarget>& targets, const std::vector<ItemArea>& areas,
                 const std::function<int(int, int)>& at) {
  // The grid the cursor's places were always found on: every fourth pixel from (2, 2).
  constexpr int kStep = 4, kFirst = kStep / 2;
  // The smallest grid point not below `from`: 7 gives 2 + (5 + 3) / 4 * 4 = 10, and 6 stays 6.
  auto first_on_grid = [](int from) {
    return from <= kFirst ? kFirst : kFirst + (from - kFirst + kStep - 1) / kStep * kStep;
  };
  struct Box {
    int item, left, top, right, bottom, firstX, firstY;
  };
  std::vector<Box> boxes;
  for (const ItemArea& area : areas) {
    // Areas are clipped to the stage's right and bottom edges.
    const int right = std::min(area.box.x + area.box.width, platform::kStageWidth);
    const int bottom = std::min(area.box.y + area.box.height, platform::kStageHeight);
    for (int y = first_on_grid(area.box.y); y < bottom; y += kStep)
      for (int x = first_on_grid(area.box.x); x < right; x += kStep) {
        // Only grid points where `at` reports this area's item count, so parts covered by another
        // item drop out.
        if (at(x, y) != area.item) continue;
        // Areas of the same item merge into one box.
        auto box = std::find_if(boxes.begin(), boxes.end(),
                                [&](const Box& b) { return b.item == area.item; });
        if (box == boxes.end()) {
          boxes.push_back({area.item, x, y, x, y, x, y});
          continue;
        }
        box->left = std::min(box->left, x), box->right = std::max(box->right, x);
        box->top = std::min(box->top, y), box->bottom = std::max(box->bottom, y);
        // The box keeps the topmost point, and the leftmost of that row, as its first point for
        // the ordering.
        if (std::pair{y, x} < std::pair{box->firstY, box->firstX}) box->firstX = x, box->firstY = y;
      }
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    return std::pair{a.firstY, a.firstX} < std::pair{b.firstY, b.firstX};
  });
  // Width and height include both end points: x from 2 to 10 gives width 9.
  for (const Box& b : boxes)
    targets.push_back({b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1});
}

Sprite* ButtonList::Put(const Button& button, int frame) {
  Sprite* sprite = Slot(*m_engine, button.slot);
  // A missing slot or a picture that fails to load leaves the rest untouched and gives null.
  if (!sprite || !sprite->LoadPicture(button.picture)) return nullptr;
  sprite->SetPosition(button.x, button.y);
  sprite->StopAnimation();
  sprite->SetFrame(frame);
  return sprite;
}

void ButtonList::PutAll(int selected) {
  for (const Button& button : m_buttons) Put(button, button.item == selected ? kSelectedFrame : 0);
}

Sprite* ButtonList::Shown(const Button& button) const {
  Sprite* sprite = Slot(*m_engine, button.slot);
  return sprite && sprite->IsLoaded() && sprite->IsVisible() ? sprite : nullptr;
}

// Every button is tested and the last hit wins. A button at the selected frame is skipped unless
// the list was built with SelectedHit::Yes.
int ButtonList::At(int x, int y) const {
  int found = kNone;
  for (const Button& button : m_buttons)
    if (Sprite* sprite = Shown(button);
        sprite && sprite->HitTest(x, y) &&
        (m_selected == SelectedHit::Yes || sprite->GetFrame() != kSelectedFrame))
      found = button.item;
  return found;
}

bool ButtonList::Hover(int item) {
  // Hovering the same item again does nothing and returns false.
  if (item == m_hovered) return false;
  m_hovered = item;
  if (!m_guide || item == kNone) return true;
  // Only the first button of the item that has a voice plays it.
  for (const Button& button : m_buttons)
    if (button.item == item && button.voice >= 0) {
      PlayGuideSound(*m_engine, *m_guide, button.voice);
      break;
    }
  return true;
}

void ButtonList::Light(int item) {
  // When the hover has not changed, the frames are left alone. A button at the selected frame
  // keeps it.
  if (!Hover(item)) return;
  for (const Button& button : m_buttons)
    if (Sprite* sprite = Slot(*m_engine, button.slot);
        sprite && sprite->IsLoaded() && sprite->GetFrame() != kSelectedFrame)
      sprite->SetFrame(button.item == item ? 1 : 0);
}

// Only loaded, visible buttons give areas, each the box of its sprite.
void ButtonList::Areas(std::vector<ItemArea>& areas) const {
  for (const Button& button : m_buttons)
    if (Sprite* sprite = Shown(button))
      areas.push_back(
          {button.item, {sprite->GetX(), sprite->GetY(), sprite->GetWidth(), sprite->GetHeight()}});
}

}  // namespace vizido
