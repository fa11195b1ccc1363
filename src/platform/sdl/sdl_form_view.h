// sdl_form_view.h -- any form drawn with Dear ImGui from its controls, over the stage
#pragma once

#include <functional>
#include <map>
#include <string>

#include "forms/form.h"
#include "platform/sdl/sdl_ui.h"

namespace vizido::platform {

// Draws one form as an ImGui window: pages as a tab bar, the other controls in
// their order, each by its kind. What the player does goes back through the
// form's Set, SetText and Press; Shift-JIS becomes UTF-8 only here.
class FormDrawer {
 public:
  FormDrawer(SdlUi& ui, forms::Form& form) : m_ui(ui), m_form(form) {}

  enum class Placement : uint8_t { Centred, Free };
  void Draw(const UiArea& stage, Placement placement);
  // Whether a window point lies on the form as it was last drawn.
  bool Covers(float x, float y) const {
    return x >= m_rect.x && y >= m_rect.y && x < m_rect.x + m_rect.width &&
           y < m_rect.y + m_rect.height;
  }
  const forms::Form& Form() const { return m_form; }
  forms::Form& Form() { return m_form; }

 private:
  void DrawChildren(const std::string& parent);
  void Later(std::function<void(forms::Form&)> work);
  void SetLater(const std::string& name, int value);
  void DrawPages(const std::string& parent);
  void DrawPageList(const std::string& parent, const std::vector<const forms::Control*>& pages);
  static constexpr size_t kMostTabs = 6;
  void DrawControl(const forms::Control& control);
  void DrawEdit(const forms::Control& control);
  void DrawGrid(const forms::Control& control);
  void DrawMemo(const forms::Control& control);
  // The UTF-8 of a Shift-JIS text, its glyphs brought into the atlas.
  std::string Text(const std::string& sjis);

  SdlUi& m_ui;
  forms::Form& m_form;
  std::map<std::string, std::string> m_editing;    // edits' UTF-8 text while they have the focus
  std::map<std::string, bool> m_pagesShown;        // tab bars whose first selection was made
  std::map<std::string, std::string> m_memoShown;  // memos' text when last scrolled to the end
  UiArea m_rect{};
  int m_frames = 0;        // frames drawn since the form opened
  float m_pageHeight = 0;  // a listed page's frame, from the stage's height
};

// A modal form: the window's modal loop draws it until it asks to close.
class FormView : public ModalView {
 public:
  FormView(SdlUi& ui, forms::Form& form) : m_drawer(ui, form) {}

  void Draw(const UiArea& stage) override { m_drawer.Draw(stage, FormDrawer::Placement::Centred); }
  void KeyDown(const SDL_KeyboardEvent& key) override;
  // The window's close button cancels the form; the game sees no close.
  bool CloseRequest() override;
  bool Done() const override {
    return m_drawer.Form().CloseRequested() || !m_drawer.Form().IsOpen();
  }

 private:
  FormDrawer m_drawer;
};

}  // namespace vizido::platform
