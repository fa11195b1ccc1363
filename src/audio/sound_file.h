// sound_file.h -- one sound file opened for decoding: its WAVE structure, its PCM
// format, whole or chunked decoding, and the voice playback modes
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "audio/decoder.h"
#include "audio/sound_services.h"
#include "audio/wave.h"

namespace vizido::audio {

// The player's voice playback choice: normal, double speed, and two time-saving
// modes that drop every other block of 1500 or 3000 bytes.
enum class VoiceMode : uint8_t { Normal = 0, DoubleSpeed = 1, TimeSaving1 = 2, TimeSaving2 = 3 };

// Copies `dst.size()` bytes of `pcm` into `dst` by the voice mode. Modes other
// than Normal read twice as many bytes as they write. False when `pcm` is empty or
// too short for the mode.
bool CopyOut(std::span<const uint8_t> pcm, std::span<uint8_t> dst, int mode);

// Every failure is shown as an "MMSystem Error" box (through the services) and
// returns false, except Open, which fails silently when the file does not exist.
class SoundFile {
 public:
  explicit SoundFile(const SoundServices& services) : m_services(services) {}
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Reads the file whole and parses its RIFF structure.
  bool Open(std::string_view file_name);
  // Opens bytes already in memory (tests, fuzzing).
  bool OpenBytes(std::vector<uint8_t> bytes);
  // Chooses the PCM format the sound decodes to.
  bool ReadFormat(PcmFormat& pcm);
  // Decodes the whole sound (at most kMaxBufferBytes of PCM).
  bool DecodeAll(std::vector<uint8_t>& pcm);

  // Chunked decoding for streaming: SetChunk fixes the output bytes per chunk,
  // OpenStream (re)starts the conversion, DecodeChunk converts the next chunk into
  // `out` (chunk bytes; fewer only at the end, 0 after it).
  bool SetChunk(uint32_t output_bytes);
  bool OpenStream();
  bool DecodeChunk(std::vector<uint8_t>& out);
  bool StreamOpen() const { return m_stream != nullptr; }

  const WaveFile& Wave() const { return m_wave; }
  // channels x sampleCount x 2 from the fact chunk; 0 without one.
  uint32_t TotalPcmBytes() const { return m_totalPcmBytes; }

 private:
  bool Parse();
  bool StartDecoder(int location, std::unique_ptr<Decoder>& decoder);

  const SoundServices& m_services;
  std::vector<uint8_t> m_bytes;
  WaveFile m_wave;
  bool m_parsed = false;
  bool m_formatRead = false;
  PcmFormat m_pcm;
  uint32_t m_totalPcmBytes = 0;
  uint32_t m_chunkBytes = 0;
  std::unique_ptr<Decoder> m_stream;
};

}  // namespace vizido::audio
