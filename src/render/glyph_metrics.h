// glyph_metrics.h -- how far a face moves the pen, which is all a layout of proportional
// text asks of it
#pragma once

#include <cstdint>

namespace vizido {

class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  // Pixels the pen moves after a Shift-JIS character (one byte, or lead byte << 8 |
  // trail byte); 0 when the face has no glyph for it.
  virtual int Advance(uint16_t code) = 0;
  // What the face's kerning adds between two characters, in pixels (often nothing).
  virtual int Kerning(uint16_t left, uint16_t right) = 0;
};

}  // namespace vizido
