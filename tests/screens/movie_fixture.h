// movie_fixture.h -- movies whose frames carry their number as a grey level, and the
// way back from a pixel to the number
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "media/media_writer.h"

namespace vizido::test {

// Frame n is grey at 16 + 4 n (up to frame 59), so a pixel tells its frame even
// after MPEG coding and scaling move the level by a step or two.
inline constexpr int kGreyBase = 16, kGreyStep = 4;

inline std::vector<uint8_t> NumberedMovie(int frames, double tone_hz = 440, int fps = 25) {
  media::MovieSpec spec;
  spec.width = 160;
  spec.height = 120;
  spec.framesPerSecond = fps;
  spec.frames = frames;
  spec.toneHz = tone_hz;
  spec.draw = [](int index, std::vector<uint32_t>& pixels) {
    uint32_t grey = static_cast<uint32_t>(kGreyBase + kGreyStep * index);
    for (uint32_t& p : pixels) p = 0xFF000000u | grey << 16 | grey << 8 | grey;
  };
  return media::EncodeMovie(spec);
}

inline std::vector<uint8_t> SoundOnlyMovie(double seconds, double tone_hz) {
  media::MovieSpec spec;
  spec.frames = 0;
  spec.soundSeconds = seconds;
  spec.toneHz = tone_hz;
  return media::EncodeMovie(spec);
}

// The frame number a pixel 0xAARRGGBB (or B, G, R, A bytes read as one word) shows.
inline int FrameNumberOf(uint32_t pixel) {
  double green = (pixel >> 8) & 0xFF;
  return static_cast<int>(std::lround((green - kGreyBase) / kGreyStep));
}

}  // namespace vizido::test
