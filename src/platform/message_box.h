// message_box.h -- a message box as data: its texts, icon and buttons, how keys,
// clicks and the window's close button answer it, and its layout. Views of every
// backend draw this model; none of it depends on a UI library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vizido::platform {

enum class BoxIcon : uint8_t { None, Information, Warning, Error, Question };

// The icon a report of each kind carries.
BoxIcon IconOf(ReportKind kind);

// The keys a box answers to; every other key does nothing.
enum class BoxKey : uint8_t { Enter, Space, Escape, Left, Right, Up, Down, Tab, BackTab };

// Buttons side by side (report boxes) or one under another (lists).
enum class BoxArrangement : uint8_t { Row, Column };

// What should follow the window's close button pressed while the box is up.
enum class CloseFollowUp : uint8_t { None, PassToGame };

struct BoxButton {
  std::string label;  // UTF-8
  int result = 0;     // an Answer for report boxes, the item's index for lists
};

class MessageBoxModel {
 public:
  // A report box; texts in UTF-8.
  static MessageBoxModel ForReport(ReportKind kind, std::string caption, std::string text,
                                   Buttons buttons);
  // A list to pick one item from: one button per item, the first focused.
  static MessageBoxModel ForList(std::string caption, std::string prompt,
                                 const std::vector<std::string>& items);

  const std::string& Caption() const { return m_caption; }
  const std::string& Text() const { return m_text; }
  BoxIcon Icon() const { return m_icon; }
  BoxArrangement Arrangement() const { return m_arrangement; }
  const std::vector<BoxButton>& Buttons() const { return m_buttons; }
  // The button Enter and Space press; it starts on the default button.
  size_t Focused() const { return m_focused; }
  // The button Escape presses, -1 when Escape does nothing.
  int EscapeButton() const { return m_escape; }

  // As in the system's dialogs: arrows and Tab move the focus round the
  // buttons, Enter and Space press the focused one, Escape the cancelling one.
  void Key(BoxKey key);
  void Click(size_t index);
  // The close button of the window is taken as Escape; a box that only
  // informs lets the close reach the game once it is answered.
  CloseFollowUp CloseRequest();

  bool Answered() const { return m_answered; }
  int Result() const { return m_result; }

 private:
  void Press(size_t index);

  std::string m_caption, m_text;
  BoxIcon m_icon = BoxIcon::None;
  BoxArrangement m_arrangement = BoxArrangement::Row;
  std::vector<BoxButton> m_buttons;
  size_t m_focused = 0;
  int m_escape = -1;
  bool m_answered = false;
  int m_result = 0;
};

// Sizes a view gives the layout, in its own pixels.
struct BoxMetrics {
  float lineHeight = 20;   // from one line's top to the next
  float glyphHeight = 16;  // of the text itself, which the last line needs
  float padding = 16;      // around the contents
  float spacing = 12;      // between icon and text, text and buttons, and buttons
  float iconSize = 32;
  float buttonHeight = 26;
  float buttonMinWidth = 88;
  float buttonPadding = 12;  // on each side of a label
  float minWidth = 240;
  float scrollbarWidth = 14;
};

struct BoxRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Where everything goes, relative to the box's top left corner (below its caption bar).
struct BoxLayout {
  float width = 0, height = 0;
  BoxRect icon;  // zero size without an icon
  BoxRect text;  // the wrapped lines, one lineHeight each
  std::vector<std::string> lines;
  bool textScrolls = false;  // more lines than fit: the text area scrolls
  std::vector<BoxRect> buttons;
};

// Width of a UTF-8 string in the view's pixels.
using MeasureText = std::function<float(std::string_view utf8)>;

// Breaks text at its line ends and wherever a line would pass `width`: after a
// space when an ASCII word would be cut, otherwise between any two characters,
// keeping closing punctuation with the character before it.
std::vector<std::string> WrapText(std::string_view utf8, float width, const MeasureText& measure);

// Lays the box out within max_width x max_height (the caption bar, caption_width
// wide, excluded).
BoxLayout LayOutBox(const MessageBoxModel& box, const BoxMetrics& metrics, float caption_width,
                    float max_width, float max_height, const MeasureText& measure);

}  // namespace vizido::platform
