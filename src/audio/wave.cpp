// wave.cpp -- the RIFF reader: chunk walk with every size checked against the file
#include "audio/wave.h"

#include <algorithm>
#include <cstring>

#include "audio/sound_services.h"
#include "base/byte_reader.h"

namespace vizido::audio {

bool tag::IsVorbis(uint16_t format_tag) {
  return format_tag == kVorbis1 || format_tag == kVorbis2 || format_tag == kVorbis3 ||
         format_tag == kVorbis1Plus || format_tag == kVorbis2Plus || format_tag == kVorbis3Plus;
}

namespace {

// Locations of the file checks in the error box, in reading order.
constexpr int kLocNoRiff = 133, kLocNotWave = 140, kLocNoFormat = 164, kLocFormatTooShort = 169,
              kLocFormatRead = 178, kLocFactSize = 213, kLocFactRead = 221, kLocNoData = 261,
              kLocDataEnd = 294;

constexpr size_t kChunkHeader = 8;
constexpr size_t kRiffHeader = 12;
constexpr uint32_t kFormatMinimum = 16;
constexpr uint32_t kFormatWithExtraSize = 18;

struct Chunk {
  size_t bodyOffset = 0;  // offset of the chunk's body in the file
  uint32_t size = 0;      // size as written
  char id[4] = {};
};

bool PlausibleId(std::span<const uint8_t> bytes, size_t at) {
  if (at + 4 > bytes.size()) return false;
  for (size_t i = 0; i < 4; ++i)
    if (bytes[at + i] < 0x20 || bytes[at + i] > 0x7E) return false;
  return true;
}

// The chunks after the "WAVE" form type, in file order. A chunk whose size runs
// past the end of the file is the last one.
std::vector<Chunk> ListChunks(std::span<const uint8_t> bytes) {
  std::vector<Chunk> chunks;
  size_t at = kRiffHeader;
  while (at + kChunkHeader <= bytes.size()) {
    Chunk chunk;
    std::memcpy(chunk.id, bytes.data() + at, 4);
    chunk.size = LoadU32(bytes.data() + at + 4);
    chunk.bodyOffset = at + kChunkHeader;
    chunks.push_back(chunk);
    uint64_t end = static_cast<uint64_t>(chunk.bodyOffset) + chunk.size;
    if (end >= bytes.size()) break;
    // Odd chunks are followed by a pad byte, except in files whose writers forgot it.
    size_t next = static_cast<size_t>(end);
    if ((chunk.size & 1) != 0 && (PlausibleId(bytes, next + 1) || !PlausibleId(bytes, next)))
      ++next;
    at = next;
  }
  return chunks;
}

const Chunk* FindChunk(const std::vector<Chunk>& chunks, size_t from, const char* id) {
  for (size_t i = from; i < chunks.size(); ++i)
    if (std::memcmp(chunks[i].id, id, 4) == 0) return &chunks[i];
  return nullptr;
}

}  // namespace

WaveParse ParseWave(std::span<const uint8_t> bytes) {
  WaveParse parse;
  auto fail = [&](int location, uint32_t error_code) {
    parse.error = {location, error_code};
    return parse;
  };
  if (bytes.size() < kRiffHeader) return fail(kLocNoRiff, code::kChunkNotFound);
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail(kLocNotWave, code::kInternal);
  // The RIFF size is not trusted: writers get it wrong by a byte or two, and the
  // chunk walk stops at the end of the file anyway.
  std::vector<Chunk> chunks = ListChunks(bytes);

  const Chunk* fmt = FindChunk(chunks, 0, "fmt ");
  if (!fmt) return fail(kLocNoFormat, code::kChunkNotFound);
  if (fmt->size < kFormatMinimum) return fail(kLocFormatTooShort, code::kInternal);
  size_t fmt_available = bytes.size() - fmt->bodyOffset;
  if (fmt_available < std::min<uint32_t>(fmt->size, kFormatWithExtraSize))
    return fail(kLocFormatRead, code::kCannotRead);
  ByteReader reader(bytes.subspan(fmt->bodyOffset, std::min<size_t>(fmt->size, fmt_available)));
  WaveFormat& format = parse.file.format;
  format.tag = reader.U16();
  format.channels = reader.U16();
  format.rate = reader.U32();
  format.bytesPerSecond = reader.U32();
  format.blockAlign = reader.U16();
  format.bitsPerSample = reader.U16();
  if (fmt->size >= kFormatWithExtraSize) {
    // The extra bytes are taken from this chunk only, never from the next one.
    uint16_t extra_size = reader.U16();
    size_t extra = std::min<size_t>(extra_size, reader.Remaining());
    auto view = reader.Take(extra);
    format.extra.assign(view.begin(), view.end());
  }
  if (!reader.Ok()) return fail(kLocFormatRead, code::kCannotRead);

  // The fact chunk is looked for behind the format chunk.
  const Chunk* fact = FindChunk(chunks, static_cast<size_t>(fmt - chunks.data()) + 1, "fact");
  if (fact) {
    if (fact->size != 4) return fail(kLocFactSize, code::kInternal);
    if (fact->bodyOffset + 4 > bytes.size()) return fail(kLocFactRead, code::kCannotRead);
    parse.file.hasFact = true;
    parse.file.sampleCount = LoadU32(bytes.data() + fact->bodyOffset);
  }

  const Chunk* data = FindChunk(chunks, 0, "data");
  if (!data) return fail(kLocNoData, code::kChunkNotFound);
  size_t available = bytes.size() - data->bodyOffset;
  size_t size = data->size;
  // A data chunk one byte short is an odd size written without its last byte.
  if (size > available + 1) return fail(kLocDataEnd, code::kInternal);
  size = std::min(size, available);
  parse.file.data = bytes.subspan(data->bodyOffset, size);
  parse.ok = true;
  return parse;
}

bool ParsePlainOgg(std::span<const uint8_t> bytes, WaveFile& file) {
  // Page header (27 bytes and the segment table), then the identification packet:
  // type 1, "vorbis", version, channels, rate.
  constexpr size_t kPageHeader = 27;
  if (bytes.size() < kPageHeader || std::memcmp(bytes.data(), "OggS", 4) != 0) return false;
  const size_t body = kPageHeader + bytes[26];
  if (body + 16 > bytes.size() || bytes[body] != 1 ||
      std::memcmp(bytes.data() + body + 1, "vorbis", 6) != 0)
    return false;
  file = {};
  file.format.tag = tag::kVorbis1;
  file.format.channels = bytes[body + 11];
  file.format.rate = LoadU32(bytes.data() + body + 12);
  file.format.bitsPerSample = 16;
  file.format.blockAlign = static_cast<uint16_t>(file.format.channels * 2);
  file.format.bytesPerSecond = file.format.rate * file.format.blockAlign;
  file.data = bytes;
  // The length a fact chunk would give: the last granule position of the stream.
  for (size_t at = 0; at + kPageHeader <= bytes.size();) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    size_t size = kPageHeader + bytes[at + 26];
    if (at + size > bytes.size()) break;
    for (size_t i = 0; i < bytes[at + 26]; ++i) size += bytes[at + kPageHeader + i];
    const uint64_t granule =
        LoadU32(bytes.data() + at + 6) | uint64_t{LoadU32(bytes.data() + at + 10)} << 32;
    if (granule != UINT64_MAX && granule <= UINT32_MAX) {
      file.hasFact = true;
      file.sampleCount = static_cast<uint32_t>(granule);
    }
    at += size;
  }
  return true;
}

}  // namespace vizido::audio
