// text_renderer.cpp -- labels and message layout
#include "render/text_renderer.h"

#include <algorithm>

#include "base/sjis.h"
#include "base/texts.h"
#include "render/pixel_ops.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace vizido {

namespace {

// Width of one label cell in pixels: a one-byte character takes one cell and a two-byte character
// two, so a label's fixed-pitch width is 12 pixels per byte of text.
constexpr int kLabelCell = 12;
constexpr int kLabelHeight = 28;
// Rim colour for glyphs of unread message text; read text takes its rim from m_readRimLevel
// instead.
constexpr uint32_t kUnreadRim = 0x010101;

// Packs the lead byte high and the trail byte low, so bytes 0x82 0xA0 give 0x82A0; at the string's
// last byte the trail is taken as 0.
uint16_t CodeAt(std::string_view text, size_t i) {
  auto lead = static_cast<uint8_t>(text[i]);
  auto trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
  return static_cast<uint16_t>(lead << 8 | trail);
}

// Clamps the level to 0..255 and repeats it in all three colour bytes, so 128 gives 0x808080 and
// 300 gives 0xFFFFFF.
uint32_t Grey(int level) {
  auto g = static_cast<uint32_t>(std::clamp(level, 0, 255));
  return g << 16 | g << 8 | g;
}

// A glyph's advance; a character the face lacks keeps its cell. Digits and the signs of
// dates and times keep within half a cell, which the screens' date and number fields are
// drawn for.
int AdvanceOf(GlyphSource& source, uint16_t code, bool wide) {
  // An advance of zero or less is how the source reports a glyph it cannot supply.
  const int advance = source.Advance(code);
  if (advance <= 0) return (wide ? 2 : 1) * kLabelCell;
  // Caps figures at one cell: a '1' with advance 14 takes 12, one with advance 8 keeps 8, so digit
  // columns line up.
  const bool figure = (code >= '0' && code <= '9') || code == '/' || code == ':';
  return figure ? std::min(advance, kLabelCell) : advance;
}

// A label's width in words: the glyphs' advances and the kerning between them.
int LabelWidth(GlyphSource& source, std::string_view text_sjis) {
  int width = 0;
  uint16_t previous = 0;
  for (size_t i = 0; i < text_sjis.size();) {
    const auto byte = static_cast<uint8_t>(text_sjis[i]);
    // A lead byte with no trail after it is measured as a one-byte character.
    const bool wide = IsLeadByte(byte) && i + 1 < text_sjis.size();
    const uint16_t code = wide ? CodeAt(text_sjis, i) : byte;
    i += wide ? 2 : 1;
    if (!wide && (byte == '\t' || byte == '\n' || byte == '\r')) continue;
    // Kerning applies only between two one-byte glyphs in a row; a wide glyph resets previous to
    // 0, so nothing is kerned across it.
    if (previous != 0 && !wide) width += source.Kerning(previous, code);
    width += AdvanceOf(source, code, wide);
    previous = wide ? 0 : code;
  }
  return width;
}

std::string CutName(std::string_view name) {
  // The limit passed is one less than kNameSize, i.e. 11.
  return std::string(name.substr(0, FitWithoutSplitting(name, TextRenderer::kNameSize - 1)));
}

}  // namespace

// The given name has this default until SetNames is called; the family name starts empty.
TextRenderer::TextRenderer(const RenderServices* services)
    : m_services(services),
      m_given("Dazovu"),
      m_indentSet(text::kDefaultIndentSet),
      m_hangingSet(text::kDefaultHangingSet) {}

TextRenderer::~TextRenderer() = default;

int TextRenderer::HeightOfSizeCode(int size_code) {
  switch (size_code) {
    case 1:
      return 36;
    case 3:
      return 48;
    case 5:
      return 60;
    case 8:
      return 72;
    default:
      return 24;
  }
}

bool TextRenderer::BuildMessageFonts(std::string_view face_sjis, FontStyle style, int size_code) {
  // The order fixes the handles: index 0 is font::kMessage, 1 font::kSized, 2 font::kMessage2 and
  // 3 font::kSmall, which Font() looks up by position.
  const int heights[] = {24, HeightOfSizeCode(size_code), 24, 12};
  std::vector<std::unique_ptr<GlyphSource>> fonts;
  for (int height : heights) {
    auto source = GlyphSource::Create(
        face_sjis, style, height,
        m_latin == LatinText::Words ? platform::Pitch::Proportional : platform::Pitch::Fixed);
    // On any failure m_fonts is left as it was, because it is only replaced after all four sources
    // are built.
    if (!source) return false;
    fonts.push_back(std::move(source));
  }
  m_fonts = std::move(fonts);
  return true;
}

void TextRenderer::PrefetchFonts() const {
  for (const auto& font : m_fonts) font->Prefetch();
}

GlyphSource* TextRenderer::Font(uint32_t handle) {
  // Any handle past the built fonts, including every handle before BuildMessageFonts succeeds,
  // yields null.
  return handle < m_fonts.size() ? m_fonts[handle].get() : nullptr;
}

void TextRenderer::SetNames(std::string_view given_sjis, std::string_view family_sjis) {
  m_given = CutName(given_sjis);
  m_family = CutName(family_sjis);
}

void TextRenderer::SetIndentSet(std::string_view sjis) {
  m_indentSet = std::string(sjis.substr(0, FitWithoutSplitting(sjis, kCharacterSetSize - 1)));
}

void TextRenderer::SetHangingSet(std::string_view sjis) {
  m_hangingSet = std::string(sjis.substr(0, FitWithoutSplitting(sjis, kCharacterSetSize - 1)));
}

void TextRenderer::SetReadLevels(int text_level, int rim_level) {
  m_readLevel = text_level;
  m_readRimLevel = rim_level;
}

void TextRenderer::DrawGlyph(uint32_t* pixels, int width, int height, GlyphSource& source,
                             uint16_t code, uint32_t colour, int x, int y) const {
  const GlyphBitmap* glyph = source.Glyph(code);
  if (!glyph || !pixels) return;
  // Only the lowest colour byte is used as the glyph's brightness: 255 for unread white, the grey
  // level for read text.
  const uint32_t t = colour & 0xFF;
  const int top = y + source.Ascent() - glyph->originY;
  for (int r = 0; r < glyph->height; ++r) {
    int py = top + r;
    if (py < 0 || py >= height) continue;
    const uint8_t* row = glyph->levels.data() + static_cast<size_t>(r) * glyph->pitch;
    uint32_t* target = pixels + static_cast<size_t>(py) * width;
    for (int c = 0; c < glyph->pitch; ++c) {
      int px = x + glyph->originX + c;
      if (px < 0 || px >= width) continue;
      uint32_t v = row[c];
      // Levels of 23 and below clear the pixel to 0. Above that, g = t * v * 4 / 256: with t = 255
      // and v = 64 g is 255, and with t = 128 and v = 40 g is 80.
      if (v <= 23) {
        target[px] = 0;
      } else {
        uint32_t g = (t * (v * 4)) / 256;
        target[px] = 0xFF000000u | g << 16 | g << 8 | g;
      }
    }
  }
  // The observer receives the pen position passed in, not the top-left corner of the bitmap.
  if (m_observer) m_observer(code, x, y, source.CellHeight());
}

void TextRenderer::DrawOutlinedGlyph(const TextHolder& holder, GlyphSource& source, Texture& target,
                                     int x, int y, uint16_t code) const {
  // The alpha byte is masked off, so only the 24 colour bits decide whether the text counts as
  // unread.
  bool unread = (holder.colour & 0xFFFFFF) == kUnreadColour;
  uint32_t text_colour = unread ? kUnreadColour : Grey(m_readLevel);
  uint32_t rim = unread ? kUnreadRim : Grey(m_readRimLevel);
  uint32_t* pixels = target.LockFrame(0);
  if (!pixels) return;
  const int width = target.Width(), height = target.Height();
  DrawGlyph(pixels, width, height, source, code, text_colour, x, y);
  // The rim goes round a box a little wider than the cell.
  int left = std::max(x, 0), top = std::max(y, 0);
  // The rim box spans one and a half cells plus one pixel and is two pixels taller than the font:
  // at size 24 that is 37 by 26, clipped to the texture.
  int right = std::min(x + holder.fontSize + holder.fontSize / 2 + 1, width);
  int bottom = std::min(y + holder.fontSize + 2, height);
  if (right > left && bottom > top)
    pixel::Outline(rim, pixels + static_cast<size_t>(top) * width + left, right - left,
                   bottom - top, width * 4);
  target.UnlockFrame(0);
}

bool TextRenderer::CreateLabel(Sprite& sprite, std::string_view text_sjis, uint32_t font_handle,
                               uint32_t colour) {
  sprite.Unload();
  GlyphSource* source = Font(font_handle);
  // Advance-based layout needs a font, so with an unknown handle even a words game measures in
  // fixed cells.
  const bool words = m_latin == LatinText::Words && source;
  const int width =
      (words ? LabelWidth(*source, text_sjis) : static_cast<int>(text_sjis.size()) * kLabelCell) +
      4;
  if (!sprite.CreateBlank(width, kLabelHeight, 1)) return false;
  sprite.SetFont(font_handle);
  sprite.SetVisible(true);
  sprite.SetBrightness(255);
  sprite.SetAlpha(255);
  sprite.SetPosition(0, 0);
  Texture* picture = sprite.Picture();
  uint32_t* pixels = picture ? picture->LockFrame(0) : nullptr;
  // Without a font or a frame the label stays a blank picture of the measured size, and the call
  // still reports success.
  if (!source || !pixels) return true;
  bool unread = (colour & 0xFFFFFF) == kUnreadColour;
  uint32_t text_colour = unread ? kUnreadColour : Grey(m_readLevel);
  // Unread labels get rim 0, unlike unread message glyphs, which use kUnreadRim.
  uint32_t rim = unread ? 0 : Grey(m_readRimLevel);
  const int w = picture->Width(), h = picture->Height();
  // A one-byte glyph narrower than its cell (":" of a proportional face) takes only its
  // own advance, so "09:46" does not read "09: 46"; a fixed-pitch face fills every cell.
  int x = 0;
  uint16_t previous = 0;
  for (size_t i = 0; i < text_sjis.size();) {
    auto byte = static_cast<uint8_t>(text_sjis[i]);
    if (words) {
      // Every glyph by its advance, as message text in words.
      const bool wide = IsLeadByte(byte) && i + 1 < text_sjis.size();
      const uint16_t code = wide ? CodeAt(text_sjis, i) : byte;
      i += wide ? 2 : 1;
      if (!wide && (byte == '\t' || byte == '\n' || byte == '\r')) continue;
      if (previous != 0 && !wide) x += source->Kerning(previous, code);
      DrawGlyph(pixels, w, h, *source, code, text_colour, x, 0);
      x += AdvanceOf(*source, code, wide);
      previous = wide ? 0 : code;
    } else if (IsLeadByte(byte) && i + 1 < text_sjis.size()) {
      DrawGlyph(pixels, w, h, *source, CodeAt(text_sjis, i), text_colour, x, 0);
      x += 2 * kLabelCell;
      i += 2;
    } else {
      // Tabs and line ends draw nothing but still move the pen one full cell.
      int advance = kLabelCell;
      if (byte != '\t' && byte != '\n' && byte != '\r') {
        DrawGlyph(pixels, w, h, *source, byte, text_colour, x, 0);
        // A space keeps its whole cell: it is what stands between words.
        if (const GlyphBitmap* glyph = source->Glyph(byte);
            glyph && glyph->advance > 0 && glyph->width > 0)
          advance = std::min(glyph->advance, kLabelCell);
      }
      x += advance;
      ++i;
    }
  }
  // Runs the outline over the whole label picture at once, not per glyph.
  pixel::Outline(rim, pixels, w, h, w * 4);
  picture->UnlockFrame(0);
  return true;
}

bool TextRenderer::LayoutMessage(TextHolder& holder, Texture* target,
                                 const TypingOptions& options) {
  // Without a target the holder is left untouched, text included.
  if (!target) return false;
  const LayoutRules rules{
      .indentSet = m_indentSet,
      .hangingSet = m_hangingSet,
      .givenName = m_given,
      .familyName = m_family,
      .reportOverflow = m_debug,
      .proportional = m_latin == LatinText::Words ? Font(holder.font) : nullptr};
  const TextLayout layout = LayOutText(holder, target->Height(), options.startIndent,
                                       options.atLineStart, rules, options.startX);
  // Typing happens before endX, endY and carriedIndent are written back; by then LayOutText may
  // already have cut holder.text or blanked a bad code.
  Type(holder, *target, layout, options);
  holder.endX = layout.endX;
  holder.endY = layout.endY;
  holder.carriedIndent = layout.carriedIndent;
  return true;
}

void TextRenderer::Type(const TextHolder& holder, Texture& target, const TextLayout& layout,
                        const TypingOptions& options) {
  // A local copy of the delay: TypeAtOnce sets it to 0 for every later step, and the wait can also
  // zero it through its reference.
  int delay = options.delay;
  for (const LayoutStep& step : layout.steps) {
    switch (step.kind) {
      case LayoutStep::Kind::Glyph:
        if (GlyphSource* source = Font(step.font))
          DrawOutlinedGlyph(holder, *source, target, step.x, step.y, step.code);
        break;
      case LayoutStep::Kind::Pause:
        // Because the wait takes the delay by reference, a click that sets it to 0 skips the waits
        // of all later characters.
        if (options.wait && delay > 0) options.wait(delay);
        break;
      case LayoutStep::Kind::TypeAtOnce:
        delay = 0;
        break;
      case LayoutStep::Kind::Overflow:
        // Overflow steps only appear when debug mode made the rules report them.
        if (m_services) m_services->SystemError(kOverflowLocation, text::kMessageOverflow, "");
        break;
      case LayoutStep::Kind::BadCode:
        if (m_services)
          m_services->SystemError(kBadCodeLocation, text::kBadControlCode,
                                  "[" + std::string(1, static_cast<char>(step.code)) + "]");
        break;
    }
  }
}

}  // namespace vizido
