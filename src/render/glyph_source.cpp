// glyph_source.cpp -- rasterising the matched face through FreeType
#include "render/glyph_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#ifdef VIZIDO_CP932_TABLES
#include "base/cp932_table.h"
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/sjis.h"
#include "platform/font_match.h"
#include "platform/remote_files.h"

namespace vizido {

namespace {

#ifdef VIZIDO_CP932_TABLES
// The browser's C library does not know CP932, nor has Windows' iconv: its table, written at
// build time.
class SjisDecoder {
 public:
  // The CP932 table is compiled in, so decoding cannot fail to start; a code the table lacks is
  // expected to give 0, as the iconv decoder does.
  char32_t Decode(uint16_t code) { return cp932::ToUnicode(code); }
};
#else
// CP932 decoding of single characters, kept open for the process.
class SjisDecoder {
 public:
  // One conversion descriptor is opened per decoder and kept. If opening fails it holds -1, which
  // both Decode and the destructor check.
  SjisDecoder() : m_cd(iconv_open("UTF-32LE", "CP932")) {}
  ~SjisDecoder() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  // A code above 0xFF is split into its lead and trail bytes (0x82A0 becomes 0x82, 0xA0); any
  // other code is sent as one byte.
  char32_t Decode(uint16_t code) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[2];
    size_t in_left;
    if (code > 0xFF) {
      in[0] = static_cast<char>(code >> 8);
      in[1] = static_cast<char>(code & 0xFF);
      in_left = 2;
    } else {
      in[0] = static_cast<char>(code);
      in_left = 1;
    }
    char32_t out = 0;
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(&out);
    size_t out_left = sizeof out;
    // Resets the conversion state, so a failed earlier character cannot affect this one.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    // A lone lead byte leaves input unconverted. That counts as failure, and the 0 returned tells
    // Glyph and Kerning there is nothing to draw.
    if (iconv(m_cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
        in_left != 0)
      return 0;
    return out;
  }

 private:
  iconv_t m_cd;
};
#endif

}  // namespace

// Owns the FreeType library and face. The face is released before the library it was opened in.
struct GlyphSource::FreeTypeState {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  SjisDecoder decoder;
  ~FreeTypeState() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Uses a function-local decoder built at the first call and shared by every later call, separate
// from each source's own decoder.
char32_t UnicodeOfSjis(uint16_t code) {
  static SjisDecoder decoder;
  return decoder.Decode(code);
}

GlyphSource::GlyphSource() : m_ft(std::make_unique<FreeTypeState>()) {}
GlyphSource::~GlyphSource() = default;

std::unique_ptr<GlyphSource> GlyphSource::Create(std::string_view face_sjis, FontStyle style,
                                                 int cell_height, platform::Pitch stand_in) {
  cell_height = std::clamp(cell_height, 1, kMaxCellHeight);
  std::string wanted = SjisToUtf8(face_sjis);
  bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
  std::optional<platform::FontFile> file;
  if (!wanted.empty()) {
    file = platform::MatchJapaneseFont({.family = wanted, .bold = bold, .italic = italic});
    if (file && !file->exact) file.reset();
  }
  if (!file) file = platform::StandInJapaneseFont(bold, italic, stand_in);
  if (!file) return nullptr;
  std::unique_ptr<GlyphSource> source(new GlyphSource());
  source->m_family = file->family;
  source->m_exact = file->exact;
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(file->path, error);
  // When the size is known but its bytes have not arrived, loading is deferred to Ready. If the
  // size cannot be read, the face loads at once.
  if (!error && !platform::ReadIsHere(file->path, 0, size)) {
    // The page's fonts are waited for by the first text that needs them, so that the
    // title does not wait for them.
    source->m_cellHeight = cell_height;
    // A provisional ascent until Load replaces it: a 24-pixel cell gives 21.
    source->m_ascent = cell_height * 7 / 8;
    source->m_pending = Pending{.file = *file, .size = size, .bold = bold, .italic = italic};
    return source;
  }
  if (!source->Load(file->path, file->index, cell_height, bold, italic)) return nullptr;
  return source;
}

// The pending face is taken at most once. After a failed load the face stays null, so every later
// call returns false without trying again.
bool GlyphSource::Ready() {
  if (!m_pending) return m_ft->face != nullptr;
  const Pending pending = std::move(*m_pending);
  m_pending.reset();
  const std::string& path = pending.file.path;
  if (platform::PrepareRead(path, 0, pending.size) &&
      Load(path, pending.file.index, m_cellHeight, pending.bold, pending.italic))
    return true;
  std::fprintf(stderr, "Vizido: the font %s could not be read; its text is not drawn\n",
               path.c_str());
  return false;
}

void GlyphSource::Prefetch() const {
  if (m_pending) platform::PrefetchRead(m_pending->file.path, 0, m_pending->size);
}

int GlyphSource::Ascent() {
  Ready();
  return m_ascent;
}

bool GlyphSource::Load(const std::string& path, int index, int cell_height, bool bold,
                       bool italic) {
  // On failure, whatever was opened stays in m_ft and is released by FreeTypeState's destructor.
  if (FT_Init_FreeType(&m_ft->library) != 0) return false;
  if (FT_New_Face(m_ft->library, path.c_str(), index, &m_ft->face) != 0) return false;
  FT_Face face = m_ft->face;
  // Styles the face itself lacks are drawn by emboldening and slanting its outlines.
  bool synthetic_bold = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  bool synthetic_italic = italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
  // The cell height is the em: the faces games name (MS Gothic and its kin)
  // have a cell exactly one em high, and their stand-ins must draw the same size.
  if (!FT_IS_SCALABLE(face)) {
    // A bitmap-only face uses its first fixed strike, so the requested cell height does not size
    // its glyphs.
    if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) return false;
  } else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cell_height)) != 0) {
    return false;
  }
  m_cellHeight = cell_height;
  // With a 24-pixel cell and an ascender of 880 out of 1000 units, the ascent is round(21.12) =
  // 21, kept within 1..cell height.
  int ascender = face->units_per_EM > 0 ? face->ascender : 0;
  m_ascent = face->units_per_EM > 0
                 ? std::clamp(static_cast<int>(std::lround(static_cast<double>(cell_height) *
                                                           ascender / face->units_per_EM)),
                              1, cell_height)
                 : static_cast<int>(face->size->metrics.ascender >> 6);
  if (synthetic_italic) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Set_Transform(face, &shear, nullptr);
  }
  m_embolden = synthetic_bold;
  return true;
}

const GlyphBitmap* GlyphSource::Glyph(uint16_t code) {
  auto cached = m_cache.find(code);
  if (cached != m_cache.end()) return cached->second.get();
  if (!Ready()) return nullptr;
  // The cache entry is created before decoding, so a code that fails below stays cached as null
  // and is not tried again.
  std::unique_ptr<GlyphBitmap>& slot = m_cache[code];
  char32_t unicode = m_ft->decoder.Decode(code);
  if (unicode == 0) return nullptr;
  FT_Face face = m_ft->face;
  FT_UInt index = FT_Get_Char_Index(face, unicode);
  // Index 0 is allowed for the space, so the pen still moves by that glyph's advance.
  if (index == 0 && unicode != U' ') return nullptr;
  // Outlines are loaded instead of embedded bitmaps, so the shear set by Load and the emboldening
  // below can apply.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return nullptr;
  if (m_embolden && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&face->glyph->outline, std::max<FT_Pos>(64, m_cellHeight * 2));
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  auto glyph = std::make_unique<GlyphBitmap>();
  glyph->width = static_cast<int>(bitmap.width);
  glyph->height = static_cast<int>(bitmap.rows);
  // Rounds the width up to a multiple of 4: width 13 gives pitch 16, and 12 stays 12.
  glyph->pitch = (glyph->width + 3) & ~3;
  glyph->originX = face->glyph->bitmap_left;
  glyph->originY = face->glyph->bitmap_top;
  // The advance is in 1/64 pixel; the shift keeps whole pixels.
  glyph->advance = static_cast<int>(face->glyph->advance.x >> 6);
  glyph->levels.assign(static_cast<size_t>(glyph->pitch) * glyph->height, 0);
  for (int row = 0; row < glyph->height; ++row) {
    const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* target = glyph->levels.data() + static_cast<size_t>(row) * glyph->pitch;
    for (int column = 0; column < glyph->width; ++column)
      target[column] = static_cast<uint8_t>((source[column] * 64 + 127) / 255);
  }
  slot = std::move(glyph);
  return slot.get();
}

int GlyphSource::Advance(uint16_t code) {
  const GlyphBitmap* glyph = Glyph(code);
  return glyph ? glyph->advance : 0;
}

int GlyphSource::Kerning(uint16_t left, uint16_t right) {
  if (!Ready()) return 0;
  FT_Face face = m_ft->face;
  if (!FT_HAS_KERNING(face)) return 0;
  const char32_t first = m_ft->decoder.Decode(left), second = m_ft->decoder.Decode(right);
  if (first == 0 || second == 0) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                     FT_KERNING_DEFAULT, &delta) != 0)
    return 0;
  // Converts the 1/64-pixel kerning to whole pixels.
  return static_cast<int>(delta.x >> 6);
}

}  // namespace vizido
