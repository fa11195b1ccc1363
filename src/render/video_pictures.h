// video_pictures.h -- a movie's pictures as the display device shows them over the stage
#pragma once

#include <cstdint>

namespace vizido {

class VideoPictures {
 public:
  virtual ~VideoPictures() = default;
  // Draws the current 800 x 600 picture into `pixels`, rows `pitch` pixels apart
  // (bytes B, G, R, A): straight into the window's own pixels where it has them.
  virtual void DrawPicture(uint32_t* pixels, int pitch) const = 0;
};

}  // namespace vizido
