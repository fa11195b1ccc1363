// sdl_form_view.h -- any form drawn with Dear ImGui from its controls, over the stage
#pragma once

#include <functional>
#include <map>
#include <string>

#include "forms/form.h"
#include "platform/sdl/sdl_ui.h"

struct SDL_Texture;

namespace vizido::platform {

// Draws one form as an ImGui window: pages as a tab bar, the other controls in
// their order, each by its kind. What the player does goes back through the
// form's Set, SetText and Press; Shift-JIS becomes UTF-8 only here.
class FormDrawer {
 public:
  FormDrawer(SdlUi& ui, forms::Form& form) : m_ui(ui), m_form(form) {}
  ~FormDrawer();
  FormDrawer(const FormDrawer&) = delete;
  FormDrawer& operator=(const FormDrawer&) = delete;

  enum class Placement : uint8_t { Centred, Free };
  // Blocked: a modal view holds the window; the form shows, opaque, with its controls greyed.
  enum class Input : uint8_t { Taken, Blocked };
  void Draw(const UiArea& stage, Placement placement, Input input = Input::Taken);
  // Whether a window point lies on the form as it was last drawn.
  bool Covers(float x, float y) const {
    return x >= m_rect.x && y >= m_rect.y && x < m_rect.x + m_rect.width &&
           y < m_rect.y + m_rect.height;
  }
  const forms::Form& Form() const { return m_form; }
  forms::Form& Form() { return m_form; }

 private:
  static bool CaptionedField(const forms::Control& control);
  bool DrawnInside(const forms::Control& label) const;
  const forms::Control* ValueLabel(const forms::Control& slider) const;
  std::string_view RowCaption(const forms::Control& control) const;
  // Where a holder's captions end and how wide its fields are.
  struct RowLayout {
    float column = 0;      // from the rows' left to the fields
    bool stacked = false;  // captions above their fields: the column would not fit
    float indent = 0;      // of the fields under stacked captions, and of wrapped rows
    float field = 0;
  };
  RowLayout LayoutRows(const std::string& parent, float room);
  float WidthOf(const forms::Control& control);
  float ButtonWidth(const forms::Control& control);
  float ButtonRunWidth(const forms::Control& first);
  bool SharesLine(const forms::Control& previous, const forms::Control& control) const;
  void MeasurePages(const std::vector<const forms::Control*>& pages, float page_x);
  void DrawChildren(const std::string& parent);
  void Later(std::function<void(forms::Form&)> work);
  void SetLater(const std::string& name, int value);
  void DrawPages(const std::string& parent);
  void DrawPageList(const std::string& parent, const std::vector<const forms::Control*>& pages);
  static constexpr size_t kMostTabs = 6;
  static constexpr float kFieldEms = 12;      // sliders, edits, lists
  static constexpr float kLeastFieldEms = 7;  // narrower, the caption goes above
  static constexpr float kLeastButtonEms = 4.5f;
  static constexpr float kShortCaptionEms = 5;  // switches this short share a row
  void DrawControl(const forms::Control& control);
  void DrawEdit(const forms::Control& control);
  void DrawGrid(const forms::Control& control);
  void DrawMemo(const forms::Control& control);
  void DrawPicture(const forms::Control& control);
  // The UTF-8 of a Shift-JIS text, its glyphs brought into the atlas.
  std::string Text(const std::string& sjis);

  SdlUi& m_ui;
  forms::Form& m_form;
  std::map<std::string, std::string> m_editing;    // edits' UTF-8 text while they have the focus
  std::map<std::string, bool> m_pagesShown;        // tab bars whose first selection was made
  std::map<std::string, std::string> m_memoShown;  // memos' text when last scrolled to the end
  // Pictures' textures, with the picture each was made from.
  struct PictureTexture {
    std::shared_ptr<const forms::Picture> picture;
    SDL_Texture* texture = nullptr;
  };
  std::map<std::string, PictureTexture> m_pictures;
  UiArea m_rect{};
  int m_frames = 0;  // frames drawn since the form opened
  // The largest listed page, and the text size it was measured at.
  struct Extent {
    float x = 0, y = 0;
  };
  Extent m_pageSize{};
  float m_measuredAt = 0;
  bool m_measuring = false;  // drawing unseen, for the size only
  float m_right = 0;         // the farthest right a row may reach, in window points
  float m_fieldWidth = 0;    // of the holder being drawn
  float m_rowColumn = 0;     // its caption column, 0 when captions stand above
  float m_stageHeight = 0;
  // The text's scale that lets the form fit the stage (below 1 only when a large text
  // size meets a small window), and the stage it was found for.
  float m_fit = 1;
  float m_fitForWidth = 0, m_fitForHeight = 0;
};

// A modal form: the window's modal loop draws it until it asks to close.
class FormView : public ModalView {
 public:
  FormView(SdlUi& ui, forms::Form& form) : m_ui(ui), m_drawer(ui, form) {}

  void Draw(const UiArea& stage) override { m_drawer.Draw(stage, FormDrawer::Placement::Centred); }
  void KeyDown(const SDL_KeyboardEvent& key) override;
  // The window's close button cancels the form; the game sees no close.
  bool CloseRequest() override;
  bool Done() const override {
    return m_drawer.Form().CloseRequested() || !m_drawer.Form().IsOpen();
  }

 private:
  SdlUi& m_ui;
  FormDrawer m_drawer;
};

}  // namespace vizido::platform
