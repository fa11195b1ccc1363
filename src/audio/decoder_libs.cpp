// decoder_libs.cpp -- GSM 6.10 through libgsm and MPEG layer 3 through libmpg123
#include <gsm.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "audio/decoder.h"

namespace vizido::audio {
namespace {

// GSM 6.10 as WAVE stores it: blocks of 65 bytes holding two frames (33 and 32
// bytes, the second packed on a nibble boundary) of 160 samples each.
class GsmDecoder : public BlockDecoder {
 public:
  static constexpr size_t kBlockBytes = 65;
  static constexpr size_t kFirstFrameBytes = 33;
  static constexpr size_t kFrameSamples = 160;

  explicit GsmDecoder(std::span<const uint8_t> data) : m_data(data), m_gsm(gsm_create()) {
    int on = 1;
    if (m_gsm) gsm_option(m_gsm, GSM_OPT_WAV49, &on);
  }
  ~GsmDecoder() override {
    if (m_gsm) gsm_destroy(m_gsm);
  }
  bool Ok() const { return m_gsm != nullptr; }

 protected:
  DecodeStatus NextBlock() override {
    if (m_at + kBlockBytes > m_data.size()) return DecodeStatus::End;
    // libgsm reads the frame through a non-const pointer; hand it a copy.
    gsm_byte frame[kBlockBytes];
    std::memcpy(frame, m_data.data() + m_at, kBlockBytes);
    m_at += kBlockBytes;
    m_block.resize(2 * kFrameSamples);
    if (gsm_decode(m_gsm, frame, m_block.data()) != 0 ||
        gsm_decode(m_gsm, frame + kFirstFrameBytes, m_block.data() + kFrameSamples) != 0)
      return DecodeStatus::Failed;
    return DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  gsm m_gsm;
  size_t m_at = 0;
};

// MPEG audio fed from memory. The output is forced to signed 16-bit at the rate and
// channel count the format names, so the buffer layout is known before decoding.
class Mp3Decoder : public Decoder {
 public:
  Mp3Decoder(const WaveFormat& format, std::span<const uint8_t> data) : m_data(data) {
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle) return;
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(m_handle);
    if (mpg123_format(m_handle, static_cast<long>(format.rate),
                      format.channels == 1 ? MPG123_MONO : MPG123_STEREO,
                      MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(m_handle) != MPG123_OK) {
      mpg123_delete(m_handle);
      m_handle = nullptr;
    }
  }
  ~Mp3Decoder() override {
    if (m_handle) mpg123_delete(m_handle);
  }
  bool Ok() const { return m_handle != nullptr; }

  DecodeStatus Read(std::span<uint8_t> out, size_t& produced) override {
    constexpr size_t kFeedPiece = 16384;
    produced = 0;
    while (produced < out.size()) {
      size_t done = 0;
      int result = mpg123_read(m_handle, out.data() + produced, out.size() - produced, &done);
      produced += done;
      if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0)) continue;
      if (result == MPG123_NEED_MORE || result == MPG123_OK) {
        if (m_fed >= m_data.size()) return DecodeStatus::End;
        size_t n = std::min(kFeedPiece, m_data.size() - m_fed);
        if (mpg123_feed(m_handle, m_data.data() + m_fed, n) != MPG123_OK)
          return DecodeStatus::Failed;
        m_fed += n;
        continue;
      }
      return result == MPG123_DONE ? DecodeStatus::End : DecodeStatus::Failed;
    }
    return DecodeStatus::Ok;
  }

 private:
  std::span<const uint8_t> m_data;
  mpg123_handle* m_handle = nullptr;
  size_t m_fed = 0;
};

}  // namespace

std::unique_ptr<Decoder> CreateGsmDecoder(const WaveFormat&, std::span<const uint8_t> data) {
  auto decoder = std::make_unique<GsmDecoder>(data);
  if (!decoder->Ok()) return nullptr;
  return decoder;
}

std::unique_ptr<Decoder> CreateMp3Decoder(const WaveFormat& format, std::span<const uint8_t> data) {
  // mpg123_init is required only by library versions before 1.27 and is harmless after.
  static const bool initialised = [] { return mpg123_init() == MPG123_OK; }();
  if (!initialised) return nullptr;
  auto decoder = std::make_unique<Mp3Decoder>(format, data);
  if (!decoder->Ok()) return nullptr;
  return decoder;
}

}  // namespace vizido::audio
