// blend.cpp -- the compositor's inner loops: row blending (SSE2 where present) and
// inverse-mapped bilinear drawing
#include "render/blend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Defined only for GCC or Clang on x86-64. The AVX2 code below is compiled through target
// attributes and picked at run time by kHasAvx2, so the rest of the build needs no AVX2 flag.
#define VIZIDO_BLEND_AVX2 1
#endif

namespace vizido {

namespace {

// x / 255 rounded to nearest, exact for 0 <= x <= 65535 - 128.
inline uint32_t Div255(uint32_t x) {
  // Adding 128 rounds; adding x >> 8 then stands in for dividing by 255. Example: 65025 (255 x
  // 255) becomes 65153, plus 254 is 65407, and 65407 >> 8 is 255. For 127 the result is 0, and for
  // 128 it is 1.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The source alpha is scaled by the global alpha. At 255 the multiply is skipped, since Div255(a x
// 255) is a anyway.
inline uint32_t Weight(uint32_t pixel, int alpha) {
  return alpha == 255 ? pixel >> 24 : Div255((pixel >> 24) * uint32_t(alpha));
}

}  // namespace

// Example: opaque red 0xFFFF0000 at alpha 128 over opaque black gives w = 128, red = Div255(255 x
// 128) = 128 and alpha = Div255(255 x 128 + 255 x 127) = 255, so the result is 0xFF800000.
uint32_t BlendPixel(uint32_t dst, uint32_t src, int alpha, int brightness) {
  uint32_t w = Weight(src, alpha);
  // With weight 0 the rule returns the destination unchanged, so the arithmetic is skipped.
  if (w == 0) return dst;
  uint32_t inv = 255 - w;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = (src >> shift) & 0xFF;
    if (brightness != 255) c = Div255(c * uint32_t(brightness));
    // c x w + d x (255 - w) is at most 255 x 255, inside Div255's exact range.
    out |= Div255(c * w + ((dst >> shift) & 0xFF) * inv) << shift;
  }
  return out | Div255(255 * w + (dst >> 24) * inv) << 24;
}

// Handles the tails the vector loops leave, and is the whole blend on builds without SSE2.
void BlendRowScalar(uint32_t* dst, const uint32_t* src, int count, int alpha, int brightness) {
  for (int i = 0; i < count; ++i) dst[i] = BlendPixel(dst[i], src[i], alpha, brightness);
}

#if defined(VIZIDO_BLEND_AVX2)

namespace {

// The SSE2 row below, eight pixels at a time, for processors that have AVX2 (most
// since 2013); every step works within 128-bit halves, so the results are the same.
#define VIZIDO_AVX2 __attribute__((target("avx2"), always_inline)) inline

// _mm256_mulhi_epu16 by 257 yields ((x + 128) x 257) >> 16, which equals Div255's (y + (y >> 8))
// >> 8 for the same y = x + 128. The sum stays within 16 unsigned bits, up to 65153.
VIZIDO_AVX2 __m256i Div255Avx2(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Two pixels of each 128-bit half in 16-bit lanes: B G R A B G R A. Plain: alpha and
// brightness are 255.
template <bool kPlain>
VIZIDO_AVX2 __m256i BlendHalfAvx2(__m256i s, __m256i d, int alpha, int brightness) {
  const __m256i k255 = _mm256_set1_epi16(255);
  const __m256i alpha_lanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  // Shuffle 0xFF copies lane 3, the alpha, into all four lanes of each pixel, so every channel is
  // weighted by its own pixel's alpha.
  __m256i w = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  if (!kPlain && alpha != 255)
    w = Div255Avx2(_mm256_mullo_epi16(w, _mm256_set1_epi16(int16_t(alpha))));
  if (!kPlain && brightness != 255) {
    const int16_t b = int16_t(brightness);
    // Alpha lanes get 255 so only blue, green and red are dimmed.
    const __m256i bright = _mm256_set_epi16(255, b, b, b, 255, b, b, b, 255, b, b, b, 255, b, b, b);
    s = Div255Avx2(_mm256_mullo_epi16(s, bright));
  }
  // The alpha lane blends 255 with the destination's alpha.
  s = _mm256_or_si256(_mm256_andnot_si256(alpha_lanes, s), _mm256_and_si256(alpha_lanes, k255));
  const __m256i inv = _mm256_sub_epi16(k255, w);
  // Each product and their sum stay at most 255 x 255, because w + inv = 255. The low 16 bits from
  // mullo are therefore exact. A transparent lane gives d x 255 / 255 = d.
  return Div255Avx2(_mm256_add_epi16(_mm256_mullo_epi16(s, w), _mm256_mullo_epi16(d, inv)));
}

// Blends the longest multiple of eight pixels; returns how many.
template <bool kPlain>
__attribute__((target("avx2"))) int BlendRowAvx2(uint32_t* __restrict dst,
                                                 const uint32_t* __restrict src, int count,
                                                 int alpha, int brightness) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha_bytes = _mm256_set1_epi32(int(0xFF000000u));
  constexpr bool plain = kPlain;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i a = _mm256_and_si256(s, alpha_bytes);
    // The 32-bit compare sets every bit of the byte mask only when all eight alphas are 0. The
    // rule then leaves the destination as it is, so the block is skipped.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;  // all transparent
    // This shortcut holds only when unmodulated: w = 255 and brightness 255 make the rule return
    // the source exactly.
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha_bytes)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);  // all opaque
      continue;
    }
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    // The 256-bit unpacks work per 128-bit half, so lo holds pixels 0, 1, 4 and 5 and hi holds 2,
    // 3, 6 and 7. _mm256_packus_epi16 also packs per half, which puts them back in order.
    __m256i lo = BlendHalfAvx2<kPlain>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                       alpha, brightness);
    __m256i hi = BlendHalfAvx2<kPlain>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                       alpha, brightness);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  // Example: a count of 21 returns 16. The SSE2 loop then takes 4 more and the scalar tail takes
  // the last 1.
  return i;
}

#undef VIZIDO_AVX2

// Set once during static initialisation from the CPU's feature bits.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

#endif

#if defined(__SSE2__)

void BlendRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int count, int alpha,
              int brightness) {
#if defined(VIZIDO_BLEND_AVX2)
  if (kHasAvx2) {
    // The plain instantiation drops the alpha and brightness branches and enables the opaque-copy
    // shortcut.
    const int done = alpha == 255 && brightness == 255
                         ? BlendRowAvx2<true>(dst, src, count, alpha, brightness)
                         : BlendRowAvx2<false>(dst, src, count, alpha, brightness);
    // The pointers and count advance past what AVX2 blended, so the SSE2 loop continues from
    // there.
    dst += done;
    src += done;
    count -= done;
  }
#endif
  const __m128i zero = _mm_setzero_si128();
  const __m128i k128 = _mm_set1_epi16(128);
  const __m128i k257 = _mm_set1_epi16(257);
  const __m128i k255 = _mm_set1_epi16(255);
  // _mm_set_epi16 lists the highest lane first, so the -1s land in lanes 7 and 3.
  const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);  // lane 3 of each pixel
  const __m128i global_alpha = _mm_set1_epi16(int16_t(alpha));
  // As in the AVX2 version, 255 in the alpha lanes leaves alpha undimmed.
  const __m128i bright =
      _mm_set_epi16(255, int16_t(brightness), int16_t(brightness), int16_t(brightness), 255,
                    int16_t(brightness), int16_t(brightness), int16_t(brightness));
  const __m128i alpha_bytes = _mm_set1_epi32(int(0xFF000000u));
  const bool plain = alpha == 255 && brightness == 255;
  auto div255 = [&](__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, k128), k257); };
  // Two pixels in 16-bit lanes: B G R A B G R A.
  auto blend_half = [&](__m128i s, __m128i d) {
    __m128i w = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    if (alpha != 255) w = div255(_mm_mullo_epi16(w, global_alpha));
    if (brightness != 255) s = div255(_mm_mullo_epi16(s, bright));
    // The alpha lane blends 255 with the destination's alpha.
    s = _mm_or_si128(_mm_andnot_si128(alpha_lanes, s), _mm_and_si128(alpha_lanes, k255));
    __m128i inv = _mm_sub_epi16(k255, w);
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, inv)));
  };

  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i a = _mm_and_si128(s, alpha_bytes);
    // All four alphas are 0, so this block leaves the destination unchanged.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;  // all transparent
    if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha_bytes)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);  // all opaque
      continue;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // lo holds pixels 0 and 1, and hi holds 2 and 3. Results never exceed 255, so packus never
    // saturates.
    __m128i lo = blend_half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = blend_half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  // Blends the 0 to 3 pixels left over, with results identical to the vector path.
  BlendRowScalar(dst + i, src + i, count - i, alpha, brightness);
}

#else

void BlendRow(uint32_t* dst, const uint32_t* src, int count, int alpha, int brightness) {
  BlendRowScalar(dst, src, count, alpha, brightness);
}

#endif

void DrawPicture(const Surface& target, const PictureView& picture, int x, int y, int alpha,
                 int brightness) {
  if (alpha <= 0 || !picture.pixels || !target.pixels) return;
  // The sums are taken in 64 bits so a huge x or width cannot overflow. Example: x = -10, width
  // 100 on a 50-wide target gives x0 = 0 and x1 = 50.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = int(std::min<int64_t>(int64_t(x) + picture.width, target.width));
  int y1 = int(std::min<int64_t>(int64_t(y) + picture.height, target.height));
  if (x0 >= x1 || y0 >= y1) return;
  int count = x1 - x0;
  // Copying is exact here, because w = 255 and brightness 255 make the rule return the source
  // pixel.
  bool copy = picture.opaque && alpha >= 255 && brightness >= 255;
  for (int row = y0; row < y1; ++row) {
    int from = x0, to = x1;
    if (picture.rows && !copy) {
      // A clear pixel leaves the target as it is: the row's clear ends are skipped.
      const RowSpan span = picture.rows[row - y];
      from = std::max(from, x + span.first);
      to = std::min(to, x + span.end);
      if (from >= to) continue;
    }
    // Offsets are widened to ptrdiff_t so row x pitch cannot overflow int.
    uint32_t* out = target.pixels + ptrdiff_t(row) * target.pitch + from;
    const uint32_t* in = picture.pixels + ptrdiff_t(row - y) * picture.pitch + (from - x);
    if (copy)
      std::memcpy(out, in, size_t(count) * 4);
    else
      BlendRow(out, in, to - from, std::min(alpha, 255), std::clamp(brightness, 0, 255));
  }
}

namespace {

// Bilinear sample with 8-bit weights: across first, then down, each channel
// (a x (256 - f) + b x f) >> 8, so weights 0 give the texel itself.
#if defined(__SSE2__)
inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                         uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  // The low 16 bits hold 256 - fx and the next 16 bits hold fx. The two unpacks spread these into
  // four lanes each.
  __m128i wx = _mm_cvtsi32_si128(int(fx << 16 | (256 - fx)));
  wx = _mm_unpacklo_epi16(wx, wx);
  wx = _mm_unpacklo_epi32(wx, wx);  // 256 - fx four times, then fx four times
  auto across = [&](uint32_t a, uint32_t b) {
    __m128i pair = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))), zero);
    // Each product is at most 255 x 256 = 65280, which fits in 16 unsigned bits.
    __m128i weighted = _mm_mullo_epi16(pair, wx);
    // Adding the upper half (b x fx) onto the lower half (a x (256 - fx)) and shifting by 8 leaves
    // the blended channels in lanes 0 to 3.
    return _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
  };
  __m128i top = across(p00, p10), bottom = across(p01, p11);
  __m128i down = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(int16_t(256 - fy))),
                               _mm_mullo_epi16(bottom, _mm_set1_epi16(int16_t(fy))));
  // The pack narrows the four channels to bytes; the low 32 bits are the B G R A pixel.
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(down, 8), zero)));
}
#else
inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t f) {
  // Red and blue share one word 16 bits apart. Each weighted sum is at most 65280, so neither
  // field carries into the other. Green and alpha go through the same steps after the shift by 8.
  uint32_t rb = (((p & 0x00FF00FFu) * (256 - f) + (q & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  uint32_t ag =
      ((((p >> 8) & 0x00FF00FFu) * (256 - f) + ((q >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | ag << 8;
}
inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                         uint32_t fy) {
  return Lerp(Lerp(p00, p10, fx), Lerp(p01, p11, fx), fy);
}
#endif

}  // namespace

void DrawPictureTransformed(const Surface& target, const PictureView& picture, const Affine& m,
                            int alpha, int brightness) {
  if (alpha <= 0 || !picture.pixels || !target.pixels || picture.width <= 0 || picture.height <= 0)
    return;
  alpha = std::min(alpha, 255);
  brightness = std::clamp(brightness, 0, 255);
  double det = m.a * m.d - m.b * m.c;
  // A singular or non-finite matrix squashes the picture to a line or worse, so nothing is drawn.
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
  // picture = inverse x (screen - t)
  double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;

  double w = picture.width, h = picture.height;
  // The four picture corners (0,0), (w,0), (0,h) and (w,h) mapped to the screen; their bounding
  // box limits the pixels visited.
  double xs[4] = {m.tx, m.a * w + m.tx, m.b * h + m.tx, m.a * w + m.b * h + m.tx};
  double ys[4] = {m.ty, m.c * w + m.ty, m.d * h + m.ty, m.c * w + m.d * h + m.ty};
  double left = std::min({xs[0], xs[1], xs[2], xs[3]}),
         right = std::max({xs[0], xs[1], xs[2], xs[3]});
  double top = std::min({ys[0], ys[1], ys[2], ys[3]}),
         bottom = std::max({ys[0], ys[1], ys[2], ys[3]});
  // Written negated so that NaN bounds also return.
  if (!(left < target.width && right > 0 && top < target.height && bottom > 0)) return;
  int x_begin = std::max(0, int(std::floor(left)));
  int x_end = std::min(target.width, int(std::ceil(right)) + 1);
  int y_begin = std::max(0, int(std::floor(top)));
  int y_end = std::min(target.height, int(std::ceil(bottom)) + 1);

  // u and v are picture coordinates in 16.16 fixed point.
  constexpr double kOne = 65536.0;
  const int64_t u_limit = int64_t(picture.width) << 16, v_limit = int64_t(picture.height) << 16;
  // du and dv are the change in u and v per step right on the screen: the inverse matrix's first
  // column.
  const int64_t du = std::llround(ia * kOne), dv = std::llround(ic * kOne);
  const int last_x = picture.width - 1, last_y = picture.height - 1;
  std::vector<uint32_t> samples(size_t(x_end - x_begin));
  for (int y = y_begin; y < y_end; ++y) {
    // Sampling happens at each target pixel's centre.
    double sy = y + 0.5 - m.ty;
    double sx = x_begin + 0.5 - m.tx;
    int64_t u0 = std::llround((ia * sx + ib * sy) * kOne);
    int64_t v0 = std::llround((ic * sx + id * sy) * kOne);
    // Inside the picture along a row is one run of pixels (both coordinates are linear
    // in x): estimate its ends, widen them, then trim by the exact fixed-point test.
    double first = 0, last = x_end - x_begin;
    // Solves 0 <= start + step x i < limit for real i; a negative step swaps the ends. With step 0
    // the whole row is in or out, and last = -1 empties it.
    auto narrow = [&](int64_t start, int64_t step, int64_t limit) {
      if (step == 0) {
        if (start < 0 || start >= limit) last = -1;
        return;
      }
      double a = double(-start) / double(step), b = double(limit - start) / double(step);
      if (a > b) std::swap(a, b);
      first = std::max(first, a);
      last = std::min(last, b);
    };
    narrow(u0, du, u_limit);
    narrow(v0, dv, v_limit);
    if (!(first <= last)) continue;
    // The estimate in doubles is widened by 2 pixels on each side. The exact test then trims it,
    // using the same u0 + du x i values the sampling loop reaches, so every sample has 0 <= u <
    // u_limit.
    int i_begin = std::max(0, int(std::floor(first)) - 2);
    int i_end = std::min(x_end - x_begin, int(std::ceil(last)) + 2);
    auto inside = [&](int i) {
      int64_t u = u0 + du * i, v = v0 + dv * i;
      return u >= 0 && v >= 0 && u < u_limit && v < v_limit;
    };
    while (i_begin < i_end && !inside(i_begin)) ++i_begin;
    while (i_end > i_begin && !inside(i_end - 1)) --i_end;
    if (i_begin >= i_end) continue;

    int64_t u = u0 + du * i_begin, v = v0 + dv * i_begin;
    for (int i = i_begin; i < i_end; ++i, u += du, v += dv) {
      // Example: u = 1.75 texels gives uf = 1.25, so tx = 1 and fx = 64 (a quarter of the way to
      // texel 2). u = 0.25 gives tx = -1 by the flooring shift. The clamps below then read texel 0
      // twice, which is the edge clamping.
      int64_t uf = u - 32768, vf = v - 32768;  // texel centres sit at +0.5
      int tx = int(uf >> 16), ty = int(vf >> 16);
      uint32_t fx = uint32_t(uf >> 8) & 0xFF, fy = uint32_t(vf >> 8) & 0xFF;
      int tx0 = std::clamp(tx, 0, last_x), tx1 = std::min(tx + 1, last_x);
      const uint32_t* row0 = picture.pixels + ptrdiff_t(std::clamp(ty, 0, last_y)) * picture.pitch;
      const uint32_t* row1 = picture.pixels + ptrdiff_t(std::min(ty + 1, last_y)) * picture.pitch;
      // samples starts at i_begin, so the row blends from x_begin + i_begin.
      samples[size_t(i - i_begin)] = Bilinear(row0[tx0], row0[tx1], row1[tx0], row1[tx1], fx, fy);
    }
    BlendRow(target.pixels + ptrdiff_t(y) * target.pitch + x_begin + i_begin, samples.data(),
             i_end - i_begin, alpha, brightness);
  }
}

}  // namespace vizido
