// pixel_ops.h -- loops over 32-bit pixels (bytes B, G, R, A) for effects, recolouring,
// text outlines and thumbnails
//
// Every routine works in place or between caller-supplied buffers and allocates
// nothing. Pitches are counted in bytes or in pixels as each parameter name says.
// The results are fixed integers; where a vector unit is used the results are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vizido::pixel {

// The old processor probe decided whether the vector routines could run. Every target
// we build for has a vector unit (or the scalar loops give the same results), so the
// flag is always true.
inline constexpr bool kVectorUnitPresent = true;

struct CpuInfo {
  bool cpuid_present = false;
  std::string vendor;  // the 12 vendor bytes of leaf 0
  int type = 0, family = 0, model = 0, stepping = 0;
  bool mmx = false;
};
// Fills the record from the processor's identification where it has one (x86);
// elsewhere only cpuid_present = false.
CpuInfo ProbeCpu();

double MaxOf3(double a, double b, double c);
double MinOf3(double a, double b, double c);
// r, g, b in 0..1 to hue in degrees (0..360), saturation and value in 0..1.
void RgbToHsv(double r, double g, double b, double& h, double& s, double& v);
// Sectors outside 0..5 (a hue outside 0..360) leave the outputs unchanged.
void HsvToRgb(double h, double s, double v, double& r, double& g, double& b);

// Hue shifted by whole degrees (into 0..359), saturation and value scaled by
// (1 + percent / 100) and clamped; alpha untouched.
void AdjustHsvPixels(uint32_t* pixels, int count, int hue_shift, int saturation_percent,
                     int value_percent);

// Each of red, green and blue times (p x 64 / 100 + 64) / 64 with an integer factor,
// clamped to 0..255: -100 gives 0, 0 leaves it, +100 doubles. Alpha untouched.
void ScaleRgbPercent(uint32_t* pixels, int red_percent, int green_percent, int blue_percent,
                     int count);

// level clamped to -255..0: colour x (255 + level) / 256, alpha 0. Rows contiguous.
void Darken(uint32_t* pixels, int width, int height, int level);

// dim clamped to 0..255: red, green and blue x (255 - dim) / 255, alpha kept. How novel
// mode dims the stage.
void Dim(uint32_t* pixels, size_t count, int dim);

// Weight d 0..255 of A against B. A transparent: B with alpha x (255 - d) / 256;
// else B transparent: A with alpha x d / 256; else each channel
// (A x d + B x (255 - d)) / 256.
void CrossFade(uint32_t* dst, int dst_pitch_bytes, const uint32_t* a, int a_pitch_bytes,
               const uint32_t* b, int b_pitch_bytes, int width, int height, int d);

// Blocks of N x N (N = the largest even number <= code, code 2..16) take their
// top-left source pixel. Blocks that do not fit at the right or bottom edge are left
// alone. A code outside 2..16 does nothing.
void Mosaic(uint32_t* dst, int dst_pitch_pixels, const uint32_t* src, int src_pitch_pixels,
            int width, int height, int code);

void Fill(uint32_t* pixels, int red, int green, int blue, int alpha, int count_per_row, int rows,
          int pitch_bytes);

// Where the mask pixel's green byte is at most the threshold, destination = source.
void MaskWipe(int threshold, const uint32_t* mask, const uint32_t* src, uint32_t* dst, int count);

// Every pixel off the border with alpha 255 paints each of its four neighbours that
// has alpha 0 with `rgb` and alpha 0xFE.
void Outline(uint32_t rgb, uint32_t* pixels, int width, int height, int pitch_bytes);

// Each whole 4 x 4 block's top-left pixel gets the sums of the block's 16 blue, green
// and red bytes shifted right by 4; alpha and the other pixels untouched.
void BoxAverage4(uint32_t* pixels, int width, int height, int pitch_bytes);

}  // namespace vizido::pixel
