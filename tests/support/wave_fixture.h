// wave_fixture.h -- WAVE files written in code: PCM, any format tag, Ogg Vorbis in WAVE
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vizido::test {

// One RIFF chunk: id, size, body and the pad byte of an odd body (unless `pad` is false).
std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body,
                           bool pad = true);
// "RIFF", the size of what follows (or `riff_size` when given), "WAVE" and the chunks.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks,
                          std::optional<uint32_t> riff_size = std::nullopt);

struct WaveSpec {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint16_t blockAlign = 0;       // 0: channels x bits / 8
  bool extraSize = false;        // an 18-byte (or longer) fmt chunk with cbSize
  std::vector<uint8_t> extra;    // written after cbSize (implies extraSize)
  std::optional<uint32_t> fact;  // sample frames
  std::vector<uint8_t> data;
};
std::vector<uint8_t> FormatBody(const WaveSpec& spec);
std::vector<uint8_t> MakeWave(const WaveSpec& spec);

// Samples: a sine of `frequency` Hz, the same in every channel, interleaved.
std::vector<int16_t> Sine(size_t frames, int channels, uint32_t rate, double frequency,
                          double amplitude = 12000);
std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples);
std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes);
// A 16-bit PCM WAVE of `samples`; with_fact adds the frame count.
std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                             bool with_fact = false);

// An Ogg Vorbis stream (serial 0, headers first) encoded from `samples`.
struct VorbisOptions {
  bool paddingPages =
      false;  // empty pages of a second stream (serial 0xFFFFFFFF) between the pages
  bool headersInData = true;
};
std::vector<uint8_t> VorbisStream(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                  const VorbisOptions& options = {});
// The header pages alone.
std::vector<uint8_t> VorbisHeaderPages(int channels, uint32_t rate);
// Ogg Vorbis in WAVE with format tag `tag`: fmt of 18 + 8 version bytes (+ the header
// pages for modes 2 and 2+), the fact frame count, the stream as data.
std::vector<uint8_t> VorbisWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                uint16_t tag = 0x6771, const VorbisOptions& options = {});

// Root-mean-square difference of two sample runs over their common length, and
// the RMS of one run.
double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t skip = 0);
double Rms(const std::vector<int16_t>& a);
// The amplitude of the `hz` component of interleaved stereo samples' left channel
// (Goertzel), in sample units: a full sine of amplitude A gives about A.
double ToneLevel(const std::vector<int16_t>& stereo, double rate, double hz);

}  // namespace vizido::test
