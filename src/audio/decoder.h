// decoder.h -- one interface for every sound format: PCM out, whole or in pieces
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/wave.h"

namespace vizido::audio {

class CodecDriver;

// The layout of decoded sound: signed 16-bit or unsigned 8-bit samples,
// channels interleaved, at the sound's own rate.
struct PcmFormat {
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;

  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bits / 8; }
  bool operator==(const PcmFormat&) const = default;
};

enum class DecodeStatus : uint8_t { Ok, End, Failed };

class Decoder {
 public:
  virtual ~Decoder() = default;
  // Fills `out` from the front; fewer bytes only at the end of the sound or on a
  // failure. `produced` is the number of bytes written.
  virtual DecodeStatus Read(std::span<uint8_t> out, size_t& produced) = 0;
};

// The PCM layout a sound of this format decodes to, or false when no decoder
// takes the format (or its fields are unusable).
bool OutputFormatFor(const WaveFormat& format, const CodecDriver* codec, PcmFormat& pcm);

enum class OpenStatus : uint8_t { Ok, Unsupported, BadStream };
// A decoder over `data` (which must outlive it). BadStream: the format is known
// but the data does not start a stream of it (Vorbis headers missing or broken).
OpenStatus CreateDecoder(const WaveFormat& format, std::span<const uint8_t> data,
                         const CodecDriver* codec, std::unique_ptr<Decoder>& decoder);

// Formats built in other files.
std::unique_ptr<Decoder> CreateGsmDecoder(const WaveFormat& format, std::span<const uint8_t> data);
std::unique_ptr<Decoder> CreateMp3Decoder(const WaveFormat& format, std::span<const uint8_t> data);
OpenStatus CreateVorbisDecoder(const WaveFormat& format, std::span<const uint8_t> data,
                               std::unique_ptr<Decoder>& decoder);

// Serves Read from whole blocks that a subclass decodes one at a time.
class BlockDecoder : public Decoder {
 public:
  DecodeStatus Read(std::span<uint8_t> out, size_t& produced) final;

 protected:
  // Decodes the next block into m_block (16-bit samples); End when there is none.
  virtual DecodeStatus NextBlock() = 0;
  std::vector<int16_t> m_block;

 private:
  size_t m_served = 0;  // bytes of m_block already handed out
};

}  // namespace vizido::audio
