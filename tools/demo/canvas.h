// canvas.h -- the demo builder's drawing surface and the files it writes: BMP,
// layered PSD, PCM WAVE and Ogg Vorbis in WAVE
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};
Colour Rgb(uint32_t rgb, float alpha = 1);
Colour Mix(const Colour& a, const Colour& b, float t);

// Straight-alpha RGBA in floats; every shape is blended source-over with
// anti-aliased coverage, so edges stay soft at any size.
class Canvas {
 public:
  Canvas(int width, int height, Colour fill = {0, 0, 0, 0});
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Colour& At(int x, int y) { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  const Colour& At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

  void Blend(int x, int y, const Colour& c, float coverage);
  // Vertical gradient over the whole canvas through evenly spaced stops.
  void VerticalGradient(const std::vector<Colour>& stops);
  // Signed-distance shapes; `soft` is the width of the edge's fade in pixels.
  void Ellipse(float cx, float cy, float rx, float ry, const Colour& c, float soft = 1.2f);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& c,
                 float soft = 1.2f);
  // Vertical gradient inside a rounded rectangle.
  void RoundRectGradient(float x0, float y0, float x1, float y1, float radius, const Colour& top,
                         const Colour& bottom, float soft = 1.2f);
  void Polygon(const std::vector<std::pair<float, float>>& points, const Colour& c);
  void Line(float x0, float y0, float x1, float y1, float width, const Colour& c);
  // Soft round glow: colour fades out from the centre.
  void Glow(float cx, float cy, float radius, const Colour& c);
  // Text in UTF-8 drawn with the engine's glyph source, its top-left at (x, y).
  // Returns the advance in pixels (0 when no Japanese face is installed).
  int Text(int x, int y, const std::string& utf8, int cell_height, const Colour& c,
           bool bold = false);
  static int TextWidth(const std::string& utf8, int cell_height, bool bold = false);
  // Draws `other` onto this canvas at (x, y).
  void Paste(const Canvas& other, int x, int y);

 private:
  int m_width, m_height;
  std::vector<Colour> m_pixels;
};

// Value noise, periodic in x with `period` (so drifting layers wrap seamlessly).
float Fbm(float x, float y, int octaves, float period, uint32_t seed);

std::vector<uint8_t> Bmp24(const Canvas& canvas);
// A PSD whose layers are the frames the engine plays; each layer covers the whole canvas.
std::vector<uint8_t> LayeredPsd(const std::vector<Canvas>& layers);

std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, uint32_t rate);
// Ogg Vorbis in WAVE (format tag 0x6771), as games store their sounds.
std::vector<uint8_t> VorbisWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                float quality);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteFileText(const std::string& path, const std::string& text);

}  // namespace demo
