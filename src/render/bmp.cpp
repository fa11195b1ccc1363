// bmp.cpp -- BMP decoding through a bounds-checked reader
#include "render/bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "base/byte_reader.h"

namespace vizido {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr uint32_t kShortOs2HeaderSize = 16;  // OS/2 2.x without its optional fields
constexpr uint32_t kCompressionEnd = 20;      // headers this long name a compression
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV2HeaderSize = 52;  // red, green and blue masks inside
constexpr uint32_t kV3HeaderSize = 56;  // an alpha mask as well
constexpr uint32_t kOs2HeaderSize = 64;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kMaxInfoHeaderSize = 124;  // the version 5 header
constexpr uint32_t kKnownHeaderSizes[] = {
    kCoreHeaderSize, kShortOs2HeaderSize, kInfoHeaderSize, kV2HeaderSize,
    kV3HeaderSize,   kOs2HeaderSize,      kV4HeaderSize,   kMaxInfoHeaderSize,
};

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

// Reads the headers in named steps, each checking all it reads; the first failure
// is the answer. Steps share the reader, which stands after the info header's size
// once the file header is read.
class HeaderReader {
 public:
  HeaderReader(std::span<const uint8_t> bytes, const BmpLimits& limits)
      : m_bytes(bytes), m_limits(limits), m_reader(bytes) {}

  Result<Header> Run() {
    using Step = Result<bool> (HeaderReader::*)();
    static constexpr Step kSteps[] = {
        &HeaderReader::ReadFileHeader,  &HeaderReader::ReadInfoHeader, &HeaderReader::ReadMasks,
        &HeaderReader::CheckDimensions, &HeaderReader::CheckBitCount,  &HeaderReader::CheckPalette,
        &HeaderReader::CheckDataOffset,
    };
    for (Step step : kSteps) VIZIDO_TRY((this->*step)());
    return m_h;
  }

 private:
  // The signature, where the pixels start, and the size of the info header, which
  // names its variant; the whole info header must be in the file.
  Result<bool> ReadFileHeader() {
    if (!SniffBmp(m_bytes)) return Fail("no BM signature");
    m_reader.Skip(10);
    m_h.data_offset = m_reader.U32();
    m_h.header_size = m_reader.U32();
    if (!m_reader.Ok()) return Fail("file shorter than its headers");
    const uint32_t size = m_h.header_size;
    if (std::find(std::begin(kKnownHeaderSizes), std::end(kKnownHeaderSizes), size) ==
        std::end(kKnownHeaderSizes))
      return Fail("unknown header size " + std::to_string(size));
    if (m_reader.Remaining() < size - 4) return Fail("file shorter than its headers");
    return true;
  }

  // The fields of the header's variant: the OS/2 1.x core header has 16-bit sizes and
  // 3-byte palette entries; the others grow field by field up to the version 5 header.
  Result<bool> ReadInfoHeader() {
    ByteReader& r = m_reader;
    const uint32_t size = m_h.header_size;
    if (size == kCoreHeaderSize) {
      m_width = r.U16();
      m_height = r.I16();
      m_planes = r.U16();
      m_h.info.bits_per_pixel = r.U16();
      m_h.palette_entry_size = 3;
    } else {
      m_width = r.I32();
      m_height = r.I32();
      m_planes = r.U16();
      m_h.info.bits_per_pixel = r.U16();
      if (size >= kCompressionEnd) m_h.info.compression = r.U32();
      if (size >= kInfoHeaderSize) {
        r.Skip(12);  // image size and resolution, which readers need not trust
        m_h.colours_used = r.U32();
        r.Skip(4);
      }
      if (size >= kV2HeaderSize && size != kOs2HeaderSize) {
        for (int i = 0; i < (size >= kV3HeaderSize ? 4 : 3); ++i) m_h.masks[i] = r.U32();
        m_h.have_masks = true;
      }
    }
    if (!r.Ok()) return Fail("file shorter than its headers");
    m_h.palette_offset = kFileHeaderSize + size;
    return true;
  }

  // The compressions OS/2 headers may name, and the bit-field masks: inside a newer
  // header, or after a 40-byte one (where the palette then starts later).
  Result<bool> ReadMasks() {
    const uint32_t size = m_h.header_size;
    const uint32_t compression = m_h.info.compression;
    if (size == kOs2HeaderSize || size == kShortOs2HeaderSize) {
      // OS/2 numbers 3 and 4 mean Huffman and RLE24, which nothing here writes.
      if (compression != kRgb && compression != kRle8 && compression != kRle4)
        return Fail("unsupported OS/2 compression " + std::to_string(compression));
    }
    if (compression != kBitFields && compression != kAlphaBitFields) return true;
    if (size == kInfoHeaderSize) {
      int count = compression == kAlphaBitFields ? 4 : 3;
      ByteReader masks(m_bytes);
      masks.Seek(kFileHeaderSize + size);
      for (int i = 0; i < count; ++i) m_h.masks[i] = masks.U32();
      if (!masks.Ok()) return Fail("bit-field masks missing");
      m_h.palette_offset += size_t(count) * 4;
    } else if (!m_h.have_masks) {
      return Fail("bit fields without masks");
    }
    m_h.have_masks = true;
    m_h.alpha_mask_used = m_h.masks[3] != 0;
    return true;
  }

  // One plane, a positive width, a height of either sign, and a size within the limits.
  Result<bool> CheckDimensions() {
    if (m_planes != 1) return Fail("planes must be 1, not " + std::to_string(m_planes));
    if (m_width <= 0) return Fail("width " + std::to_string(m_width));
    if (m_height == 0 || m_height == INT32_MIN) return Fail("height " + std::to_string(m_height));
    int64_t abs_height = m_height < 0 ? -m_height : m_height;
    if (m_width > m_limits.max_side || abs_height > m_limits.max_side ||
        m_width * abs_height > m_limits.max_pixels)
      return Fail("picture of " + std::to_string(m_width) + " x " + std::to_string(abs_height) +
                  " is too large");
    m_h.info.width = static_cast<int>(m_width);
    m_h.info.stored_height = static_cast<int>(m_height);
    m_h.info.height = static_cast<int>(abs_height);
    return true;
  }

  // The bit counts each compression allows.
  Result<bool> CheckBitCount() {
    const int bpp = m_h.info.bits_per_pixel;
    const uint32_t compression = m_h.info.compression;
    switch (compression) {
      case kRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
          return Fail("unsupported bit count " + std::to_string(bpp));
        return true;
      case kRle8:
      case kRle4:
        if (bpp != (compression == kRle8 ? 8 : 4))
          return Fail("RLE with bit count " + std::to_string(bpp));
        // Run-length pictures are bottom-up by definition.
        if (m_height < 0) return Fail("top-down RLE picture");
        return true;
      case kBitFields:
      case kAlphaBitFields:
        if (bpp != 16 && bpp != 32) return Fail("bit fields with bit count " + std::to_string(bpp));
        return true;
      default:
        return Fail("unsupported compression " + std::to_string(compression));
    }
  }

  // A palette no larger than the bit count can index; 0 colours means all of them.
  Result<bool> CheckPalette() {
    const int bpp = m_h.info.bits_per_pixel;
    if (bpp > 8) return true;
    uint32_t full = 1u << bpp;
    if (m_h.colours_used > full)
      return Fail("palette of " + std::to_string(m_h.colours_used) + " colours for " +
                  std::to_string(bpp) + " bits");
    if (m_h.colours_used == 0) m_h.colours_used = full;
    return true;
  }

  // The pixels start after the palette and inside the file.
  Result<bool> CheckDataOffset() {
    if (m_h.data_offset < m_h.palette_offset || m_h.data_offset >= m_bytes.size())
      return Fail("pixel data offset " + std::to_string(m_h.data_offset) + " outside the file");
    return true;
  }

  std::span<const uint8_t> m_bytes;
  const BmpLimits& m_limits;
  ByteReader m_reader;
  Header m_h;
  // As stored, checked by CheckDimensions before they go into the info.
  int64_t m_width = 0, m_height = 0;
  uint16_t m_planes = 0;
};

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
  Result<Header> header = HeaderReader(bytes, limits).Run();
  VIZIDO_TRY(header);
  return header->info;
}

Result<BmpImage> DecodeBmp(std::span<const uint8_t> bytes, const BmpLimits& limits) {
  Result<Header> header = HeaderReader(bytes, limits).Run();
  VIZIDO_TRY(header);
  BmpImage image;
  image.info = header->info;
  Decoder decoder(bytes, *header, image);
  VIZIDO_TRY(decoder.Run());
  return image;
}

}  // namespace vizido
