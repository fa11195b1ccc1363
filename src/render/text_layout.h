// text_layout.h -- where the characters of message text go: line breaks, hanging
// punctuation, indents, name placeholders and ruby, decided before anything is drawn
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/glyph_metrics.h"

namespace vizido {

// Handles of the fonts a holder or label names.
namespace font {
constexpr uint32_t kMessage = 0;   // 24 pixels
constexpr uint32_t kSized = 1;     // the size code's height
constexpr uint32_t kMessage2 = 2;  // 24 pixels
constexpr uint32_t kSmall = 3;     // 12 pixels; also the ruby font
}  // namespace font

// The colour of unread text: white in all 24 colour bits; anything else is read text.
constexpr uint32_t kUnreadColour = 0xFFFFFF;

// A text for the layout: the string, its box in full-width cells, the font,
// the colour, where the box starts in the target, and what a layout leaves.
struct TextHolder {
  std::string text;  // Shift-JIS; the layout may cut it or neutralise bad codes
  uint32_t font = font::kMessage;
  uint32_t colour = kUnreadColour;
  int columns = 0, rows = 0;
  int fontSize = 24;
  int revealLimit = 10000;
  bool isMessageText = false;
  int x = 0, y = 0;
  int endX = 0, endY = 0;
  int carriedIndent = -1;  // in cells; in pixels where glyphs take their advances
};

// Whether the text begins a line. At the start of a line a character that stands in
// the indent column and opens no indent moves one cell right.
enum class AtLineStart : bool { No, Yes };

// One step of a laid-out message, in the order typing shows them.
struct LayoutStep {
  enum class Kind : uint8_t {
    Glyph,       // `code` in font `font` with its pen at (x, y) of the target
    Pause,       // the wait after a typed character
    TypeAtOnce,  // "$n": the rest shows without waiting
    Overflow,    // the text ran past the last row (only laid out in debug mode)
    BadCode,     // a backslash before `code`, which names no control code
  };
  Kind kind = Kind::Glyph;
  uint16_t code = 0;
  uint32_t font = 0;
  int x = 0, y = 0;
};

// What the layout pass decides: the steps, and the pen and indent it ends with.
struct TextLayout {
  std::vector<LayoutStep> steps;
  int endX = 0, endY = 0;  // in target coordinates
  int carriedIndent = -1;
};

// What the renderer lends the layout: its character sets, the player's names, whether an
// overflow is reported, and, for a game in another language than Japanese, the face whose
// advances space its text.
struct LayoutRules {
  std::string_view indentSet = {};   // characters that open an indent (brackets)
  std::string_view hangingSet = {};  // characters that may hang in the last column
  std::string_view givenName = {};
  std::string_view familyName = {};
  bool reportOverflow = false;
  // Null: every character takes a cell (a one-byte one half a cell) and only full-width
  // text breaks lines, as the original engine lays Japanese out. Set: each glyph takes its
  // own advance (and the face's kerning), Latin text wraps between words (a word longer
  // than a line where the line ends), full-width text still keeps the last cell for the
  // punctuation that may hang there, and the indent is in pixels.
  GlyphMetrics* proportional = nullptr;
};

// Lays the holder's text out in its box. Rows below `target_height` pixels can never
// show and count as past the box. Text past the last row is cut off the holder, and a
// bad control code is replaced by a space so that a later layout reports it no more.
// The pen starts `pen_x` pixels right of the box's left edge (a message that continues
// a line).
TextLayout LayOutText(TextHolder& holder, int target_height, int start_indent,
                      AtLineStart at_line_start, const LayoutRules& rules, int pen_x = 0);

}  // namespace vizido
