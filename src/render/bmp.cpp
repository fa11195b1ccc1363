// bmp.cpp -- BMP decoding through a bounds-checked reader
#include "render/bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_reader.h"

namespace vizido {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr uint32_t kShortOs2HeaderSize = 16;  // OS/2 2.x without its optional fields
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;
constexpr uint32_t kMaxInfoHeaderSize = 124;  // the version 5 header

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

constexpr uint32_t kOpaque = 0xFF000000u;

// One colour mask: the value under it scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  uint32_t Scale(uint32_t value) const {
    if (max == 0) return 0;
    uint64_t v = (value & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

struct Header {
  BmpInfo info;
  uint32_t header_size = 0;
  uint32_t data_offset = 0;
  uint32_t colours_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool have_masks = false;
  bool alpha_mask_used = false;
  size_t palette_offset = 0;
  size_t palette_entry_size = 4;
};

Error Fail(std::string why) { return Error{std::move(why)}; }

Result<Header> ReadHeader(std::span<const uint8_t> bytes, const BmpLimits& limits) {
  Header h;
  ByteReader r(bytes);
  if (!SniffBmp(bytes)) return Fail("no BM signature");
  r.Skip(10);
  h.data_offset = r.U32();
  h.header_size = r.U32();
  if (!r.Ok()) return Fail("file shorter than its headers");
  uint32_t size = h.header_size;
  bool known = size == kCoreHeaderSize || size == kShortOs2HeaderSize || size == kInfoHeaderSize ||
               size == 52 || size == 56 || size == kOs2HeaderSize || size == 108 ||
               size == kMaxInfoHeaderSize;
  if (!known) return Fail("unknown header size " + std::to_string(size));
  if (r.Remaining() < size - 4) return Fail("file shorter than its headers");

  int64_t width = 0, height = 0;
  uint16_t planes = 0;
  if (size == kCoreHeaderSize) {
    width = r.U16();
    height = r.I16();
    planes = r.U16();
    h.info.bits_per_pixel = r.U16();
    h.palette_entry_size = 3;
  } else {
    width = r.I32();
    height = r.I32();
    planes = r.U16();
    h.info.bits_per_pixel = r.U16();
    if (size >= 20) h.info.compression = r.U32();
    if (size >= kInfoHeaderSize) {
      r.Skip(12);  // image size and resolution, which readers need not trust
      h.colours_used = r.U32();
      r.Skip(4);
    }
    if (size >= 52 && size != kOs2HeaderSize) {
      for (int i = 0; i < (size >= 56 ? 4 : 3); ++i) h.masks[i] = r.U32();
      h.have_masks = true;
    }
  }
  if (!r.Ok()) return Fail("file shorter than its headers");
  h.palette_offset = kFileHeaderSize + size;

  uint32_t compression = h.info.compression;
  if (size == kOs2HeaderSize || size == kShortOs2HeaderSize) {
    // OS/2 numbers 3 and 4 mean Huffman and RLE24, which nothing here writes.
    if (compression != kRgb && compression != kRle8 && compression != kRle4)
      return Fail("unsupported OS/2 compression " + std::to_string(compression));
  }
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (size == kInfoHeaderSize) {
      // The masks follow the 40-byte header.
      int count = compression == kAlphaBitFields ? 4 : 3;
      ByteReader masks(bytes);
      masks.Seek(kFileHeaderSize + size);
      for (int i = 0; i < count; ++i) h.masks[i] = masks.U32();
      if (!masks.Ok()) return Fail("bit-field masks missing");
      h.palette_offset += size_t(count) * 4;
    } else if (!h.have_masks) {
      return Fail("bit fields without masks");
    }
    h.have_masks = true;
    h.alpha_mask_used = h.masks[3] != 0;
  }

  if (planes != 1) return Fail("planes must be 1, not " + std::to_string(planes));
  if (width <= 0) return Fail("width " + std::to_string(width));
  if (height == 0 || height == INT32_MIN) return Fail("height " + std::to_string(height));
  int64_t abs_height = height < 0 ? -height : height;
  if (width > limits.max_side || abs_height > limits.max_side ||
      width * abs_height > limits.max_pixels)
    return Fail("picture of " + std::to_string(width) + " x " + std::to_string(abs_height) +
                " is too large");
  h.info.width = static_cast<int>(width);
  h.info.stored_height = static_cast<int>(height);
  h.info.height = static_cast<int>(abs_height);

  int bpp = h.info.bits_per_pixel;
  switch (compression) {
    case kRgb:
      if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail("unsupported bit count " + std::to_string(bpp));
      break;
    case kRle8:
    case kRle4:
      if (bpp != (compression == kRle8 ? 8 : 4))
        return Fail("RLE with bit count " + std::to_string(bpp));
      // Run-length pictures are bottom-up by definition.
      if (height < 0) return Fail("top-down RLE picture");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (bpp != 16 && bpp != 32) return Fail("bit fields with bit count " + std::to_string(bpp));
      break;
    default:
      return Fail("unsupported compression " + std::to_string(compression));
  }
  if (bpp <= 8) {
    uint32_t full = 1u << bpp;
    if (h.colours_used > full)
      return Fail("palette of " + std::to_string(h.colours_used) + " colours for " +
                  std::to_string(bpp) + " bits");
    if (h.colours_used == 0) h.colours_used = full;
  }
  if (h.data_offset < h.palette_offset || h.data_offset >= bytes.size())
    return Fail("pixel data offset " + std::to_string(h.data_offset) + " outside the file");
  return h;
}

class Decoder {
 public:
  Decoder(std::span<const uint8_t> bytes, const Header& header, BmpImage& image)
      : m_bytes(bytes),
        m_h(header),
        m_image(image),
        m_width(header.info.width),
        m_height(header.info.height) {}

  Result<bool> Run() {
    if (m_h.info.bits_per_pixel <= 8) {
      if (auto loaded = LoadPalette(); !loaded) return loaded;
    }
    m_image.pixels.assign(size_t(m_width) * size_t(m_height), 0);
    switch (m_h.info.compression) {
      case kRle8:
      case kRle4:
        return DecodeRle();
      default:
        return DecodeRows();
    }
  }

 private:
  Result<bool> LoadPalette() {
    // Entries beyond what the file holds stay opaque black, as do indexes past the palette.
    m_palette.assign(256, kOpaque);
    ByteReader r(m_bytes);
    r.Seek(m_h.palette_offset);
    size_t available = m_h.palette_entry_size ? r.Remaining() / m_h.palette_entry_size : 0;
    if (available == 0) return Fail("palette missing");
    size_t count = std::min<size_t>(m_h.colours_used, available);
    for (size_t i = 0; i < count; ++i) {
      uint8_t b = r.U8(), g = r.U8(), red = r.U8();
      if (m_h.palette_entry_size == 4) r.U8();
      m_palette[i] = kOpaque | uint32_t(red) << 16 | uint32_t(g) << 8 | b;
    }
    return true;
  }

  uint32_t* Row(int stored_row) {
    // Bottom-up pictures store their last row first.
    int y = m_h.info.stored_height < 0 ? stored_row : m_height - 1 - stored_row;
    return m_image.pixels.data() + size_t(y) * size_t(m_width);
  }

  Result<bool> DecodeRows() {
    int bpp = m_h.info.bits_per_pixel;
    size_t stride = ((size_t(m_width) * size_t(bpp) + 31) / 32) * 4;
    size_t available = m_bytes.size() - m_h.data_offset;
    // The last row need not carry its padding.
    size_t needed = stride * size_t(m_height - 1) + (size_t(m_width) * size_t(bpp) + 7) / 8;
    if (available < needed)
      return Fail("pixel data holds " + std::to_string(available) + " of " +
                  std::to_string(needed) + " bytes");

    uint32_t masks[4] = {m_h.masks[0], m_h.masks[1], m_h.masks[2], m_h.masks[3]};
    bool alpha = m_h.alpha_mask_used;
    if (!m_h.have_masks) {
      if (bpp == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
      } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      }
    }
    Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha_channel(alpha ? masks[3] : 0);
    bool plain32 = bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF &&
                   (!alpha || masks[3] == 0xFF000000u);

    for (int row = 0; row < m_height; ++row) {
      const uint8_t* in = m_bytes.data() + m_h.data_offset + size_t(row) * stride;
      uint32_t* out = Row(row);
      switch (bpp) {
        case 1:
          for (int x = 0; x < m_width; ++x) out[x] = m_palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          for (int x = 0; x < m_width; ++x)
            out[x] = m_palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
          break;
        case 8:
          for (int x = 0; x < m_width; ++x) out[x] = m_palette[in[x]];
          break;
        case 24:
          for (int x = 0; x < m_width; ++x, in += 3)
            out[x] = kOpaque | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
          break;
        case 16:
        case 32:
          for (int x = 0; x < m_width; ++x) {
            uint32_t v = bpp == 16 ? uint32_t(in[0] | in[1] << 8) : LoadU32(in);
            in += bpp / 8;
            if (plain32) {
              out[x] = alpha ? v : (v | kOpaque);
            } else {
              uint32_t a = alpha ? alpha_channel.Scale(v) : 255;
              out[x] = a << 24 | red.Scale(v) << 16 | green.Scale(v) << 8 | blue.Scale(v);
            }
          }
          break;
      }
    }
    return true;
  }

  Result<bool> DecodeRle() {
    bool four = m_h.info.compression == kRle4;
    ByteReader r(m_bytes);
    r.Seek(m_h.data_offset);
    int x = 0, row = 0;
    auto overrun = [&](int count) {
      return Fail("run of " + std::to_string(count) + " at column " + std::to_string(x) +
                  " of row " + std::to_string(row) + " passes the width " +
                  std::to_string(m_width));
    };
    while (row < m_height) {
      uint8_t count = r.U8();
      uint8_t value = r.U8();
      if (!r.Ok()) break;  // a picture without its end mark keeps what it has
      if (count > 0) {
        if (x + count > m_width) return overrun(count);
        uint32_t* out = Row(row);
        for (int i = 0; i < count; ++i) {
          int index = four ? ((i & 1) ? value & 15 : value >> 4) : value;
          out[x++] = m_palette[index];
        }
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x = 0;
          ++row;
          break;
        case 1:  // end of picture
          return true;
        case 2: {  // move right and up
          uint8_t dx = r.U8(), dy = r.U8();
          if (!r.Ok()) return Fail("RLE move cut off");
          if (x + dx > m_width) return overrun(dx);
          x += dx;
          row += dy;
          break;
        }
        default: {  // a literal run of `value` pixels, padded to a 16-bit boundary
          int n = value;
          if (x + n > m_width) return overrun(n);
          size_t bytes = four ? (size_t(n) + 1) / 2 : size_t(n);
          std::span<const uint8_t> run = r.Take(bytes + (bytes & 1));
          if (!r.Ok()) return Fail("RLE literal run cut off");
          uint32_t* out = Row(row);
          for (int i = 0; i < n; ++i) {
            int index = four ? ((i & 1) ? run[size_t(i) / 2] & 15 : run[size_t(i) / 2] >> 4)
                             : run[size_t(i)];
            out[x++] = m_palette[index];
          }
          break;
        }
      }
    }
    return true;
  }

  std::span<const uint8_t> m_bytes;
  const Header& m_h;
  BmpImage& m_image;
  int m_width, m_height;
  std::vector<uint32_t> m_palette;
};

}  // namespace

bool SniffBmp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Result<BmpInfo> ReadBmpInfo(std::span<const uint8_t> bytes, const BmpLimits& limits) {
  Result<Header> header = ReadHeader(bytes, limits);
  if (!header) return Error{header.ErrorMessage()};
  return header->info;
}

Result<BmpImage> DecodeBmp(std::span<const uint8_t> bytes, const BmpLimits& limits) {
  Result<Header> header = ReadHeader(bytes, limits);
  if (!header) return Error{header.ErrorMessage()};
  BmpImage image;
  image.info = header->info;
  Decoder decoder(bytes, *header, image);
  Result<bool> done = decoder.Run();
  if (!done) return Error{done.ErrorMessage()};
  return image;
}

}  // namespace vizido
