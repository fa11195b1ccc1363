// text_layout.cpp -- the layout pass of message text
#include "render/text_layout.h"

#include <algorithm>
#include <cstdint>

#include "base/sjis.h"
#include "base/texts.h"

namespace vizido {

namespace {

constexpr int kRubyRise = 12;  // ruby stands this far above its line
constexpr int kRubyStep = 12;
constexpr int kRubyNudge = 6;
constexpr int kFarOff = 1 << 20;

uint16_t CodeAt(std::string_view text, size_t i) {
  auto lead = static_cast<uint8_t>(text[i]);
  auto trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
  return static_cast<uint16_t>(lead << 8 | trail);
}

bool InSet(std::string_view set, uint16_t code) {
  // Compared two bytes at a time, as the sets hold full-width characters.
  for (size_t i = 0; i + 1 < set.size(); i += 2)
    if (CodeAt(set, i) == code) return true;
  return false;
}

// One walk over the text. The pen (m_x, m_y) is relative to the holder's box; the
// steps hold target coordinates.
class LayoutPass {
 public:
  LayoutPass(TextHolder& holder, int target_height, int start_indent, AtLineStart at_line_start,
             const LayoutRules& rules)
      : m_holder(holder),
        m_text(holder.text),
        m_rules(rules),
        m_size(holder.fontSize),
        m_line(m_size < 25 ? 32 : 64),
        m_message(holder.isMessageText),
        // Rows below the picture can never show; bounding them also bounds the lines a
        // box too narrow for any character walks through before it is cut.
        m_rows(std::clamp(holder.rows, 0, target_height / m_line + 1)),
        m_atLineStart(at_line_start),
        m_indent(start_indent),
        // A damaged save may place the box anywhere an int reaches; far off the picture
        // is as good as there, and the pen's sums then cannot overflow.
        m_left(std::clamp(holder.x, -kFarOff, kFarOff)),
        m_top(std::clamp(holder.y, -kFarOff, kFarOff)) {}

  TextLayout Run();

 private:
  void FullWidth(uint16_t code);
  void BreakAtLastColumn(uint16_t code);
  bool Name();
  void Backslash();
  void Dollar();
  void Ruby();

  // A full-width character at the pen, drawn unless blank, then the wait.
  void TypeWide(uint16_t code, bool blank) {
    if (!blank) Place(code, m_x, m_y);
    Add(LayoutStep::Kind::Pause);
    ++m_count;
    m_x += m_size;
    m_at += 2;
  }
  void Place(uint16_t code, int x, int y) {
    m_layout.steps.push_back({LayoutStep::Kind::Glyph, code, m_holder.font, m_left + x, m_top + y});
  }
  void Add(LayoutStep::Kind kind, uint16_t code = 0) { m_layout.steps.push_back({kind, code}); }
  void NewLine() {
    m_y += m_line;
    m_x = m_indent == -1 ? 0 : m_indent * m_size;
  }
  int LineStart() const { return m_indent != -1 && m_message ? m_indent * m_size : 0; }

  TextHolder& m_holder;
  std::string& m_text;
  const LayoutRules& m_rules;
  const int m_size;
  const int m_line;
  const bool m_message;
  const int m_rows;
  const AtLineStart m_atLineStart;
  int m_indent;
  const int m_left, m_top;
  int m_x = 0, m_y = 0, m_count = 0;
  size_t m_at = 0;
  TextLayout m_layout;
};

TextLayout LayoutPass::Run() {
  while (m_count < m_holder.revealLimit && m_at < m_text.size() && m_text[m_at] != '\0') {
    if (m_y / m_line >= m_rows) {
      if (m_message && m_rules.reportOverflow) Add(LayoutStep::Kind::Overflow);
      m_text.resize(m_at);
      break;
    }
    const auto byte = static_cast<uint8_t>(m_text[m_at]);
    if (byte == '\n') {
      NewLine();
      ++m_at;
    } else if (byte == '\r') {
      ++m_at;
    } else if (IsLeadByte(byte)) {
      FullWidth(CodeAt(m_text, m_at));
    } else if (byte == ' ') {
      m_x += m_size / 2;
      ++m_count;
      ++m_at;
    } else if (byte == '\\') {
      Backslash();
    } else if (byte == '$') {
      Dollar();
    } else {
      Place(byte, m_x, m_y);
      ++m_count;
      m_x += m_size / 2;
      ++m_at;
    }
  }
  m_layout.endX = m_left + m_x;
  m_layout.endY = m_top + m_y;
  m_layout.carriedIndent = m_indent;
  return std::move(m_layout);
}

void LayoutPass::FullWidth(uint16_t code) {
  if (m_indent == -1 && m_message && InSet(m_rules.indentSet, code)) m_indent = m_x / m_size;
  if (m_size > 0 && m_x / m_size == m_indent) {
    if (InSet(m_rules.indentSet, code)) {
      TypeWide(code, false);
      return;
    }
    if (m_atLineStart == AtLineStart::Yes) m_x += m_size;
  }
  if (m_size > 0 && m_x / m_size >= m_holder.columns - 1) {
    BreakAtLastColumn(code);
    return;
  }
  if (Name()) return;
  TypeWide(code, code == CodeAt(text::kFullWidthSpace, 0));
}

void LayoutPass::BreakAtLastColumn(uint16_t code) {
  // The last column is kept for punctuation that may hang there.
  const bool consumed = InSet(m_rules.hangingSet, code) || !m_message;
  if (consumed) {
    Place(code, m_x, m_y);
    Add(LayoutStep::Kind::Pause);
    ++m_count;
    m_at += 2;
  }
  m_y += m_line;
  m_x = LineStart();
  if (consumed && m_at < m_text.size() && m_text[m_at] == '\n') ++m_at;
}

// The player's given or family name in place of its placeholder, shown at once.
bool LayoutPass::Name() {
  const bool given =
      m_text.compare(m_at, text::kGivenNamePlaceholder.size(), text::kGivenNamePlaceholder) == 0;
  const bool family =
      m_text.compare(m_at, text::kFamilyNamePlaceholder.size(), text::kFamilyNamePlaceholder) == 0;
  if (!given && !family) return false;
  std::string_view name = given ? m_rules.givenName : m_rules.familyName;
  int at = m_x;
  for (size_t k = 0; k < name.size();) {
    bool wide = IsLeadByte(static_cast<uint8_t>(name[k])) && k + 1 < name.size();
    Place(wide ? CodeAt(name, k) : static_cast<uint8_t>(name[k]), at, m_y);
    at += wide ? m_size : m_size / 2;
    k += wide ? 2 : 1;
  }
  m_x += static_cast<int>(name.size() / 2) * m_size;
  m_at += given ? text::kGivenNamePlaceholder.size() : text::kFamilyNamePlaceholder.size();
  return true;
}

void LayoutPass::Backslash() {
  if (m_at + 1 >= m_text.size() || m_text[m_at + 1] == '\0') {
    ++m_at;
    return;
  }
  const char next = m_text[m_at + 1];
  if (next == 'N' || next == 'n') {
    NewLine();
  } else if (next != ' ') {
    Add(LayoutStep::Kind::BadCode, static_cast<uint8_t>(next));
    m_text[m_at + 1] = ' ';  // reported once: the next layout finds a plain space
  }
  m_at += 2;
}

void LayoutPass::Dollar() {
  const char next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
  if (next == 'n') {
    Add(LayoutStep::Kind::TypeAtOnce);
    m_at += 2;
  } else if (next == 'r') {
    m_at += 2;
    Ruby();
  } else {
    ++m_at;
  }
}

// Ruby over the characters that follow it in the string, up to the closing '$'.
void LayoutPass::Ruby() {
  const int left = m_left;
  int rx = left + m_x, ry = m_top + m_y - kRubyRise;
  while (m_at < m_text.size() && m_text[m_at] != '\0' && m_text[m_at] != '$') {
    if (rx >= left + (int64_t{m_holder.columns} - 1) * m_size) {
      ry += m_line;
      rx = left;
    }
    if (m_indent != -1 && rx == left + m_indent * m_size) rx += m_size;
    const auto byte = static_cast<uint8_t>(m_text[m_at]);
    if (byte == '-') {
      rx -= kRubyNudge;
      ++m_at;
    } else if (byte == '+') {
      rx += kRubyNudge;
      ++m_at;
    } else if (IsLeadByte(byte) && m_at + 1 < m_text.size()) {
      m_layout.steps.push_back(
          {LayoutStep::Kind::Glyph, CodeAt(m_text, m_at), font::kSmall, rx, ry});
      rx += kRubyStep;
      m_at += 2;
    } else {
      ++m_at;
    }
  }
  if (m_at < m_text.size() && m_text[m_at] == '$') ++m_at;
}

}  // namespace

TextLayout LayOutText(TextHolder& holder, int target_height, int start_indent,
                      AtLineStart at_line_start, const LayoutRules& rules) {
  return LayoutPass(holder, target_height, start_indent, at_line_start, rules).Run();
}

}  // namespace vizido
