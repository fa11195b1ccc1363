// form.cpp -- the control bookkeeping every form shares
#include "forms/form.h"

#include <algorithm>

#include "base/sjis.h"

namespace vizido::forms {

// Search is linear and the first control with the name wins, so a later control with a duplicate
// name can never be found. The pointer refers into m_controls and no longer holds after Add,
// because push_back may reallocate.
const Control* Form::Find(std::string_view name) const {
  for (const Control& control : m_controls)
    if (control.name == name) return &control;
  return nullptr;
}

// Reuses the const lookup and drops const from its result; this works because the form itself is
// non-const here.
Control* Form::FindMutable(std::string_view name) {
  return const_cast<Control*>(static_cast<const Form*>(this)->Find(name));
}

// Walks up the parent names and stops at the first hidden control. A parent name that matches no
// control ends the walk with at null, which counts as shown. A cycle exhausts the bound of
// size()+1 steps with at still set, so it reports hidden.
bool Form::Shown(const Control& control) const {
  const Control* at = &control;
  // Holders are added before what they hold, so the walk ends; the bound guards a loop.
  for (size_t depth = 0; at && depth <= m_controls.size(); ++depth) {
    if (!at->visible) return false;
    if (at->parent.empty()) return true;
    at = Find(at->parent);
  }
  return at == nullptr;
}

// A second walk over the same chain checks enabled. A cycle cannot reach this loop's bound,
// because Shown has already returned false for it.
bool Form::Usable(const Control& control) const {
  if (!Shown(control)) return false;
  const Control* at = &control;
  for (size_t depth = 0; at && depth <= m_controls.size(); ++depth) {
    if (!at->enabled) return false;
    if (at->parent.empty()) return true;
    at = Find(at->parent);
  }
  return true;
}

// The first caption registered for a group wins, since SetRadioGroupCaption appends and never
// replaces.
std::string_view Form::RadioGroupCaption(std::string_view group) const {
  for (const auto& [name, caption] : m_radioGroupCaptions)
    if (name == group) return caption;
  return {};
}

void Form::SetRadioGroupCaption(std::string group, std::string caption_sjis) {
  m_radioGroupCaptions.emplace_back(std::move(group), std::move(caption_sjis));
}

// The close request is reset before OnShow, so a handler that calls RequestClose during OnShow
// keeps its request.
void Form::Open() {
  m_open = true;
  m_closeRequested = false;
  OnShow();
}

void Form::Closed() {
  m_open = false;
  m_closeRequested = false;
}

// The returned reference is into m_controls and is invalidated by the next Add.
Control& Form::Add(Control control) {
  m_controls.push_back(std::move(control));
  return m_controls.back();
}

// An unknown name gives 0, which cannot be told apart from a stored 0.
int Form::ValueOf(std::string_view name) const {
  const Control* control = Find(name);
  return control ? control->value : 0;
}

// Only radios of this group are counted, in vector order. With radios A, B, C in group g and B
// set, the result is 1.
int Form::RadioIndex(std::string_view group) const {
  int index = 0;
  for (const Control& control : m_controls) {
    if (control.kind != ControlKind::Radio || control.group != group) continue;
    if (control.value != 0) return index;
    ++index;
  }
  return -1;
}

// An index of -1 or one past the group's size clears every radio in the group.
void Form::SelectRadio(std::string_view group, int index) {
  int at = 0;
  for (Control& control : m_controls) {
    if (control.kind != ControlKind::Radio || control.group != group) continue;
    control.value = at++ == index ? 1 : 0;
  }
}

void Form::SetValue(std::string_view name, int value) {
  Control* control = FindMutable(name);
  if (!control) return;
  switch (control->kind) {
    case ControlKind::Slider:
      // max keeps std::clamp's requirement that the low bound not exceed the high one: with
      // minimum 10 and maximum 5, any value becomes 10.
      control->value =
          std::clamp(value, control->minimum, std::max(control->minimum, control->maximum));
      break;
    case ControlKind::Check:
      control->value = value != 0 ? 1 : 0;
      break;
    case ControlKind::Combo:
      control->value =
          value >= 0 && static_cast<size_t>(value) < control->items.size() ? value : -1;
      break;
    case ControlKind::Radio: {
      if (value == 0) {
        control->value = 0;
        break;
      }
      // A nonzero value clears the whole group first, so at most one radio of the group holds 1.
      for (Control& other : m_controls)
        if (other.kind == ControlKind::Radio && other.group == control->group) other.value = 0;
      control->value = 1;
      break;
    }
    default:
      control->value = value;
      break;
  }
}

void Form::SetEnabled(std::string_view name, bool enabled) {
  if (Control* control = FindMutable(name)) control->enabled = enabled;
}

void Form::SetVisible(std::string_view name, bool visible) {
  if (Control* control = FindMutable(name)) control->visible = visible;
}

void Form::SetCaption(std::string_view name, std::string_view caption_sjis) {
  if (Control* control = FindMutable(name)) control->caption = caption_sjis;
}

// Only sliders, checks, combos, pages and radios accept a value. Edits go through SetText and
// buttons through Press. Changed receives the same control after SetValue has clamped its value.
bool Form::Set(std::string_view name, int value) {
  Control* control = FindMutable(name);
  if (!control || !Usable(*control)) return false;
  switch (control->kind) {
    case ControlKind::Slider:
    case ControlKind::Check:
    case ControlKind::Combo:
    case ControlKind::Page:
      break;
    case ControlKind::Radio:
      if (value == 0) return false;  // a radio is chosen, never unchosen
      break;
    default:
      return false;
  }
  SetValue(name, value);
  Changed(*control);
  return true;
}

// Typed sees the full text before Kept cuts or filters it. Changed runs after the kept text is
// stored.
bool Form::SetText(std::string_view name, std::string_view text_sjis) {
  Control* control = FindMutable(name);
  if (!control || !Usable(*control) || control->kind != ControlKind::Edit || control->readOnly)
    return false;
  Typed(*control, text_sjis);
  control->text = Kept(*control, text_sjis);
  Changed(*control);
  return true;
}

std::string Form::Kept(const Control& edit, std::string_view text_sjis) const {
  // A maxBytes of zero or less means no limit.
  return std::string(edit.maxBytes > 0 ? CutToBytes(text_sjis, static_cast<size_t>(edit.maxBytes))
                                       : text_sjis);
}

bool Form::Press(std::string_view name) {
  Control* control = FindMutable(name);
  if (!control || !Usable(*control) || control->kind != ControlKind::Button) return false;
  Pressed(*control);
  return true;
}

// n tabs give n+1 cells, and an empty row gives one empty cell. For example, "a\t\tb" gives "a",
// "", "b".
std::vector<std::string> GridCells(std::string_view row) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t tab = row.find('\t'); tab != std::string_view::npos; tab = row.find('\t', start)) {
    cells.emplace_back(row.substr(start, tab - start));
    start = tab + 1;
  }
  cells.emplace_back(row.substr(start));
  return cells;
}

// A lead byte in the last position counts as one byte. For example, "A" followed by a two-byte
// character with max 2 gives "A", since 1+2 exceeds 2.
std::string_view CutToBytes(std::string_view text_sjis, size_t max_bytes) {
  size_t at = 0;
  while (at < text_sjis.size()) {
    size_t length =
        IsLeadByte(static_cast<uint8_t>(text_sjis[at])) && at + 1 < text_sjis.size() ? 2 : 1;
    if (at + length > max_bytes) break;
    at += length;
  }
  return text_sjis.substr(0, at);
}

}  // namespace vizido::forms
