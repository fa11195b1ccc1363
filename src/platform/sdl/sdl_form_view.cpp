// sdl_form_view.cpp -- one renderer for every form: each control drawn by its kind
#include "platform/sdl/sdl_form_view.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <vector>

#include "base/sjis.h"

namespace vizido::platform {

using forms::Control;
using forms::ControlKind;

namespace {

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

// The input method shows its candidates at the edit being typed in.
void PlaceCandidateWindow() {
  if (!ImGui::IsItemActive()) return;
  ImVec2 low = ImGui::GetItemRectMin(), high = ImGui::GetItemRectMax();
  SDL_Rect rect{static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x),
                static_cast<int>(high.y - low.y)};
  SDL_SetTextInputRect(&rect);
}

// The length of the longest start of `utf8` whose Shift-JIS fits in `max_bytes`.
size_t FittingUtf8(std::string_view utf8, size_t max_bytes) {
  size_t at = 0, sjis_bytes = 0;
  while (at < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[at]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, utf8.size() - at);
    sjis_bytes += Utf8ToSjis(utf8.substr(at, length)).size();
    if (sjis_bytes > max_bytes) break;
    at += length;
  }
  return at;
}

// Typing past an edit's limit is cut as it is typed, so the edit never shows
// more than the form keeps.
int KeepToLimit(ImGuiInputTextCallbackData* data) {
  size_t max_bytes = *static_cast<const size_t*>(data->UserData);
  size_t fits =
      FittingUtf8(std::string_view(data->Buf, static_cast<size_t>(data->BufTextLen)), max_bytes);
  if (fits < static_cast<size_t>(data->BufTextLen))
    data->DeleteChars(static_cast<int>(fits), data->BufTextLen - static_cast<int>(fits));
  return 0;
}

}  // namespace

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

void FormDrawer::Draw(const UiArea& stage, Placement placement) {
  // An auto-sized window learns its size in its first frames: it is centred until then.
  ImGuiCond place_when =
      placement == Placement::Centred || m_frames < 3 ? ImGuiCond_Always : ImGuiCond_Appearing;
  ImGui::SetNextWindowPos({stage.x + stage.width / 2, stage.y + stage.height / 2}, place_when,
                          {0.5f, 0.5f});
  ImGui::SetNextWindowSizeConstraints({stage.width * 0.3f, 0}, {stage.width, stage.height});
  if (m_frames == 0) ImGui::SetNextWindowFocus();
  m_pageHeight = stage.height * 0.6f;
  ++m_frames;
  // The caption is the title; the form's name after ### keeps the window's identity.
  std::string title = Text(m_form.Caption()) + "###" + m_form.Name();
  bool open = true;
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  if (placement == Placement::Centred) flags |= ImGuiWindowFlags_NoMove;
  if (ImGui::Begin(title.c_str(), &open, flags)) DrawChildren({});
  ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  m_rect = {at.x, at.y, size.x, size.y};
  ImGui::End();
  if (!open) Later([](forms::Form& form) { form.Cancel(); });
}

void FormDrawer::DrawChildren(const std::string& parent) {
  DrawPages(parent);
  bool after_button = false;
  for (const Control& control : m_form.Controls()) {
    if (control.parent != parent || control.kind == ControlKind::Page || !control.visible) continue;
    // Buttons that follow one another stand in a row.
    bool button = control.kind == ControlKind::Button;
    if (button && after_button) ImGui::SameLine();
    after_button = button;
    ImGui::BeginDisabled(!m_form.Usable(control));
    DrawControl(control);
    ImGui::EndDisabled();
  }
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

// Many pages stand as a list beside the shown one: tabs would shrink past reading.
void FormDrawer::DrawPageList(const std::string& parent,
                              const std::vector<const forms::Control*>& pages) {
  const forms::Control* shown = nullptr;
  for (const forms::Control* page : pages)
    if (page->value != 0 && page->enabled) shown = page;
  if (!shown) shown = pages.front();
  const float list_width = ImGui::GetFontSize() * 8;
  const float list_height =
      ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(pages.size()) +
      ImGui::GetStyle().WindowPadding.y * 2;
  ImGui::BeginChild(("list##" + parent).c_str(), {list_width, list_height}, true);
  for (const forms::Control* page : pages) {
    ImGui::BeginDisabled(!page->enabled);
    if (ImGui::Selectable(Label(Text(page->caption), page->name).c_str(), page == shown) &&
        page != shown)
      SetLater(page->name, 1);
    ImGui::EndDisabled();
  }
  ImGui::EndChild();
  ImGui::SameLine();
  // The page scrolls inside a fixed frame, so the buttons below stay in view and
  // the form keeps its size from page to page.
  const float page_width = ImGui::GetFontSize() * 28;
  const float page_height = std::max(list_height, m_pageHeight);
  ImGui::BeginChild(("page##" + parent).c_str(), {page_width, page_height}, false);
  DrawChildren(shown->name);
  ImGui::EndChild();
}

void FormDrawer::DrawControl(const Control& control) {
  const std::string& name = control.name;
  switch (control.kind) {
    case ControlKind::Button:
      if (ImGui::Button(Label(Text(control.caption), name).c_str()))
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
      ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16);
      if (ImGui::SliderInt(Label(Text(control.caption), name).c_str(), &value, control.minimum,
                           std::max(control.minimum, control.maximum)))
        SetLater(name, value);
      break;
    }
    case ControlKind::Edit:
      DrawEdit(control);
      break;
    case ControlKind::Combo: {
      bool chosen = control.value >= 0 && static_cast<size_t>(control.value) < control.items.size();
      std::string preview = chosen ? Text(control.items[static_cast<size_t>(control.value)]) : "";
      ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16);
      if (ImGui::BeginCombo(Label(Text(control.caption), name).c_str(), preview.c_str())) {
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
      ImGui::TextUnformatted(Text(control.caption).c_str());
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
    case ControlKind::Page:
      break;  // drawn as tabs
  }
}

// The text is edited in UTF-8; every change goes to the form in Shift-JIS, and
// what the form kept (cut to its limit) is what the edit shows next.
void FormDrawer::DrawEdit(const Control& control) {
  const std::string& name = control.name;
  auto editing = m_editing.find(name);
  std::string text = editing != m_editing.end() ? editing->second : Text(control.text);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16);
  if (control.readOnly) {
    ImGui::InputText(Label(Text(control.caption), name).c_str(), &text,
                     ImGuiInputTextFlags_ReadOnly);
    return;
  }
  size_t max_bytes = static_cast<size_t>(std::max(control.maxBytes, 0));
  bool changed = max_bytes > 0
                     ? ImGui::InputText(Label(Text(control.caption), name).c_str(), &text,
                                        ImGuiInputTextFlags_CallbackEdit, KeepToLimit, &max_bytes)
                     : ImGui::InputText(Label(Text(control.caption), name).c_str(), &text);
  if (changed) {
    m_ui.NeedGlyphs(text);
    Later([name, sjis = Utf8ToSjis(text)](forms::Form& form) { form.SetText(name, sjis); });
    if (const Control* kept = m_form.Find(name)) text = SjisToUtf8(kept->text);
  }
  PlaceCandidateWindow();
  if (ImGui::IsItemActive())
    m_editing[name] = text;
  else
    m_editing.erase(name);
}

// A memo shows its last lines when its text changes: the newest line is the one that
// matters, and the form must fit on the stage.
void FormDrawer::DrawMemo(const Control& control) {
  constexpr float kLines = 6;
  const ImGuiStyle& style = ImGui::GetStyle();
  ImVec2 size{ImGui::GetFontSize() * 24,
              ImGui::GetTextLineHeightWithSpacing() * kLines + style.WindowPadding.y * 2};
  ImGui::BeginChild(Label("", control.name).c_str(), size, true,
                    ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::TextUnformatted(Text(control.text).c_str());
  std::string& shown = m_memoShown[control.name];
  if (shown != control.text) {
    ImGui::SetScrollHereY(1.0f);
    shown = control.text;
  }
  ImGui::EndChild();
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
      cells[c] = Text(cells[c]);
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], ImGui::CalcTextSize(cells[c].c_str()).x);
    }
  }
  if (widths.empty()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  float content = 0;
  for (float width : widths) content += width + style.CellPadding.x * 2 + 1;
  const float line = ImGui::GetTextLineHeight() + style.CellPadding.y * 2;
  const float most_width = ImGui::GetFontSize() * kMostWidthInEms;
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
      ImGui::TextUnformatted(cells[c].c_str());
    }
  }
  ImGui::EndTable();
}

void FormView::KeyDown(const SDL_KeyboardEvent& key) {
  // Escape closes an open list first, as in the system's dialogs.
  if (key.keysym.sym == SDLK_ESCAPE && !key.repeat &&
      !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
    m_drawer.Form().Cancel();
}

bool FormView::CloseRequest() {
  m_drawer.Form().Cancel();
  return false;
}

}  // namespace vizido::platform
