// psd.cpp -- PSD header, layer records, merged image and layer channels
//
// Layer and mask information: a 32-bit layer info length, a signed 16-bit layer
// count, the layer records, then the channel image data of every layer, channel after
// channel in record order. A layer record: top, left, bottom, right (32-bit each);
// a 16-bit channel count; per channel a signed 16-bit id (0 red, 1 green, 2 blue,
// -1 transparency, -2 user mask) and a 32-bit data length that includes the 2-byte
// compression field; "8BIM" and a 4-byte blend key; opacity, clipping, flags and a
// filler byte; a 32-bit extra length and the extra data (mask data, blending ranges,
// the name padded to a multiple of 4, then "8BIM" tagged additional blocks).
// Channel data and the merged image start with a 16-bit compression (0 raw, 1 RLE);
// RLE data starts with a table of 16-bit byte counts, one per row, which we skip.
#include "render/psd.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"

namespace vizido {

namespace {

// 4 signature + 2 version + 6 reserved + 2 channels + 4 height + 4 width + 2 depth + 2 mode = 26
// bytes.
constexpr size_t kHeaderSize = 26;
// A record that claims more channels than this stops ReadLayerRecords.
constexpr int kMaxChannelsPerLayer = 56;
// The id of the image resource whose data ReadLayerInfo reads as one big-endian 16-bit group id
// per layer.
constexpr uint16_t kGroupResource = 1026;

bool HasTag(std::span<const uint8_t> bytes, size_t at, const char* tag) {
  // Fails, rather than reading past the end, when fewer than four bytes remain at `at`.
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

enum class HeaderFault { None, Unreadable, ColourMode, Depth };

// Checks run in a fixed order: signature, version and reserved bytes, canvas size, colour mode,
// depth. So a file with a bad mode and a bad depth reports the mode. After a failure `h` may be
// partly filled. On success it also holds where the resources, the layer section and the merged
// image start.
HeaderFault ParseHeader(std::span<const uint8_t> bytes, PsdHeader& h, std::string& why) {
  ByteReader r(bytes);
  if (bytes.size() < kHeaderSize || !HasTag(bytes, 0, "8BPS")) {
    why = "no 8BPS header";
    return HeaderFault::Unreadable;
  }
  // The signature was already checked above.
  r.Skip(4);
  uint16_t version = r.U16BE();
  uint8_t reserved[6];
  r.ReadBytes(reserved, sizeof reserved);
  h.channels = r.U16BE();
  uint32_t height = r.U32BE();
  uint32_t width = r.U32BE();
  h.depth = r.U16BE();
  h.mode = r.U16BE();
  // The length check above covers all fields read so far, so they are valid here.
  if (version != 1 || std::any_of(reserved, reserved + 6, [](uint8_t b) { return b != 0; })) {
    why = "version " + std::to_string(version) + " or reserved bytes";
    return HeaderFault::Unreadable;
  }
  if (width == 0 || height == 0 || width > uint32_t(kMaxPsdSide) ||
      height > uint32_t(kMaxPsdSide)) {
    why = "canvas of " + std::to_string(width) + " x " + std::to_string(height);
    return HeaderFault::Unreadable;
  }
  h.width = int(width);
  h.height = int(height);
  // Only colour mode 3 passes.
  if (h.mode != 3) {
    why = "colour mode " + std::to_string(h.mode);
    return HeaderFault::ColourMode;
  }
  if (h.depth != 8) {
    why = "depth " + std::to_string(h.depth);
    return HeaderFault::Depth;
  }
  // Colour mode data, image resources, layer and mask information.
  r.Skip(r.U32BE());
  h.resources_length = r.U32BE();
  h.resources_offset = r.Position();
  r.Skip(h.resources_length);
  h.layer_section_length = r.U32BE();
  h.layer_section_offset = r.Position();
  // Ok() catches any earlier read that ran off the end; the layer section must also fit in what is
  // left.
  if (!r.Ok() || h.layer_section_length > r.Remaining()) {
    why = "sections run past the end of the file";
    return HeaderFault::Unreadable;
  }
  // The merged image follows the layer section directly.
  h.image_data_offset = h.layer_section_offset + h.layer_section_length;
  h.layer_count = 0;
  h.negative_count = false;
  // A layer section shorter than 4 bytes, or a layer info length below 2, leaves the count at 0
  // and no records offset.
  if (h.layer_section_length >= 4) {
    uint32_t info_length = r.U32BE();
    if (info_length >= 2) {
      int16_t count = r.I16BE();
      if (!r.Ok()) {
        why = "layer count missing";
        return HeaderFault::Unreadable;
      }
      h.negative_count = count < 0;
      // A negative count means the first alpha channel holds merged transparency. Negating as int
      // lets -32768 become 32768.
      h.layer_count = count < 0 ? -int(count) : int(count);
      h.layer_records_offset = r.Position();
    }
  }
  return HeaderFault::None;
}

enum class RowResult { Ok, Overrun, Short };

// PackBits defines the header -128 (0x80) as a no-op, and ImageMagick ends every RLE
// row with one. Files made for the original never hold it (it would repeat a byte 129
// times), so reading it as a no-op changes nothing they rely on.
constexpr int8_t kPackBitsNoOp = -128;

// Decodes `rows` rows of `width` bytes for one channel into the pixel byte at
// `byte_offset`, the first row at canvas row `top` and column `left`. Bytes outside
// the canvas are consumed but not written.
RowResult DecodeChannelRows(ByteReader& r, bool rle, int64_t width, int64_t rows, int64_t left,
                            int64_t top, int canvas_width, int canvas_height, uint8_t* pixels,
                            int pitch_bytes, int byte_offset) {
  // The columns of the row that land on the canvas.
  int64_t first = std::max<int64_t>(0, -left);
  // Example: canvas width 100, left 90, width 20 gives columns 0..9; left -5 gives first 5.
  int64_t last = std::min<int64_t>(width, int64_t(canvas_width) - left);  // exclusive
  for (int64_t row = 0; row < rows; ++row) {
    int64_t y = top + row;
    uint8_t* out = nullptr;
    // A null `out` means the row is still read to keep the reader in step, but nothing is written.
    if (y >= 0 && y < canvas_height && first < last) out = pixels + y * pitch_bytes + byte_offset;
    // Writes the part of a run of n bytes at column x that lands on the canvas.
    auto put = [&](int64_t x, int64_t n, const uint8_t* bytes, uint8_t repeated) {
      // Clips the run to first..last; `bytes` null means a repeat of `repeated`.
      int64_t from = std::max(x, first), to = std::min(x + n, last);
      if (!out || from >= to) return;
      // Each canvas pixel has 4 bytes, and byte_offset picks which of B, G, R or A this channel
      // fills.
      uint8_t* at = out + (left + from) * 4;
      if (bytes) {
        for (int64_t i = from; i < to; ++i, at += 4) *at = bytes[i - x];
      } else {
        for (int64_t i = from; i < to; ++i, at += 4) *at = repeated;
      }
    };
    if (!rle) {
      std::span<const uint8_t> bytes = r.Take(size_t(width));
      if (!r.Ok()) return RowResult::Short;
      if (out) {
        for (int64_t x = first; x < last; ++x) out[(left + x) * 4] = bytes[size_t(x)];
      }
      continue;
    }
    int64_t x = 0;
    while (x < width) {
      int8_t header = static_cast<int8_t>(r.U8());
      if (!r.Ok()) return RowResult::Short;
      // The no-op consumes a header byte and produces no output.
      if (header == kPackBitsNoOp) continue;
      if (header >= 0) {
        // Headers 0..127 are literals of 1..128 bytes: header 2 copies the next 3 bytes. The
        // overrun is checked before the bytes are read.
        int64_t n = int64_t(header) + 1;
        if (x + n > width) return RowResult::Overrun;
        std::span<const uint8_t> bytes = r.Take(size_t(n));
        if (!r.Ok()) return RowResult::Short;
        put(x, n, bytes.data(), 0);
        x += n;
      } else {
        // Headers -1..-127 repeat the next byte 2..128 times: -3 gives 4 copies. The value is read
        // before the overrun check.
        int64_t n = 1 - int64_t(header);
        uint8_t value = r.U8();
        if (!r.Ok()) return RowResult::Short;
        if (x + n > width) return RowResult::Overrun;
        put(x, n, nullptr, value);
        x += n;
      }
    }
  }
  return RowResult::Ok;
}

// Walks `rows` rows of one channel without writing anything: whether they can be
// decoded whole. On Ok the reader stands after them.
RowResult ScanChannelRows(ByteReader& r, bool rle, int64_t width, int64_t rows) {
  // Applies the same reads and checks as DecodeChannelRows in the same order, so an Ok here lets
  // DecodeScannedRow run with no checks.
  for (int64_t row = 0; row < rows; ++row) {
    if (!rle) {
      if (!r.Skip(size_t(width))) return RowResult::Short;
      continue;
    }
    int64_t x = 0;
    while (x < width) {
      int8_t header = static_cast<int8_t>(r.U8());
      if (!r.Ok()) return RowResult::Short;
      if (header == kPackBitsNoOp) continue;
      int64_t n = header >= 0 ? int64_t(header) + 1 : 1 - int64_t(header);
      if (header >= 0) {
        if (x + n > width) return RowResult::Overrun;
        if (!r.Skip(size_t(n))) return RowResult::Short;
      } else {
        if (!r.Skip(1)) return RowResult::Short;
        if (x + n > width) return RowResult::Overrun;
      }
      x += n;
    }
  }
  return RowResult::Ok;
}

// One row of a channel that ScanChannelRows accepted, into `out` (width bytes): RLE
// runs become block copies and fills. Returns where the next row starts.
const uint8_t* DecodeScannedRow(const uint8_t* in, bool rle, size_t width, uint8_t* out) {
  // No bounds checks are made here; the input must have passed ScanChannelRows with the same width
  // and compression.
  if (!rle) {
    std::memcpy(out, in, width);
    return in + width;
  }
  size_t x = 0;
  while (x < width) {
    const int8_t header = static_cast<int8_t>(*in++);
    if (header == kPackBitsNoOp) continue;
    if (header >= 0) {
      const size_t n = size_t(header) + 1;
      std::memcpy(out + x, in, n);
      in += n;
      x += n;
    } else {
      // Example: header -3 fills 4 bytes with the next byte.
      const size_t n = size_t(1 - int(header));
      std::memset(out + x, *in++, n);
      x += n;
    }
  }
  return in;
}

// Planes of one row into pixels B, G, R, A (alpha 255 without an alpha plane).
void InterleaveRow(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                   const uint8_t* alpha, size_t count, uint32_t* out) {
  // The merged image passes no alpha plane; layers pass their transparency plane.
  if (alpha) {
    for (size_t x = 0; x < count; ++x)
      out[x] = uint32_t(blue[x]) | uint32_t(green[x]) << 8 | uint32_t(red[x]) << 16 |
               uint32_t(alpha[x]) << 24;
  } else {
    for (size_t x = 0; x < count; ++x)
      out[x] = uint32_t(blue[x]) | uint32_t(green[x]) << 8 | uint32_t(red[x]) << 16 | 0xFF000000u;
  }
}

// Beyond this a layer row is decoded byte by byte (no row buffers for it).
constexpr int64_t kMaxRowBuffer = int64_t(kMaxPsdSide) * 4;

}  // namespace

void AppendU16BE(std::vector<uint8_t>& out, uint16_t value) {
  // High byte first: 0x1234 appends 0x12 then 0x34.
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

void AppendU32BE(std::vector<uint8_t>& out, uint32_t value) {
  // The high half goes first, so 0x12345678 appends 12 34 56 78.
  AppendU16BE(out, uint16_t(value >> 16));
  AppendU16BE(out, uint16_t(value));
}

void PsdImage::Report(PsdProblem problem) const {
  // Without a sink, problems are dropped.
  if (m_sink) m_sink(problem);
}

void PsdImage::Close() {
  m_data.clear();
  // Frees the buffer as well as emptying it; m_rows is kept.
  m_data.shrink_to_fit();
  m_fileName.clear();
  m_header = PsdHeader{};
  m_layered = false;
  m_records.clear();
  m_recordsComplete = false;
  m_channelDataOffset = 0;
  m_reportedChannelCount = false;
}

bool PsdImage::Open(std::vector<uint8_t> data, std::string file_name) {
  // Closing first means a failed Open keeps nothing of the previous file; the data is kept only
  // once every check below passes.
  Close();
  m_fileName = std::move(file_name);
  PsdHeader header;
  std::string why;
  switch (ParseHeader(data, header, why)) {
    case HeaderFault::None:
      break;
    case HeaderFault::Unreadable:
      // Each header fault maps to its own message, and the parser's `why` is passed along.
      Report({.location = 327, .message = PsdMessage::NoImageInfo, .why = why});
      return false;
    case HeaderFault::ColourMode:
      Report({.location = 334, .message = PsdMessage::UnsupportedColourMode, .why = why});
      return false;
    case HeaderFault::Depth:
      Report({.location = 341, .message = PsdMessage::UnsupportedDepth, .why = why});
      return false;
  }
  // Flat: three channels and a non-negative count (any layers are ignored). Layered: four
  // channels, a negative count and at least one layer. Example: four channels with a positive
  // count fail both.
  bool flat = header.channels == 3 && !header.negative_count;
  bool layered = header.channels == 4 && header.layer_count > 0 && header.negative_count;
  if (!flat && !layered) {
    Report({.location = 368,
            .message = PsdMessage::UnsupportedChannels,
            .channels = header.channels,
            .layers = header.layer_count,
            .negative_count = header.negative_count,
            .why = std::to_string(header.channels) + " channels with " +
                   std::to_string(header.layer_count) +
                   (header.negative_count ? " layers and merged transparency" : " layers")});
    return false;
  }
  if (header.layer_count > kMaxPsdLayers) {
    Report({.location = 370,
            .message = PsdMessage::TooManyLayers,
            .layers = header.layer_count,
            .why = std::to_string(header.layer_count) + " layers, more than " +
                   std::to_string(kMaxPsdLayers)});
    return false;
  }
  m_data = std::move(data);
  m_header = header;
  m_layered = layered;
  // Open succeeds even if a record is damaged; m_recordsComplete tells the decoders whether the
  // records can be used.
  ReadLayerRecords();
  return true;
}

Result<PsdHeader> PsdImage::ReadHeader() const {
  PsdHeader header;
  std::string why;
  // Parses m_data again, so after Close or a failed Open the empty buffer gives an error.
  if (ParseHeader(m_data, header, why) != HeaderFault::None) return Error{why};
  return header;
}

bool PsdImage::ReadLayerRecords() {
  m_records.clear();
  m_recordsComplete = false;
  // Without layers the list is empty and m_recordsComplete stays false.
  if (m_header.layer_count == 0) return true;
  ByteReader r(m_data);
  r.Seek(m_header.layer_records_offset);
  for (int i = 0; i < m_header.layer_count; ++i) {
    LayerRecord record;
    record.offset = r.Position();
    record.top = r.I32BE();
    record.left = r.I32BE();
    record.bottom = r.I32BE();
    record.right = r.I32BE();
    int channels = r.U16BE();
    // A damaged record ends the walk; the earlier records stay in m_records, but m_recordsComplete
    // stays false.
    if (!r.Ok() || channels > kMaxChannelsPerLayer) return false;
    for (int c = 0; c < channels; ++c) {
      ChannelEntry entry;
      entry.id = r.I16BE();
      entry.length = r.U32BE();
      record.channels.push_back(entry);
    }
    // The tag is tested before the 12 fixed bytes (signature, key, opacity, clipping, flags,
    // filler) are skipped.
    bool tagged = HasTag(m_data, r.Position(), "8BIM");
    r.Skip(4 + 4 + 4);  // blend signature and key; opacity, clipping, flags, filler
    record.extra_length = r.U32BE();
    record.extra_offset = r.Position();
    r.Skip(record.extra_length);
    if (!r.Ok() || !tagged) return false;
    m_records.push_back(std::move(record));
  }
  m_recordsComplete = true;
  // Channel image data starts right after the last record.
  m_channelDataOffset = r.Position();
  return true;
}

Result<PsdLayerInfo> PsdImage::ReadLayerInfo(int layer) const {
  if (layer < 0 || size_t(layer) >= m_records.size())
    return Error{"layer record " + std::to_string(layer) + " cannot be read"};
  const LayerRecord& record = m_records[size_t(layer)];
  PsdLayerInfo info;
  info.left = record.left;
  info.top = record.top;
  // The subtraction is done in 64 bits so extreme rectangles cannot overflow before the cast.
  info.width = int(int64_t(record.right) - record.left);
  info.height = int(int64_t(record.bottom) - record.top);
  info.channels = int(record.channels.size());
  for (const ChannelEntry& channel : record.channels) {
    if (channel.id == -1) info.has_transparency = true;
    if (channel.id == -2) info.has_user_mask = true;
  }
  // 4 signature + 4 key + 4 (opacity, clipping, flags, filler) + 4 extra length = 16 bytes before
  // the extra data. So +4 is the key, +8 opacity, +9 clipping, +10 flags.
  size_t fixed = record.extra_offset - 16;  // blend signature .. extra length
  std::memcpy(info.blend_key, m_data.data() + fixed + 4, 4);
  info.opacity = m_data[fixed + 8];
  info.clipping = m_data[fixed + 9];
  info.flags = m_data[fixed + 10];
  info.transparency_protected = (info.flags & 1) != 0;
  // Flag bit 0 protects transparency; bit 1 set hides the layer.
  info.visible = (info.flags & 2) == 0;

  // The reader is limited to this record's extra data, so its reads cannot leave the record.
  ByteReader r{std::span<const uint8_t>(m_data).subspan(record.extra_offset, record.extra_length)};
  r.Skip(r.U32BE());  // mask data
  r.Skip(r.U32BE());  // blending ranges
  uint8_t name_length = r.U8();
  std::span<const uint8_t> name = r.Take(name_length);
  // Names are cut to 31 bytes.
  if (r.Ok()) info.name.assign(name.begin(), name.begin() + std::min<size_t>(name.size(), 31));
  // The length byte plus the name are padded to a multiple of 4. Example: length 5 gives 6, padded
  // to 8, so 2 bytes are skipped.
  size_t padded = (size_t(name_length) + 1 + 3) / 4 * 4;
  r.Skip(padded - 1 - name_length);
  // Additional blocks; the walk ends at anything that is not "8BIM" tagged.
  while (r.Ok() && r.Remaining() >= 12) {
    uint8_t tag[4], key[4];
    r.ReadBytes(tag, 4);
    r.ReadBytes(key, 4);
    uint32_t length = r.U32BE();
    if (std::memcmp(tag, "8BIM", 4) != 0) break;
    std::span<const uint8_t> block = r.Take(length);
    // Only "lyid" blocks are read, taking their first 4 bytes as a big-endian id; other blocks are
    // skipped by their length.
    if (r.Ok() && std::memcmp(key, "lyid", 4) == 0 && block.size() >= 4) {
      ByteReader id(block);
      info.layer_id = id.I32BE();
    }
  }

  if (info.clipping == 0) {
    // Counts the records that follow with a nonzero clipping byte, up to the first with clipping
    // 0.
    for (size_t next = size_t(layer) + 1; next < m_records.size(); ++next) {
      if (m_data[m_records[next].extra_offset - 16 + 9] == 0) break;
      ++info.clipped_layers;
    }
  }

  // Image resources: "8BIM", a 16-bit id, a name padded to even length, a 32-bit size
  // and the data padded to even length.
  ByteReader resources{std::span<const uint8_t>(m_data).subspan(m_header.resources_offset,
                                                                m_header.resources_length)};
  while (resources.Ok() && resources.Remaining() >= 12) {
    uint8_t tag[4];
    resources.ReadBytes(tag, 4);
    if (std::memcmp(tag, "8BIM", 4) != 0) break;
    uint16_t id = resources.U16BE();
    uint8_t length = resources.U8();
    // Skips the rest of the name: the length byte plus the name are padded to even length. Length
    // 0 skips 1 more byte, length 3 skips 3.
    resources.Skip((size_t(length) + 2) / 2 * 2 - 1);
    uint32_t size = resources.U32BE();
    std::span<const uint8_t> data = resources.Take(size);
    // The data is padded to even length; the min lets a missing last pad byte go unread without
    // failing the reader.
    resources.Skip(std::min<size_t>(size & 1, resources.Remaining()));
    if (resources.Ok() && id == kGroupResource && data.size() >= size_t(layer + 1) * 2) {
      // The layer's entry is the big-endian 16-bit value at offset 2 x layer.
      info.group_id = data[size_t(layer) * 2] << 8 | data[size_t(layer) * 2 + 1];
    }
  }
  return info;
}

bool PsdImage::DecodeFrame(uint32_t* pixels, int frame, int pitch_bytes, bool* has_alpha) {
  // has_alpha is set before any check, so it is written even when decoding fails.
  if (has_alpha) *has_alpha = m_layered;
  if (!m_layered)
    return DecodeMergedWhole(pixels, pitch_bytes) || DecodeMerged(pixels, pitch_bytes);
  if (!pixels) {
    Report(
        {.location = 705, .message = PsdMessage::BadDestination, .why = "no pixels to write to"});
    return false;
  }
  // If the fast path declines, channels are decoded one at a time into byte offsets 2, 1, 0 and 3
  // of each B, G, R, A pixel. The first failing channel stops the loop after reporting, but the
  // call still returns true and earlier channels stay written.
  if (DecodeLayerWhole(pixels, pitch_bytes, frame)) return true;
  static constexpr struct { int id, byte_offset; } kChannels[] = {{0, 2}, {1, 1}, {2, 0}, {-1, 3}};
  for (const auto& channel : kChannels) {
    if (!DecodeLayerChannel(pixels, pitch_bytes, frame, channel.id, channel.byte_offset)) break;
  }
  return true;
}

bool PsdImage::DecodeMerged(uint32_t* pixels, int pitch_bytes) {
  if (!pixels) {
    Report(
        {.location = 705, .message = PsdMessage::BadDestination, .why = "no pixels to write to"});
    return false;
  }
  PsdHeader header;
  std::string why;
  // The header is parsed again from m_data rather than taken from m_header.
  if (ParseHeader(m_data, header, why) != HeaderFault::None) {
    Report({.location = 713, .message = PsdMessage::NoImageInfo, .why = why});
    return false;
  }
  if (!HasTag(m_data, 0, "8BPS")) {
    Report({.location = 727, .message = PsdMessage::BadFileHeader, .why = "no 8BPS header"});
    return false;
  }
  if (header.layer_section_offset > m_data.size()) {
    Report({.location = 739,
            .message = PsdMessage::BadLayerStructure,
            .why = "layer section outside the file"});
    return false;
  }
  ByteReader r(m_data);
  if (!r.Seek(header.image_data_offset) || r.Remaining() < 2) {
    Report(
        {.location = 753, .message = PsdMessage::BadChannelPointer, .why = "no merged image data"});
    return false;
  }
  uint16_t compression = r.U16BE();
  // An unknown compression is reported, but decoding goes on as RLE because only 0 counts as raw.
  if (compression > 1) {
    Report({.location = 184,
            .message = PsdMessage::UnknownCompression,
            .value = compression,
            .why = "compression " + std::to_string(compression)});
  }
  bool rle = compression != 0;
  auto short_data = [&](int channel) {
    Report({.location = 790,
            .message = PsdMessage::ChannelDataShort,
            .layer = -1,
            .channel = channel,
            .why = "merged image data ends early"});
    return false;
  };
  // The RLE row table has one 16-bit count per row of every channel: 3 channels of 100 rows skip
  // 600 bytes.
  if (rle && !r.Skip(size_t(header.channels) * size_t(header.height) * 2)) return short_data(0);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels);
  // Channel 0 (red) goes to byte 2, green to byte 1, blue to byte 0, each filling the whole
  // canvas.
  for (int channel = 0; channel < 3; ++channel) {
    RowResult result = DecodeChannelRows(r, rle, header.width, header.height, 0, 0, header.width,
                                         header.height, bytes, pitch_bytes, 2 - channel);
    if (result == RowResult::Overrun) {
      Report({.location = 783,
              .message = PsdMessage::RleOverrun,
              .channel = channel,
              .why = "RLE run passes the end of a row of channel " + std::to_string(channel)});
      return false;
    }
    if (result == RowResult::Short) return short_data(channel);
  }
  // Alpha is set to 255 only after all three channels have decoded.
  for (int y = 0; y < header.height; ++y) {
    uint8_t* row = bytes + size_t(y) * size_t(pitch_bytes);
    for (int x = 0; x < header.width; ++x) row[x * 4 + 3] = 255;
  }
  return true;
}

// Said once per picture: layers with a user mask have five channels and decode fine.
void PsdImage::ReportChannelCountOnce() {
  // Reports when layer 0 has other than four channels, once until Close clears the flag.
  if (m_records.empty() || m_records[0].channels.size() == 4 || m_reportedChannelCount) return;
  m_reportedChannelCount = true;
  Report({.location = 870,
          .message = PsdMessage::BadChannelCount,
          .channels = int(m_records[0].channels.size()),
          .why = "layer 0 has " + std::to_string(m_records[0].channels.size()) + " channels"});
}

bool PsdImage::DecodeLayerWhole(uint32_t* pixels, int pitch_bytes, int frame) {
  // Returns false without reporting, so DecodeFrame falls back to DecodeLayerChannel, which
  // reports any problem.
  if (m_records.empty() || !HasTag(m_data, 0, "8BPS") || frame < 0 ||
      size_t(frame) >= m_records.size() || !m_recordsComplete)
    return false;
  const LayerRecord& record = m_records[size_t(frame)];
  uint64_t layer_offset = m_channelDataOffset;
  // A layer's data starts after every channel of all earlier layers.
  for (int layer = 0; layer < frame; ++layer)
    for (const ChannelEntry& channel : m_records[size_t(layer)].channels)
      layer_offset += channel.length;
  const int64_t width = int64_t(record.right) - record.left;
  const int64_t height = int64_t(record.bottom) - record.top;
  struct Plane {
    const uint8_t* next = nullptr;
    bool rle = false;
  } planes[4];
  static constexpr int kIds[4] = {0, 1, 2, -1};  // red, green, blue, transparency
  for (int p = 0; p < 4; ++p) {
    uint64_t offset = layer_offset;
    const ChannelEntry* found = nullptr;
    for (const ChannelEntry& channel : record.channels) {
      if (channel.id == kIds[p]) {
        found = &channel;
        break;
      }
      // A channel starts after the channels listed before it in the same record.
      offset += channel.length;
    }
    // Red, green, blue and transparency must all exist; a length below 2 cannot hold the
    // compression field.
    if (!found || offset + found->length > m_data.size() || found->length < 2) return false;
    if (width <= 0 || height <= 0) continue;
    // Wider layers are left to the byte-by-byte path, which keeps m_rows bounded.
    if (width > kMaxRowBuffer) return false;
    ByteReader r{std::span<const uint8_t>(m_data).subspan(size_t(offset), found->length)};
    planes[p].rle = r.U16BE() != 0;
    // Skips the row table: height x 2 bytes.
    if (planes[p].rle && !r.Skip(size_t(height) * 2)) return false;
    planes[p].next = m_data.data() + offset + r.Position();
    // All four planes are scanned before any pixel is written, so a failure leaves the canvas
    // untouched for the fallback.
    if (ScanChannelRows(r, planes[p].rle, width, height) != RowResult::Ok) return false;
  }
  ReportChannelCountOnce();
  if (width <= 0 || height <= 0) return true;  // an empty layer
  const size_t row_bytes = size_t(width);
  // m_rows is reused between calls: four planes of one row each.
  m_rows.resize(row_bytes * 4);
  uint8_t* rows[4];
  for (int p = 0; p < 4; ++p) rows[p] = m_rows.data() + row_bytes * size_t(p);
  // The columns of a row that land on the canvas.
  const int64_t first = std::max<int64_t>(0, -int64_t(record.left));
  const int64_t last = std::min<int64_t>(width, int64_t(m_header.width) - record.left);
  uint8_t* canvas = reinterpret_cast<uint8_t*>(pixels);
  for (int64_t row = 0; row < height; ++row) {
    // Every row is decoded, even off the canvas, to move each plane to its next row.
    for (int p = 0; p < 4; ++p)
      planes[p].next = DecodeScannedRow(planes[p].next, planes[p].rle, row_bytes, rows[p]);
    const int64_t y = record.top + row;
    if (y < 0 || y >= m_header.height || first >= last) continue;
    // Starts at canvas column record.left + first, the first visible pixel.
    uint32_t* out = reinterpret_cast<uint32_t*>(canvas + y * pitch_bytes) + record.left + first;
    InterleaveRow(rows[0] + first, rows[1] + first, rows[2] + first, rows[3] + first,
                  size_t(last - first), out);
  }
  return true;
}

// The quiet counterpart of DecodeMerged: it reports nothing and returns false on any trouble, so
// DecodeMerged then runs and reports. Alpha is always 255.
bool PsdImage::DecodeMergedWhole(uint32_t* pixels, int pitch_bytes) {
  PsdHeader header;
  std::string why;
  if (!pixels || ParseHeader(m_data, header, why) != HeaderFault::None ||
      header.layer_section_offset > m_data.size())
    return false;
  ByteReader r(m_data);
  if (!r.Seek(header.image_data_offset) || r.Remaining() < 2) return false;
  const uint16_t compression = r.U16BE();
  if (compression > 1) return false;  // said, then read as RLE, by DecodeMerged
  const bool rle = compression != 0;
  if (rle && !r.Skip(size_t(header.channels) * size_t(header.height) * 2)) return false;
  const uint8_t* next[3];
  for (int channel = 0; channel < 3; ++channel) {
    // The planes lie back to back; each scan leaves the reader at the start of the next plane.
    next[channel] = m_data.data() + r.Position();
    if (ScanChannelRows(r, rle, header.width, header.height) != RowResult::Ok) return false;
  }
  const size_t row_bytes = size_t(header.width);
  m_rows.resize(row_bytes * 3);
  uint8_t* rows[3];
  for (int channel = 0; channel < 3; ++channel)
    rows[channel] = m_rows.data() + row_bytes * size_t(channel);
  uint8_t* canvas = reinterpret_cast<uint8_t*>(pixels);
  for (int y = 0; y < header.height; ++y) {
    for (int channel = 0; channel < 3; ++channel)
      next[channel] = DecodeScannedRow(next[channel], rle, row_bytes, rows[channel]);
    // The merged image covers the whole canvas, so rows need no clipping.
    InterleaveRow(rows[0], rows[1], rows[2], nullptr, row_bytes,
                  reinterpret_cast<uint32_t*>(canvas + ptrdiff_t(y) * pitch_bytes));
  }
  return true;
}

bool PsdImage::DecodeLayerChannel(uint32_t* pixels, int pitch_bytes, int frame, int channel_id,
                                  int byte_offset) {
  // Checks run in order, each with its own report, so the first problem found is the one said.
  if (m_records.empty()) {
    Report({.location = 864,
            .message = PsdMessage::NoLayerInfo,
            .layer = 0,
            .why = "layer record 0 cannot be read"});
    return false;
  }
  ReportChannelCountOnce();
  if (!HasTag(m_data, 0, "8BPS")) {
    Report({.location = 889, .message = PsdMessage::BadFileHeader, .why = "no 8BPS header"});
    return false;
  }
  if (frame < 0 || size_t(frame) >= m_records.size()) {
    Report({.location = 864,
            .message = PsdMessage::NoLayerInfo,
            .layer = frame,
            .why = "layer record " + std::to_string(frame) + " cannot be read"});
    return false;
  }
  const LayerRecord& record = m_records[size_t(frame)];
  auto bad_pointer = [&](const std::string& why) {
    Report({.location = 915,
            .message = PsdMessage::BadChannelPointer,
            .layer = frame,
            .channel = channel_id,
            .why = why});
    return false;
  };
  // Without a complete set of records, the offsets of the channel data cannot be summed.
  if (!m_recordsComplete) return bad_pointer("a layer record after it is damaged");
  uint64_t offset = m_channelDataOffset;
  for (int layer = 0; layer < frame; ++layer)
    for (const ChannelEntry& channel : m_records[size_t(layer)].channels) offset += channel.length;
  const ChannelEntry* found = nullptr;
  for (const ChannelEntry& channel : record.channels) {
    if (channel.id == channel_id) {
      found = &channel;
      break;
    }
    offset += channel.length;
  }
  if (!found)
    return bad_pointer("layer " + std::to_string(frame) + " has no channel " +
                       std::to_string(channel_id));
  if (offset + found->length > m_data.size() || found->length < 2)
    return bad_pointer("channel data of layer " + std::to_string(frame) + " outside the file");

  int64_t width = int64_t(record.right) - record.left;
  int64_t height = int64_t(record.bottom) - record.top;
  // An empty layer succeeds once its channel has been found and checked, without reading its data.
  if (width <= 0 || height <= 0) return true;  // an empty layer
  ByteReader r{std::span<const uint8_t>(m_data).subspan(size_t(offset), found->length)};
  bool rle = r.U16BE() != 0;
  RowResult result = RowResult::Ok;
  // A row table that runs past the channel's data counts as short data.
  if (rle && !r.Skip(size_t(height) * 2)) {
    result = RowResult::Short;
  } else {
    result = DecodeChannelRows(r, rle, width, height, record.left, record.top, m_header.width,
                               m_header.height, reinterpret_cast<uint8_t*>(pixels), pitch_bytes,
                               byte_offset);
  }
  if (result == RowResult::Overrun) {
    Report({.location = 954,
            .message = PsdMessage::LayerRleOverrun,
            .layer = frame,
            .channel = channel_id,
            .why = "RLE run passes the end of a row of layer " + std::to_string(frame) +
                   " channel " + std::to_string(channel_id)});
    return false;
  }
  if (result == RowResult::Short) {
    Report({.location = 960,
            .message = PsdMessage::ChannelDataShort,
            .layer = frame,
            .channel = channel_id,
            .why = "channel data of layer " + std::to_string(frame) + " channel " +
                   std::to_string(channel_id) + " ends early"});
    return false;
  }
  return true;
}

}  // namespace vizido
