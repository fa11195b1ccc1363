// decoder_vorbis.cpp -- Ogg Vorbis inside WAVE (the six Vorbis format tags) through libvorbisfile
//
// The data chunk is a sequence of Ogg pages holding one Vorbis stream with its
// three header packets. The "+" modes interleave empty pages of a second logical
// stream (serial 0xFFFFFFFF) that the library must never see, so the pages of the
// Vorbis stream are picked out first. Modes 2 and 2+ also carry the header pages
// in the format's extra bytes; they are used when the data lacks them.
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "audio/codec.h"
#include "audio/decoder.h"
#include "base/byte_reader.h"

namespace vizido::audio {

bool CodecDriver::Load() {
  const char* version = vorbis_version_string();
  m_vorbis = version != nullptr && version[0] != '\0';
  return m_vorbis;
}

namespace {

constexpr size_t kPageHeader = 27;
constexpr size_t kVersionWords = 8;  // two version words ahead of the header pages in fmt
constexpr uint8_t kBeginOfStream = 0x02;

struct Page {
  size_t offset = 0;
  size_t size = 0;
  uint32_t serial = 0;
  bool begin = false;
  std::span<const uint8_t> body;
};

// The complete pages of `bytes`; bytes between pages that do not start one are
// passed over, and a page cut short by the end is dropped.
std::vector<Page> ListPages(std::span<const uint8_t> bytes) {
  std::vector<Page> pages;
  size_t at = 0;
  while (at + kPageHeader <= bytes.size()) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    uint8_t segments = bytes[at + 26];
    if (at + kPageHeader + segments > bytes.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[at + kPageHeader + i];
    size_t size = kPageHeader + segments + body;
    if (at + size > bytes.size()) break;
    Page page;
    page.offset = at;
    page.size = size;
    page.begin = (bytes[at + 5] & kBeginOfStream) != 0;
    page.serial = LoadU32(bytes.data() + at + 14);
    page.body = bytes.subspan(at + kPageHeader + segments, body);
    pages.push_back(page);
    at += size;
  }
  return pages;
}

bool StartsVorbisHeaders(const Page& page) {
  return page.begin && page.body.size() >= 7 && page.body[0] == 1 &&
         std::memcmp(page.body.data() + 1, "vorbis", 6) == 0;
}

// The pages of the first Vorbis stream of `data`, joined; with no such stream in
// the data, the header pages from the format come first.
std::vector<uint8_t> VorbisPages(const WaveFormat& format, std::span<const uint8_t> data) {
  std::vector<Page> pages = ListPages(data);
  const Page* first = nullptr;
  for (const Page& page : pages)
    if (StartsVorbisHeaders(page)) {
      first = &page;
      break;
    }
  std::vector<uint8_t> stream;
  uint32_t serial = 0;
  if (first) {
    serial = first->serial;
  } else if (format.extra.size() > kVersionWords) {
    std::span<const uint8_t> headers(format.extra);
    headers = headers.subspan(kVersionWords);
    std::vector<Page> header_pages = ListPages(headers);
    if (header_pages.empty() || !StartsVorbisHeaders(header_pages.front())) return {};
    serial = header_pages.front().serial;
    for (const Page& page : header_pages)
      if (page.serial == serial)
        stream.insert(stream.end(), headers.begin() + page.offset,
                      headers.begin() + page.offset + page.size);
  } else {
    return {};
  }
  for (const Page& page : pages)
    if (page.serial == serial)
      stream.insert(stream.end(), data.begin() + page.offset,
                    data.begin() + page.offset + page.size);
  return stream;
}

struct Memory {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

size_t ReadMemory(void* dst, size_t size, size_t count, void* source) {
  auto* memory = static_cast<Memory*>(source);
  if (size == 0) return 0;
  size_t n = std::min(count, (memory->bytes.size() - memory->at) / size);
  std::memcpy(dst, memory->bytes.data() + memory->at, n * size);
  memory->at += n * size;
  return n;
}

class VorbisDecoder : public Decoder {
 public:
  explicit VorbisDecoder(std::vector<uint8_t> stream) { m_memory.bytes = std::move(stream); }
  ~VorbisDecoder() override {
    if (m_open) ov_clear(&m_file);
  }

  // Reads the headers; the stream must have the format's channel count and rate.
  bool Open(const WaveFormat& format) {
    // Read only, never seeked: the library streams the pages in order.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&m_memory, &m_file, nullptr, 0, callbacks) != 0) return false;
    m_open = true;
    vorbis_info* info = ov_info(&m_file, -1);
    return info && info->channels == format.channels &&
           info->rate == static_cast<long>(format.rate);
  }

  DecodeStatus Read(std::span<uint8_t> out, size_t& produced) override {
    produced = 0;
    constexpr int kHolesAllowed = 64;
    while (produced < out.size()) {
      // Whole frames only: ov_read never splits a sample, and the request is even.
      size_t want = std::min<size_t>(out.size() - produced, 1 << 16) & ~size_t{1};
      if (want == 0) {
        // One odd byte left: decode into a small buffer and keep the rest for later.
        if (m_spare.empty() && !FillSpare()) return DecodeStatus::End;
        out[produced++] = m_spare.front();
        m_spare.erase(m_spare.begin());
        continue;
      }
      if (!m_spare.empty()) {
        size_t n = std::min(want, m_spare.size());
        std::memcpy(out.data() + produced, m_spare.data(), n);
        m_spare.erase(m_spare.begin(), m_spare.begin() + static_cast<long>(n));
        produced += n;
        continue;
      }
      int section = 0;
      long got = ov_read(&m_file, reinterpret_cast<char*>(out.data() + produced),
                         static_cast<int>(want), 0, 2, 1, &section);
      if (got > 0) {
        produced += static_cast<size_t>(got);
        continue;
      }
      if (got == 0) return DecodeStatus::End;
      // A damaged page leaves a hole; a few are passed over, many end the sound.
      if (got == OV_HOLE && ++m_holes <= kHolesAllowed) continue;
      return DecodeStatus::Failed;
    }
    return DecodeStatus::Ok;
  }

 private:
  bool FillSpare() {
    char buffer[4096];
    int section = 0;
    long got = ov_read(&m_file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got <= 0) return false;
    m_spare.assign(buffer, buffer + got);
    return true;
  }

  Memory m_memory;
  OggVorbis_File m_file{};
  bool m_open = false;
  int m_holes = 0;
  std::vector<uint8_t> m_spare;
};

}  // namespace

OpenStatus CreateVorbisDecoder(const WaveFormat& format, std::span<const uint8_t> data,
                               std::unique_ptr<Decoder>& decoder) {
  std::vector<uint8_t> stream = VorbisPages(format, data);
  if (stream.empty()) return OpenStatus::BadStream;
  auto vorbis = std::make_unique<VorbisDecoder>(std::move(stream));
  if (!vorbis->Open(format)) return OpenStatus::BadStream;
  decoder = std::move(vorbis);
  return OpenStatus::Ok;
}

}  // namespace vizido::audio
