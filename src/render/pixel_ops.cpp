// pixel_ops.cpp -- effect, recolouring, outline and thumbnail loops
#include "render/pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vizido::pixel {

namespace {

// Shift 16 gives red, 8 green, 0 blue and 24 alpha.
inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Steps a pointer by a byte count while keeping its constness, so rows may be padded to any pitch.
template <typename T>
inline T* Advance(T* row, int pitch_bytes) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + pitch_bytes);
}

}  // namespace

CpuInfo ProbeCpu() {
  CpuInfo info;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 0 returns the vendor string in EBX, EDX, ECX order, which is why the copies below come in
  // that order.
  if (!__get_cpuid(0, &a, &b, &c, &d)) return info;
  info.cpuid_present = true;
  char vendor[12];
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  // The vendor bytes carry no terminator, so they are assigned with an explicit length of 12.
  info.vendor.assign(vendor, 12);
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    // Leaf 1 EAX holds 4-bit fields: stepping in bits 0..3, model 4..7, family 8..11, type from
    // bit 12. EDX bit 23 is MMX.
    info.type = (a >> 12) & 15;
    info.family = (a >> 8) & 15;
    info.model = (a >> 4) & 15;
    info.stepping = a & 15;
    info.mmx = (d >> 23) & 1;
  }
#endif
  return info;
}

double MaxOf3(double a, double b, double c) { return std::max(a, std::max(b, c)); }
double MinOf3(double a, double b, double c) { return std::min(a, std::min(b, c)); }

void RgbToHsv(double r, double g, double b, double& h, double& s, double& v) {
  double max = MaxOf3(r, g, b), min = MinOf3(r, g, b);
  v = max;
  s = max == 0 ? 0 : (max - min) / max;
  double d = max - min;
  if (d == 0) {
    h = 0;
    return;
  }
  // The hue sector is chosen by which channel is largest. Example: r 1, g 0.5, b 0 gives d 1 and h
  // 0.5, so 30 degrees. Grey (d 0) gets hue 0, and black gets saturation 0.
  if (max == r)
    h = (g - b) / d;
  else if (max == g)
    h = 2 + (b - r) / d;
  else
    h = 4 + (r - g) / d;
  h *= 60;
  // Only the red-max branch goes negative. Example: r 1, g 0, b 0.5 gives -0.5 x 60 = -30, which
  // becomes 330.
  if (h < 0) h += 360;
}

void HsvToRgb(double h, double s, double v, double& r, double& g, double& b) {
  // Example: h 30, s 1, v 1 gives sector 0, f 0.5, p 0, t 0.5, so (1, 0.5, 0).
  double sector = std::floor(h / 60);
  double f = h / 60 - sector;
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (int(sector)) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
}

void AdjustHsvPixels(uint32_t* pixels, int count, int hue_shift, int saturation_percent,
                     int value_percent) {
  for (int i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    double r = Channel(p, 16) / 255.0, g = Channel(p, 8) / 255.0, b = Channel(p, 0) / 255.0;
    double h, s, v;
    RgbToHsv(r, g, b, h, s, v);
    // Any shift, however large, lands in 0..359.
    int hue = (int(h) + hue_shift) % 360;
    // The hue is truncated to whole degrees before the shift, and C++ % keeps the sign of the
    // dividend, so -30 % 360 = -30 becomes 330.
    if (hue < 0) hue += 360;
    // Example: s 0.5 with +50 gives 0.75; -100 always gives 0.
    s = std::clamp(s + s * saturation_percent / 100.0, 0.0, 1.0);
    v = std::clamp(v + v * value_percent / 100.0, 0.0, 1.0);
    HsvToRgb(hue, s, v, r, g, b);
    // Channels are truncated rather than rounded: 0.5 x 255 gives 127.
    pixels[i] =
        (p & 0xFF000000u) | uint32_t(r * 255) << 16 | uint32_t(g * 255) << 8 | uint32_t(b * 255);
  }
}

void ScaleRgbPercent(uint32_t* pixels, int red_percent, int green_percent, int blue_percent,
                     int count) {
  // Worked in 64ths and widened so large percents cannot overflow. -100 gives 0, 0 gives 64, 50
  // gives 96 (x 1.5). The array runs blue, green, red to match shift c x 8.
  auto factor = [](int percent) { return int64_t(percent) * 64 / 100 + 64; };
  const int64_t factors[3] = {factor(blue_percent), factor(green_percent), factor(red_percent)};
  for (int i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    uint32_t out = p & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      // Example: a channel of 200 with factor 96 gives 300, which is clamped to 255.
      int64_t value = int64_t(Channel(p, c * 8)) * factors[c] / 64;
      out |= uint32_t(std::clamp<int64_t>(value, 0, 255)) << (c * 8);
    }
    pixels[i] = out;
  }
}

void Darken(uint32_t* pixels, int width, int height, int level) {
  // Positive levels count as 0. Level 0 gives f 255, so a 255 channel becomes 254; -255 gives
  // black. The alpha byte is never ORed back, so it ends at 0.
  uint32_t f = uint32_t(255 + std::clamp(level, -255, 0));
  size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    pixels[i] =
        (Channel(p, 16) * f / 256) << 16 | (Channel(p, 8) * f / 256) << 8 | Channel(p, 0) * f / 256;
  }
}

void Dim(uint32_t* pixels, size_t count, int dim) {
  // Dividing by 255 makes dim 0 exact. Dim 128 keeps 127, so a channel of 200 becomes 99.
  const uint32_t keep = uint32_t(255 - std::clamp(dim, 0, 255));
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    pixels[i] = (p & 0xFF000000u) | (Channel(p, 16) * keep / 255) << 16 |
                (Channel(p, 8) * keep / 255) << 8 | Channel(p, 0) * keep / 255;
  }
}

void CrossFade(uint32_t* dst, int dst_pitch_bytes, const uint32_t* a, int a_pitch_bytes,
               const uint32_t* b, int b_pitch_bytes, int width, int height, int d) {
  // The two weights always add up to 255: d 255 gives B no weight.
  uint32_t wa = uint32_t(std::clamp(d, 0, 255)), wb = 255 - wa;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pa = a[x], pb = b[x];
      uint32_t out;
      if ((pa >> 24) == 0) {
        // Only B's alpha is scaled. Example: alpha 255 with d 0 gives 255 x 255 / 256 = 254.
        out = (pb & 0x00FFFFFFu) | ((pb >> 24) * wb / 256) << 24;
      } else if ((pb >> 24) == 0) {
        out = (pa & 0x00FFFFFFu) | ((pa >> 24) * wa / 256) << 24;
      } else {
        out = 0;
        // All four bytes are blended, alpha too. Example: 200 and 100 with d 128 give (25600 +
        // 12700) / 256 = 149.
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t sum =
              std::min<uint32_t>(Channel(pa, shift) * wa + Channel(pb, shift) * wb, 0xFFFF);
          out |= (sum / 256) << shift;
        }
      }
      dst[x] = out;
    }
    // All three pitches are counted in bytes.
    dst = Advance(dst, dst_pitch_bytes);
    a = Advance(a, a_pitch_bytes);
    b = Advance(b, b_pitch_bytes);
  }
}

void Mosaic(uint32_t* dst, int dst_pitch_pixels, const uint32_t* src, int src_pitch_pixels,
            int width, int height, int code) {
  if (code < 2 || code > 16) return;
  // Odd codes round down: 7 gives blocks of 6. Pitches here are counted in pixels.
  int n = code & ~1;
  // Example: width 10 with n 4 fills blocks at x 0 and 4 and leaves columns 8..9 unwritten.
  for (int y = 0; y + n <= height; y += n) {
    for (int x = 0; x + n <= width; x += n) {
      uint32_t value = src[ptrdiff_t(y) * src_pitch_pixels + x];
      for (int row = 0; row < n; ++row)
        std::fill_n(dst + ptrdiff_t(y + row) * dst_pitch_pixels + x, n, value);
    }
  }
}

void Fill(uint32_t* pixels, int red, int green, int blue, int alpha, int count_per_row, int rows,
          int pitch_bytes) {
  // Each component keeps only its low byte, so 256 acts as 0.
  uint32_t value = uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 |
                   uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
  for (int y = 0; y < rows; ++y, pixels = Advance(pixels, pitch_bytes))
    std::fill_n(pixels, std::max(count_per_row, 0), value);
}

void MaskWipe(int threshold, const uint32_t* mask, const uint32_t* src, uint32_t* dst, int count) {
  // Raising the threshold over successive calls lets more mask pixels pass, so more of the source
  // shows.
  for (int i = 0; i < count; ++i)
    if (int(Channel(mask[i], 8)) <= threshold) dst[i] = src[i];
}

void Outline(uint32_t rgb, uint32_t* pixels, int width, int height, int pitch_bytes) {
  // The rim keeps the colour's red, green and blue bytes; its alpha is 0xFE.
  const uint32_t rim = (rgb & 0x00FFFFFFu) | 0xFE000000u;
  auto row = [&](int y) { return Advance(pixels, y * pitch_bytes); };
  // Painted pixels get alpha 0xFE, neither 0 nor 255, so one pass in place suffices.
  for (int y = 1; y + 1 < height; ++y) {
    uint32_t* above = row(y - 1);
    uint32_t* here = row(y);
    uint32_t* below = row(y + 1);
    for (int x = 1; x + 1 < width; ++x) {
      // Only fully opaque pixels spread the rim; partly clear ones do not.
      if ((here[x] >> 24) != 0xFF) continue;
      if ((above[x] >> 24) == 0) above[x] = rim;
      if ((below[x] >> 24) == 0) below[x] = rim;
      if ((here[x - 1] >> 24) == 0) here[x - 1] = rim;
      if ((here[x + 1] >> 24) == 0) here[x + 1] = rim;
    }
  }
}

void BoxAverage4(uint32_t* pixels, int width, int height, int pitch_bytes) {
  auto row = [&](int y) { return Advance(pixels, y * pitch_bytes); };
  // Only whole blocks are averaged: width 10 covers x 0 and 4, and columns 8..9 stay as they are.
  for (int y = 0; y + 4 <= height; y += 4) {
    for (int x = 0; x + 4 <= width; x += 4) {
      uint32_t sums[3] = {0, 0, 0};
      for (int dy = 0; dy < 4; ++dy) {
        const uint32_t* r = row(y + dy) + x;
        for (int dx = 0; dx < 4; ++dx)
          for (int c = 0; c < 3; ++c) sums[c] += Channel(r[dx], c * 8);
      }
      uint32_t& corner = row(y)[x];
      // Shifting right by 4 divides by the 16 pixels. Example: sixteen reds of 255 sum to 4080,
      // which gives 255.
      corner = (corner & 0xFF000000u) | (sums[2] >> 4) << 16 | (sums[1] >> 4) << 8 | (sums[0] >> 4);
    }
  }
}

}  // namespace vizido::pixel
