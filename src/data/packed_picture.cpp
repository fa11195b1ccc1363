// packed_picture.cpp -- unpacking and packing of container pictures
#include "data/packed_picture.h"

#include <climits>
#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "base/sjis.h"
#include "data/lzss.h"
#include "data/scramble.h"

namespace vizido {

namespace {

// The Png case breaks out of the switch and takes the return below it, as does any value the
// switch does not list.
std::string_view Signature(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp:
      return "BM";
    case PictureFormat::Psd:
      return "8BPS";
    case PictureFormat::Png:
      break;
  }
  return "\x89PNG";
}

// The 4-byte little-endian decoded size that comes before an LZSS stream.
constexpr size_t kSizePrefix = 4;

}  // namespace

bool PictureFormatOf(std::string_view name, PictureFormat& format) {
  // Four bytes are the least that can hold an ending; "a.bmp" yields ".bmp", while "bmp" is
  // refused.
  if (name.size() < 4) return false;
  std::string_view ending = name.substr(name.size() - 4);
  if (EqualsIgnoreCase(ending, ".bmp")) {
    format = PictureFormat::Bmp;
    return true;
  }
  if (EqualsIgnoreCase(ending, ".psd")) {
    format = PictureFormat::Psd;
    return true;
  }
  if (EqualsIgnoreCase(ending, ".png")) {
    format = PictureFormat::Png;
    return true;
  }
  return false;
}

bool HasPictureSignature(std::span<const uint8_t> bytes, PictureFormat format) {
  std::string_view signature = Signature(format);
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

Result<std::vector<uint8_t>> UnpackPicture(std::vector<uint8_t> stored, ResourceOrigin origin,
                                           PictureFormat format) {
  // The head must be unscrambled before the signature test, because the signature bytes lie inside
  // the scrambled head.
  if (origin == ResourceOrigin::Container) ScramblePictureHead(stored);
  // A stored picture starts with its signature and is returned as is. PackPicture never lets a
  // compressed form start with one.
  if (HasPictureSignature(stored, format)) return stored;
  if (stored.size() < kSizePrefix) return Error{"picture too short"};
  uint32_t declared = LoadU32(stored.data());
  if (declared == 0) return Error{"compressed picture declares no bytes"};
  if (declared > kMaxDecodedSize) {
    return Error{"compressed picture declares " + std::to_string(declared) + " bytes"};
  }
  std::vector<uint8_t> picture(declared);
  // DecodeLzss stops when the input runs out. With a declared size of 1000 and a stream that ends
  // after 600 bytes, the picture is refused with "ends after 600 of 1000 bytes".
  size_t written = DecodeLzss(std::span(stored).subspan(kSizePrefix), picture);
  if (written != declared) {
    return Error{"compressed picture ends after " + std::to_string(written) + " of " +
                 std::to_string(declared) + " bytes"};
  }
  return picture;
}

std::optional<int> PictureWidth(std::span<const uint8_t> picture) {
  // Reads four bytes at `at` in either byte order; none when the picture is too short to hold
  // them.
  auto word = [&](size_t at, bool big_endian) -> std::optional<uint32_t> {
    if (picture.size() < at + 4) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
      value |= static_cast<uint32_t>(picture[at + i]) << (big_endian ? 8 * (3 - i) : 8 * i);
    return value;
  };
  std::optional<uint32_t> width;
  if (HasPictureSignature(picture, PictureFormat::Bmp)) {
    // BITMAPINFOHEADER's width; negative widths are not pictures.
    width = word(18, false);
    // A stored width of 0xFFFFFF80 reads as -128 here and is refused.
    if (width && static_cast<int32_t>(*width) < 0) return std::nullopt;
  } else if (HasPictureSignature(picture, PictureFormat::Psd)) {
    width = word(18, true);
  } else if (HasPictureSignature(picture, PictureFormat::Png)) {
    width = word(16, true);  // IHDR
  }
  // Big-endian widths above INT32_MAX could not be returned as an int, so they give none.
  if (!width || *width > static_cast<uint32_t>(INT32_MAX)) return std::nullopt;
  return static_cast<int>(*width);
}

Result<std::vector<uint8_t>> LoadPicture(Resources& resources, std::string_view path) {
  PictureFormat format;
  if (!PictureFormatOf(path, format)) return Error{"not a picture name: " + std::string(path)};
  std::vector<uint8_t> stored;
  ResourceOrigin origin;
  // The origin tells UnpackPicture whether the head was scrambled.
  if (!resources.Load(path, stored, origin)) return Error{"cannot open " + std::string(path)};
  return UnpackPicture(std::move(stored), origin, format);
}

std::vector<uint8_t> PackPicture(std::span<const uint8_t> picture, PictureFormat format,
                                 PictureCompression compression) {
  std::vector<uint8_t> packed;
  // A PNG is compressed already.
  if (compression == PictureCompression::Lzss && format != PictureFormat::Png && !picture.empty() &&
      picture.size() <= kMaxDecodedSize) {
    std::vector<uint8_t> stream = EncodeLzss(picture);
    packed.resize(kSizePrefix);
    // This is the size that UnpackPicture reads back as the declared size.
    StoreU32(packed.data(), static_cast<uint32_t>(picture.size()));
    packed.insert(packed.end(), stream.begin(), stream.end());
    // A size such as 0x....4D42 would start with "BM" and be taken for a stored picture.
    if (HasPictureSignature(packed, format)) packed.clear();
  }
  // Either no compression was asked for or it was refused, so the picture itself is the stored
  // form.
  if (packed.empty()) packed.assign(picture.begin(), picture.end());
  // Scrambling comes after packing, so the scrambled head covers the size prefix too.
  ScramblePictureHead(packed);
  return packed;
}

}  // namespace vizido
