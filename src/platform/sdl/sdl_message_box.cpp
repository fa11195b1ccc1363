// sdl_message_box.cpp -- the message box model drawn with Dear ImGui over the stage
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <optional>

namespace vizido::platform {
namespace {

// Turns a position laid out from the content's top-left into the screen point that the draw list
// and cursor calls take.
ImVec2 At(ImVec2 origin, float x, float y) { return {origin.x + x, origin.y + y}; }

// Centres the glyph's measured box, not its baseline: a 10x20 glyph centred on (100,100) is drawn
// from (95,90).
void DrawGlyphCentred(ImDrawList* list, ImFont* font, ImVec2 centre, ImU32 colour,
                      const char* glyph) {
  // The atlas holds the glyph at the screen's density; the UI's points are smaller.
  const float points = font->FontSize * ImGui::GetIO().FontGlobalScale;
  ImVec2 size = font->CalcTextSizeA(points, FLT_MAX, 0, glyph);
  list->AddText(font, points, {centre.x - size.x / 2, centre.y - size.y / 2}, colour, glyph);
}

// Draws inside the square of side `size` whose top-left is `corner`; None draws nothing.
void DrawIcon(ImDrawList* list, ImFont* font, BoxIcon icon, ImVec2 corner, float size) {
  const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
  ImVec2 centre{corner.x + size / 2, corner.y + size / 2};
  float radius = size / 2;
  switch (icon) {
    case BoxIcon::None:
      break;
    case BoxIcon::Error: {
      list->AddCircleFilled(centre, radius, IM_COL32(200, 40, 40, 255), 32);
      // The cross's arms reach 0.4 of the radius from the centre: a 32-point icon has radius 16,
      // arms of 6.4 and strokes 3.2 thick.
      float arm = radius * 0.4f, thickness = size * 0.1f;
      list->AddLine({centre.x - arm, centre.y - arm}, {centre.x + arm, centre.y + arm}, kWhite,
                    thickness);
      list->AddLine({centre.x - arm, centre.y + arm}, {centre.x + arm, centre.y - arm}, kWhite,
                    thickness);
      break;
    }
    case BoxIcon::Warning:
      // The triangle keeps one point clear at the top and two at the bottom, and its mark sits a
      // tenth of the size lower, where the triangle is wider.
      list->AddTriangleFilled({centre.x, corner.y + 1}, {corner.x, corner.y + size - 2},
                              {corner.x + size, corner.y + size - 2}, IM_COL32(240, 180, 20, 255));
      DrawGlyphCentred(list, font, {centre.x, centre.y + size * 0.1f}, IM_COL32(0, 0, 0, 255), "!");
      break;
    case BoxIcon::Information:
      list->AddCircleFilled(centre, radius, IM_COL32(30, 100, 200, 255), 32);
      DrawGlyphCentred(list, font, centre, kWhite, "i");
      break;
    case BoxIcon::Question:
      list->AddCircleFilled(centre, radius, IM_COL32(30, 100, 200, 255), 32);
      DrawGlyphCentred(list, font, centre, kWhite, "?");
      break;
  }
}

// Only keys the box model handles map to a BoxKey; any other key gives nullopt, and KeyDown
// ignores it.
std::optional<BoxKey> BoxKeyOf(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return BoxKey::Enter;
    case SDLK_SPACE:
      return BoxKey::Space;
    case SDLK_ESCAPE:
      return BoxKey::Escape;
    case SDLK_LEFT:
      return BoxKey::Left;
    case SDLK_RIGHT:
      return BoxKey::Right;
    case SDLK_UP:
      return BoxKey::Up;
    case SDLK_DOWN:
      return BoxKey::Down;
    case SDLK_TAB:
      // Tab with either Shift held moves the focus backwards.
      return (key.keysym.mod & KMOD_SHIFT) != 0 ? BoxKey::BackTab : BoxKey::Tab;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Each text the box can show asks for its glyphs once, before the first Draw needs them in the
// atlas.
MessageBoxView::MessageBoxView(SdlUi& ui, MessageBoxModel& box) : m_ui(ui), m_box(box) {
  m_ui.NeedGlyphs(m_box.Caption());
  m_ui.NeedGlyphs(m_box.Text());
  for (const BoxButton& button : m_box.Buttons()) m_ui.NeedGlyphs(button.label);
}

// Builds the metrics from the current font size, so the box grows with the text size, and gives
// LayOutBox 80% of the stage's width and 90% of its height less the title bar, but never less than
// the least width or four lines. For example, with font 16, a 800x600 stage and a 22-point title
// bar, the width room is max(240, 640) = 640 and the height room is max(4 lines, 518).
void MessageBoxView::Draw(const UiArea& stage) {
  float font = ImGui::GetFontSize();
  BoxMetrics metrics;
  metrics.lineHeight = ImGui::GetTextLineHeightWithSpacing();
  metrics.glyphHeight = ImGui::GetTextLineHeight();
  metrics.padding = font;
  metrics.spacing = font * 0.75f;
  metrics.iconSize = font * 2;
  metrics.buttonHeight = ImGui::GetFrameHeight() + 4;
  metrics.buttonMinWidth = font * 5.5f;
  metrics.buttonPadding = font * 0.75f;
  metrics.minWidth = font * 15;
  metrics.scrollbarWidth = ImGui::GetStyle().ScrollbarSize;
  MeasureText measure = [](std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  };
  float title_height = ImGui::GetFrameHeight();
  BoxLayout layout = LayOutBox(
      m_box, metrics, measure(m_box.Caption()), std::max(metrics.minWidth, stage.width * 0.8f),
      std::max(metrics.lineHeight * 4, stage.height * 0.9f - title_height), measure);

  // The pivot of 0.5 centres the window on the stage every frame; the size adds the title bar
  // because the layout covers the content only.
  ImGui::SetNextWindowPos({stage.x + stage.width / 2, stage.y + stage.height / 2}, ImGuiCond_Always,
                          {0.5f, 0.5f});
  ImGui::SetNextWindowSize({layout.width, layout.height + title_height});
  ImGui::SetNextWindowFocus();
  // With no padding, the layout's offsets from the content origin land exactly where it placed
  // them; the style is popped after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  // The caption is the title; the part after ### keeps the window's identity.
  std::string title = m_box.Caption() + "###message-box";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList* list = ImGui::GetWindowDrawList();

  if (m_box.Icon() != BoxIcon::None)
    DrawIcon(list, m_ui.IconFont(), m_box.Icon(), At(origin, layout.icon.x, layout.icon.y),
             layout.icon.width);

  const BoxRect& text = layout.text;
  // Text taller than its room scrolls in a child of the text rectangle; otherwise each line is set
  // at its own row, one lineHeight apart.
  if (layout.textScrolls) {
    ImGui::SetCursorScreenPos(At(origin, text.x, text.y));
    ImGui::BeginChild("text", {text.width, text.height});
    for (const std::string& line : layout.lines) ImGui::TextUnformatted(line.c_str());
    ImGui::EndChild();
  } else {
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      ImGui::SetCursorScreenPos(
          At(origin, text.x, text.y + static_cast<float>(i) * metrics.lineHeight));
      ImGui::TextUnformatted(layout.lines[i].c_str());
    }
  }

  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const BoxRect& place = layout.buttons[i];
    ImGui::SetCursorScreenPos(At(origin, place.x, place.y));
    // IDs by index keep buttons with the same label apart, and the index is what Click passes to
    // the model.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(m_box.Buttons()[i].label.c_str(), {place.width, place.height}))
      m_box.Click(i);
    if (i == m_box.Focused()) {
      // Enter presses this one: a ring shows it, as the system's dialogs do.
      ImVec2 low = ImGui::GetItemRectMin(), high = ImGui::GetItemRectMax();
      // The ring stands 2 points outside the button, and its rounding grows by the same amount so
      // it follows the corners.
      list->AddRect({low.x - 2, low.y - 2}, {high.x + 2, high.y + 2},
                    ImGui::GetColorU32(ImGuiCol_ButtonActive), ImGui::GetStyle().FrameRounding + 2,
                    0, 2.0f);
    }
    ImGui::PopID();
  }
  ImGui::End();
  ImGui::PopStyleVar();
}

void MessageBoxView::KeyDown(const SDL_KeyboardEvent& key) {
  std::optional<BoxKey> box_key = BoxKeyOf(key);
  if (!box_key) return;
  // A key held down since before the box appeared must not answer it unseen.
  bool answers =
      *box_key == BoxKey::Enter || *box_key == BoxKey::Space || *box_key == BoxKey::Escape;
  // Only the answering keys drop repeats; a held Tab or arrow still moves the focus.
  if (answers && key.repeat) return;
  m_box.Key(*box_key);
}

// The model decides: the close reaches the game only when it answers PassToGame.
bool MessageBoxView::CloseRequest() { return m_box.CloseRequest() == CloseFollowUp::PassToGame; }

}  // namespace vizido::platform
