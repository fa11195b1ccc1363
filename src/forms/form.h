// form.h -- form models: the controls of a dialog by the names the original gives them,
// their state, and the dialog's behaviour as methods. No UI library: a view per backend
// draws any form from its controls and hands the player's input back through Set,
// SetText and Press.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vizido::forms {

enum class ControlKind : uint8_t {
  Button,
  Check,    // value 0 or 1
  Radio,    // value 1 for the selected one of its group
  Slider,   // value in [minimum, maximum]
  Edit,     // text
  Combo,    // value: index into items, -1 for none
  Label,    // caption only
  Memo,     // text, several lines, read only for the player
  Grid,     // rows of cells in items (cells separated by '\t')
  Page,     // a tab; its controls name it as their parent
  Group,    // a frame around controls that name it as their parent
  Picture,  // pixels the program drew (a font sample); the caption when it has none
};

// Pixels 0xAARRGGBB, row after row. A new picture is a new object: views compare the
// pointer to see it changed.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct Control {
  std::string name{};  // "TbBgm", "BtOk", ...
  ControlKind kind = ControlKind::Label;
  std::string caption{};  // Shift-JIS
  int value = 0;
  int minimum = 0, maximum = 0;
  std::string text{};                        // edits and memos, Shift-JIS
  std::vector<std::string> items{};          // combos and grids, Shift-JIS
  std::string parent{};                      // the page or group holding it; empty: the form
  std::string group{};                       // radios of one group exclude each other
  std::string shows{};                       // labels: the slider whose value they show
  int maxBytes = 0;                          // edits: 0 for no limit
  bool readOnly = false;                     // edits: shown and selectable, never typed in
  bool alert = false;                        // labels: a warning, drawn so that it catches the eye
  std::shared_ptr<const Picture> picture{};  // pictures
  bool enabled = true;
  bool visible = true;
};

// A form: its controls in the order a view lays them out, and its handlers. The
// view's calls clamp what they are given, so no input can put a control out of range.
class Form {
 public:
  Form(std::string name, std::string caption_sjis, bool modal)
      : m_name(std::move(name)), m_caption(std::move(caption_sjis)), m_modal(modal) {}
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return m_name; }  // "TOptionForm"
  const std::string& Caption() const { return m_caption; }
  // Modal forms hold the script until they close; modeless ones let the game run.
  bool Modal() const { return m_modal; }
  // Whether the game behind a modeless form still takes the player's clicks, wheel and
  // keys. The settings dialog keeps them (a click beside it must not advance the story
  // the player is tuning); a viewer meant to be watched while playing lets them through.
  virtual bool GameTakesInput() const { return false; }
  bool IsOpen() const { return m_open; }
  // Set by the form when it closes itself (OK, Cancel); the host then takes it down.
  bool CloseRequested() const { return m_closeRequested; }

  const std::vector<Control>& Controls() const { return m_controls; }
  const Control* Find(std::string_view name) const;
  // A control is shown when it and every page or group holding it are visible.
  bool Shown(const Control& control) const;
  bool Usable(const Control& control) const;  // shown and enabled, with its holders

  // The host's calls around a showing.
  void Open();
  void Closed();

  // The player's input, as a view delivers it. False when there is no such usable
  // control or the control does not take that kind of input.
  bool Set(std::string_view control, int value);
  bool SetText(std::string_view control, std::string_view text_sjis);
  bool Press(std::string_view control);
  // Escape or the window's close button: the cancelling button, if the form has one.
  virtual void Cancel() {}
  // The title of a group of radios; empty when the group has none.
  std::string_view RadioGroupCaption(std::string_view group) const;
  // The control that has the keyboard focus when the form opens; empty for none.
  const std::string& InitialFocus() const { return m_initialFocus; }
  // The button Enter presses; empty for none.
  const std::string& DefaultButton() const { return m_defaultButton; }
  // What an edit keeps of a text put into it: cut to its limit, and whatever the form
  // filters out removed. SetText stores this; a view shows it while the player types.
  virtual std::string Kept(const Control& edit, std::string_view text_sjis) const;

 protected:
  Control& Add(Control control);
  Control* FindMutable(std::string_view name);
  int ValueOf(std::string_view name) const;
  // The selected radio of a group, counted in the order they were added; -1 for none.
  int RadioIndex(std::string_view group) const;
  void SelectRadio(std::string_view group, int index);
  void SetValue(std::string_view name, int value);  // clamped, without calling Changed
  void SetEnabled(std::string_view name, bool enabled);
  void SetVisible(std::string_view name, bool visible);
  void SetCaption(std::string_view name, std::string_view caption_sjis);
  void RequestClose() { m_closeRequested = true; }
  void SetRadioGroupCaption(std::string group, std::string caption_sjis);
  void SetInitialFocus(std::string control) { m_initialFocus = std::move(control); }
  void SetDefaultButton(std::string control) { m_defaultButton = std::move(control); }

  // Handlers: OnShow when it opens; Typed with what the player put into an edit, before
  // Kept took its share of it; Changed after a control's value or text changed through
  // the view; Pressed for a button.
  virtual void OnShow() {}
  virtual void Typed(Control& /*edit*/, std::string_view /*typed_sjis*/) {}
  virtual void Changed(Control& /*control*/) {}
  virtual void Pressed(Control& /*control*/) {}

 private:
  std::string m_name, m_caption;
  bool m_modal;
  bool m_open = false;
  bool m_closeRequested = false;
  std::vector<Control> m_controls;
  std::string m_initialFocus, m_defaultButton;
  std::vector<std::pair<std::string, std::string>> m_radioGroupCaptions;
};

enum class ModalResult : uint8_t { None, Ok, Cancel };

// A modal dialog that ends with OK or Cancel; Escape and the close button cancel.
class DialogForm : public Form {
 public:
  DialogForm(std::string name, std::string caption_sjis)
      : Form(std::move(name), std::move(caption_sjis), true) {}
  ModalResult Result() const { return m_result; }
  void Cancel() override { Finish(ModalResult::Cancel); }

 protected:
  void Finish(ModalResult result) {
    m_result = result;
    RequestClose();
  }
  void ResetResult() { m_result = ModalResult::None; }

 private:
  ModalResult m_result = ModalResult::None;
};

// The cells of a grid's row (its items hold them separated by '\t').
std::vector<std::string> GridCells(std::string_view row);

// The bytes of `text` that fit in `max_bytes` without splitting a double-byte character.
std::string_view CutToBytes(std::string_view text_sjis, size_t max_bytes);

}  // namespace vizido::forms
