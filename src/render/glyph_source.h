// glyph_source.h -- Japanese glyphs from FreeType, in the 65 coverage levels the
// text layout expects, for one face, style and cell height
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/font_match.h"
#include "render/glyph_metrics.h"

namespace vizido {

// A glyph as the layout draws it: coverage 0..64 in rows of `pitch` bytes
// (the box width raised to a multiple of 4), placed by its origin: `originX`
// right of the pen, `originY` above the baseline to the box's top row.
struct GlyphBitmap {
  int width = 0, height = 0, pitch = 0;
  int originX = 0, originY = 0;
  int advance = 0;
  std::vector<uint8_t> levels;
};

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr int kMaxCellHeight = 512;

class GlyphSource : public GlyphMetrics {
 public:
  ~GlyphSource() override;
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  // The face named `face_sjis` (Shift-JIS) matched with Japanese coverage; when no
  // such face is installed, a Japanese monospace face stands in for it. Null when
  // no usable face exists at all. `cell_height` is the pixel height of a line
  // (ascent plus descent), clamped to 1..kMaxCellHeight. `stand_in` says which kind of
  // face stands in: a proportional one for a game whose Latin text takes its advances.
  static std::unique_ptr<GlyphSource> Create(std::string_view face_sjis, FontStyle style,
                                             int cell_height,
                                             platform::Pitch stand_in = platform::Pitch::Fixed);

  int CellHeight() const { return m_cellHeight; }
  int Ascent();
  // The family that was found, in UTF-8.
  const std::string& Family() const { return m_family; }
  // True when the requested face itself was found.
  bool ExactFace() const { return m_exact; }

  // The glyph of a Shift-JIS character: one byte, or lead byte << 8 | trail byte.
  // Null for codes with no CP932 character or no glyph in the face: nothing is drawn.
  const GlyphBitmap* Glyph(uint16_t code);
  int Advance(uint16_t code) override;
  int Kerning(uint16_t left, uint16_t right) override;

  void ClearCache() { m_cache.clear(); }

  // Asks for the face's file to come in the background, where it is still to come.
  void Prefetch() const;

 private:
  struct FreeTypeState;
  GlyphSource();
  bool Load(const std::string& path, int index, int cell_height, bool bold, bool italic);
  // Opens a face whose file was still to come when it was chosen (the page's fonts).
  bool Ready();

  // The face to open at its first use, while its file is still to come.
  struct Pending {
    platform::FontFile file;
    uint64_t size = 0;  // the file's bytes
    bool bold = false, italic = false;
  };
  std::optional<Pending> m_pending;
  std::unique_ptr<FreeTypeState> m_ft;
  int m_cellHeight = 0;
  int m_ascent = 0;
  std::string m_family;
  bool m_exact = false;
  bool m_embolden = false;
  // Null entries remember codes that draw nothing.
  std::unordered_map<uint16_t, std::unique_ptr<GlyphBitmap>> m_cache;
};

// The Unicode character of a Shift-JIS code, or 0 when CP932 has none.
char32_t UnicodeOfSjis(uint16_t code);

}  // namespace vizido
