// fuzz_lzss.cpp -- libFuzzer target for the LZSS decoder, packed pictures and the encoder
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "data/lzss.h"
#include "data/packed_picture.h"

namespace {

// Keeps single runs fast; the size limit itself is checked by UnpackPicture.
constexpr uint32_t kFuzzMaxDeclared = 1u << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  std::span<const uint8_t> input(data, size);

  // Arbitrary streams into a declared size taken from the first bytes.
  if (size >= 4) {
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    declared %= kFuzzMaxDeclared;
    std::vector<uint8_t> out(declared);
    size_t written = DecodeLzss(input.subspan(4), out);
    if (written > declared) __builtin_trap();
  }

  // Whole stored pictures, as a container would hand them out.
  std::vector<uint8_t> stored(data, data + size);
  if (size >= 4) {
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    // The container form has the size prefix scrambled with the first key bytes.
    if ((declared ^ 0x47192E6Bu) <= kFuzzMaxDeclared) {
      (void)UnpackPicture(stored, ResourceOrigin::Container, PictureFormat::Bmp);
    }
    if (declared <= kFuzzMaxDeclared) {
      (void)UnpackPicture(stored, ResourceOrigin::LooseFile, PictureFormat::Psd);
    }
  }

  // The encoder must produce what the decoder reads back.
  std::vector<uint8_t> stream = EncodeLzss(input);
  std::vector<uint8_t> back(size);
  if (DecodeLzss(stream, back) != size || back != stored) __builtin_trap();
  return 0;
}
