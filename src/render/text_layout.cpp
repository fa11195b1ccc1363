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
             const LayoutRules& rules, int pen_x)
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
        m_top(std::clamp(holder.y, -kFarOff, kFarOff)),
        m_metrics(rules.proportional),
        m_right(
            static_cast<int>(std::clamp<int64_t>(int64_t{holder.columns} * m_size, 0, kFarOff))),
        m_x(std::clamp(pen_x, 0, kFarOff)) {}

  TextLayout Run();

 private:
  void FullWidth(uint16_t code);
  void BreakAtLastColumn(uint16_t code);
  bool Name();
  // Where glyphs take their advances (m_metrics set).
  void Letter(uint8_t byte);
  void Space();
  void WideByAdvance(uint16_t code);
  bool NameByAdvance();
  void OpensIndent(uint16_t code, int advance);
  int WordWidth(size_t at);
  int NameWidth(std::string_view name);
  int AdvanceOf(uint16_t code, bool wide) {
    const int advance = m_metrics->Advance(code);
    return advance > 0 ? advance : (wide ? m_size : m_size / 2);
  }
  // The wrap between words: the spaces it leaves at the line's end are not carried over.
  void Wrap() {
    m_y += m_line;
    m_x = IndentX();
    m_previous = 0;
    m_dropSpaces = true;
  }
  bool MustWrap(int width) const { return m_x + width > m_right && m_x > IndentX(); }
  int IndentX() const { return m_indent == -1 ? 0 : m_indent; }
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
    if (m_metrics) {
      // A line of its own opens no indent of the line before it.
      m_indent = -1;
      m_x = 0;
      m_previous = 0;
      m_inWord = false;
      m_dropSpaces = false;
      return;
    }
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
  GlyphMetrics* const m_metrics;
  const int m_right;  // the box's width in pixels
  int m_x, m_y = 0, m_count = 0;
  size_t m_at = 0;
  uint16_t m_previous = 0;  // the one-byte glyph before the pen, for kerning
  bool m_inWord = false;
  bool m_dropSpaces = false;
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
      if (m_metrics)
        WideByAdvance(CodeAt(m_text, m_at));
      else
        FullWidth(CodeAt(m_text, m_at));
    } else if (byte == ' ' && m_metrics) {
      Space();
    } else if (byte == ' ') {
      m_x += m_size / 2;
      ++m_count;
      ++m_at;
    } else if (byte == '\\') {
      m_inWord = false;
      Backslash();
    } else if (byte == '$') {
      m_inWord = false;
      Dollar();
    } else if (m_metrics) {
      Letter(byte);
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

// A one-byte character by its advance. At the start of a word the whole word must fit
// the line, else it goes to the next; a word longer than a line breaks where it must.
void LayoutPass::Letter(uint8_t byte) {
  if (!m_inWord && MustWrap(WordWidth(m_at))) {
    Wrap();
    return;  // laid out again on the new line, after the check of the rows
  }
  m_inWord = true;
  const int kerning = m_previous != 0 ? m_metrics->Kerning(m_previous, byte) : 0;
  const int advance = AdvanceOf(byte, false);
  if (MustWrap(kerning + advance)) {
    Wrap();
    return;
  }
  m_x += kerning;
  OpensIndent(byte, advance);
  Place(byte, m_x, m_y);
  Add(LayoutStep::Kind::Pause);
  ++m_count;
  m_x += advance;
  m_previous = byte;
  m_dropSpaces = false;
  ++m_at;
}

void LayoutPass::Space() {
  m_inWord = false;
  m_previous = 0;
  if (!m_dropSpaces) m_x += AdvanceOf(' ', false);
  ++m_count;
  ++m_at;
}

// A full-width character by its advance: it may start a line unless it may hang, and
// keeps the last cell free for those that may.
void LayoutPass::WideByAdvance(uint16_t code) {
  m_inWord = false;
  m_previous = 0;
  if (NameByAdvance()) return;
  const int advance = AdvanceOf(code, true);
  const int room = InSet(m_rules.hangingSet, code) ? 0 : m_size;
  if (MustWrap(advance + room)) {
    Wrap();
    return;
  }
  OpensIndent(code, advance);
  const bool blank = code == CodeAt(text::kFullWidthSpace, 0);
  if (!blank) Place(code, m_x, m_y);
  Add(LayoutStep::Kind::Pause);
  ++m_count;
  m_x += advance;
  m_dropSpaces = false;
  m_at += 2;
}

// An opening quote at the start of a line: the lines it wraps to start after it.
void LayoutPass::OpensIndent(uint16_t code, int advance) {
  if (!m_message || m_indent != -1 || m_x != 0) return;
  if (code == '"' || InSet(text::kLatinOpeningQuotes, code) || InSet(m_rules.indentSet, code))
    m_indent = advance;
}

// The player's name in place of its placeholder, as part of the word it stands in.
bool LayoutPass::NameByAdvance() {
  const bool given =
      m_text.compare(m_at, text::kGivenNamePlaceholder.size(), text::kGivenNamePlaceholder) == 0;
  const bool family =
      m_text.compare(m_at, text::kFamilyNamePlaceholder.size(), text::kFamilyNamePlaceholder) == 0;
  if (!given && !family) return false;
  if (MustWrap(WordWidth(m_at))) {
    Wrap();
    return true;
  }
  std::string_view name = given ? m_rules.givenName : m_rules.familyName;
  for (size_t k = 0; k < name.size();) {
    const bool wide = IsLeadByte(static_cast<uint8_t>(name[k])) && k + 1 < name.size();
    const uint16_t code = wide ? CodeAt(name, k) : static_cast<uint8_t>(name[k]);
    if (!wide && m_previous != 0) m_x += m_metrics->Kerning(m_previous, code);
    Place(code, m_x, m_y);
    m_x += AdvanceOf(code, wide);
    m_previous = wide ? 0 : code;
    k += wide ? 2 : 1;
  }
  m_inWord = true;
  if (!name.empty()) m_dropSpaces = false;
  m_at += given ? text::kGivenNamePlaceholder.size() : text::kFamilyNamePlaceholder.size();
  return true;
}

int LayoutPass::NameWidth(std::string_view name) {
  int width = 0;
  uint16_t previous = 0;
  for (size_t k = 0; k < name.size();) {
    const bool wide = IsLeadByte(static_cast<uint8_t>(name[k])) && k + 1 < name.size();
    const uint16_t code = wide ? CodeAt(name, k) : static_cast<uint8_t>(name[k]);
    if (!wide && previous != 0) width += m_metrics->Kerning(previous, code);
    width += AdvanceOf(code, wide);
    previous = wide ? 0 : code;
    k += wide ? 2 : 1;
  }
  return width;
}

// The word from `at`: one-byte characters and name placeholders up to a space, a line
// end, a control code or a full-width character.
int LayoutPass::WordWidth(size_t at) {
  int width = 0;
  uint16_t previous = m_previous;
  while (at < m_text.size()) {
    const bool given =
        m_text.compare(at, text::kGivenNamePlaceholder.size(), text::kGivenNamePlaceholder) == 0;
    const bool family =
        m_text.compare(at, text::kFamilyNamePlaceholder.size(), text::kFamilyNamePlaceholder) == 0;
    if (given || family) {
      width += NameWidth(given ? m_rules.givenName : m_rules.familyName);
      at += given ? text::kGivenNamePlaceholder.size() : text::kFamilyNamePlaceholder.size();
      previous = 0;
      continue;
    }
    const auto byte = static_cast<uint8_t>(m_text[at]);
    if (byte == '\0' || byte == ' ' || byte == '\n' || byte == '\r' || byte == '\\' ||
        byte == '$' || IsLeadByte(byte))
      break;
    if (previous != 0) width += m_metrics->Kerning(previous, byte);
    width += AdvanceOf(byte, false);
    previous = byte;
    ++at;
  }
  return width;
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
    if (m_indent != -1 && rx == left + (m_metrics ? m_indent : m_indent * m_size)) rx += m_size;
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
                      AtLineStart at_line_start, const LayoutRules& rules, int pen_x) {
  return LayoutPass(holder, target_height, start_indent, at_line_start, rules, pen_x).Run();
}

}  // namespace vizido
