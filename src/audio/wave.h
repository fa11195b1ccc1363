// wave.h -- RIFF WAVE structure: the format, fact and data chunks of a file held in memory
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vizido::audio {

// Format tags the decoders know.
namespace tag {
constexpr uint16_t kPcm = 0x0001;
constexpr uint16_t kMsAdpcm = 0x0002;
constexpr uint16_t kALaw = 0x0006;
constexpr uint16_t kMuLaw = 0x0007;
constexpr uint16_t kImaAdpcm = 0x0011;
constexpr uint16_t kGsm610 = 0x0031;
constexpr uint16_t kMpegLayer3 = 0x0055;
// Ogg Vorbis in WAVE, modes 1, 2, 3 and 1+, 2+, 3+.
constexpr uint16_t kVorbis1 = 0x674F, kVorbis2 = 0x6750, kVorbis3 = 0x6751;
constexpr uint16_t kVorbis1Plus = 0x676F, kVorbis2Plus = 0x6770, kVorbis3Plus = 0x6771;
bool IsVorbis(uint16_t format_tag);
}  // namespace tag

// The fmt chunk: the 16 common bytes, then cbSize and the extra bytes when the
// chunk is at least 18 bytes long (a 16-byte chunk has no extra bytes).
//   0 u16 tag, 2 u16 channels, 4 u32 rate, 8 u32 bytes/s, 12 u16 block align,
//   14 u16 bits per sample, 16 u16 extra size, 18 extra bytes
struct WaveFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;
};

// Where parsing stopped, as a location and code of the "MMSystem Error" box.
struct WaveError {
  int location = 0;
  uint32_t code = 0;
};

struct WaveFile {
  WaveFormat format;
  bool hasFact = false;
  uint32_t sampleCount = 0;       // the fact chunk's value; 0 without one
  std::span<const uint8_t> data;  // the data chunk, inside the parsed bytes
};

struct WaveParse {
  bool ok = false;
  WaveError error;
  WaveFile file;
};

// Parses the RIFF structure of `bytes` (which must outlive the result). Files made
// by careless writers are accepted: a RIFF size that disagrees with the file, odd
// chunks without their pad byte, and a data chunk one byte short.
WaveParse ParseWave(std::span<const uint8_t> bytes);

// A plain Ogg Vorbis file (an author's "wav\NAME.ogg") seen as the WAVE form that
// carries the same stream: a Vorbis format tag with the channels and rate of its
// identification header, the whole file as data, no fact. False when `bytes` do
// not begin with a Vorbis stream's first page.
bool ParsePlainOgg(std::span<const uint8_t> bytes, WaveFile& file);

}  // namespace vizido::audio
