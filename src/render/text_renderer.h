// text_renderer.h -- glyphs written into pictures: one-line labels, and message
// text laid out with line breaking, hanging punctuation, indents and ruby
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/glyph_source.h"
#include "render/render_services.h"

namespace vizido {

class Sprite;
class Texture;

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
  int carriedIndent = -1;
};

// Runs the frames of the per-character wait; it may set the delay to 0 so that
// the rest of the text shows at once (a click, skip mode).
using CharacterWait = std::function<void(int& delay)>;

class TextRenderer {
 public:
  static constexpr size_t kCharacterSetSize = 1024;
  static constexpr size_t kNameSize = 12;
  static constexpr int kOverflowLocation = 1442;
  static constexpr int kBadCodeLocation = 1494;

  explicit TextRenderer(const RenderServices* services);
  ~TextRenderer();

  // The four message fonts from the face and style; font 1 takes the height of
  // the size code (1: 36, 3: 48, 5: 60, 8: 72, otherwise 24).
  bool BuildMessageFonts(std::string_view face_sjis, FontStyle style, int size_code);
  static int HeightOfSizeCode(int size_code);
  // Null when the handle names no font.
  GlyphSource* Font(uint32_t handle);

  void SetNames(std::string_view given_sjis, std::string_view family_sjis);
  void SetIndentSet(std::string_view sjis);
  void SetHangingSet(std::string_view sjis);
  void SetReadLevels(int text_level, int rim_level);
  void SetDebugMode(bool on) { m_debug = on; }
  // Told of every glyph drawn: its code, the pen position and the font's cell height.
  using GlyphObserver = std::function<void(uint16_t code, int x, int y, int cell_height)>;
  void SetGlyphObserver(GlyphObserver observer) { m_observer = std::move(observer); }

  // The glyph of `code` at (x, y) of a picture frame, with the 65-level rule.
  void DrawGlyph(uint32_t* pixels, int width, int height, GlyphSource& source, uint16_t code,
                 uint32_t colour, int x, int y) const;
  // A glyph with its rim, in the holder's colours, into frame 0 of `target`.
  void DrawOutlinedGlyph(const TextHolder& holder, GlyphSource& source, Texture& target, int x,
                         int y, uint16_t code) const;
  // Unloads `sprite` and makes it a one-line picture of the text: 12 pixels per
  // byte plus 4 wide, 28 high.
  bool CreateLabel(Sprite& sprite, std::string_view text_sjis, uint32_t font_handle,
                   uint32_t colour);
  // Lays the holder's text out into frame 0 of `target`, waiting `delay` frames
  // after each character. False at once without a target.
  bool LayoutMessage(TextHolder& holder, Texture* target, int delay, int start_indent,
                     bool at_line_start, const CharacterWait& wait);

 private:
  bool InSet(const std::string& set, uint16_t code) const;

  const RenderServices* m_services;
  std::vector<std::unique_ptr<GlyphSource>> m_fonts;
  std::string m_given;
  std::string m_family;
  std::string m_indentSet;
  std::string m_hangingSet;
  int m_readLevel = 128;
  int m_readRimLevel = 128;
  bool m_debug = false;
  GlyphObserver m_observer;
};

}  // namespace vizido
