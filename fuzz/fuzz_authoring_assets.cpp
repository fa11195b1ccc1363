// fuzz_authoring_assets.cpp -- libFuzzer target for what authors may add beside the
// original formats: the input's first byte picks a plain Ogg Vorbis sound, a PNG
// picture or a UTF-8 script; the rest is the file
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_file.h"
#include "base/script_text.h"
#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  if (size < 1) return 0;
  std::vector<uint8_t> file(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: {
      audio::CodecDriver codec;
      codec.Load();
      audio::SoundServices services;
      services.codec = &codec;
      audio::SoundFile sound(services);
      audio::PcmFormat format;
      if (!sound.OpenBytes(file) || !sound.ReadFormat(format)) return 0;
      std::vector<uint8_t> pcm;
      if (sound.DecodeAll(pcm) && pcm.size() % format.BlockAlign() != 0) __builtin_trap();
      break;
    }
    case 1: {
      Texture texture;
      if (texture.LoadPsdBytes(file, "fuzz.png") && texture.IsLoaded() &&
          (texture.Width() <= 0 || texture.Width() > kMaxTextureSide))
        __builtin_trap();
      break;
    }
    default: {
      ConvertedScript script = Utf8ScriptToSjis(
          std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
      if (!script.sjis.empty() && script.sjis.back() != '\n') __builtin_trap();
      break;
    }
  }
  return 0;
}
