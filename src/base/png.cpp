// png.cpp -- PNG through libpng's simplified interface
#include "base/png.h"

#include <png.h>

#include <cstring>

namespace vizido {

namespace {
// Zeroed first so the library's opaque pointer starts null. The version and the B, G, R, A byte
// order are the same for every writer below.
png_image BgraPngImage(int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  return image;
}
}  // namespace

bool WritePngBgra(const std::string& path, const uint32_t* pixels, int width, int height) {
  png_image image = BgraPngImage(width, height);
  // The stride, width * 4 bytes, means packed rows with no gap. png_image_free runs whether or not
  // the write succeeded.
  int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, width * 4, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool EncodePngBgra(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& png) {
  png_image image = BgraPngImage(width, height);
  png_alloc_size_t size = 0;
  // A first call with no buffer only measures: it sets `size` to the bytes the PNG needs. The
  // second call writes into a vector of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, width * 4, nullptr)) {
    png_image_free(&image);
    return false;
  }
  png.resize(size);
  int ok = png_image_write_to_memory(&image, png.data(), &size, 0, pixels, width * 4, nullptr);
  png_image_free(&image);
  // Trimmed to the bytes written, or emptied on failure.
  png.resize(ok ? size : 0);
  return ok != 0;
}

bool ReadPngRgba(const std::string& path, RgbaImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The format is set only after the header is read. The finish step then converts whatever the
  // file holds into 8-bit RGBA, and PNG_IMAGE_SIZE gives width * height * 4 bytes.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// Fewer than eight bytes never match; only the first eight are read.
bool HasPngSignature(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// `out` is emptied first and filled only after a whole decode, so every false return leaves it
// empty.
bool DecodePngBgra(std::span<const uint8_t> bytes, int max_side, BgraImage& out) {
  out = {};
  if (!HasPngSignature(bytes)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // The header is read: refuse a size before any pixel memory is taken.
  if (image.width == 0 || image.height == 0 || image.width > png_uint_32(max_side) ||
      image.height > png_uint_32(max_side)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  // One uint32_t holds a pixel's four bytes, so stride 0 (packed rows) fits. The size_t product
  // keeps width * height from wrapping in 32 bits.
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace vizido
