// psd.h -- the PSD subset pictures use: RGB at 8 bits, flat merged image or layers
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace vizido {

// Every problem the decoder reports, by location. The texts are filled in by the
// loader (texture.cpp), so the decoder itself carries no system texts.
enum class PsdMessage : uint8_t {
  NoImageInfo,            // 327, 713
  UnsupportedColourMode,  // 334
  UnsupportedDepth,       // 341
  UnsupportedChannels,    // 368: detail from channels, layers, negative_count
  TooManyLayers,          // 370
  BadDestination,         // 705
  BadFileHeader,          // 727, 889
  BadLayerStructure,      // 739
  BadChannelPointer,      // 753, 915
  UnknownCompression,     // 184: detail is the value
  RleOverrun,             // 783
  LayerRleOverrun,        // 954: message from layer and channel
  NoLayerInfo,            // 864
  BadChannelCount,        // 870
  ChannelDataShort,       // 790, 960: channel data ends before its rows do
};

struct PsdProblem {
  int location = 0;
  PsdMessage message = PsdMessage::NoImageInfo;
  int channels = 0, layers = 0;  // UnsupportedChannels
  bool negative_count = false;
  int layer = 0, channel = 0;  // LayerRleOverrun, ChannelDataShort
  int value = 0;               // UnknownCompression
  std::string why{};           // a plain account for tools and tests
};

// Frames beyond this cannot be held by a picture.
inline constexpr int kMaxPsdLayers = 200;
// The format's own limit on either side.
inline constexpr int kMaxPsdSide = 30000;

// File layout (big-endian): a 26-byte header ("8BPS", version 1, 6 zero bytes,
// channels, height, width, depth, colour mode), then three sections each led by a
// 32-bit length: colour mode data, image resources, layer and mask information;
// then the merged image data. See psd.cpp for the layer records.
struct PsdHeader {
  int channels = 0;
  int width = 0, height = 0;
  int depth = 0, mode = 0;
  int layer_count = 0;          // absolute value
  bool negative_count = false;  // the first alpha channel is the merged transparency
  size_t resources_offset = 0, resources_length = 0;
  size_t layer_section_offset = 0, layer_section_length = 0;
  size_t layer_records_offset = 0;  // first layer record
  size_t image_data_offset = 0;     // merged image data
};

// The fields of one layer record, as the layer-information reader returns them.
struct PsdLayerInfo {
  int left = 0, top = 0, width = 0, height = 0;
  int channels = 0;
  char blend_key[5] = {};
  int opacity = 0, clipping = 0, flags = 0;
  bool transparency_protected = false;
  bool visible = true;
  bool has_transparency = false;  // a channel with id -1
  bool has_user_mask = false;     // a channel with id -2
  std::string name{};             // at most 31 bytes
  int32_t layer_id = -1;          // from the "lyid" block; -1 without one
  int clipped_layers = 0;         // for a base layer, the clipped layers directly above it
  int group_id = 0;               // from image resource 1026; 0 without it
};

class PsdImage {
 public:
  using ProblemSink = std::function<void(const PsdProblem&)>;

  // Where problems go; without a sink they are dropped.
  void SetProblemSink(ProblemSink sink) { m_sink = std::move(sink); }

  // Takes the whole file (already unpacked). Checks the header and the form: three
  // channels with a layer count >= 0 is the flat form, four channels with a negative
  // count the layered form. Reports and returns false otherwise.
  bool Open(std::vector<uint8_t> data, std::string file_name);
  void Close();
  bool IsOpen() const { return !m_data.empty(); }

  int Width() const { return m_header.width; }
  int Height() const { return m_header.height; }
  int FrameCount() const { return m_header.layer_count > 0 ? m_header.layer_count : 1; }
  bool Layered() const { return m_layered; }
  const std::string& FileName() const { return m_fileName; }

  // Writes frame `frame` into canvas-sized pixels (bytes B, G, R, A; `pitch_bytes` per
  // row) that the caller has cleared. Flat form: the merged image, opaque, for every
  // frame. Layered form: layer `frame` at its place, clipped to the canvas; a channel
  // that fails leaves the rest undecoded and still returns true. has_alpha ends as
  // whether the picture is layered.
  bool DecodeFrame(uint32_t* pixels, int frame, int pitch_bytes, bool* has_alpha = nullptr);
  // The merged image's red, green and blue channels, opaque; true when all three decoded.
  bool DecodeMerged(uint32_t* pixels, int pitch_bytes);

  Result<PsdHeader> ReadHeader() const;
  Result<PsdLayerInfo> ReadLayerInfo(int layer) const;

 private:
  struct ChannelEntry {
    int id = 0;
    uint32_t length = 0;
  };
  struct LayerRecord {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<ChannelEntry> channels;
    size_t offset = 0, extra_offset = 0, extra_length = 0;
  };

  void Report(PsdProblem problem) const;
  void ReportChannelCountOnce();
  bool ReadLayerRecords();
  // Every channel scanned first, then decoded row by row together and written as
  // whole pixels; false, with nothing written or said, when a channel would fail
  // (the channel-by-channel decoders then say how, as they always did).
  bool DecodeLayerWhole(uint32_t* pixels, int pitch_bytes, int frame);
  bool DecodeMergedWhole(uint32_t* pixels, int pitch_bytes);
  bool DecodeLayerChannel(uint32_t* pixels, int pitch_bytes, int frame, int channel_id,
                          int byte_offset);
  bool DecodeRows(std::span<const uint8_t> data, bool rle, int width, int rows, int left, int top,
                  uint32_t* pixels, int pitch_bytes, int byte_offset, int layer, int channel_id);

  std::vector<uint8_t> m_data;
  std::string m_fileName;
  PsdHeader m_header;
  bool m_layered = false;
  ProblemSink m_sink;
  std::vector<LayerRecord> m_records;  // those that could be read, in order
  bool m_recordsComplete = false;
  size_t m_channelDataOffset = 0;  // valid when every record was read
  bool m_reportedChannelCount = false;
  std::vector<uint8_t> m_rows;  // one row of each channel
};

// Big-endian writers for tools and test fixtures that build PSD files.
void AppendU16BE(std::vector<uint8_t>& out, uint16_t value);
void AppendU32BE(std::vector<uint8_t>& out, uint32_t value);

}  // namespace vizido
