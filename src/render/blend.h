// blend.h -- drawing a picture into a frame: source-over with alpha and brightness
#pragma once

#include <cstdint>

namespace vizido {

// Pixels written by drawing: rows of `width` pixels, `pitch` pixels apart, bytes B, G, R, A.
struct Surface {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// Pixels read by drawing. `opaque` promises alpha 255 everywhere, which lets an
// unmodulated draw copy rows.
// Where a row of a picture shows: its pixels before `first` and from `end` on are clear.
struct RowSpan {
  uint16_t first = 0, end = 0;
};

struct PictureView {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  bool opaque = false;
  const RowSpan* rows = nullptr;  // one per row, when known: the clear ends are not read
};

// The rule every draw follows, per pixel, with x / 255 rounded to nearest:
//   colour c' = c x brightness / 255, weight w = source alpha x alpha / 255,
//   out = (c' x w + destination x (255 - w)) / 255 for blue, green and red,
//   out alpha = (255 x w + destination alpha x (255 - w)) / 255 (source over).
// The vector and scalar versions give identical results.
void BlendRow(uint32_t* dst, const uint32_t* src, int count, int alpha, int brightness);
void BlendRowScalar(uint32_t* dst, const uint32_t* src, int count, int alpha, int brightness);
// One pixel by the rule above.
uint32_t BlendPixel(uint32_t dst, uint32_t src, int alpha, int brightness);

// The picture's top-left corner at (x, y), clipped to the surface.
void DrawPicture(const Surface& target, const PictureView& picture, int x, int y, int alpha,
                 int brightness);

// screen = [a b; c d] x picture point + (tx, ty), in continuous pixel coordinates
// (pixel centres at +0.5).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Inverse-mapped drawing with bilinear sampling (edges clamped). Every surface pixel
// whose centre maps inside the picture is drawn; an identity transform with whole-pixel
// translation reproduces DrawPicture exactly.
void DrawPictureTransformed(const Surface& target, const PictureView& picture,
                            const Affine& transform, int alpha, int brightness);

}  // namespace vizido
