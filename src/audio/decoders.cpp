// decoders.cpp -- PCM, u-law, a-law, IMA ADPCM and MS ADPCM, and the choice of decoder
#include <algorithm>
#include <cstring>

#include "audio/codec.h"
#include "audio/decoder.h"
#include "base/byte_reader.h"

namespace vizido::audio {

// Serves the current block's int16 samples as raw bytes in host order and asks NextBlock for a
// fresh block once every byte is served. m_served keeps the byte position, so a block can stay
// part-served between calls. Any status other than Ok from NextBlock returns at once, and produced
// then counts the bytes already copied in this call.
DecodeStatus BlockDecoder::Read(std::span<uint8_t> out, size_t& produced) {
  produced = 0;
  while (produced < out.size()) {
    size_t block_bytes = m_block.size() * sizeof(int16_t);
    // This is also true for an empty block (0 >= 0), so a block that decodes to no samples just
    // leads to the next NextBlock call.
    if (m_served >= block_bytes) {
      m_block.clear();
      m_served = 0;
      DecodeStatus status = NextBlock();
      if (status != DecodeStatus::Ok) return status;
      continue;
    }
    // Copies as much as both the output and the rest of the block allow: with 8192 block bytes,
    // 6000 served and 3000 wanted, 2192 are copied and the next pass fetches a new block.
    size_t n = std::min(out.size() - produced, block_bytes - m_served);
    std::memcpy(out.data() + produced, reinterpret_cast<const uint8_t*>(m_block.data()) + m_served,
                n);
    m_served += n;
    produced += n;
  }
  return DecodeStatus::Ok;
}

namespace {

// UsableLayout checks these bounds before any decoder is made; the ADPCM decoders size their
// per-channel state arrays by kMaxChannels, so the channel limit must hold.
constexpr uint16_t kMaxChannels = 8;
constexpr uint32_t kMinRate = 1000, kMaxRate = 384000;

bool UsableLayout(const WaveFormat& format) {
  return format.channels >= 1 && format.channels <= kMaxChannels && format.rate >= kMinRate &&
         format.rate <= kMaxRate;
}

// PCM 8 and 16 bit pass through as they are; 24 and 32 bit keep their top 16 bits.
class PcmDecoder : public Decoder {
 public:
  // bits / 8 gives the bytes per sample: 1 or 2 pass through and 3 or 4 are cut down.
  // OutputFormatFor admits only 8, 16, 24 and 32 bits.
  PcmDecoder(std::span<const uint8_t> data, uint16_t bits) : m_data(data), m_bytes(bits / 8) {}
  DecodeStatus Read(std::span<uint8_t> out, size_t& produced) override {
    produced = 0;
    if (m_bytes <= 2) {
      // Copies bytes without regard to sample boundaries; the output is declared as 8 bits for
      // 8-bit PCM and 16 otherwise, so these bytes are already in output form.
      size_t n = std::min(out.size(), m_data.size() - m_at);
      if (n) std::memcpy(out.data(), m_data.data() + m_at, n);
      m_at += n;
      produced = n;
    } else {
      // The top two bytes of a little-endian sample are its last two: for 24-bit bytes 12 34 56
      // the copy is 34 56, the 16-bit value 0x5634. A trailing partial sample is never read.
      while (produced + 2 <= out.size() && m_at + m_bytes <= m_data.size()) {
        std::memcpy(out.data() + produced, m_data.data() + m_at + m_bytes - 2, 2);
        m_at += m_bytes;
        produced += 2;
      }
    }
    // A short read means the data ran out, so End comes with the final bytes; an exact fill
    // returns Ok even at the very end, and the next call then produces 0 bytes and End.
    return produced < out.size() ? DecodeStatus::End : DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  size_t m_bytes;
  size_t m_at = 0;
};

// Traced: byte 0xFF inverts to 0, and t = 0x84 shifted by 0 gives 0. Byte 0x00 inverts to 0xFF, t
// = 0x78 + 0x84 = 252 shifted left by 7 = 32256, and the set top bit gives 0x84 - 32256 = -32124.
int16_t MuLawSample(uint8_t byte) {
  uint8_t u = static_cast<uint8_t>(~byte);
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

// Traced: byte 0xD5 becomes 0x80 after the XOR, segment 0 gives t = 8, and the set top bit keeps
// it positive, so the result is 8. Here a set top bit means positive, the opposite of MuLawSample.
int16_t ALawSample(uint8_t byte) {
  uint8_t a = byte ^ 0x55;
  int t = (a & 0x0F) << 4;
  int segment = (a & 0x70) >> 4;
  if (segment == 0)
    t += 8;
  else if (segment == 1)
    t += 0x108;
  else
    t = (t + 0x108) << (segment - 1);
  return static_cast<int16_t>((a & 0x80) ? t : -t);
}

class G711Decoder : public BlockDecoder {
 public:
  G711Decoder(std::span<const uint8_t> data, bool mu_law) : m_data(data), m_muLaw(mu_law) {}

 protected:
  // Decodes up to 4096 input bytes per block at one sample per byte, so one block serves at most
  // 8192 output bytes.
  DecodeStatus NextBlock() override {
    constexpr size_t kPiece = 4096;
    if (m_at >= m_data.size()) return DecodeStatus::End;
    size_t n = std::min(kPiece, m_data.size() - m_at);
    m_block.resize(n);
    for (size_t i = 0; i < n; ++i) {
      uint8_t byte = m_data[m_at + i];
      m_block[i] = m_muLaw ? MuLawSample(byte) : ALawSample(byte);
    }
    m_at += n;
    return DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  bool m_muLaw;
  size_t m_at = 0;
};

constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexStep[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
  int predictor = 0;
  int index = 0;
  // Decodes one 4-bit code: its low three bits add step/4, step/2 and step to a base of step/8,
  // and bit 3 picks the sign. Traced from index 0 (step 7) with nibble 7: diff = 0 + 1 + 3 + 7 =
  // 11, the predictor rises by 11 and the index becomes 8. Both are clamped, keeping the sample in
  // int16 and the index inside the 89-entry table.
  int16_t Step(uint8_t nibble) {
    int step = kImaSteps[index];
    int diff = step >> 3;
    if (nibble & 1) diff += step >> 2;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 4) diff += step;
    predictor = std::clamp((nibble & 8) ? predictor - diff : predictor + diff, -32768, 32767);
    index = std::clamp(index + kImaIndexStep[nibble & 15], 0, 88);
    return static_cast<int16_t>(predictor);
  }
};

// Blocks of blockAlign bytes: per channel a 4-byte header (first sample, step
// index, reserved), then groups of 4 bytes (8 samples) per channel in turn.
// A short last block yields the samples it holds.
class ImaAdpcmDecoder : public BlockDecoder {
 public:
  ImaAdpcmDecoder(std::span<const uint8_t> data, uint16_t channels, uint16_t block_align)
      : m_data(data), m_channels(channels), m_blockAlign(block_align) {}

 protected:
  // Returns End once fewer bytes than one block header remain; a last block shorter than
  // blockAlign is decoded as far as it goes.
  DecodeStatus NextBlock() override {
    size_t header = 4u * m_channels;
    if (m_at + header > m_data.size()) return DecodeStatus::End;
    size_t size = std::min<size_t>(m_blockAlign, m_data.size() - m_at);
    const uint8_t* block = m_data.data() + m_at;
    m_at += size;
    ImaState state[kMaxChannels];
    for (int c = 0; c < m_channels; ++c) {
      // The cast to int16_t sign-extends the little-endian header sample; the index byte is capped
      // at 88 so kImaSteps is never read past its end.
      state[c].predictor = static_cast<int16_t>(block[4 * c] | (block[4 * c + 1] << 8));
      state[c].index = std::min<int>(block[4 * c + 2], 88);
    }
    // A group is 4 bytes per channel, the same size as the header. With 2 channels and blockAlign
    // 2048, the header is 8 bytes and groups is (2048 - 8) / 8 = 255, which gives 1 + 255 * 8 =
    // 2041 frames. Bytes past the last whole group are ignored.
    size_t groups = (size - header) / header;  // each group: 4 bytes per channel
    m_block.resize((1 + groups * 8) * m_channels);
    for (int c = 0; c < m_channels; ++c) m_block[c] = static_cast<int16_t>(state[c].predictor);
    for (size_t g = 0; g < groups; ++g) {
      for (int c = 0; c < m_channels; ++c) {
        const uint8_t* bytes = block + header + (g * m_channels + c) * 4;
        for (int i = 0; i < 8; ++i) {
          // Each byte gives its low nibble first, then its high one; the 8 samples of a group land
          // one frame apart, so the channels end up interleaved.
          uint8_t nibble = (i & 1) ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F;
          m_block[(1 + g * 8 + i) * m_channels + c] = state[c].Step(nibble);
        }
      }
    }
    return DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  uint16_t m_channels;
  uint16_t m_blockAlign;
  size_t m_at = 0;
};

constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                   768, 614, 512, 409, 307, 230, 230, 230};
// Caps the number of pairs read from the extra bytes; each block's predictor number is clamped
// into the pairs that exist.
constexpr int kMaxMsCoefficients = 256;
// Hostile nibbles grow the step size by 3x a sample; bounded, the products stay in 32 bits.
constexpr int kMaxMsDelta = 0x7FFFFFFF / 768;

// Blocks: per channel a predictor number, then per channel the delta, the second
// sample and the first sample (16-bit each); then nibbles, high one first,
// channels interleaved. The coefficient pairs come from the format's extra bytes.
class MsAdpcmDecoder : public BlockDecoder {
 public:
  MsAdpcmDecoder(std::span<const uint8_t> data, uint16_t channels, uint16_t block_align,
                 std::vector<std::pair<int, int>> coefficients)
      : m_data(data),
        m_channels(channels),
        m_blockAlign(block_align),
        m_coefficients(std::move(coefficients)) {}

 protected:
  // The header holds 7 bytes per channel: a predictor byte and three int16 values. Each remaining
  // byte gives two nibbles, one sample each, after the two header samples: a mono block of 256
  // bytes gives 2 + (256 - 7) * 2 = 500 frames. If the nibble count does not divide by the channel
  // count, the leftover nibbles are unused.
  DecodeStatus NextBlock() override {
    size_t header = 7u * m_channels;
    if (m_at + header > m_data.size()) return DecodeStatus::End;
    size_t size = std::min<size_t>(m_blockAlign, m_data.size() - m_at);
    ByteReader reader(m_data.subspan(m_at, size));
    m_at += size;
    struct Channel {
      int c1, c2, delta, s1, s2;
    } ch[kMaxChannels];
    for (int c = 0; c < m_channels; ++c) {
      // A predictor byte past the last pair is clamped to the last pair. m_coefficients is never
      // empty here, because OutputFormatFor refuses formats without pairs.
      size_t predictor = std::min<size_t>(reader.U8(), m_coefficients.size() - 1);
      ch[c].c1 = m_coefficients[predictor].first;
      ch[c].c2 = m_coefficients[predictor].second;
    }
    // The step size starts no lower than 16, the same floor the adaptation below keeps.
    for (int c = 0; c < m_channels; ++c) ch[c].delta = std::max<int>(reader.I16(), 16);
    for (int c = 0; c < m_channels; ++c) ch[c].s1 = reader.I16();
    for (int c = 0; c < m_channels; ++c) ch[c].s2 = reader.I16();
    size_t nibbles = reader.Remaining() * 2;
    size_t frames = 2 + nibbles / m_channels;
    m_block.resize(frames * m_channels);
    for (int c = 0; c < m_channels; ++c) {
      // s1 holds the block's second sample and s2 its first, so s2 goes out first.
      m_block[c] = static_cast<int16_t>(ch[c].s2);
      m_block[m_channels + c] = static_cast<int16_t>(ch[c].s1);
    }
    size_t out = 2 * m_channels;
    for (size_t n = 0; n < (frames - 2) * m_channels; ++n) {
      // m_at already points past this block, so m_at - size is the block's start. Nibbles begin
      // after the header, high nibble first, and consecutive nibbles go to the channels in turn.
      uint8_t byte = m_data[m_at - size + header + n / 2];
      int nibble = (n & 1) ? byte & 0x0F : byte >> 4;
      Channel& s = ch[n % m_channels];
      int signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
      // The prediction weights the last two samples by the coefficient pair (scaled by 256) and
      // adds the signed nibble times the step, all in 64 bits. For example, s1 = 1000, s2 = 0,
      // pair (256, 0), nibble 2 and delta 16 give 1000 + 32 = 1032.
      int64_t predicted =
          ((int64_t{s.s1} * s.c1 + int64_t{s.s2} * s.c2) >> 8) + int64_t{signed_nibble} * s.delta;
      int sample = static_cast<int>(std::clamp<int64_t>(predicted, -32768, 32767));
      s.s2 = s.s1;
      s.s1 = sample;
      // The step adapts by the table entry for the unsigned nibble over 256: a code of 4 turns 16
      // into 307 * 16 >> 8 = 19. Capping at kMaxMsDelta keeps 768 * delta within int.
      s.delta = std::clamp((kMsAdaptation[nibble] * s.delta) >> 8, 16, kMaxMsDelta);
      m_block[out++] = static_cast<int16_t>(sample);
    }
    return DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  uint16_t m_channels;
  uint16_t m_blockAlign;
  std::vector<std::pair<int, int>> m_coefficients;
  size_t m_at = 0;
};

// The coefficient pairs of an MS ADPCM format: u16 samples per block, u16 count,
// then count pairs of int16. Empty when the extra bytes do not hold them.
std::vector<std::pair<int, int>> MsAdpcmCoefficients(const WaveFormat& format) {
  // The first field is read only to pass over it; a short buffer shows up through Ok(), which is
  // checked once after both counts are read.
  ByteReader reader(format.extra);
  reader.U16();
  uint16_t count = reader.U16();
  std::vector<std::pair<int, int>> pairs;
  // Each pair takes 4 bytes. The byte check lets the loop read every pair without further tests,
  // and refusing a count of 0 keeps the decoder's predictor clamp valid.
  if (!reader.Ok() || count == 0 || count > kMaxMsCoefficients || reader.Remaining() < count * 4u)
    return pairs;
  for (uint16_t i = 0; i < count; ++i) {
    int a = reader.I16();
    int b = reader.I16();
    pairs.emplace_back(a, b);
  }
  return pairs;
}

}  // namespace

// Decides whether a format can be decoded and fills pcm with what the decoder will yield: the
// format's channels and rate at 16 bits, or 8 bits for 8-bit PCM. pcm may be filled in even when
// false is returned.
bool OutputFormatFor(const WaveFormat& format, const CodecDriver* codec, PcmFormat& pcm) {
  if (!UsableLayout(format)) return false;
  pcm = PcmFormat{format.channels, format.rate, 16};
  switch (format.tag) {
    case tag::kPcm:
      if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24 &&
          format.bitsPerSample != 32)
        return false;
      if (format.bitsPerSample == 8) pcm.bits = 8;
      return true;
    case tag::kMuLaw:
    case tag::kALaw:
      return true;
    case tag::kImaAdpcm:
      // The block must hold its per-channel header plus at least one group of 4 bytes per channel.
      return format.blockAlign >= 4u * format.channels + 4u * format.channels;
    case tag::kMsAdpcm:
      // The format's extra bytes must also hold coefficient pairs for MsAdpcmDecoder.
      return format.blockAlign >= 7u * format.channels && !MsAdpcmCoefficients(format).empty();
    case tag::kGsm610:
      return format.channels == 1;
    case tag::kMpegLayer3:
      return format.channels <= 2;
    default:
      break;
  }
  // Every tag not listed above reaches this point; only the Vorbis tags are accepted, and only
  // when a codec driver is given and its VorbisReady reports true.
  if (tag::IsVorbis(format.tag)) return codec && codec->VorbisReady();
  return false;
}

// Clears decoder first, so a refusal leaves it empty. OutputFormatFor runs before any decoder is
// built, so each constructor below can rely on its checks of channel count, block size and
// coefficients.
OpenStatus CreateDecoder(const WaveFormat& format, std::span<const uint8_t> data,
                         const CodecDriver* codec, std::unique_ptr<Decoder>& decoder) {
  decoder.reset();
  PcmFormat pcm;
  if (!OutputFormatFor(format, codec, pcm)) return OpenStatus::Unsupported;
  switch (format.tag) {
    case tag::kPcm:
      decoder = std::make_unique<PcmDecoder>(data, format.bitsPerSample);
      break;
    case tag::kMuLaw:
      decoder = std::make_unique<G711Decoder>(data, true);
      break;
    case tag::kALaw:
      decoder = std::make_unique<G711Decoder>(data, false);
      break;
    case tag::kImaAdpcm:
      decoder = std::make_unique<ImaAdpcmDecoder>(data, format.channels, format.blockAlign);
      break;
    case tag::kMsAdpcm:
      decoder = std::make_unique<MsAdpcmDecoder>(data, format.channels, format.blockAlign,
                                                 MsAdpcmCoefficients(format));
      break;
    case tag::kGsm610:
      decoder = CreateGsmDecoder(format, data);
      break;
    case tag::kMpegLayer3:
      decoder = CreateMp3Decoder(format, data);
      break;
    default:
      // Only Vorbis tags get past OutputFormatFor without a case of their own, so the default
      // builds the Vorbis decoder and returns its status as it is.
      return CreateVorbisDecoder(format, data, decoder);
  }
  // The GSM and MP3 factories signal failure with an empty pointer, which is reported here as a
  // bad stream.
  return decoder ? OpenStatus::Ok : OpenStatus::BadStream;
}

}  // namespace vizido::audio
