// cursor_file.cpp -- .cur directories with DIB or PNG images, .ani frame lists
#include "platform/cursor_file.h"

#include <png.h>

#include <cstring>

#include "base/byte_reader.h"

namespace vizido::platform {
namespace {

// Uses libpng's simplified API. The size is checked after the header is read and before any pixels
// are allocated.
Result<CursorImage> DecodePng(std::span<const uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return Error{"damaged PNG cursor image"};
  if (image.width == 0 || image.height == 0 || image.width > kMaxCursorSize ||
      image.height > kMaxCursorSize) {
    png_image_free(&image);
    return Error{"cursor image too large"};
  }
  // Setting RGBA after begin_read makes finish_read convert any PNG colour type into 4 bytes per
  // pixel, which is what PNG_IMAGE_SIZE allocates.
  image.format = PNG_FORMAT_RGBA;
  CursorImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, and the null background leaves alpha as stored.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return Error{"damaged PNG cursor image"};
  }
  return out;
}

// A device-independent bitmap as stored in icon files: height counts the
// colour rows and the 1-bit AND mask below them.
Result<CursorImage> DecodeDib(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  uint32_t header_size = reader.U32();
  int32_t width = reader.I32();
  int32_t double_height = reader.I32();
  reader.U16();  // planes
  uint16_t bpp = reader.U16();
  uint32_t compression = reader.U32();
  // Skips the three 4-byte BITMAPINFOHEADER fields between the compression field and the
  // colours-used field: image size and the two resolutions.
  reader.Skip(12);
  uint32_t colors_used = reader.U32();
  if (!reader.Ok() || header_size < 40 || header_size > bytes.size())
    return Error{"damaged cursor header"};
  // The stored height covers both the colour rows and the mask, so it is halved; an odd count
  // rounds down.
  int32_t height = double_height / 2;
  if (width <= 0 || height <= 0 || width > kMaxCursorSize || height > kMaxCursorSize)
    return Error{"unsupported cursor size"};
  if (compression != 0) return Error{"compressed cursor images are not supported"};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return Error{"unsupported cursor colour depth"};
  reader.Seek(header_size);
  // Colours-used, or 2^bpp when it is zero. For example, bpp 4 with zero colours-used gives 16
  // BGRx entries, which is 64 bytes.
  uint32_t palette_size = bpp <= 8 ? (colors_used ? colors_used : (1u << bpp)) : 0;
  if (palette_size > 256) return Error{"damaged cursor palette"};
  std::vector<uint8_t> palette(palette_size * 4);
  reader.ReadBytes(palette.data(), palette.size());
  // Rows are padded to 32 bits. For example, width 20 at 4 bpp is 80 bits, giving (80+31)/32 = 3
  // words or 12 bytes; the 1-bit mask needs (20+31)/32 = 1 word or 4 bytes.
  size_t xor_stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t and_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  auto xor_bits = reader.Take(xor_stride * height);
  auto and_bits = reader.Take(and_stride * height);
  // The mask counts only if the reader still reports Ok after both takes. A file without one is
  // accepted, but the colour rows are required.
  bool has_mask = reader.Ok();
  if (xor_bits.size() != xor_stride * height) return Error{"cursor image shorter than its size"};

  CursorImage out;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so output row y reads stored row height-1-y.
    const uint8_t* row = xor_bits.data() + (height - 1 - y) * xor_stride;  // bottom-up
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      uint8_t b = 0, g = 0, r = 0, a = 255;
      if (bpp == 32) {
        b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2], a = row[x * 4 + 3];
        // Any nonzero alpha in a 32-bit image turns off the AND mask below.
        any_alpha |= a != 0;
      } else if (bpp == 24) {
        b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
      } else {
        unsigned index;
        if (bpp == 8)
          index = row[x];
        else if (bpp == 4)
          index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else
          index = (row[x / 8] >> (7 - (x & 7))) & 1;
        // An index beyond the palette leaves the pixel black and opaque.
        if (index < palette_size)
          b = palette[index * 4], g = palette[index * 4 + 1], r = palette[index * 4 + 2];
      }
      px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    }
  }
  // Without per-pixel alpha the AND mask says which pixels are transparent.
  if (has_mask && !any_alpha) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = and_bits.data() + (height - 1 - y) * and_stride;
      for (int x = 0; x < width; ++x)
        if ((row[x / 8] >> (7 - (x & 7))) & 1)
          out.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = 0;
    }
  }
  return out;
}

// Type 1 is an icon directory and type 2 a cursor directory. The entry with the largest area whose
// data lies inside the file is chosen, with ties keeping the earlier entry.
Result<CursorImage> DecodeCur(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  uint16_t reserved = reader.U16(), type = reader.U16(), count = reader.U16();
  if (!reader.Ok() || reserved != 0 || (type != 1 && type != 2) || count == 0)
    return Error{"not a cursor file"};
  int best = -1, best_area = -1;
  uint32_t best_offset = 0, best_size = 0;
  int hot_x = 0, hot_y = 0;
  for (int i = 0; i < count; ++i) {
    int w = reader.U8(), h = reader.U8();
    reader.Skip(2);
    int hx = reader.U16(), hy = reader.U16();
    uint32_t size = reader.U32(), offset = reader.U32();
    if (!reader.Ok()) return Error{"cursor directory shorter than its count"};
    // A stored width or height of 0 means 256.
    int area = (w ? w : 256) * (h ? h : 256);
    // Compares size against the bytes left after offset, so offset+size cannot overflow.
    if (offset > bytes.size() || size > bytes.size() - offset) continue;
    if (area > best_area)
      best = i, best_area = area, best_offset = offset, best_size = size, hot_x = hx, hot_y = hy;
  }
  if (best < 0) return Error{"cursor entries point outside the file"};
  auto image_bytes = bytes.subspan(best_offset, best_size);
  // These are the first four bytes of the PNG signature; anything else is decoded as a DIB.
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  Result<CursorImage> image =
      image_bytes.size() >= 4 && std::memcmp(image_bytes.data(), kPngSignature, 4) == 0
          ? DecodePng(image_bytes)
          : DecodeDib(image_bytes);
  if (!image) return image;
  // Only cursor directories carry a hotspot, and it is clamped into the chosen image.
  if (type == 2) {
    image->hotspot_x = std::min(hot_x, image->width - 1);
    image->hotspot_y = std::min(hot_y, image->height - 1);
  }
  return image;
}

// The first "icon" chunk inside the "fram" list of a RIFF "ACON" file.
Result<CursorImage> DecodeAni(std::span<const uint8_t> bytes) {
  // Skips "RIFF", reads its size, then skips "ACON". The scan end is the smaller of the declared
  // size plus 8 and the buffer.
  ByteReader reader(bytes);
  reader.Skip(4);
  uint32_t riff_size = reader.U32();
  reader.Skip(4);
  size_t end = std::min<size_t>(bytes.size(), static_cast<size_t>(riff_size) + 8);
  while (reader.Ok() && reader.Position() + 8 <= end) {
    char id[4];
    reader.ReadBytes(id, 4);
    uint32_t size = reader.U32();
    size_t body = reader.Position();
    // A chunk that claims more than remains before the end stops the scan.
    if (size > end - body) break;
    if (std::memcmp(id, "LIST", 4) == 0 && size >= 4 &&
        std::memcmp(bytes.data() + body, "fram", 4) == 0) {
      // The list body starts after its 4-byte "fram" type.
      ByteReader list(bytes.subspan(body + 4, size - 4));
      while (list.Remaining() >= 8) {
        char chunk[4];
        list.ReadBytes(chunk, 4);
        uint32_t chunk_size = list.U32();
        if (chunk_size > list.Remaining()) break;
        auto data = list.Take(chunk_size);
        if (std::memcmp(chunk, "icon", 4) == 0) return DecodeCur(data);
        // Chunks are padded to even length, and the skip is clamped to what remains.
        list.Skip(std::min<size_t>(chunk_size & 1, list.Remaining()));
      }
      // The first "fram" list ends the search even if it holds no icon; later lists are not
      // examined.
      return Error{"animated cursor without frames"};
    }
    reader.Seek(std::min(end, body + size + (size & 1)));
  }
  return Error{"animated cursor without frames"};
}

}  // namespace

// RIFF at offset 0 with ACON at offset 8 selects the animated format. Every other input is parsed
// as a .cur or .ico directory.
Result<CursorImage> DecodeCursorFile(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "ACON", 4) == 0)
    return DecodeAni(bytes);
  return DecodeCur(bytes);
}

}  // namespace vizido::platform
