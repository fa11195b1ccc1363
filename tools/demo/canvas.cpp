// canvas.cpp -- drawing and the file writers of the demo builder
#include "canvas.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "base/sjis.h"
#include "render/glyph_source.h"

namespace demo {
namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

// Little-endian writers, low byte first, are used for BMP and RIFF; the big-endian pair below
// writes the high byte first, as the PSD writer needs.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put16BE(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
  Put16BE(out, v >> 16);
  Put16BE(out, v & 0xFFFF);
}
void Tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// PackBits encoding: a run of 2 to 128 equal bytes becomes the header 1 - run, read as signed,
// followed by the byte, and other bytes go out as up to 128 literals after the header count - 1.
// For example, 5 5 5 7 8 gives FE 05 for the run of three, then 01 07 08 for the two literals.
std::vector<uint8_t> PackBits(const uint8_t* row, size_t size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 128 && row[i + run] == row[i]) ++run;
    // A run of length one is not worth a run header, so it falls through to the literal case.
    if (run >= 2) {
      out.push_back(uint8_t(int8_t(1 - int(run))));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t start = i;
    while (i < size && i - start < 128 && !(i + 1 < size && row[i + 1] == row[i])) ++i;
    // This guard makes the loop advance by at least one byte, so it can never stall.
    if (i == start) ++i;
    out.push_back(uint8_t(i - start - 1));
    out.insert(out.end(), row + start, row + i);
  }
  return out;
}

// PackBits channel data: compression word, row lengths, rows.
std::vector<uint8_t> RleChannel(const std::vector<uint8_t>& plane, int width, int height) {
  std::vector<uint8_t> out;
  // Compression word 1 marks PackBits. Every row's byte count must come before any row data, which
  // is why the rows are packed first and then written in two passes.
  Put16BE(out, 1);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(PackBits(plane.data() + size_t(y) * size_t(width), size_t(width)));
  for (const auto& row : rows) Put16BE(out, uint32_t(row.size()));
  for (const auto& row : rows) Append(out, row);
  return out;
}

// An integer hash of a lattice point and a seed; it is deterministic, so the same seed redraws the
// same picture.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Smoothstep maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so the noise shows
// no crease at lattice cell borders.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Bilinear blend of the hashed corner values, each in 0..1. With period > 0 the lattice x wraps,
// so for period 4 an xi of -1 becomes ((-1 % 4) + 4) % 4 = 3 and x + 4 samples the same values as
// x.
float ValueNoise(float x, float y, int period, uint32_t seed) {
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
  auto at = [&](int xi, int yi) {
    int wrapped = period > 0 ? ((xi % period) + period) % period : xi;
    return float(Hash(wrapped, yi, seed) & 0xFFFF) / 65535.0f;
  };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Glyph sources are cached, one per (bold, height) pair, and created on first use. The height is
// clamped to 1..159 so it fits the 160 slots, and a null result stays null and is tried again on
// the next call.
std::unique_ptr<vizido::GlyphSource>& Font(int cell_height, bool bold) {
  static std::unique_ptr<vizido::GlyphSource> fonts[2][160];
  int index = std::clamp(cell_height, 1, 159);
  auto& font = fonts[bold ? 1 : 0][index];
  if (!font)
    font = vizido::GlyphSource::Create(
        "", bold ? vizido::FontStyle::Bold : vizido::FontStyle::Normal, index);
  return font;
}

// The text is converted to Shift-JIS, and a lead byte joins the byte after it into one 16-bit
// code. A code with no glyph still advances the pen by half the cell height. The result is the
// total advance, or 0 when no font could be made.
template <typename Draw>
int WalkText(const std::string& utf8, int cell_height, bool bold, Draw draw) {
  auto& font = Font(cell_height, bold);
  if (!font) return 0;
  std::string sjis = vizido::Utf8ToSjis(utf8);
  int pen = 0;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint16_t code = uint8_t(sjis[i]);
    if (vizido::IsLeadByte(uint8_t(sjis[i])) && i + 1 < sjis.size())
      code = uint16_t(code << 8 | uint8_t(sjis[++i]));
    const vizido::GlyphBitmap* glyph = font->Glyph(code);
    if (!glyph) {
      pen += cell_height / 2;
      continue;
    }
    draw(*glyph, pen, font->Ascent());
    pen += glyph->advance;
  }
  return pen;
}

}  // namespace

// Unpacks 0xRRGGBB into 0..1 floats, so 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0.
Colour Rgb(uint32_t rgb, float alpha) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
          float(rgb & 255) / 255.0f, alpha};
}

// Per-channel linear interpolation that includes alpha: t = 0 gives a and t = 1 gives b, and t is
// not clamped.
Colour Mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Colour fill)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill) {}

// Straight-alpha source-over: out alpha is sa + da(1 - sa), and each colour is the alpha-weighted
// sum divided by out alpha. For example, white at coverage 0.5 over opaque black gives alpha 1 and
// r 0.5. Pixels off the canvas are ignored, so shapes may overhang the edges.
void Canvas::Blend(int x, int y, const Colour& c, float coverage) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  float sa = Clamp01(c.a * coverage);
  if (sa <= 0) return;
  Colour& d = At(x, y);
  float out_a = sa + d.a * (1 - sa);
  // This guard keeps the division below from dividing by zero.
  if (out_a <= 0) return;
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / out_a;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / out_a;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / out_a;
  d.a = out_a;
}

void Canvas::VerticalGradient(const std::vector<Colour>& stops) {
  for (int y = 0; y < m_height; ++y) {
    // t places the row along the stops. With 3 stops on 101 rows, y = 50 gives t = 1, so it mixes
    // stops 1 and 2 at 0; the last row gives t = 2, which clamps i to 1 at fraction 1. The max(1,
    // ...) keeps a one-row canvas from dividing by zero.
    float t = float(y) / float(std::max(1, m_height - 1)) * float(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    Colour c = Mix(stops[i], stops[i + 1], t - float(i));
    for (int x = 0; x < m_width; ++x) Blend(x, y, c, 1);
  }
}

// The bounding box is padded by the fade width and one pixel. The normalised radial distance minus
// 1, scaled by the smaller radius, approximates pixels outside the edge, and 0.5 - distance / soft
// gives half coverage on the edge itself, reaching 0 at distance 0.6 when soft is 1.2.
void Canvas::Ellipse(float cx, float cy, float rx, float ry, const Colour& c, float soft) {
  int x0 = int(cx - rx - soft - 1), x1 = int(cx + rx + soft + 1);
  int y0 = int(cy - ry - soft - 1), y1 = int(cy + ry + soft + 1);
  float scale = std::min(rx, ry);
  for (int y = std::max(0, y0); y <= std::min(m_height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(m_width - 1, x1); ++x) {
      float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
      float distance = (std::sqrt(dx * dx + dy * dy) - 1) * scale;  // approximate pixels outside
      Blend(x, y, c, Clamp01(0.5f - distance / soft));
    }
}

void Canvas::RoundRectGradient(float x0, float y0, float x1, float y1, float radius,
                               const Colour& top, const Colour& bottom, float soft) {
  // Centre and half extents of the inner box whose corners the radius rounds off. For each pixel,
  // the positive parts of q give the distance outside that box, min(max(qx, qy), 0) gives a
  // negative value inside it, and subtracting the radius yields the rounded-rectangle signed
  // distance.
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius,
        hy = (y1 - y0) / 2 - radius;
  for (int y = std::max(0, int(y0 - soft)); y <= std::min(m_height - 1, int(y1 + soft)); ++y) {
    // The gradient runs from y0 to y1 and is clamped, so the soft fringe above and below takes the
    // end colours.
    Colour c = Mix(top, bottom, Clamp01((float(y) - y0) / std::max(1.0f, y1 - y0)));
    for (int x = std::max(0, int(x0 - soft)); x <= std::min(m_width - 1, int(x1 + soft)); ++x) {
      float qx = std::fabs(float(x) + 0.5f - cx) - hx, qy = std::fabs(float(y) + 0.5f - cy) - hy;
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                      std::min(std::max(qx, qy), 0.0f) - radius;
      Blend(x, y, c, Clamp01(0.5f - outside / soft));
    }
  }
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& c,
                       float soft) {
  // A flat rounded rectangle is the gradient version with both ends the same colour.
  RoundRectGradient(x0, y0, x1, y1, radius, c, c, soft);
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& points, const Colour& c) {
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
  for (auto [x, y] : points) {
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  auto inside = [&](float px, float py) {
    bool in = false;
    // Even-odd ray crossing: each edge that spans py and crosses to the right of px flips the
    // result. j trails i, so the last point joins the first and closes the outline, and regions
    // where the outline overlaps itself alternate in and out.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      auto [xi, yi] = points[i];
      auto [xj, yj] = points[j];
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  // 4 x 4 samples a pixel give the edges their anti-aliasing.
  for (int y = std::max(0, int(min_y) - 1); y <= std::min(m_height - 1, int(max_y) + 1); ++y)
    for (int x = std::max(0, int(min_x) - 1); x <= std::min(m_width - 1, int(max_x) + 1); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
      // Coverage is the share of the 16 samples that fall inside, so 8 hits give 0.5.
      if (hits) Blend(x, y, c, float(hits) / 16.0f);
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Colour& c) {
  // The length is floored so a zero-length line does not divide by zero; such a line draws a round
  // dot.
  float dx = x1 - x0, dy = y1 - y0, length = std::max(1e-3f, std::hypot(dx, dy));
  float half = width / 2;
  for (int y = std::max(0, int(std::min(y0, y1) - half - 2));
       y <= std::min(m_height - 1, int(std::max(y0, y1) + half + 2)); ++y)
    for (int x = std::max(0, int(std::min(x0, x1) - half - 2));
         x <= std::min(m_width - 1, int(std::max(x0, x1) + half + 2)); ++x) {
      float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
      // t projects the pixel centre onto the segment and is clamped to its ends, which gives round
      // caps. The distance to that nearest point minus half the width gives a one-pixel
      // anti-aliased edge.
      float t = std::clamp((px * dx + py * dy) / (length * length), 0.0f, 1.0f);
      float distance = std::hypot(px - t * dx, py - t * dy) - half;
      Blend(x, y, c, Clamp01(0.5f - distance));
    }
}

// Coverage is (1 - d) squared, falling from 1 at the centre to 0 at the radius; halfway out it is
// 0.25.
void Canvas::Glow(float cx, float cy, float radius, const Colour& c) {
  for (int y = std::max(0, int(cy - radius)); y <= std::min(m_height - 1, int(cy + radius)); ++y)
    for (int x = std::max(0, int(cx - radius)); x <= std::min(m_width - 1, int(cx + radius)); ++x) {
      float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
      if (d < 1) Blend(x, y, c, (1 - d) * (1 - d));
    }
}

// Each glyph's left edge is the pen plus originX, and its top is originY above the baseline at y +
// ascent. A level of 64 gives full coverage, and Blend clamps anything above that.
int Canvas::Text(int x, int y, const std::string& utf8, int cell_height, const Colour& c,
                 bool bold) {
  return WalkText(utf8, cell_height, bold,
                  [&](const vizido::GlyphBitmap& glyph, int pen, int ascent) {
                    int left = x + pen + glyph.originX, top = y + ascent - glyph.originY;
                    for (int gy = 0; gy < glyph.height; ++gy)
                      for (int gx = 0; gx < glyph.width; ++gx) {
                        uint8_t level = glyph.levels[size_t(gy) * size_t(glyph.pitch) + size_t(gx)];
                        if (level) Blend(left + gx, top + gy, c, float(level) / 64.0f);
                      }
                  });
}

// The same walk with a drawer that does nothing, so the width always equals the advance that Text
// returns.
int Canvas::TextWidth(const std::string& utf8, int cell_height, bool bold) {
  return WalkText(utf8, cell_height, bold, [](const vizido::GlyphBitmap&, int, int) {});
}

// Pastes at full coverage, so the other canvas's own alpha decides the blend; pixels that land off
// this canvas are dropped.
void Canvas::Paste(const Canvas& other, int x, int y) {
  for (int oy = 0; oy < other.Height(); ++oy)
    for (int ox = 0; ox < other.Width(); ++ox) Blend(x + ox, y + oy, other.At(ox, oy), 1);
}

// Each octave i doubles the frequency and halves the amplitude, and the period scales with it so
// every octave still wraps at the same x. Dividing by the summed amplitudes (0.875 for three
// octaves) keeps the result in 0..1.
float Fbm(float x, float y, int octaves, float period, uint32_t seed) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    float scale = float(1 << i);
    sum += amplitude * ValueNoise(x * scale, y * scale, int(std::lround(period * scale)),
                                  seed + uint32_t(i) * 101u);
    total += amplitude;
    amplitude *= 0.5f;
  }
  return sum / total;
}

// Rows are padded to a multiple of 4 bytes, so a width of 5 gives 15 bytes and then 16. A 14-byte
// file header and a 40-byte info header come first, so pixel data starts at offset 54.
std::vector<uint8_t> Bmp24(const Canvas& canvas) {
  int width = canvas.Width(), height = canvas.Height();
  size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, uint32_t(54 + stride * size_t(height)));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, 24);
  // After the planes and bit count come six info fields: compression and image size stay 0
  // (uncompressed), the next two get 2835, and both colour counts stay 0.
  for (int i = 0; i < 6; ++i) Put32(out, i == 2 || i == 3 ? 2835 : 0);
  // A positive height means rows are stored bottom-up, so the last canvas row is written first,
  // with pixels in B, G, R order and premultiplied by alpha.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x) {
      const Colour& c = canvas.At(x, y);  // opaque: colour over black
      row[size_t(x) * 3] = Byte(c.b * c.a), row[size_t(x) * 3 + 1] = Byte(c.g * c.a),
                      row[size_t(x) * 3 + 2] = Byte(c.r * c.a);
    }
    Append(out, row);
  }
  return out;
}

// The size comes from the first layer, and at(0) throws on an empty list. The header holds the
// signature, version 1, six reserved bytes, 4 channels, height, width, 8-bit depth and colour mode
// 3.
std::vector<uint8_t> LayeredPsd(const std::vector<Canvas>& layers) {
  int width = layers.at(0).Width(), height = layers.at(0).Height();
  std::vector<uint8_t> out;
  Tag(out, "8BPS");
  Put16BE(out, 1);
  out.resize(out.size() + 6, 0);
  Put16BE(out, 4);
  Put32BE(out, uint32_t(height));
  Put32BE(out, uint32_t(width));
  Put16BE(out, 8);
  Put16BE(out, 3);  // RGB
  Put32BE(out, 0);  // colour mode data
  Put32BE(out, 0);  // image resources

  auto planes_of = [&](const Canvas& layer) {
    std::vector<std::vector<uint8_t>> planes(4,
                                             std::vector<uint8_t>(size_t(width) * size_t(height)));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Colour& c = layer.At(x, y);
        size_t i = size_t(y) * size_t(width) + size_t(x);
        bool clear = c.a <= 0;  // transparent pixels stay zero, which packs well
        planes[0][i] = clear ? 0 : Byte(c.a);
        planes[1][i] = clear ? 0 : Byte(c.r);
        planes[2][i] = clear ? 0 : Byte(c.g);
        planes[3][i] = clear ? 0 : Byte(c.b);
      }
    return planes;
  };

  std::vector<uint8_t> info, data;
  int count = int(layers.size());
  Put16BE(
      info,
      uint32_t(uint16_t(int16_t(-count))));  // negative: the first alpha is the merged transparency
  // Each record spans 0, 0, height, width with channels -1 (alpha), 0, 1 and 2. Channel lengths go
  // into the records, while the channel data collects separately and is appended after all the
  // records, as the layer section expects.
  for (int n = 0; n < count; ++n) {
    auto planes = planes_of(layers[size_t(n)]);
    Put32BE(info, 0);
    Put32BE(info, 0);
    Put32BE(info, uint32_t(height));
    Put32BE(info, uint32_t(width));
    Put16BE(info, 4);
    const int ids[4] = {-1, 0, 1, 2};
    for (int c = 0; c < 4; ++c) {
      std::vector<uint8_t> channel = RleChannel(planes[size_t(c)], width, height);
      Put16BE(info, uint32_t(uint16_t(int16_t(ids[c]))));
      Put32BE(info, uint32_t(channel.size()));
      Append(data, channel);
    }
    // Blend signature and mode, then opacity 255, clipping 0, flags 0 and a filler byte.
    Tag(info, "8BIM");
    Tag(info, "norm");
    info.insert(info.end(), {255, 0, 0, 0});
    std::string name = "frame " + std::to_string(n);
    // Extra data: zero-length mask and blending-range blocks, then a length-prefixed name padded
    // so that the length byte plus the name fills a multiple of 4. "frame 0" uses 8 bytes with no
    // pad; "frame 10" uses 9 bytes plus 3 pad.
    std::vector<uint8_t> extra;
    Put32BE(extra, 0);
    Put32BE(extra, 0);
    extra.push_back(uint8_t(name.size()));
    extra.insert(extra.end(), name.begin(), name.end());
    extra.resize(extra.size() + (4 - (name.size() + 1) % 4) % 4, 0);
    Put32BE(info, uint32_t(extra.size()));
    Append(info, extra);
  }
  Append(info, data);
  // The layer info is padded to an even length before its length is written.
  if (info.size() % 2) info.push_back(0);
  std::vector<uint8_t> section;
  Put32BE(section, uint32_t(info.size()));
  Append(section, info);
  Put32BE(section, 0);  // global mask
  Put32BE(out, uint32_t(section.size()));
  Append(out, section);

  // The merged image is the first frame, for viewers that read only that.
  auto merged = planes_of(layers[0]);
  // The merged image section: one compression word, then every row count for all four planes, then
  // the rows. order turns the alpha-first planes into R, G, B, alpha order.
  Put16BE(out, 1);
  std::vector<std::vector<uint8_t>> rows;
  const int order[4] = {1, 2, 3, 0};
  for (int c : order)
    for (int y = 0; y < height; ++y)
      rows.push_back(PackBits(merged[size_t(c)].data() + size_t(y) * size_t(width), size_t(width)));
  for (const auto& row : rows) Put16BE(out, uint32_t(row.size()));
  for (const auto& row : rows) Append(out, row);
  return out;
}

namespace {

// A RIFF chunk: id, little-endian body length, body, and a pad byte when the body is odd; the
// stored length leaves the pad out.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  Tag(out, id);
  Put32(out, uint32_t(body.size()));
  Append(out, body);
  if (body.size() % 2) out.push_back(0);
  return out;
}

// The RIFF size counts the WAVE tag and the chunks, but not the 8-byte RIFF id and size.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
  for (const auto& chunk : chunks) Append(body, chunk);
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  Put32(out, uint32_t(body.size()));
  Append(out, body);
  return out;
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, uint32_t rate) {
  std::vector<uint8_t> fmt, data(samples.size() * 2);
  // PCM format: tag 1, channels, rate, byte rate of rate × channels × 2, block align of channels ×
  // 2, and 16 bits. For 44100 Hz stereo that is 176400 and 4.
  Put16(fmt, 1);
  Put16(fmt, uint32_t(channels));
  Put32(fmt, rate);
  Put32(fmt, rate * uint32_t(channels) * 2);
  Put16(fmt, uint32_t(channels) * 2);
  Put16(fmt, 16);
  std::memcpy(data.data(), samples.data(), data.size());
  return Riff({Chunk("fmt ", fmt), Chunk("data", data)});
}

std::vector<uint8_t> VorbisWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                float quality) {
  // Sets up the VBR encoder and emits its three header packets, flushing them so the headers sit
  // on their own pages before any audio.
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, long(rate), quality);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet id, comments, code;
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &code);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &code);
  std::vector<uint8_t> ogg;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) AppendPage(ogg, page);
  // Feeds at most 4096 frames per pass, de-interleaved into per-channel floats scaled by 1/32768.
  // Writing 0 marks the end of the stream, and that final pass still drains the blocks; each block
  // is analysed, passed through bitrate management, and its packets are paged into the output.
  size_t frames = samples.size() / size_t(channels), at = 0;
  for (bool ended = false; !ended;) {
    size_t n = std::min<size_t>(4096, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = float(samples[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, int(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) AppendPage(ogg, page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) AppendPage(ogg, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);

  std::vector<uint8_t> fmt, fact;
  // The Vorbis-in-WAVE format uses the same byte rate as 16-bit PCM but a block align of 1; fact
  // holds the frame count per channel.
  Put16(fmt, 0x6771);
  Put16(fmt, uint32_t(channels));
  Put32(fmt, rate);
  Put32(fmt, rate * uint32_t(channels) * 2);
  Put16(fmt, 1);
  Put16(fmt, 16);
  Put16(fmt, 8);  // two version words follow
  fmt.insert(fmt.end(), {1, 0, 0, 0, 0, 0, 0, 0});
  Put32(fact, uint32_t(frames));
  return Riff({Chunk("fmt ", fmt), Chunk("fact", fact), Chunk("data", ogg)});
}

// Returns false when opening or writing failed, judged by the stream state after the write. Binary
// mode keeps the bytes unchanged, so the CR LF line ends of converted text pass through as they
// are.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool WriteFileText(const std::string& path, const std::string& text) {
  return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace demo
