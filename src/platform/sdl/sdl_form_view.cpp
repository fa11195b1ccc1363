// sdl_form_view.cpp -- one renderer for every form: each control drawn by its kind
#include "platform/sdl/sdl_form_view.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/sjis.h"

namespace vizido::platform {

using forms::Control;
using forms::ControlKind;

namespace {

// The smallest share of the chosen text size a form is drawn at to fit the stage.
constexpr float kLeastFit = 0.6f;

// A label that warns (a refused entry): dark red, readable on the light style.
const ImVec4 kAlertColour{0.75f, 0.05f, 0.05f, 1.0f};

// An ImGui label: the caption shown, the control's name keeping its identity.
std::string Label(const std::string& caption_utf8, const std::string& name) {
  return caption_utf8 + "##" + name;
}

// The system's dialogs mark the access key with '&'; ImGui shows the letter plainly.
std::string WithoutAccessMark(std::string text) {
  for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at)) {
    text.erase(at, 1);
    if (at < text.size() && text[at] == '&') ++at;  // "&&" is a literal '&'
  }
  return text;
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The input method shows its candidates at the edit being typed in.
void PlaceCandidateWindow() {
  if (!ImGui::IsItemActive()) return;
  ImVec2 low = ImGui::GetItemRectMin(), high = ImGui::GetItemRectMax();
  SDL_Rect rect{static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x),
                static_cast<int>(high.y - low.y)};
  SDL_SetTextInputRect(&rect);
}

// What the player types is what the form keeps of it, at once: the edit never shows
// characters the form would drop (the name dialog's half-width ones) or more than its
// limit, and the caret stays after the characters it followed.
// The form is given what was typed, not what the edit shows: it says what it refused.
struct EditOf {
  const forms::Form* form;
  const Control* edit;
  std::optional<std::string> typed{};
};

int ShowWhatTheFormKeeps(ImGuiInputTextCallbackData* data) {
  EditOf& of = *static_cast<EditOf*>(data->UserData);
  const std::string_view typed(data->Buf, static_cast<size_t>(data->BufTextLen));
  of.typed = std::string(typed);
  const std::string kept = SjisToUtf8(of.form->Kept(*of.edit, Utf8ToSjis(typed)));
  if (kept == typed) return 0;
  const size_t caret = std::min(static_cast<size_t>(std::max(data->CursorPos, 0)), typed.size());
  const size_t kept_before =
      SjisToUtf8(of.form->Kept(*of.edit, Utf8ToSjis(typed.substr(0, caret)))).size();
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, kept.data(), kept.data() + kept.size());
  data->CursorPos = static_cast<int>(std::min(kept_before, kept.size()));
  data->SelectionStart = data->SelectionEnd = data->CursorPos;
  return 0;
}

}  // namespace

FormDrawer::~FormDrawer() {
  for (auto& [name, shown] : m_pictures)
    if (shown.texture) SDL_DestroyTexture(shown.texture);
}

std::string FormDrawer::Text(const std::string& sjis) {
  std::string utf8 = WithoutAccessMark(SjisToUtf8(sjis));
  m_ui.NeedGlyphs(utf8);
  return utf8;
}

// The form's handlers run once the frame is presented: one may present a frame of
// its own (a volume bar shows its effect at once), which cannot start inside this one.
void FormDrawer::Later(std::function<void(forms::Form&)> work) {
  forms::Form& form = m_form;
  m_ui.Defer([&form, work = std::move(work)] { work(form); });
}

void FormDrawer::SetLater(const std::string& name, int value) {
  Later([name, value](forms::Form& form) { form.Set(name, value); });
}

void FormDrawer::Draw(const UiArea& stage, Placement placement, Input input) {
  // An auto-sized window learns its size in its first frames: it is centred until then.
  ImGuiCond place_when =
      placement == Placement::Centred || m_frames < 3 ? ImGuiCond_Always : ImGuiCond_Appearing;
  ImGui::SetNextWindowPos({stage.x + stage.width / 2, stage.y + stage.height / 2}, place_when,
                          {0.5f, 0.5f});
  ImGui::SetNextWindowSizeConstraints({stage.width * 0.3f, 0}, {stage.width, stage.height});
  // The farthest right a row may reach: the form as wide as the stage, less its padding.
  m_right =
      stage.width - ImGui::GetStyle().WindowPadding.x - ImGui::GetStyle().WindowBorderSize * 2;
  m_stageHeight = stage.height;
  if (m_frames == 0) ImGui::SetNextWindowFocus();
  ++m_frames;
  // The caption is the title; the form's name after ### keeps the window's identity.
  std::string title = Text(m_form.Caption()) + "###" + m_form.Name();
  bool open = true;
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  if (placement == Placement::Centred) flags |= ImGuiWindowFlags_NoMove;
  if (input == Input::Blocked) flags |= ImGuiWindowFlags_NoInputs;
  // A bar only when even the smallest text leaves the form taller than the stage.
  if (m_fit > kLeastFit) flags |= ImGuiWindowFlags_NoScrollbar;
  // A form that would pass the stage's bottom (a large text size in a small window) is
  // drawn with smaller text until all of it shows, without scrolling; a new stage size
  // starts again from the chosen size.
  if (m_fitForWidth != stage.width || m_fitForHeight != stage.height) {
    m_fitForWidth = stage.width;
    m_fitForHeight = stage.height;
    m_fit = 1;
  }
  if (ImGui::Begin(title.c_str(), &open, flags)) {
    ImGui::SetWindowFontScale(m_fit);
    // Greyed inside a window that stays opaque, so the stage does not show through it.
    ImGui::BeginDisabled(input == Input::Blocked);
    DrawChildren({});
    ImGui::EndDisabled();
    // Rows wrap to the stage's width, so only the height can overflow. Frames and spacing
    // keep their size, so the text shrinks a little more than the overflow's share.
    constexpr float kMargin = 0.97f;
    const float shown = ImGui::GetWindowHeight(), over = ImGui::GetScrollMaxY();
    if (m_frames > 2 && over >= 1)  // not a fraction of a pixel that rounding leaves
      m_fit = std::max(kLeastFit, m_fit * kMargin * shown / (shown + over));
  }
  ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  m_rect = {at.x, at.y, size.x, size.y};
  ImGui::End();
  if (!open) Later([](forms::Form& form) { form.Cancel(); });
}

// Sliders, edits and lists stand right of their caption, radio groups right of the
// group's title; the captions of one holder share a column as wide as the widest.
bool FormDrawer::CaptionedField(const Control& control) {
  return (control.kind == ControlKind::Slider || control.kind == ControlKind::Edit ||
          control.kind == ControlKind::Combo) &&
         !control.caption.empty();
}

// A label that shows a slider's value is drawn inside the slider.
bool FormDrawer::DrawnInside(const Control& label) const {
  if (label.kind != ControlKind::Label || label.shows.empty()) return false;
  const Control* slider = m_form.Find(label.shows);
  return slider && slider->kind == ControlKind::Slider && slider->visible;
}

const Control* FormDrawer::ValueLabel(const Control& slider) const {
  for (const Control& control : m_form.Controls())
    if (control.kind == ControlKind::Label && control.shows == slider.name) return &control;
  return nullptr;
}

std::string_view FormDrawer::RowCaption(const Control& control) const {
  if (CaptionedField(control)) return control.caption;
  if (control.kind == ControlKind::Radio) return m_form.RadioGroupCaption(control.group);
  return {};
}

// How a holder's captioned rows stand in `room`: captions in a column beside the fields
// when both fit, else each caption above its field.
FormDrawer::RowLayout FormDrawer::LayoutRows(const std::string& parent, float room) {
  float widest = 0, widest_radio = 0;
  for (const Control& control : m_form.Controls()) {
    if (control.parent != parent || !control.visible) continue;
    std::string_view caption = RowCaption(control);
    if (!caption.empty())
      widest = std::max(widest, ImGui::CalcTextSize(Text(std::string(caption)).c_str()).x);
    if (control.kind == ControlKind::Radio) widest_radio = std::max(widest_radio, WidthOf(control));
  }
  const float em = ImGui::GetFontSize();
  RowLayout layout;
  layout.column = widest > 0 ? widest + ImGui::GetStyle().ItemSpacing.x * 2 : 0;
  // Beside the captions there must be room for the least field and the widest choice.
  layout.stacked = layout.column + std::max(kLeastFieldEms * em, widest_radio) > room;
  if (layout.stacked) layout.indent = em;
  const float beside = room - (layout.stacked ? layout.indent : layout.column);
  layout.field = std::clamp(beside, kLeastFieldEms * em, kFieldEms * em);
  return layout;
}

// What a control needs across, to see whether it still fits on the row.
float FormDrawer::WidthOf(const Control& control) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float text = ImGui::CalcTextSize(Text(control.caption).c_str()).x;
  switch (control.kind) {
    case ControlKind::Check:
    case ControlKind::Radio:
      return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + text;
    case ControlKind::Button:
      return ButtonWidth(control);
    case ControlKind::Edit:
      return m_rowColumn + m_fieldWidth;
    default:
      return 0;
  }
}

// The buttons from `first` on that stand in one row with it.
float FormDrawer::ButtonRunWidth(const Control& first) {
  float width = 0;
  bool started = false;
  for (const Control& control : m_form.Controls()) {
    if (&control == &first) started = true;
    if (!started || control.parent != first.parent || !control.visible) continue;
    if (control.kind != ControlKind::Button) break;
    if (width > 0) width += ImGui::GetStyle().ItemSpacing.x;
    width += ButtonWidth(control);
  }
  return width;
}

float FormDrawer::ButtonWidth(const Control& control) {
  const float text = ImGui::CalcTextSize(Text(control.caption).c_str()).x;
  return std::max(text + ImGui::GetStyle().FramePadding.x * 2,
                  ImGui::GetFontSize() * kLeastButtonEms);
}

// Buttons that follow one another, a button after its edit, the radios of one group and
// short switches stand in a row.
bool FormDrawer::SharesLine(const Control& previous, const Control& control) const {
  using K = ControlKind;
  if (control.kind == K::Button) return previous.kind == K::Button || previous.kind == K::Edit;
  if (control.kind == K::Radio) return previous.kind == K::Radio && previous.group == control.group;
  // Short-captioned read-only fields (the debug form's scene names) pair up.
  if (control.kind == K::Edit && previous.kind == K::Edit && control.readOnly &&
      previous.readOnly && !control.caption.empty() && !previous.caption.empty())
    return ImGui::CalcTextSize(SjisToUtf8(previous.caption).c_str()).x <=
               ImGui::GetFontSize() * kShortCaptionEms &&
           ImGui::CalcTextSize(SjisToUtf8(control.caption).c_str()).x <=
               ImGui::GetFontSize() * kShortCaptionEms;
  if (control.kind == K::Check && previous.kind == K::Check) {
    const float most = ImGui::GetFontSize() * kShortCaptionEms;
    return ImGui::CalcTextSize(SjisToUtf8(previous.caption).c_str()).x <= most &&
           ImGui::CalcTextSize(SjisToUtf8(control.caption).c_str()).x <= most;
  }
  return false;
}

void FormDrawer::DrawChildren(const std::string& parent) {
  DrawPages(parent);
  // Rows begin here and end where the form would outgrow the stage.
  const float left = ImGui::GetCursorPosX();
  const float room = std::max(m_right - left, ImGui::GetFontSize() * kLeastFieldEms);
  const RowLayout layout = LayoutRows(parent, room);
  const float field_width = m_fieldWidth, row_column = m_rowColumn;
  m_fieldWidth = layout.field;
  m_rowColumn = layout.stacked ? 0 : layout.column;
  const Control* previous = nullptr;
  bool captioned_row = false;  // the row began with a caption: what wraps goes under its field
  for (const Control& control : m_form.Controls()) {
    if (control.parent != parent || control.kind == ControlKind::Page || !control.visible ||
        DrawnInside(control))
      continue;
    ImGui::BeginDisabled(!m_form.Usable(control));
    if (previous && SharesLine(*previous, control)) {
      ImGui::SameLine();
      // A row that would pass the edge goes on below, under its first field. Buttons
      // after an edit go below together: a button alone on a line reads as another row.
      const float needed =
          previous->kind == ControlKind::Edit && control.kind == ControlKind::Button
              ? ButtonRunWidth(control)
              : WidthOf(control);
      if (ImGui::GetCursorPosX() + needed > left + room) {
        ImGui::NewLine();
        const bool own_caption = CaptionedField(control) && !RowCaption(control).empty();
        const bool under_column = captioned_row && !layout.stacked && !own_caption;
        ImGui::SetCursorPosX(left + (under_column ? layout.column : layout.indent));
      }
      // A field that joins a row brings its caption, in a column as wide as the first's.
      if (std::string_view caption = RowCaption(control);
          CaptionedField(control) && !caption.empty() && !layout.stacked) {
        const float at = ImGui::GetCursorPosX();
        ImGui::TextUnformatted(Text(std::string(caption)).c_str());
        ImGui::SameLine();
        ImGui::SetCursorPosX(at + layout.column);
      }
    } else if (std::string_view caption = RowCaption(control); !caption.empty()) {
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(Text(std::string(caption)).c_str());
      if (!layout.stacked) ImGui::SameLine();
      ImGui::SetCursorPosX(left + (layout.stacked ? layout.indent : layout.column));
      captioned_row = true;
    } else {
      captioned_row = false;
    }
    DrawControl(control);
    ImGui::EndDisabled();
    previous = &control;
  }
  m_fieldWidth = field_width;
  m_rowColumn = row_column;
}

void FormDrawer::DrawPages(const std::string& parent) {
  std::vector<const Control*> pages;
  for (const Control& control : m_form.Controls())
    if (control.kind == ControlKind::Page && control.parent == parent && control.visible)
      pages.push_back(&control);
  if (pages.empty()) return;
  if (pages.size() > kMostTabs) {
    DrawPageList(parent, pages);
    return;
  }
  std::string bar = "pages##" + parent;
  if (!ImGui::BeginTabBar(bar.c_str())) return;
  // The page the form chose is selected when the bar first shows; then the player chooses.
  bool first = !m_pagesShown[parent];
  m_pagesShown[parent] = true;
  for (const Control* page : pages) {
    ImGuiTabItemFlags flags = first && page->value != 0 ? ImGuiTabItemFlags_SetSelected : 0;
    ImGui::BeginDisabled(!page->enabled);
    bool selected =
        ImGui::BeginTabItem(Label(Text(page->caption), page->name).c_str(), nullptr, flags);
    ImGui::EndDisabled();
    if (!selected) continue;
    if (page->value == 0 && !first) SetLater(page->name, 1);
    DrawChildren(page->name);
    ImGui::EndTabItem();
  }
  ImGui::EndTabBar();
}

// Every page once, unseen and out of reach, at the form's first frame and whenever the
// text size changed: the page area takes the size of the largest page.
void FormDrawer::MeasurePages(const std::vector<const forms::Control*>& pages, float page_x) {
  const ImVec2 start = ImGui::GetCursorPos();
  const ImVec2 page_at{page_x, start.y};
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.0f);
  ImGui::BeginDisabled();
  m_measuring = true;
  for (const forms::Control* page : pages) {
    ImGui::SetCursorPos(page_at);
    ImGui::BeginGroup();
    DrawChildren(page->name);
    ImGui::EndGroup();
    const ImVec2 size = ImGui::GetItemRectSize();
    m_pageSize = {std::max(m_pageSize.x, size.x), std::max(m_pageSize.y, size.y)};
  }
  m_measuring = false;
  ImGui::EndDisabled();
  ImGui::PopStyleVar();
  ImGui::SetCursorPos(start);
  m_measuredAt = ImGui::GetFontSize();
}

// Many pages stand as a list beside the shown one: tabs would shrink past reading.
// The page area is as large as the largest page, so nothing in it is cut or scrolls
// and the form keeps its size from page to page.
void FormDrawer::DrawPageList(const std::string& parent,
                              const std::vector<const forms::Control*>& pages) {
  const forms::Control* shown = nullptr;
  for (const forms::Control* page : pages)
    if (page->value != 0 && page->enabled) shown = page;
  if (!shown) shown = pages.front();
  const ImGuiStyle& style = ImGui::GetStyle();
  float widest = 0;
  for (const forms::Control* page : pages)
    widest = std::max(widest, ImGui::CalcTextSize(Text(page->caption).c_str()).x);
  const float list_width = widest + (style.WindowPadding.x + style.FramePadding.x) * 2;
  if (m_measuredAt != ImGui::GetFontSize())
    MeasurePages(pages, ImGui::GetCursorPosX() + list_width + style.ItemSpacing.x);
  const float list_height =
      std::max(ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(pages.size()) +
                   style.WindowPadding.y * 2,
               m_pageSize.y);
  ImGui::BeginChild(("list##" + parent).c_str(), {list_width, list_height}, true,
                    ImGuiWindowFlags_NoScrollbar);
  for (const forms::Control* page : pages) {
    ImGui::BeginDisabled(!page->enabled);
    if (ImGui::Selectable(Label(Text(page->caption), page->name).c_str(), page == shown) &&
        page != shown)
      SetLater(page->name, 1);
    ImGui::EndDisabled();
  }
  ImGui::EndChild();
  ImGui::SameLine();
  const ImVec2 start = ImGui::GetCursorPos();
  ImGui::BeginGroup();
  DrawChildren(shown->name);
  ImGui::SetCursorPos(start);
  ImGui::Dummy({m_pageSize.x, m_pageSize.y});
  ImGui::EndGroup();
  const ImVec2 size = ImGui::GetItemRectSize();
  m_pageSize = {std::max(m_pageSize.x, size.x), std::max(m_pageSize.y, size.y)};
}

void FormDrawer::DrawControl(const Control& control) {
  const std::string& name = control.name;
  switch (control.kind) {
    case ControlKind::Button:
      if (ImGui::Button(Label(Text(control.caption), name).c_str(), {ButtonWidth(control), 0}))
        Later([name](forms::Form& form) { form.Press(name); });
      break;
    case ControlKind::Check: {
      bool checked = control.value != 0;
      if (ImGui::Checkbox(Label(Text(control.caption), name).c_str(), &checked))
        SetLater(name, checked ? 1 : 0);
      break;
    }
    case ControlKind::Radio:
      if (ImGui::RadioButton(Label(Text(control.caption), name).c_str(), control.value != 0))
        SetLater(name, 1);
      break;
    case ControlKind::Slider: {
      int value = control.value;
      // The value once, inside the slider: as its label shows it, else the number.
      std::string format = "%d";
      if (const Control* label = ValueLabel(control)) {
        format.clear();
        for (char c : Text(label->caption))
          format += c == '%' ? std::string("%%") : std::string(1, c);
      }
      // The value stands beside the bar, where the knob cannot cover it; the column
      // is as wide as the widest value the bar can show, and at least three digits, so
      // that the bars of a page end in one line.
      auto shown = [&format](int v) {
        char text[64];
        std::snprintf(text, sizeof text, format.c_str(), v);
        return std::string(text);
      };
      const float value_width = std::max({ImGui::CalcTextSize(shown(control.minimum).c_str()).x,
                                          ImGui::CalcTextSize(shown(control.maximum).c_str()).x,
                                          ImGui::CalcTextSize("000").x});
      const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
      ImGui::SetNextItemWidth(std::max(m_fieldWidth - value_width - spacing, ImGui::GetFontSize()));
      if (ImGui::SliderInt(Label("", name).c_str(), &value, control.minimum,
                           std::max(control.minimum, control.maximum), ""))
        SetLater(name, value);
      ImGui::SameLine(0, spacing);
      const std::string now = shown(control.value);
      ImGui::AlignTextToFramePadding();
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + value_width -
                           ImGui::CalcTextSize(now.c_str()).x);
      ImGui::TextUnformatted(now.c_str());
      break;
    }
    case ControlKind::Edit:
      DrawEdit(control);
      break;
    case ControlKind::Combo: {
      bool chosen = control.value >= 0 && static_cast<size_t>(control.value) < control.items.size();
      std::string preview = chosen ? Text(control.items[static_cast<size_t>(control.value)]) : "";
      ImGui::SetNextItemWidth(m_fieldWidth);
      if (ImGui::BeginCombo(Label("", name).c_str(), preview.c_str())) {
        for (size_t i = 0; i < control.items.size(); ++i) {
          ImGui::PushID(static_cast<int>(i));
          bool is_current = static_cast<int>(i) == control.value;
          if (ImGui::Selectable(Text(control.items[i]).c_str(), is_current))
            SetLater(name, static_cast<int>(i));
          if (is_current) ImGui::SetItemDefaultFocus();
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
      break;
    }
    case ControlKind::Label:
      if (control.alert) ImGui::PushStyleColor(ImGuiCol_Text, kAlertColour);
      ImGui::TextUnformatted(Text(control.caption).c_str());
      if (control.alert) ImGui::PopStyleColor();
      break;
    case ControlKind::Memo:
      DrawMemo(control);
      break;
    case ControlKind::Grid:
      DrawGrid(control);
      break;
    case ControlKind::Group:
      if (!control.caption.empty()) ImGui::TextUnformatted(Text(control.caption).c_str());
      ImGui::Separator();
      ImGui::Indent();
      DrawChildren(name);
      ImGui::Unindent();
      ImGui::Separator();
      break;
    case ControlKind::Picture:
      DrawPicture(control);
      break;
    case ControlKind::Page:
      break;  // drawn as tabs
  }
}

// The text is edited in UTF-8; every change goes to the form in Shift-JIS, and the
// edit shows only what the form keeps of it, as it is typed.
void FormDrawer::DrawEdit(const Control& control) {
  const std::string& name = control.name;
  // The form's first frame gives its chosen edit the keys, so the player types at once.
  if (m_frames == 1 && !m_measuring && name == m_form.InitialFocus()) {
    // ImGui would take up the text the edit of the same name held when the form was
    // last open, instead of what the form shows now.
    ImGui::GetCurrentContext()->InputTextState.ID = 0;
    ImGui::SetKeyboardFocusHere();
  }
  auto editing = m_editing.find(name);
  std::string text = editing != m_editing.end() ? editing->second : Text(control.text);
  // An edit for a longer text (a save comment) is wider, up to twice a field and the room left.
  float width = m_fieldWidth;
  if (control.maxBytes > 0) {
    const float wanted = (static_cast<float>(control.maxBytes) / 2 + 1) * ImGui::GetFontSize();
    width = std::clamp(
        wanted, m_fieldWidth,
        std::max(m_fieldWidth, std::min(m_fieldWidth * 2, m_right - ImGui::GetCursorPosX())));
  }
  ImGui::SetNextItemWidth(width);
  if (control.readOnly) {
    ImGui::InputText(Label("", name).c_str(), &text, ImGuiInputTextFlags_ReadOnly);
    return;
  }
  EditOf of{&m_form, &control};
  ImGui::InputText(Label("", name).c_str(), &text, ImGuiInputTextFlags_CallbackEdit,
                   ShowWhatTheFormKeeps, &of);
  // Typing that the form refused whole leaves the text as it was, but is still told.
  if (of.typed && !m_measuring) {
    m_ui.NeedGlyphs(text);
    Later([name, sjis = Utf8ToSjis(*of.typed)](forms::Form& form) { form.SetText(name, sjis); });
  }
  PlaceCandidateWindow();
  if (m_measuring) return;
  if (ImGui::IsItemActive())
    m_editing[name] = text;
  else
    m_editing.erase(name);
}

// A memo shows its last lines when its text changes: the newest line is the one that
// matters, and the form must fit on the stage.
void FormDrawer::DrawMemo(const Control& control) {
  constexpr float kLines = 6, kMostStageShare = 0.2f;
  const ImGuiStyle& style = ImGui::GetStyle();
  // At most as wide as the stage leaves it, and a fifth of its height, at any text size.
  ImVec2 size{
      std::min(ImGui::GetFontSize() * 24, m_right - ImGui::GetCursorPosX()),
      std::min(ImGui::GetTextLineHeightWithSpacing() * kLines, m_stageHeight * kMostStageShare) +
          style.WindowPadding.y * 2};
  ImGui::BeginChild(Label("", control.name).c_str(), size, true,
                    ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::TextUnformatted(Text(control.text).c_str());
  std::string& shown = m_memoShown[control.name];
  if (shown != control.text && !m_measuring) {
    ImGui::SetScrollHereY(1.0f);
    shown = control.text;
  }
  ImGui::EndChild();
}

// Pixel for pixel, as the program drew it (a font sample at the message text's size);
// its caption while it has none.
void FormDrawer::DrawPicture(const Control& control) {
  const std::shared_ptr<const forms::Picture>& picture = control.picture;
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->pixels.size() != static_cast<size_t>(picture->width) * picture->height) {
    ImGui::TextUnformatted(Text(control.caption).c_str());
    return;
  }
  PictureTexture& shown = m_pictures[control.name];
  if (shown.picture != picture) {
    if (shown.texture) SDL_DestroyTexture(shown.texture);
    shown.texture = SDL_CreateTexture(m_ui.Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, picture->width, picture->height);
    if (shown.texture)
      SDL_UpdateTexture(shown.texture, nullptr, picture->pixels.data(), picture->width * 4);
    shown.picture = picture;
  }
  if (!shown.texture) {
    ImGui::TextUnformatted(Text(control.caption).c_str());
    return;
  }
  // Narrower than the room left: a sample wider than the stage is shrunk, not cut.
  const float room = std::max(m_right - ImGui::GetCursorPosX(), 1.0f);
  const float scale = std::min(1.0f, room / static_cast<float>(picture->width));
  ImGui::Image(
      static_cast<ImTextureID>(shown.texture),
      {static_cast<float>(picture->width) * scale, static_cast<float>(picture->height) * scale});
}

// A grid as wide as its cells need, up to a limit past which it scrolls sideways;
// every row shows, up to a limit past which it scrolls down.
void FormDrawer::DrawGrid(const Control& control) {
  constexpr size_t kMostColumns = 64;  // ImGui's table limit is far above any form's
  constexpr float kMostLines = 12, kMostWidthInEms = 40;
  std::vector<std::vector<std::string>> rows;
  std::vector<float> widths;
  for (const std::string& row : control.items) {
    rows.push_back(forms::GridCells(row));
    std::vector<std::string>& cells = rows.back();
    if (cells.size() > kMostColumns) cells.resize(kMostColumns);
    for (size_t c = 0; c < cells.size(); ++c) {
      // The cells' spaces align numbers in the system's fixed columns; here each cell is
      // set flush right in a column as wide as its widest text, so more columns show.
      cells[c] = Trimmed(Text(cells[c]));
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], ImGui::CalcTextSize(cells[c].c_str()).x);
    }
  }
  if (widths.empty()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  float content = 0;
  for (float width : widths) content += width + style.CellPadding.x * 2 + 1;
  const float line = ImGui::GetTextLineHeight() + style.CellPadding.y * 2;
  const float most_width =
      std::min(ImGui::GetFontSize() * kMostWidthInEms, m_right - ImGui::GetCursorPosX());
  const float lines = std::min(static_cast<float>(rows.size()), kMostLines);
  // Room for a scroll bar when the cells do not fit.
  const float bar = content > most_width ? style.ScrollbarSize : 0;
  ImVec2 size{std::min(content + 2, most_width), lines * line + bar + 2};
  ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit |
                          ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
  if (!ImGui::BeginTable(Label("", control.name).c_str(), static_cast<int>(widths.size()), flags,
                         size))
    return;
  for (float width : widths) ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, width);
  for (const std::vector<std::string>& cells : rows) {
    ImGui::TableNextRow();
    for (size_t c = 0; c < cells.size(); ++c) {
      ImGui::TableSetColumnIndex(static_cast<int>(c));
      const float slack = widths[c] - ImGui::CalcTextSize(cells[c].c_str()).x;
      if (slack > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + slack);
      ImGui::TextUnformatted(cells[c].c_str());
    }
  }
  ImGui::EndTable();
}

void FormView::KeyDown(const SDL_KeyboardEvent& key) {
  // Escape closes an open list first, as in the system's dialogs.
  if (key.repeat || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
  forms::Form& form = m_drawer.Form();
  if (key.keysym.sym == SDLK_ESCAPE) form.Cancel();
  // Enter presses the default button once the next frame's edits have handed over
  // what was typed: work deferred from deferred work waits a round.
  const SDL_Keycode enter = key.keysym.sym;
  if ((enter == SDLK_RETURN || enter == SDLK_KP_ENTER) && !form.DefaultButton().empty()) {
    SdlUi& ui = m_ui;
    ui.Defer([&ui, &form] { ui.Defer([&form] { form.Press(form.DefaultButton()); }); });
  }
}

bool FormView::CloseRequest() {
  m_drawer.Form().Cancel();
  return false;
}

}  // namespace vizido::platform
