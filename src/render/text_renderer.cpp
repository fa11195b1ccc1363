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

constexpr int kLabelCell = 12;
constexpr int kLabelHeight = 28;
constexpr int kRubyStep = 12;
constexpr int kRubyNudge = 6;
constexpr uint32_t kUnreadRim = 0x010101;

uint16_t CodeAt(const std::string& text, size_t i) {
  auto lead = static_cast<uint8_t>(text[i]);
  auto trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
  return static_cast<uint16_t>(lead << 8 | trail);
}

uint32_t Grey(int level) {
  auto g = static_cast<uint32_t>(std::clamp(level, 0, 255));
  return g << 16 | g << 8 | g;
}

std::string CutName(std::string_view name) {
  return std::string(name.substr(0, FitWithoutSplitting(name, TextRenderer::kNameSize - 1)));
}

}  // namespace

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
  const int heights[] = {24, HeightOfSizeCode(size_code), 24, 12};
  std::vector<std::unique_ptr<GlyphSource>> fonts;
  for (int height : heights) {
    auto source = GlyphSource::Create(face_sjis, style, height);
    if (!source) return false;
    fonts.push_back(std::move(source));
  }
  m_fonts = std::move(fonts);
  return true;
}

GlyphSource* TextRenderer::Font(uint32_t handle) {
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

bool TextRenderer::InSet(const std::string& set, uint16_t code) const {
  // Compared two bytes at a time, as the sets hold full-width characters.
  for (size_t i = 0; i + 1 < set.size(); i += 2)
    if (CodeAt(set, i) == code) return true;
  return false;
}

void TextRenderer::DrawGlyph(uint32_t* pixels, int width, int height, GlyphSource& source,
                             uint16_t code, uint32_t colour, int x, int y) const {
  const GlyphBitmap* glyph = source.Glyph(code);
  if (!glyph || !pixels) return;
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
      if (v <= 23) {
        target[px] = 0;
      } else {
        uint32_t g = (t * (v * 4)) / 256;
        target[px] = 0xFF000000u | g << 16 | g << 8 | g;
      }
    }
  }
  if (m_observer) m_observer(code, x, y, source.CellHeight());
}

void TextRenderer::DrawOutlinedGlyph(const TextHolder& holder, GlyphSource& source, Texture& target,
                                     int x, int y, uint16_t code) const {
  bool unread = (holder.colour & 0xFFFFFF) == kUnreadColour;
  uint32_t text_colour = unread ? kUnreadColour : Grey(m_readLevel);
  uint32_t rim = unread ? kUnreadRim : Grey(m_readRimLevel);
  uint32_t* pixels = target.LockFrame(0);
  if (!pixels) return;
  const int width = target.Width(), height = target.Height();
  DrawGlyph(pixels, width, height, source, code, text_colour, x, y);
  // The rim goes round a box a little wider than the cell.
  int left = std::max(x, 0), top = std::max(y, 0);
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
  const int width = static_cast<int>(text_sjis.size()) * kLabelCell + 4;
  if (!sprite.CreateBlank(width, kLabelHeight, 1)) return false;
  sprite.SetFont(font_handle);
  sprite.SetVisible(true);
  sprite.SetBrightness(255);
  sprite.SetAlpha(255);
  sprite.SetPosition(0, 0);
  GlyphSource* source = Font(font_handle);
  Texture* picture = sprite.Picture();
  uint32_t* pixels = picture ? picture->LockFrame(0) : nullptr;
  if (!source || !pixels) return true;
  bool unread = (colour & 0xFFFFFF) == kUnreadColour;
  uint32_t text_colour = unread ? kUnreadColour : Grey(m_readLevel);
  uint32_t rim = unread ? 0 : Grey(m_readRimLevel);
  const int w = picture->Width(), h = picture->Height();
  for (size_t i = 0; i < text_sjis.size();) {
    auto byte = static_cast<uint8_t>(text_sjis[i]);
    if (IsLeadByte(byte) && i + 1 < text_sjis.size()) {
      DrawGlyph(pixels, w, h, *source, CodeAt(std::string(text_sjis.substr(i, 2)), 0), text_colour,
                static_cast<int>(i) * kLabelCell, 0);
      i += 2;
    } else {
      if (byte != '\t' && byte != '\n' && byte != '\r')
        DrawGlyph(pixels, w, h, *source, byte, text_colour, static_cast<int>(i) * kLabelCell, 0);
      ++i;
    }
  }
  pixel::Outline(rim, pixels, w, h, w * 4);
  picture->UnlockFrame(0);
  return true;
}

bool TextRenderer::LayoutMessage(TextHolder& holder, Texture* target, int delay, int start_indent,
                                 bool at_line_start, const CharacterWait& wait) {
  if (!target) return false;
  GlyphSource* source = Font(holder.font);
  GlyphSource* ruby_font = Font(font::kSmall);
  std::string& text = holder.text;
  const int size = holder.fontSize;
  const int line = size < 25 ? 32 : 64;
  const bool message = holder.isMessageText;
  // Rows below the picture can never show; bounding them also bounds the lines a
  // box too narrow for any character walks through before it is cut.
  const int rows = std::clamp(holder.rows, 0, target->Height() / line + 1);
  int x = 0, y = 0, count = 0, indent = start_indent;
  size_t i = 0;

  auto draw = [&](uint16_t code, int at_x, int at_y, GlyphSource* font) {
    if (font) DrawOutlinedGlyph(holder, *font, *target, holder.x + at_x, holder.y + at_y, code);
  };
  auto pause = [&]() {
    if (wait && delay > 0) wait(delay);
  };
  auto line_start = [&]() { return indent != -1 && message ? indent * size : 0; };
  auto new_line = [&]() {
    y += line;
    x = indent == -1 ? 0 : indent * size;
  };

  while (count < holder.revealLimit && i < text.size() && text[i] != '\0') {
    if (y / line >= rows) {
      if (message && m_debug && m_services)
        m_services->SystemError(kOverflowLocation, text::kMessageOverflow, "");
      text.resize(i);
      break;
    }
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == '\n') {
      new_line();
      ++i;
      continue;
    }
    if (byte == '\r') {
      ++i;
      continue;
    }
    if (IsLeadByte(byte)) {
      const uint16_t code = CodeAt(text, i);
      if (indent == -1 && message && InSet(m_indentSet, code)) indent = x / size;
      if (size > 0 && x / size == indent) {
        if (InSet(m_indentSet, code)) {
          draw(code, x, y, source);
          pause();
          ++count;
          x += size;
          i += 2;
          continue;
        }
        if (at_line_start) x += size;
      }
      if (size > 0 && x / size >= holder.columns - 1) {
        // The last column is kept for punctuation that may hang there.
        bool consumed = InSet(m_hangingSet, code) || !message;
        if (consumed) {
          draw(code, x, y, source);
          pause();
          ++count;
          i += 2;
        }
        y += line;
        x = line_start();
        if (consumed && i < text.size() && text[i] == '\n') ++i;
        continue;
      }
      const bool given =
          text.compare(i, text::kGivenNamePlaceholder.size(), text::kGivenNamePlaceholder) == 0;
      const bool family =
          text.compare(i, text::kFamilyNamePlaceholder.size(), text::kFamilyNamePlaceholder) == 0;
      if (given || family) {
        const std::string& name = given ? m_given : m_family;
        int at = x;
        for (size_t k = 0; k < name.size();) {
          bool wide = IsLeadByte(static_cast<uint8_t>(name[k])) && k + 1 < name.size();
          draw(wide ? CodeAt(name, k) : static_cast<uint8_t>(name[k]), at, y, source);
          at += wide ? size : size / 2;
          k += wide ? 2 : 1;
        }
        x += static_cast<int>(name.size() / 2) * size;
        i += given ? text::kGivenNamePlaceholder.size() : text::kFamilyNamePlaceholder.size();
        continue;
      }
      if (code != CodeAt(std::string(text::kFullWidthSpace), 0)) draw(code, x, y, source);
      pause();
      ++count;
      x += size;
      i += 2;
      continue;
    }
    if (byte == ' ') {
      x += size / 2;
      ++count;
      ++i;
      continue;
    }
    if (byte == '\\') {
      if (i + 1 >= text.size() || text[i + 1] == '\0') {
        ++i;
        continue;
      }
      char next = text[i + 1];
      if (next == 'N' || next == 'n') {
        new_line();
      } else if (next != ' ') {
        if (m_services)
          m_services->SystemError(kBadCodeLocation, text::kBadControlCode,
                                  "[" + std::string(1, next) + "]");
        text[i + 1] = ' ';  // reported once: the next layout finds a plain space
      }
      i += 2;
      continue;
    }
    if (byte == '$') {
      char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next == 'n') {
        delay = 0;
        i += 2;
        continue;
      }
      if (next != 'r') {
        ++i;
        continue;
      }
      // Ruby over the characters that follow it in the string.
      i += 2;
      int rx = holder.x + x, ry = holder.y + y - 12;
      while (i < text.size() && text[i] != '\0' && text[i] != '$') {
        if (rx >= holder.x + (holder.columns - 1) * size) {
          ry += line;
          rx = holder.x;
        }
        if (indent != -1 && rx == holder.x + indent * size) rx += size;
        auto ruby_byte = static_cast<uint8_t>(text[i]);
        if (ruby_byte == '-') {
          rx -= kRubyNudge;
          ++i;
        } else if (ruby_byte == '+') {
          rx += kRubyNudge;
          ++i;
        } else if (IsLeadByte(ruby_byte) && i + 1 < text.size()) {
          if (ruby_font) DrawOutlinedGlyph(holder, *ruby_font, *target, rx, ry, CodeAt(text, i));
          rx += kRubyStep;
          i += 2;
        } else {
          ++i;
        }
      }
      if (i < text.size() && text[i] == '$') ++i;
      continue;
    }
    draw(byte, x, y, source);
    ++count;
    x += size / 2;
    ++i;
  }
  holder.endX = holder.x + x;
  holder.endY = holder.y + y;
  holder.carriedIndent = indent;
  return true;
}

}  // namespace vizido
