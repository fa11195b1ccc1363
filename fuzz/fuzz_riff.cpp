// fuzz_riff.cpp -- libFuzzer target for the RIFF WAVE reader and the decoders behind it
// (PCM, u-law, a-law, IMA and MS ADPCM, GSM 6.10, MP3), whole and in chunks, and the voice modes
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_file.h"
#include "audio/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido::audio;
  std::vector<uint8_t> bytes(data, data + size);
  WaveParse parse = ParseWave(bytes);
  if (parse.ok) {
    // The data view must lie inside the file.
    if (parse.file.data.data() < bytes.data() ||
        parse.file.data.data() + parse.file.data.size() > bytes.data() + bytes.size())
      __builtin_trap();
  }
  // Without a reporter, reports are dropped; without a codec, Vorbis is refused
  // (fuzz_vorbis_wave covers it).
  SoundServices services;
  SoundFile file(services);
  PcmFormat format;
  if (!file.OpenBytes(bytes) || !file.ReadFormat(format)) return 0;
  std::vector<uint8_t> pcm;
  if (file.DecodeAll(pcm)) {
    if (pcm.size() > kMaxBufferBytes || pcm.size() % format.BlockAlign() != 0) __builtin_trap();
    for (int mode = 0; mode < 4; ++mode) {
      std::vector<uint8_t> out(pcm.size() / (mode == 0 ? 1 : 2));
      CopyOut(pcm, out, mode);
    }
  }
  if (file.SetChunk(4096) && file.OpenStream()) {
    std::vector<uint8_t> chunk;
    size_t total = 0;
    while (file.StreamOpen() && file.DecodeChunk(chunk)) {
      if (chunk.size() > 4096) __builtin_trap();
      total += chunk.size();
    }
    if (total != pcm.size() && !pcm.empty() && total < pcm.size() / 2) __builtin_trap();
  }
  return 0;
}
