// fuzz_vorbis_wave.cpp -- libFuzzer target for Ogg Vorbis inside WAVE: the input's first
// byte picks the format tag and where header pages sit, the rest is the data chunk
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_file.h"
#include "audio/wave.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido::audio;
  if (size < 1) return 0;
  static const uint16_t kTags[] = {tag::kVorbis1,     tag::kVorbis2,     tag::kVorbis3,
                                   tag::kVorbis1Plus, tag::kVorbis2Plus, tag::kVorbis3Plus};
  uint8_t control = data[0];
  uint16_t format_tag = kTags[control % 6];
  uint16_t channels = (control & 0x40) ? 1 : 2;
  // Bit 7: the first half of the rest goes into fmt as header pages, the second is data.
  std::vector<uint8_t> rest(data + 1, data + size);
  std::vector<uint8_t> extra{1, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> stream = rest;
  if (control & 0x80) {
    extra.insert(extra.end(), rest.begin(), rest.begin() + static_cast<long>(rest.size() / 2));
    stream.assign(rest.begin() + static_cast<long>(rest.size() / 2), rest.end());
  }
  std::vector<uint8_t> fmt;
  Put16(fmt, format_tag);
  Put16(fmt, channels);
  Put32(fmt, 44100);
  Put32(fmt, 16000);
  Put16(fmt, 1);
  Put16(fmt, 16);
  Put16(fmt, static_cast<uint16_t>(extra.size()));
  fmt.insert(fmt.end(), extra.begin(), extra.end());
  std::vector<uint8_t> fact;
  // At most a minute of sound, so that a fuzz run stays short.
  Put32(fact, (control & 0x20) ? 44100 : 44100 * 60);
  std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
  PutChunk(body, "fmt ", fmt);
  PutChunk(body, "fact", fact);
  PutChunk(body, "data", stream);
  std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());

  CodecDriver codec;
  codec.Load();
  SoundServices services;
  services.codec = &codec;
  SoundFile whole(services);
  PcmFormat format;
  if (!whole.OpenBytes(file) || !whole.ReadFormat(format)) return 0;
  std::vector<uint8_t> pcm;
  if (whole.DecodeAll(pcm) && pcm.size() % format.BlockAlign() != 0) __builtin_trap();

  SoundFile chunked(services);
  if (!chunked.OpenBytes(file) || !chunked.ReadFormat(format) || !chunked.SetChunk(176400) ||
      !chunked.OpenStream())
    return 0;
  std::vector<uint8_t> chunk;
  uint64_t total = 0;
  while (chunked.StreamOpen() && total < chunked.TotalPcmBytes() && chunked.DecodeChunk(chunk))
    total += chunk.size();
  return 0;
}
