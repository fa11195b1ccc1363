// picture_fixture.cpp -- BMP and PSD writers for tests
#include "support/picture_fixture.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "render/psd.h"

namespace vizido::test {

namespace {

// Little-endian, low byte first: PutU16(out, 0x1234) appends 0x34 then 0x12; only the low 16 bits
// of v are kept.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// Low half then high half, giving four little-endian bytes.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
// Copies exactly four characters, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

// The file header, info header, palette and pixels go into one buffer; the file size and data
// offset are written as zeros and filled in once their values are known.
std::vector<uint8_t> WriteBmp(const BmpSpec& s) {
  std::vector<uint8_t> out = {'B', 'M'};
  PutU32(out, 0);  // file size, patched below
  PutU32(out, 0);
  PutU32(out, 0);  // data offset, patched below
  PutU32(out, s.header_size);
  // Bottom-up pictures store a positive height and top-down ones store it negated: height 2
  // top-down stores -2.
  int stored_height = s.top_down ? -s.height : s.height;
  // The 12-byte header holds width, height, planes and bpp as 16-bit fields; every other header
  // size uses 32-bit fields followed by compression and the remaining info fields.
  if (s.header_size == 12) {
    PutU16(out, uint32_t(s.width));
    PutU16(out, uint32_t(stored_height));
    PutU16(out, 1);
    PutU16(out, uint32_t(s.bpp));
  } else {
    PutU32(out, uint32_t(s.width));
    PutU32(out, uint32_t(stored_height));
    PutU16(out, 1);
    PutU16(out, uint32_t(s.bpp));
    PutU32(out, s.compression);
    PutU32(out, 0);
    PutU32(out, 2835);
    PutU32(out, 2835);
    // The stored colour count is the palette's length.
    PutU32(out, uint32_t(s.palette.size()));
    PutU32(out, 0);
    // Masks inside longer headers, then zeros up to the header size.
    size_t header_end = 14 + s.header_size;
    // Headers longer than 40 take up to four masks in the bytes after the 40 already written,
    // missing masks as zeros, stopping where the header ends: a 52-byte header ends at 66, so
    // three masks fit after 54.
    if (s.header_size > 40) {
      for (size_t i = 0; i < 4 && out.size() < header_end; ++i)
        PutU32(out, i < s.masks.size() ? s.masks[i] : 0);
    }
    // Zeros fill the rest of the declared header size.
    out.resize(header_end, 0);
    // A 40-byte header has no room for masks, so they follow it before the palette, and the data
    // offset below counts them.
    if (s.header_size == 40)
      for (uint32_t mask : s.masks) PutU32(out, mask);
  }
  // Each 0x00RRGGBB entry is stored blue, green, red, plus a zero byte except in the 12-byte
  // header.
  for (uint32_t colour : s.palette) {
    out.push_back(uint8_t(colour));
    out.push_back(uint8_t(colour >> 8));
    out.push_back(uint8_t(colour >> 16));
    if (s.header_size != 12) out.push_back(0);
  }
  // The data offset is the buffer size here, after headers, masks and palette.
  StoreU32(out.data() + 10, uint32_t(out.size()));
  // RLE bytes are copied as given and `values` is not read.
  if (!s.rle.empty()) {
    out.insert(out.end(), s.rle.begin(), s.rle.end());
  } else {
    // Rows are padded to a multiple of four bytes: width 3 at 24 bpp is (72 + 31) / 32 * 4 = 12
    // bytes for 9 bytes of pixels.
    size_t stride = (size_t(s.width) * size_t(s.bpp) + 31) / 32 * 4;
    for (int stored = 0; stored < s.height; ++stored) {
      // Without top_down the stored rows run bottom-up, so stored row 0 of a 2-row picture comes
      // from values row 1.
      int y = s.top_down ? stored : s.height - 1 - stored;
      std::vector<uint8_t> row(stride, 0);
      for (int x = 0; x < s.width; ++x) {
        uint32_t v = s.values[size_t(y) * size_t(s.width) + size_t(x)];
        switch (s.bpp) {
          case 1:
            // The leftmost pixel takes the high bit: x 0 goes to bit 7 of byte 0, x 9 to bit 6 of
            // byte 1.
            row[size_t(x) / 8] |= uint8_t((v & 1) << (7 - x % 8));
            break;
          case 4:
            // Even x takes the high nibble and odd x the low one.
            row[size_t(x) / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
            break;
          case 8:
            row[size_t(x)] = uint8_t(v);
            break;
          case 16:
            // 16- and 32-bit values are written little-endian exactly as given; 24-bit 0xRRGGBB
            // comes out as blue, green, red.
            row[size_t(x) * 2] = uint8_t(v), row[size_t(x) * 2 + 1] = uint8_t(v >> 8);
            break;
          case 24:
            row[size_t(x) * 3] = uint8_t(v), row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
            break;
          case 32:
            StoreU32(row.data() + size_t(x) * 4, v);
            break;
        }
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  // The file size is filled last, once all pixel data is in.
  StoreU32(out.data() + 2, uint32_t(out.size()));
  return out;
}

// Uses the BmpSpec defaults: 24 bpp, bottom-up, 40-byte header.
std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb) {
  BmpSpec spec{.width = width, .height = height};
  spec.values.assign(size_t(width) * size_t(height), rgb);
  return WriteBmp(spec);
}

// A run of 2 to 128 equal bytes becomes the count byte 1 - run and the byte; other bytes go as a
// literal led by length - 1. Example: {5,5,5,7} gives {0xFE,5,0x00,7}.
std::vector<uint8_t> PackBitsRow(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(int8_t(1 - int(run))));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t start = i;
    while (i < row.size() && i - start < 128 && !(i + 1 < row.size() && row[i + 1] == row[i])) ++i;
    // Ensures each literal takes at least one byte, so the loop always advances.
    if (i == start) ++i;
    out.push_back(uint8_t(i - start - 1));
    out.insert(out.end(), row.begin() + long(start), row.begin() + long(i));
  }
  return out;
}

std::vector<uint8_t> Plane(int width, int height, uint8_t value) {
  // Negative sizes count as zero, giving an empty plane.
  return std::vector<uint8_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), value);
}

PsdLayerSpec SolidLayer(int top, int left, int bottom, int right, uint32_t argb) {
  // Width and height are right - left and bottom - top: (0,0,2,3) gives 3 wide and 2 high.
  int width = right - left, height = bottom - top;
  PsdLayerSpec layer{.top = top, .left = left, .bottom = bottom, .right = right};
  // The planes follow the default channel_ids order -1, 0, 1, 2: alpha, then red, green, blue.
  layer.planes = {Plane(width, height, uint8_t(argb >> 24)),
                  Plane(width, height, uint8_t(argb >> 16)),
                  Plane(width, height, uint8_t(argb >> 8)), Plane(width, height, uint8_t(argb))};
  return layer;
}

namespace {

// A channel's data: compression, then raw bytes or the row table and PackBits rows.
std::vector<uint8_t> ChannelData(const std::vector<uint8_t>& plane, int width, int height,
                                 bool rle) {
  std::vector<uint8_t> out;
  AppendU16BE(out, rle ? 1 : 0);
  if (!rle) {
    out.insert(out.end(), plane.begin(), plane.end());
    return out;
  }
  // Each row is packed on its own; all row byte counts come first as 16-bit values, then the
  // packed rows in order.
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < height; ++y) {
    // The plane must hold at least width × height bytes.
    std::vector<uint8_t> row(plane.begin() + long(y) * width, plane.begin() + long(y + 1) * width);
    rows.push_back(PackBitsRow(row));
  }
  for (const auto& row : rows) AppendU16BE(out, uint16_t(row.size()));
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

}  // namespace

// Sections go in order: header, empty colour mode data, image resources, layer and mask section,
// merged image; the middle sections are each led by their 32-bit length, all big-endian.
std::vector<uint8_t> WritePsd(const PsdSpec& s) {
  std::vector<uint8_t> out;
  PutTag(out, "8BPS");
  AppendU16BE(out, 1);
  // Six zero bytes follow the version.
  out.resize(out.size() + 6, 0);
  AppendU16BE(out, uint16_t(s.channels));
  AppendU32BE(out, uint32_t(s.height));
  AppendU32BE(out, uint32_t(s.width));
  AppendU16BE(out, uint16_t(s.depth));
  AppendU16BE(out, uint16_t(s.mode));
  AppendU32BE(out, 0);  // colour mode data

  std::vector<uint8_t> resources;
  // When there are group ids, a single resource block holds them as 16-bit values, its length
  // being twice their count.
  if (!s.group_ids.empty()) {
    PutTag(resources, "8BIM");
    AppendU16BE(resources, 1026);
    AppendU16BE(resources, 0);  // empty name, padded to even
    AppendU32BE(resources, uint32_t(s.group_ids.size() * 2));
    for (uint16_t id : s.group_ids) AppendU16BE(resources, id);
  }
  AppendU32BE(out, uint32_t(resources.size()));
  out.insert(out.end(), resources.begin(), resources.end());

  std::vector<uint8_t> section;
  // With no layers and no extra count the section is empty and only its zero length is written.
  if (!s.layers.empty() || s.extra_layer_count != 0) {
    std::vector<uint8_t> info;
    int count = int(s.layers.size()) + s.extra_layer_count;
    // negative_count stores the count negated: two layers give 0xFFFE.
    AppendU16BE(info, uint16_t(int16_t(s.negative_count ? -count : count)));
    // Channel data is gathered apart because every layer record must come before any channel data.
    std::vector<uint8_t> data;
    for (const PsdLayerSpec& layer : s.layers) {
      int width = layer.right - layer.left, height = layer.bottom - layer.top;
      AppendU32BE(info, uint32_t(layer.top));
      AppendU32BE(info, uint32_t(layer.left));
      AppendU32BE(info, uint32_t(layer.bottom));
      AppendU32BE(info, uint32_t(layer.right));
      AppendU16BE(info, uint16_t(layer.channel_ids.size()));
      for (size_t c = 0; c < layer.channel_ids.size(); ++c) {
        // Channels without a plane get a zero plane of the layer's size.
        std::vector<uint8_t> plane =
            c < layer.planes.size() ? layer.planes[c] : Plane(width, height, 0);
        std::vector<uint8_t> channel = ChannelData(plane, width, height, layer.rle);
        AppendU16BE(info, uint16_t(int16_t(layer.channel_ids[c])));
        // The stored length covers the compression word plus the data.
        AppendU32BE(info, uint32_t(channel.size()));
        data.insert(data.end(), channel.begin(), channel.end());
      }
      PutTag(info, "8BIM");
      PutTag(info, "norm");
      // Opacity 255, then clipping, flags and a zero filler byte.
      info.push_back(255);
      info.push_back(layer.clipping);
      info.push_back(layer.flags);
      info.push_back(0);
      std::vector<uint8_t> extra;
      AppendU32BE(extra, 0);  // mask data
      AppendU32BE(extra, 0);  // blending ranges
      extra.push_back(uint8_t(layer.name.size()));
      extra.insert(extra.end(), layer.name.begin(), layer.name.end());
      // The length byte and name together are padded to a multiple of four: a 5-character name is
      // 6 bytes with its length, plus 2 zeros.
      extra.resize(extra.size() + (4 - (layer.name.size() + 1) % 4) % 4, 0);  // name padded to 4
      if (layer.layer_id >= 0) {
        PutTag(extra, "8BIM");
        PutTag(extra, "lyid");
        AppendU32BE(extra, 4);
        AppendU32BE(extra, uint32_t(layer.layer_id));
      }
      // The extra data is led by its own length, counting mask, blending ranges, name and any lyid
      // block.
      AppendU32BE(info, uint32_t(extra.size()));
      info.insert(info.end(), extra.begin(), extra.end());
    }
    info.insert(info.end(), data.begin(), data.end());
    // The layer info is padded to an even length before its length is written.
    if (info.size() % 2) info.push_back(0);
    AppendU32BE(section, uint32_t(info.size()));
    section.insert(section.end(), info.begin(), info.end());
    AppendU32BE(section, 0);  // global mask
  }
  AppendU32BE(out, uint32_t(section.size()));
  out.insert(out.end(), section.begin(), section.end());

  // The merged image: compression, then all channels.
  bool rle = s.merged_compression != 0;
  // Any nonzero value is stored as given and the planes are written as RLE.
  AppendU16BE(out, uint16_t(s.merged_compression));
  std::vector<std::vector<uint8_t>> planes = s.merged;
  // Missing merged planes become zero planes of the image size; planes past `channels` are
  // dropped.
  planes.resize(size_t(s.channels), Plane(s.width, s.height, 0));
  if (!rle) {
    for (const auto& plane : planes) out.insert(out.end(), plane.begin(), plane.end());
  } else {
    // Unlike layer channels, one compression word covers all channels, and the row table lists
    // every row of every channel before any packed row.
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& plane : planes)
      for (int y = 0; y < s.height; ++y)
        rows.push_back(PackBitsRow(std::vector<uint8_t>(plane.begin() + long(y) * s.width,
                                                        plane.begin() + long(y + 1) * s.width)));
    for (const auto& row : rows) AppendU16BE(out, uint16_t(row.size()));
    for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// RGBA bytes are reordered: bytes R, G, B, A of 1, 2, 3, 4 give 0x04010203.
uint32_t PixelAt(const RgbaImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

std::vector<uint32_t> PngPixels(const std::string& path) {
  RgbaImage image;
  // An unreadable file gives an empty vector, the same as a picture with no pixels.
  if (!ReadPngRgba(path, image)) return {};
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) pixels.push_back(PixelAt(image, x, y));
  return pixels;
}

// The services point at this object's own reporter member.
RecordingServices::RecordingServices() { services.reporter = &reporter; }

std::string RecordingServices::Texts() const {
  std::string all;
  // Every text ends with a newline, the last one included.
  for (const RecordedReport& report : dialogs.reports) all += report.text + "\n";
  return all;
}

}  // namespace vizido::test
