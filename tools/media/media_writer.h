// media_writer.h -- writes the movies and MIDI files that the demo, the tests and the
// fuzz corpus use: MPEG-1 video with MPEG audio in an MPEG program stream, encoded
// from procedural frames through libavcodec, and Standard MIDI Files
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vizido::media {

struct MovieSpec {
  int width = 320;
  int height = 240;
  // MPEG-1 knows only the standard rates (24, 25, 30, ...).
  int framesPerSecond = 25;
  int frames = 25;  // 0: a sound-only movie
  // Fills frame `index`: width x height pixels 0xAARRGGBB, row by row.
  std::function<void(int index, std::vector<uint32_t>& pixels)> draw;
  // A sine tone of this frequency for the movie's length; 0: no sound stream.
  double toneHz = 440;
  // When set, the sound instead: the value -1..1 at a time in seconds.
  std::function<double(double seconds)> sound;
  double soundSeconds = 0;  // the sound's length when there are no frames
};

// The movie as the bytes of an .mpg file; empty when the encoder failed.
std::vector<uint8_t> EncodeMovie(const MovieSpec& spec);

struct MidiNote {
  uint8_t key = 60;
  uint32_t start = 0;  // ticks, 480 to a quarter note
  uint32_t length = 480;
  uint8_t velocity = 100;
};

// A format 0 Standard MIDI File at 120 beats a minute playing `notes` with one
// General MIDI program on channel 1.
std::vector<uint8_t> WriteMidi(const std::vector<MidiNote>& notes, uint8_t program = 0);

}  // namespace vizido::media
