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
#include "render/text_layout.h"

namespace vizido {

class Sprite;
class Texture;

// Runs the frames of the per-character wait; it may set the delay to 0 so that
// the rest of the text shows at once (a click, skip mode).
using CharacterWait = std::function<void(int& delay)>;

// How a message is typed: the frames waited after each character, the indent column
// carried over from the text before it (-1: none), whether it begins a line, and the
// wait that runs those frames (none: no waiting).
struct TypingOptions {
  int delay = 0;
  int startIndent = -1;
  AtLineStart atLineStart = AtLineStart::Yes;
  CharacterWait wait = {};
  int startX = 0;  // pixels from the box's left where the pen starts
};

// How one-byte (Latin) text is laid out: in half cells that never break a line, as the
// original engine does in its Japanese games; or, for a game in another language, by each
// glyph's own advance and wrapped between words.
enum class LatinText : uint8_t { HalfCells, Words };

class TextRenderer {
 public:
  static constexpr size_t kCharacterSetSize = 1024;
  static constexpr size_t kNameSize = 12;
  static constexpr int kOverflowLocation = 1442;
  static constexpr int kBadCodeLocation = 1494;

  explicit TextRenderer(const RenderServices* services);
  ~TextRenderer();

  // Set before the fonts are built: a game in words stands a proportional face in for
  // one that is not installed.
  void SetLatinText(LatinText latin) { m_latin = latin; }
  LatinText Latin() const { return m_latin; }
  // The four message fonts from the face and style; font 1 takes the height of
  // the size code (1: 36, 3: 48, 5: 60, 8: 72, otherwise 24).
  bool BuildMessageFonts(std::string_view face_sjis, FontStyle style, int size_code);
  // Asks for the message fonts' files to come in the background where they are still to
  // come (the page's), before the first text waits for them.
  void PrefetchFonts() const;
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
  // byte plus 4 wide, 28 high; in words, as wide as the glyphs' advances plus 4.
  bool CreateLabel(Sprite& sprite, std::string_view text_sjis, uint32_t font_handle,
                   uint32_t colour);
  // Lays the holder's text out (LayOutText), then types it into frame 0 of `target`,
  // waiting after each character as the options say. False at once without a target.
  bool LayoutMessage(TextHolder& holder, Texture* target, const TypingOptions& options = {});

 private:
  // The draw pass: the layout's glyphs, waits and reports in order.
  void Type(const TextHolder& holder, Texture& target, const TextLayout& layout,
            const TypingOptions& options);

  const RenderServices* m_services;
  std::vector<std::unique_ptr<GlyphSource>> m_fonts;
  std::string m_given;
  std::string m_family;
  std::string m_indentSet;
  std::string m_hangingSet;
  int m_readLevel = 128;
  int m_readRimLevel = 128;
  bool m_debug = false;
  LatinText m_latin = LatinText::HalfCells;
  GlyphObserver m_observer;
};

}  // namespace vizido
