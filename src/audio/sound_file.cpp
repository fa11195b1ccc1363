// sound_file.cpp -- opening, format choice, whole and chunked decoding, voice modes
#include "audio/sound_file.h"

#include <algorithm>
#include <cstring>

namespace vizido::audio {
namespace {

// Locations in the "MMSystem Error" box.
constexpr int kLocFileTooLarge = 109, kLocReadFailed = 128;
// The number shown in the box tells which check failed. ReadFormat, DecodeAll, SetChunk and the
// stream functions each use their own numbers.
constexpr int kLocNoReader = 118, kLocNoConversion = 140;
constexpr int kLocDecodeNoReader = 165, kLocDecodeOpen = 180, kLocDecodeTooLarge = 191,
              kLocDecodeConvert = 206;
constexpr int kLocChunkOpen = 318, kLocChunkSize = 360, kLocStreamOpen = 394,
              kLocStreamConvert = 431;

// DecodeAll grows its buffer by at most this many bytes (64 KiB) per decoder read.
constexpr size_t kDecodePiece = 1 << 16;
// Block lengths for voice modes 2 and 3. Both are even, so only a shorter last block can be odd.
constexpr int kShortBlockBytes = 1500;
constexpr int kLongBlockBytes = 3000;

}  // namespace

bool CopyOut(std::span<const uint8_t> pcm, std::span<uint8_t> dst, int mode) {
  if (pcm.empty()) return false;
  size_t count = dst.size();
  switch (mode) {
    case 0:
      if (pcm.size() < count) return false;
      std::memcpy(dst.data(), pcm.data(), count);
      return true;
    case 1:
      // Every other 16-bit sample. The last one of an odd count gets only the byte
      // that fits.
      if (pcm.size() < 2 * count) return false;
      // Output bytes k and k+1 come from input bytes 2k and 2k+1. With count 5, input 0-1, 4-5 and
      // 8 fill output 0-1, 2-3 and 4.
      for (size_t k = 0; k < count; k += 2)
        std::memcpy(dst.data() + k, pcm.data() + 2 * k, std::min<size_t>(2, count - k));
      return true;
    case 2:
    case 3: {
      // Every other block is dropped, so the pitch stays.
      if (pcm.size() < 2 * count) return false;
      size_t block = mode == 2 ? kShortBlockBytes : kLongBlockBytes;
      // Each pass copies one block, then skips the same length of input. Mode 2 with count 4000
      // copies input 0-1500, 3000-4500 and 6000-7000, inside the 8000 bytes checked.
      size_t to = 0, from = 0, remaining = count;
      while (remaining > 0) {
        size_t n = std::min(block, remaining);
        std::memcpy(dst.data() + to, pcm.data() + from, n);
        to += n - (n & 1);
        from += 2 * n;
        remaining -= n;
      }
      return true;
    }
    default:
      return true;
  }
}

// The old bytes, parse flags and stream are dropped first, so a failed open leaves the object
// unparsed.
bool SoundFile::Open(std::string_view file_name) {
  m_bytes.clear();
  m_parsed = m_formatRead = false;
  m_stream.reset();
  switch (m_services.ReadFile(file_name, m_bytes)) {
    case SoundServices::ReadResult::Ok:
      break;
    case SoundServices::ReadResult::NotFound:
      return false;
    case SoundServices::ReadResult::TooLarge:
      m_services.FileError(kLocFileTooLarge, code::kFileOutOfMemory);
      return false;
    case SoundServices::ReadResult::ReadFailed:
      m_services.FileError(kLocReadFailed, code::kCannotRead);
      return false;
  }
  return Parse();
}

bool SoundFile::OpenBytes(std::vector<uint8_t> bytes) {
  // m_wave.data points into m_bytes, so the bytes stay in this object until the next open.
  m_bytes = std::move(bytes);
  m_parsed = m_formatRead = false;
  m_stream.reset();
  return Parse();
}

// A plain Ogg Vorbis file is tried first. Anything else must be RIFF WAVE, and only the WAVE
// parser's failure is reported.
bool SoundFile::Parse() {
  if (ParsePlainOgg(m_bytes, m_wave)) {
    m_parsed = true;
    return true;
  }
  WaveParse parse = ParseWave(m_bytes);
  if (!parse.ok) {
    m_services.FileError(parse.error.location, parse.error.code);
    return false;
  }
  m_wave = std::move(parse.file);
  m_parsed = true;
  return true;
}

bool SoundFile::ReadFormat(PcmFormat& pcm) {
  if (!m_parsed) {
    m_services.FileError(kLocNoReader, code::kInternal);
    return false;
  }
  const WaveFormat& format = m_wave.format;
  // Computed in 64 bits: 2 channels and 44100 samples give 176400 bytes, but a damaged count near
  // 2^32 would overflow 32 bits.
  uint64_t total = uint64_t{format.channels} * m_wave.sampleCount * 2;
  // An absurd count is kept out of 32 bits; the buffer limit refuses it later.
  m_totalPcmBytes = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  if (!OutputFormatFor(format, m_services.codec, m_pcm)) {
    m_services.FileError(kLocNoConversion, code::kNotPossible);
    return false;
  }
  m_formatRead = true;
  pcm = m_pcm;
  return true;
}

bool SoundFile::StartDecoder(int location, std::unique_ptr<Decoder>& decoder) {
  if (CreateDecoder(m_wave.format, m_wave.data, m_services.codec, decoder) != OpenStatus::Ok) {
    m_services.FileError(location, code::kNotPossible);
    return false;
  }
  return true;
}

bool SoundFile::DecodeAll(std::vector<uint8_t>& pcm) {
  pcm.clear();
  if (!m_formatRead) {
    m_services.FileError(kLocDecodeNoReader, code::kInternal);
    return false;
  }
  std::unique_ptr<Decoder> decoder;
  if (!StartDecoder(kLocDecodeOpen, decoder)) return false;
  for (;;) {
    if (pcm.size() >= kMaxBufferBytes) {
      pcm.clear();
      m_services.FileError(kLocDecodeTooLarge, code::kInternal);
      return false;
    }
    size_t at = pcm.size();
    // The +1 lets the buffer pass the limit by one byte, so a decoder that keeps producing is
    // caught by the check above on the next pass.
    size_t piece = std::min<size_t>(kDecodePiece, kMaxBufferBytes - at + 1);
    pcm.resize(at + piece);
    size_t produced = 0;
    DecodeStatus status = decoder->Read(std::span<uint8_t>(pcm).subspan(at), produced);
    pcm.resize(at + produced);
    if (status == DecodeStatus::End) break;
    if (status == DecodeStatus::Failed) {
      // What decoded before the damage plays; a stream broken from the start is reported.
      if (!pcm.empty()) break;
      m_services.FileError(kLocDecodeConvert, code::kNotPossible);
      return false;
    }
  }
  // Whole sample frames only.
  pcm.resize(pcm.size() - pcm.size() % m_pcm.BlockAlign());
  pcm.shrink_to_fit();
  return true;
}

bool SoundFile::SetChunk(uint32_t output_bytes) {
  if (!m_formatRead) {
    m_services.FileError(kLocChunkOpen, code::kInternal);
    return false;
  }
  if (output_bytes == 0 || output_bytes > kMaxBufferBytes) {
    m_services.FileError(kLocChunkSize, code::kInternal);
    return false;
  }
  // OpenStream reads a non-zero value here as proof that SetChunk succeeded.
  m_chunkBytes = output_bytes;
  return true;
}

bool SoundFile::OpenStream() {
  // Any earlier stream is dropped first, so each call decodes from the beginning again.
  m_stream.reset();
  if (m_chunkBytes == 0) {
    m_services.FileError(kLocStreamOpen, code::kInternal);
    return false;
  }
  return StartDecoder(kLocStreamOpen, m_stream);
}

bool SoundFile::DecodeChunk(std::vector<uint8_t>& out) {
  out.clear();
  // With no open stream, the result is true with an empty chunk; this is how the end of the sound
  // is seen.
  if (!m_stream) return true;
  out.resize(m_chunkBytes);
  size_t produced = 0;
  DecodeStatus status = m_stream->Read(out, produced);
  out.resize(produced);
  // Failing before any output is an error. Failing after some output yields that output and ends
  // the stream.
  if (status == DecodeStatus::Failed && produced == 0) {
    m_stream.reset();
    m_services.FileError(kLocStreamConvert, code::kNotPossible);
    return false;
  }
  // A stream that ended, or broke after some sound, is finished.
  if (status != DecodeStatus::Ok) m_stream.reset();
  return true;
}

}  // namespace vizido::audio
