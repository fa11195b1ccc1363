// sdl_menu_view.cpp -- the context menu drawn as an ImGui popup
#include "platform/sdl/sdl_menu_view.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "base/sjis.h"

namespace vizido::platform {
namespace {

constexpr const char* kPopup = "context-menu";

// "キャンセル(&A)" shows as "キャンセル(A)" and answers to A.
std::string TakeAccessMark(std::string text, char& key) {
  key = 0;
  for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at)) {
    text.erase(at, 1);
    if (at >= text.size()) break;
    if (text[at] != '&' && key == 0 && static_cast<unsigned char>(text[at]) < 0x80)
      key = static_cast<char>(text[at] >= 'a' && text[at] <= 'z' ? text[at] - 'a' + 'A' : text[at]);
    ++at;
  }
  return text;
}

}  // namespace

MenuView::MenuView(SdlUi& ui, const std::vector<MenuEntry>& entries, float x, float y)
    : m_entries(entries), m_x(x), m_y(y) {
  for (const MenuEntry& entry : entries) {
    char key = 0;
    m_labels.push_back(entry.separator ? std::string()
                                       : TakeAccessMark(SjisToUtf8(entry.caption), key));
    m_keys.push_back(entry.enabled ? key : 0);
    ui.NeedGlyphs(m_labels.back());
  }
}

// The text's scale that lets every entry show within the stage's height: the debug
// entries at a large text size would pass its bottom. Frames and spacing keep their size.
float MenuView::FitScale(float stage_height) const {
  const ImGuiStyle& style = ImGui::GetStyle();
  float lines = 0, separators = 0;
  for (const MenuEntry& entry : m_entries) (entry.separator ? separators : lines) += 1;
  if (lines == 0) return 1;
  const float fixed = lines * style.ItemSpacing.y + separators * (style.ItemSpacing.y + 1) +
                      style.WindowPadding.y * 2 + style.WindowBorderSize * 2;
  const float text = lines * ImGui::GetFontSize();
  constexpr float kLeastScale = 0.5f;
  return std::clamp((stage_height - fixed) / text, kLeastScale, 1.0f);
}

void MenuView::Draw(const UiArea& stage) {
  if (!m_opened) {
    ImGui::OpenPopup(kPopup);
    m_opened = true;
  }
  ImGui::SetNextWindowPos({m_x, m_y}, ImGuiCond_Appearing);
  const float scale = FitScale(stage.height);
  if (!ImGui::BeginPopup(kPopup, ImGuiWindowFlags_NoSavedSettings)) {
    m_done = true;  // dismissed
    return;
  }
  ImGui::SetWindowFontScale(scale);
  // Within the stage: a menu opened low on it goes up until its bottom fits.
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  const float bottom = stage.y + stage.height, right = stage.x + stage.width;
  if (size.y > 0 && (at.y + size.y > bottom || at.x + size.x > right))
    ImGui::SetWindowPos({std::max(stage.x, std::min(at.x, right - size.x)),
                         std::max(stage.y, std::min(at.y, bottom - size.y))});
  // Ended by a key or the close button: the popup must not outlive the menu, or
  // it would hold the next click on a form.
  if (m_ending) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    m_done = true;
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) m_lit = -1;
  // The light is drawn under the entry's text, in a channel of its own.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  ImVec2 lit_low{}, lit_high{};
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const MenuEntry& entry = m_entries[i];
    if (entry.separator) {
      ImGui::Separator();
      continue;
    }
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::MenuItem(m_labels[i].c_str(), nullptr, entry.checked, entry.enabled)) {
      m_picked = static_cast<int>(i);
      m_done = true;
    }
    if (static_cast<int>(i) == m_lit) {
      const float half = ImGui::GetStyle().ItemSpacing.y / 2;
      lit_low = {ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x,
                 ImGui::GetItemRectMin().y - half};
      lit_high = {ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x,
                  ImGui::GetItemRectMax().y + half};
    }
    ImGui::PopID();
  }
  draw->ChannelsSetCurrent(0);
  if (m_lit >= 0)
    draw->AddRectFilled(lit_low, lit_high, ImGui::GetColorU32(ImGuiCol_HeaderHovered));
  draw->ChannelsMerge();
  ImGui::EndPopup();
}

void MenuView::KeyDown(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_ESCAPE) {
    m_ending = true;
    return;
  }
  if (sym == SDLK_UP || sym == SDLK_DOWN) {
    m_lit = NextEntry(sym == SDLK_UP ? -1 : 1, 0);
    return;
  }
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_SPACE) {
    if (m_lit >= 0) Pick(m_lit);
    return;
  }
  char letter = sym >= SDLK_a && sym <= SDLK_z   ? static_cast<char>('A' + (sym - SDLK_a))
                : sym >= SDLK_0 && sym <= SDLK_9 ? static_cast<char>('0' + (sym - SDLK_0))
                                                 : 0;
  if (letter == 0) return;
  const auto sharing = std::count(m_keys.begin(), m_keys.end(), letter);
  if (sharing == 0) return;
  const int next = NextEntry(1, letter);
  if (sharing == 1)
    Pick(next);
  else
    m_lit = next;
}

int MenuView::NextEntry(int step, char letter) const {
  const int count = static_cast<int>(m_entries.size());
  int at = m_lit;
  for (int tried = 0; tried < count; ++tried) {
    at = at < 0 && step < 0 ? count - 1 : (at + step + count) % count;
    const MenuEntry& entry = m_entries[static_cast<size_t>(at)];
    if (entry.separator || !entry.enabled) continue;
    if (letter == 0 || m_keys[static_cast<size_t>(at)] == letter) return at;
  }
  return -1;
}

void MenuView::Pick(int entry) {
  if (entry < 0) return;
  m_picked = entry;
  m_ending = true;
}

bool MenuView::CloseRequest() {
  m_ending = true;
  return true;  // the menu goes, and the close reaches the game
}

}  // namespace vizido::platform
