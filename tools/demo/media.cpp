// media.cpp -- the demo's opening movie (a rooftop after the rain: the clouds part and
// the evening sun comes out) and the MIDI piece of its last page, written as loose
// files into the game folder
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "builder.h"
#include "media/media_writer.h"

namespace demo {
namespace {

constexpr int kWidth = 400, kHeight = 300, kRate = 25, kSeconds = 4;
constexpr double kPi = 3.14159265358979323846;

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    out |= static_cast<uint32_t>(x) << shift;
  }
  return out;
}

void DrawOpening(int index, std::vector<uint32_t>& pixels) {
  double t = static_cast<double>(index) / (kRate * kSeconds - 1);
  // The sky clears from rain grey to evening orange; the sun rises behind the fence.
  uint32_t top = Mix(0xFF4A5360, 0xFF2B3A78, t), bottom = Mix(0xFF7C8490, 0xFFF0A050, t);
  double sun_x = 280, sun_y = 230 - 110 * t, sun_r = 34;
  for (int y = 0; y < kHeight; ++y) {
    uint32_t sky = Mix(top, bottom, static_cast<double>(y) / kHeight);
    for (int x = 0; x < kWidth; ++x) {
      uint32_t c = sky;
      double d = std::hypot(x - sun_x, y - sun_y);
      if (d < sun_r) c = Mix(0xFFFFF2C0, 0xFFFFB040, d / sun_r * 0.6);
      // Rain streaks thin out as the sky clears.
      if (t < 0.6 && (x * 7 + y * 3 + index * 23) % 97 == 0 && (y + index * 9) % 13 < 6)
        c = Mix(c, 0xFFD8E0F0, 0.8 - t);
      // The rooftop fence: a rail and posts, dark against the sky.
      if ((y > 214 && y < 220) || (y >= 220 && x % 40 < 4) || y > 262) c = 0xFF1C2230;
      pixels[static_cast<size_t>(y) * kWidth + x] = c;
    }
  }
}

// A soft swell of two chords under the picture.
double OpeningSound(double s) {
  double envelope = std::min(1.0, s / 0.8) * std::min(1.0, (kSeconds - s) / 0.8);
  double chord = s < kSeconds / 2.0 ? 0 : 1;
  const double roots[2][3] = {{220.0, 277.18, 329.63}, {246.94, 311.13, 369.99}};
  double v = 0;
  for (double f : roots[static_cast<int>(chord)]) v += std::sin(2 * kPi * f * s);
  return 0.25 * envelope * v;
}

// The last page's piece: a short phrase on a music box, four bars at 120 a minute.
std::vector<vizido::media::MidiNote> Phrase() {
  const uint8_t keys[] = {72, 76, 79, 84, 83, 79, 76, 74, 72, 74, 76, 79, 77, 76, 74, 72};
  std::vector<vizido::media::MidiNote> notes;
  uint32_t tick = 0;
  for (uint8_t key : keys) {
    notes.push_back({.key = key, .start = tick, .length = 220, .velocity = 90});
    tick += 240;
  }
  notes.push_back({.key = 60, .start = tick, .length = 960, .velocity = 80});
  return notes;
}

}  // namespace

bool BuildMedia(const std::string& game_dir) {
  vizido::media::MovieSpec opening;
  opening.width = kWidth;
  opening.height = kHeight;
  opening.framesPerSecond = kRate;
  opening.frames = kRate * kSeconds;
  opening.draw = DrawOpening;
  opening.sound = OpeningSound;
  std::vector<uint8_t> movie = vizido::media::EncodeMovie(opening);
  constexpr uint8_t kMusicBox = 10;
  return !movie.empty() && WriteFileBytes(game_dir + "/opening.mpg", movie) &&
         WriteFileBytes(game_dir + "/owari.mid", vizido::media::WriteMidi(Phrase(), kMusicBox));
}

}  // namespace demo
