// sdl_menu_view.h -- the context menu as an ImGui popup at the click
#pragma once

#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_ui.h"

namespace vizido::platform {

// Holds the window until an entry is picked or the menu is dismissed (a click
// elsewhere, Escape). As in the system's menus, an entry's access letter picks it, or,
// when several entries share the letter, lights the next of them; Up and Down move
// the light, Enter and Space pick the lit entry.
class MenuView : public ModalView {
 public:
  // `at` is the click in window points.
  MenuView(SdlUi& ui, const std::vector<MenuEntry>& entries, float x, float y);

  void Draw(const UiArea& stage) override;
  void KeyDown(const SDL_KeyboardEvent& key) override;
  bool CloseRequest() override;
  bool Done() const override { return m_done; }
  int Picked() const { return m_picked; }

 private:
  // The next usable entry from the lit one in `step`'s direction, round the menu, with
  // the access `letter` (0: any); -1 for none.
  int NextEntry(int step, char letter) const;
  void Pick(int entry);
  float FitScale(float stage_height) const;

  std::vector<std::string> m_labels;  // UTF-8, the access mark taken out
  std::vector<char> m_keys;           // the access letter of each entry, 0 for none
  const std::vector<MenuEntry>& m_entries;
  float m_x, m_y;
  bool m_opened = false;
  bool m_ending = false;  // picked by a key or dismissed: the next frame closes the popup
  bool m_done = false;
  int m_picked = -1;
  int m_lit = -1;  // the entry the keys lit; the mouse lights the one under it
};

}  // namespace vizido::platform
