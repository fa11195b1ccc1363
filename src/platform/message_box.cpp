// message_box.cpp -- answers and layout of a message box, for every backend's view
#include "platform/message_box.h"

#include <algorithm>

#include "base/sjis.h"
#include "base/texts.h"

namespace vizido::platform {
namespace {

// A list shows at most this many items, so that it stays within the stage.
constexpr size_t kMaxListItems = 8;

// One character of a paragraph: its byte offset and byte count within the paragraph, and its
// measured width. Wrapping can then cut only between characters and add up widths without
// measuring again.
struct Glyph {
  size_t begin = 0, size = 0;
  float width = 0;
};

// Gives the byte count of a UTF-8 sequence from its lead byte: 0xF0 and up gives 4, 0xE0 gives 3
// and 0xC0 gives 2. Anything else, ASCII or a stray continuation byte, gives 1, so every step
// moves forward at least one byte.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The size is clipped to the bytes left, so a sequence cut short at the end stays inside `text`.
// For example, "aあ" gives the glyphs {0,1} and {1,3}.
std::vector<Glyph> SplitGlyphs(std::string_view text, const MeasureText& measure) {
  std::vector<Glyph> glyphs;
  for (size_t at = 0; at < text.size();) {
    size_t size = std::min(Utf8Length(static_cast<unsigned char>(text[at])), text.size() - at);
    glyphs.push_back({at, size, measure(text.substr(at, size))});
    at += size;
  }
  return glyphs;
}

// Only a one-byte ASCII space counts, so wide spaces are never trimmed or used as word breaks.
bool IsSpace(std::string_view text, const Glyph& glyph) {
  return glyph.size == 1 && text[glyph.begin] == ' ';
}

// Printable ASCII other than space: the characters of the ASCII words that wrapping avoids
// cutting.
bool IsWordPart(std::string_view text, const Glyph& glyph) {
  return glyph.size == 1 && text[glyph.begin] > ' ' && text[glyph.begin] < 0x7F;
}

// Punctuation a line must not start with.
bool IsClosing(std::string_view text, const Glyph& glyph) {
  // A glyph matches only when all of its bytes equal one entry.
  static constexpr std::string_view kClosing[] = {"、", "。", "，", "．", "）", "」", "』", "】",
                                                  "〕", "〉", "》", "！", "？", "…",  "ー"};
  std::string_view piece = text.substr(glyph.begin, glyph.size);
  return std::find(std::begin(kClosing), std::end(kClosing), piece) != std::end(kClosing);
}

// Fills each line greedily. An empty paragraph still adds one empty line, so blank lines between
// line ends survive.
void WrapParagraph(std::string_view text, float width, const MeasureText& measure,
                   std::vector<std::string>& lines) {
  std::vector<Glyph> glyphs = SplitGlyphs(text, measure);
  size_t start = 0;
  if (glyphs.empty()) lines.emplace_back();
  while (start < glyphs.size()) {
    size_t end = start;
    float used = 0;
    // The `end == start` term always takes the first glyph, even one wider than `width`, so each
    // pass moves on.
    while (end < glyphs.size() && (end == start || used + glyphs[end].width <= width))
      used += glyphs[end++].width;
    // The break is adjusted only when the line stopped before the paragraph's end.
    if (end < glyphs.size()) {
      // The break falls inside an ASCII word, so it moves back to just after the last space on the
      // line. The scan stops above start + 1, so a line keeps at least one glyph; without a space,
      // the word is cut where it overflowed. For "hello world" with room for 8 glyphs: end = 8
      // ('r'), the space at glyph 5 gives end = 6, and the line is "hello".
      if (IsWordPart(text, glyphs[end]) && IsWordPart(text, glyphs[end - 1])) {
        for (size_t k = end; k > start + 1; --k) {
          if (IsSpace(text, glyphs[k - 1])) {
            end = k;
            break;
          }
        }
      } else if (IsClosing(text, glyphs[end])) {
        // One closing mark is pulled onto this line even past `width`, so the next line does not
        // start with it.
        ++end;
      }
    }
    // Trailing spaces are dropped from the line's text but not below one glyph. `end` stays put,
    // so the next line resumes after them.
    size_t last = end;
    while (last > start + 1 && IsSpace(text, glyphs[last - 1])) --last;
    size_t from = glyphs[start].begin;
    lines.emplace_back(text.substr(from, glyphs[last - 1].begin + glyphs[last - 1].size - from));
    // The next line starts at `end`, and the loop that follows skips its leading spaces.
    start = end;
    while (start < glyphs.size() && IsSpace(text, glyphs[start])) ++start;
  }
}

}  // namespace

// Every kind returns inside the switch; the final return only covers values outside the enum.
BoxIcon IconOf(ReportKind kind) {
  switch (kind) {
    case ReportKind::Fatal:
    case ReportKind::SystemError:
      return BoxIcon::Error;
    case ReportKind::Message:
      // The only messages are the bring-up warnings, which carry the error icon
      // like the fatal bring-up boxes.
      return BoxIcon::Error;
    case ReportKind::Question:
      return BoxIcon::Question;
    case ReportKind::ScriptError:
      // The script error report is the debug dialog, which has no icon.
      return BoxIcon::None;
    case ReportKind::Information:
      return BoxIcon::Information;
    case ReportKind::Form:
    case ReportKind::Menu:
    case ReportKind::Clipboard:
      return BoxIcon::None;  // never shown as boxes
  }
  return BoxIcon::None;
}

// Labels are Shift-JIS texts converted to UTF-8. Each button's result is its Answer as an int,
// which Result() gives back. The escape index picks OK in a one-button box and the second button
// (No or Cancel) in the others.
MessageBoxModel MessageBoxModel::ForReport(ReportKind kind, std::string caption, std::string text,
                                           platform::Buttons buttons) {
  MessageBoxModel box;
  box.m_caption = std::move(caption);
  box.m_text = std::move(text);
  box.m_icon = IconOf(kind);
  switch (buttons) {
    case Buttons::Ok:
      box.m_buttons = {{SjisToUtf8(text::kOkButton), static_cast<int>(Answer::Ok)}};
      box.m_escape = 0;
      break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
      box.m_buttons = {{SjisToUtf8(text::kYesButton), static_cast<int>(Answer::Yes)},
                       {SjisToUtf8(text::kNoButton), static_cast<int>(Answer::No)}};
      // YesNoDefaultNo differs from YesNo only in starting the focus on No.
      box.m_focused = buttons == Buttons::YesNoDefaultNo ? 1 : 0;
      box.m_escape = 1;
      break;
    case Buttons::RetryCancel:
      box.m_buttons = {{SjisToUtf8(text::kRetryButton), static_cast<int>(Answer::Retry)},
                       {SjisToUtf8(text::kCancelButton), static_cast<int>(Answer::Cancel)}};
      box.m_escape = 1;
      break;
  }
  return box;
}

// Items past kMaxListItems are dropped, and each button's result is its item index. With no items,
// a lone OK button with result -1 still lets the box be answered while reporting no pick.
MessageBoxModel MessageBoxModel::ForList(std::string caption, std::string prompt,
                                         const std::vector<std::string>& items) {
  MessageBoxModel box;
  box.m_caption = std::move(caption);
  box.m_text = std::move(prompt);
  box.m_arrangement = BoxArrangement::Column;
  for (size_t i = 0; i < items.size() && i < kMaxListItems; ++i)
    box.m_buttons.push_back({items[i], static_cast<int>(i)});
  if (box.m_buttons.empty()) box.m_buttons.push_back({SjisToUtf8(text::kOkButton), -1});
  // Dismissing the list takes the first item.
  box.m_escape = 0;
  return box;
}

// Once answered, later presses are ignored, so the first answer stands. An index past the buttons
// does nothing.
void MessageBoxModel::Press(size_t index) {
  if (m_answered || index >= m_buttons.size()) return;
  m_focused = index;
  m_result = m_buttons[index].result;
  m_answered = true;
}

// Adding count - 1 before the modulo steps back without unsigned underflow. For example, with 2
// buttons and the focus at 0, Left gives (0 + 1) % 2 = 1.
void MessageBoxModel::Key(BoxKey key) {
  size_t count = m_buttons.size();
  if (m_answered || count == 0) return;
  switch (key) {
    case BoxKey::Enter:
    case BoxKey::Space:
      Press(m_focused);
      break;
    case BoxKey::Escape:
      // A negative escape index leaves the box unanswered.
      if (m_escape >= 0) Press(static_cast<size_t>(m_escape));
      break;
    case BoxKey::Left:
    case BoxKey::Up:
    case BoxKey::BackTab:
      m_focused = (m_focused + count - 1) % count;
      break;
    case BoxKey::Right:
    case BoxKey::Down:
    case BoxKey::Tab:
      m_focused = (m_focused + 1) % count;
      break;
  }
}

void MessageBoxModel::Click(size_t index) { Press(index); }

// Presses the escape button. PassToGame comes back only when that press answered a box with one
// button in a row, the plain OK report. A box already answered returns None without pressing.
CloseFollowUp MessageBoxModel::CloseRequest() {
  if (m_answered) return CloseFollowUp::None;
  Key(BoxKey::Escape);
  bool informs = m_arrangement == BoxArrangement::Row && m_buttons.size() == 1;
  return m_answered && informs ? CloseFollowUp::PassToGame : CloseFollowUp::None;
}

// Splits at '\n' and strips one trailing '\r' from each paragraph, so CRLF text wraps alike. The
// `<=` makes a trailing '\n' yield a final empty line: "a\n" gives {"a", ""}, and empty text gives
// one empty line.
std::vector<std::string> WrapText(std::string_view utf8, float width, const MeasureText& measure) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin <= utf8.size()) {
    size_t end = utf8.find('\n', begin);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view paragraph = utf8.substr(begin, end - begin);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, width, measure, lines);
    begin = end + 1;
  }
  return lines;
}

BoxLayout LayOutBox(const MessageBoxModel& box, const BoxMetrics& metrics, float caption_width,
                    float max_width, float max_height, const MeasureText& measure) {
  BoxLayout layout;
  size_t count = box.Buttons().size();
  const float buttons = static_cast<float>(count);
  bool row = box.Arrangement() == BoxArrangement::Row;
  // `gaps` is the number of spaces between buttons, 0 for none or one button.
  float gaps = count > 1 ? buttons - 1 : 0.0f;
  float button_width = metrics.buttonMinWidth;
  for (const BoxButton& button : box.Buttons())
    button_width = std::max(button_width, measure(button.label) + 2 * metrics.buttonPadding);
  float row_gap = metrics.spacing / 2;
  float buttons_height =
      row ? metrics.buttonHeight : buttons * metrics.buttonHeight + gaps * row_gap;

  bool has_icon = box.Icon() != BoxIcon::None;
  float text_x = metrics.padding + (has_icon ? metrics.iconSize + metrics.spacing : 0);
  float wrap_width = std::max(1.0f, max_width - text_x - metrics.padding);
  // Each line but the last takes a full line height, and the last takes the glyph height. With the
  // default metrics, 3 lines give 2 * 20 + 16 = 56.
  auto height_of = [&](size_t lines) {
    return lines == 0 ? 0.0f
                      : static_cast<float>(lines - 1) * metrics.lineHeight + metrics.glyphHeight;
  };
  // Everything but the text: padding above and below, the gap before the buttons, and the button
  // block. With the defaults, a row gives 32 + 12 + 26 = 70.
  float fixed = 2 * metrics.padding + metrics.spacing + buttons_height;
  // At least one line of room, so the box may grow past max_height when that is small.
  float room = std::max(metrics.lineHeight, max_height - fixed);
  layout.lines = WrapText(box.Text(), wrap_width, measure);
  float text_height = height_of(layout.lines.size());
  // The text is wrapped again, narrower by the scroll bar, and its area is clamped to the room.
  if (text_height > room) {
    // The scroll bar takes its width from the lines.
    layout.textScrolls = true;
    layout.lines =
        WrapText(box.Text(), std::max(1.0f, wrap_width - metrics.scrollbarWidth), measure);
    text_height = room;
  }
  float text_width = 0;
  for (const std::string& line : layout.lines) text_width = std::max(text_width, measure(line));
  if (layout.textScrolls) text_width += metrics.scrollbarWidth;

  float buttons_width = row ? buttons * button_width + gaps * metrics.spacing : button_width;
  layout.width =
      std::max({metrics.minWidth, caption_width + 2 * metrics.padding,
                text_x + text_width + metrics.padding, buttons_width + 2 * metrics.padding});
  // Clamping may leave less than the contents need; the buttons are narrowed below to match.
  layout.width = std::min(layout.width, max_width);
  float buttons_room = layout.width - 2 * metrics.padding;
  // In a row, each button gets an equal share of the width left after the gaps. With the defaults
  // and two short labels in a 240 box: (208 - 12) / 2 = 98, so each button keeps its 88.
  button_width =
      std::min(button_width,
               row && count > 0 ? (buttons_room - gaps * metrics.spacing) / buttons : buttons_room);
  buttons_width = row ? buttons * button_width + gaps * metrics.spacing : button_width;

  float icon_height = has_icon ? metrics.iconSize : 0;
  // The shorter of text and icon is centred vertically against the taller.
  float top = std::max(text_height, icon_height);
  layout.height = fixed + top;
  if (has_icon)
    layout.icon = {metrics.padding, metrics.padding + (top - icon_height) / 2, metrics.iconSize,
                   metrics.iconSize};
  layout.text = {text_x, metrics.padding + (top - text_height) / 2,
                 layout.width - text_x - metrics.padding, text_height};

  // Buttons are centred horizontally below the text. A row steps x by a button and a spacing; a
  // column steps y by a button and half a spacing.
  float y = metrics.padding + top + metrics.spacing;
  float x = (layout.width - buttons_width) / 2;
  for (size_t i = 0; i < count; ++i) {
    layout.buttons.push_back({x, y, button_width, metrics.buttonHeight});
    if (row)
      x += button_width + metrics.spacing;
    else
      y += metrics.buttonHeight + row_gap;
  }
  return layout;
}

}  // namespace vizido::platform
