// bmp_write.cpp -- row and column selection by size code, 24-bit bottom-up output
#include "render/bmp_write.h"

#include "data/file_write.h"

namespace vizido {

namespace {

// Turns a top-down B, G, R, A frame into an uncompressed 24-bit BMP, shrinking it by keeping only
// the rows and columns BmpKeepsIndex picks for a size code. EncodeBmp lists the kept indices with
// KeptIndices, writes both headers little-endian through Put16 and Put32, then writes the kept
// rows in reverse order. WriteBmp writes the file only when encoding gave bytes.
constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::vector<int> KeptIndices(int size_code, int count) {
  std::vector<int> kept;
  for (int k = 0; k < count; ++k)
    if (BmpKeepsIndex(size_code, k)) kept.push_back(k);
  return kept;
}

}  // namespace

bool BmpKeepsIndex(int size_code, int k) {
  switch (size_code) {
    case 1:
      return k % 2 == 0;
    case 2:
      // Every second index except multiples of 10, so 800 columns become 400 - 80 = 320.
      return k % 2 == 0 && k % 10 != 0;
    case 3:
      return k % 4 == 0;
    case 4:
      return k % 4 == 0 && k % 20 != 0;
    case 5:
      // Of each 20 indices only 4, 8 and 16 stay, so 800 becomes 120 and 600 becomes 90.
      return k % 4 == 0 && k % 20 != 0 && k % 20 != 12;
    default:
      return true;
  }
}

std::vector<uint8_t> EncodeBmp(std::span<const uint32_t> frame, int size_code,
                               BmpChannels channels) {
  // The empty result is what WriteBmp treats as failure.
  if (frame.size() < static_cast<size_t>(kBmpSourceWidth) * kBmpSourceHeight) return {};
  const std::vector<int> columns = KeptIndices(size_code, kBmpSourceWidth);
  const std::vector<int> rows = KeptIndices(size_code, kBmpSourceHeight);
  const auto width = static_cast<uint32_t>(columns.size());
  const auto height = static_cast<uint32_t>(rows.size());
  // Each row is rounded up to a multiple of 4 bytes; a width of 7 gives 21 bytes, stored as 24.
  const uint32_t stride = (width * 3 + 3) & ~3u;
  const uint32_t image_size = stride * height;
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + image_size);
  out.push_back('B');
  out.push_back('M');
  // The file size counts the 54 header bytes plus the pixel bytes.
  Put32(out, image_size + kFileHeaderSize + kInfoHeaderSize);
  Put32(out, 0);
  Put32(out, kFileHeaderSize + kInfoHeaderSize);
  Put32(out, kInfoHeaderSize);
  Put32(out, width);
  // A positive height marks bottom-up rows, which is why the row loop below runs from the last
  // kept row.
  Put32(out, height);
  Put16(out, 1);   // planes
  Put16(out, 24);  // bits per pixel
  Put32(out, 0);   // no compression
  Put32(out, image_size);
  // Two resolution fields and two palette counts, all zero.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const uint32_t* source = frame.data() + static_cast<size_t>(*row) * kBmpSourceWidth;
    for (int column : columns) {
      const uint32_t pixel = source[column];
      if (channels == BmpChannels::AlphaAsGrey) {
        const auto alpha = static_cast<uint8_t>(pixel >> 24);
        out.insert(out.end(), {alpha, alpha, alpha});
      } else {
        // The low three bytes of the pixel, written in B, G, R order.
        out.insert(out.end(), {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel >> 16)});
      }
    }
    // Zero bytes pad the row out to the stride.
    out.resize(out.size() + (stride - width * 3), 0);
  }
  return out;
}

bool WriteBmp(const std::string& path, std::span<const uint32_t> frame, int size_code,
              BmpChannels channels) {
  std::vector<uint8_t> bytes = EncodeBmp(frame, size_code, channels);
  return !bytes.empty() && WriteWholeFile(path, bytes);
}

}  // namespace vizido
