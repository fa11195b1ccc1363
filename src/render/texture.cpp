// texture.cpp -- blank pictures, BMP and PSD loading with the container's packing undone
#include "render/texture.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "base/byte_reader.h"
#include "base/png.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/lzss.h"
#include "data/scramble.h"
#include "render/bmp.h"
#include "render/psd.h"

namespace vizido {

namespace {

using namespace texture_location;

// Formats into a 1024-byte stack buffer, and vsnprintf cuts any longer result to fit. The format
// view is copied into a std::string first so that vsnprintf gets a null-terminated string.
std::string Format(std::string_view format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, std::string(format).c_str(), args);
  va_end(args);
  return buffer;
}

// Turns a PSD problem into one SystemError call. The detail is the file name unless a case
// replaces it: the channel case formats name, channels, layers and the negative flag into it, and
// the unknown-compression case gives the compression value. The layer RLE case puts name, layer
// and channel into the message itself and sends an empty detail. With no services nothing is
// reported.
void ReportPsdProblem(const RenderServices* services, std::string_view name,
                      const PsdProblem& problem) {
  if (!services) return;
  std::string file(name);
  std::string_view message;
  std::string detail = file;
  // Declared outside the switch because `message` may view it, and it must outlive the SystemError
  // call below.
  std::string formatted;
  switch (problem.message) {
    case PsdMessage::NoImageInfo:
      message = text::kPsdNoImageInfo;
      break;
    case PsdMessage::UnsupportedColourMode:
      message = text::kPsdUnsupportedColourMode;
      break;
    case PsdMessage::UnsupportedDepth:
      message = text::kPsdUnsupportedDepth;
      break;
    case PsdMessage::UnsupportedChannels:
      message = text::kPsdUnsupportedChannels;
      detail = Format(text::kPsdChannelsDetailFormat, file.c_str(), problem.channels,
                      problem.layers, problem.negative_count ? "true" : "false");
      break;
    case PsdMessage::TooManyLayers:
      message = text::kPsdTooManyLayers;
      break;
    case PsdMessage::BadDestination:
      message = text::kPsdBadDestination;
      break;
    case PsdMessage::BadFileHeader:
      message = text::kPsdBadFileHeader;
      break;
    case PsdMessage::BadLayerStructure:
      message = text::kPsdBadLayerStructure;
      break;
    case PsdMessage::BadChannelPointer:
      message = text::kPsdBadChannelPointer;
      break;
    case PsdMessage::UnknownCompression:
      message = text::kPsdUnknownCompression;
      detail = std::to_string(problem.value);
      break;
    case PsdMessage::RleOverrun:
      message = text::kPsdRleOverrun;
      break;
    case PsdMessage::LayerRleOverrun:
      formatted =
          Format(text::kPsdLayerRleOverrunFormat, file.c_str(), problem.layer, problem.channel);
      message = formatted;
      detail.clear();
      break;
    case PsdMessage::NoLayerInfo:
      message = text::kPsdNoLayerInfo;
      break;
    case PsdMessage::BadChannelCount:
      message = text::kPsdBadChannelCount;
      break;
    case PsdMessage::ChannelDataShort:
      message = text::kPictureReadIncomplete;
      break;
  }
  services->SystemError(problem.location, message, detail);
}

// The outcomes of Decompress; LoadPsdBytes gives each its own report, while LoadBmpBytes separates
// only NoMemory from the rest.
enum class Unpacked { Ok, NoMemory, BadSize, Short };

// A picture that does not start with its signature is a 4-byte decoded size and an
// LZSS stream; the stream must fill exactly that size.
Unpacked Decompress(std::vector<uint8_t>& bytes) {
  // Too short to hold the 4-byte decoded size.
  if (bytes.size() < 4) return Unpacked::BadSize;
  uint32_t declared = LoadU32(bytes.data());
  if (declared == 0) return Unpacked::BadSize;
  // Refused before anything is allocated, so a damaged header cannot ask for a huge buffer.
  if (declared > kMaxDecodedSize) return Unpacked::NoMemory;
  std::vector<uint8_t> decoded(declared);
  size_t written = DecodeLzss(std::span(bytes).subspan(4), decoded);
  // Any count other than the declared size fails. For example, a header of 1000 whose stream
  // yields 998 bytes is Short.
  if (written != declared) return Unpacked::Short;
  // The input is replaced only on success; on every failure `bytes` stays as it was read.
  bytes = std::move(decoded);
  return Unpacked::Ok;
}

// The PSD file signature "8BPS"; files without it are taken as compressed.
bool HasPsdSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == '8' && bytes[1] == 'B' && bytes[2] == 'P' &&
         bytes[3] == 'S';
}

}  // namespace

// The version grows even when emptied, so a compositor notices the picture went. The memory budget
// is kept.
void Texture::Unload() {
  ++m_version;
  m_frames.clear();
  m_facts.clear();
  m_sharesFirst.clear();
  m_width = m_height = m_frameCount = 0;
  m_ready = false;
  m_usage = TextureUsage::Picture;
}

// Allocates frame stores one at a time, checking side limits and the running byte total before
// each. A refusal shows the box through ErrorBox and still returns true, keeping the frames made
// so far.
bool Texture::AllocateFrames(int width, int height, int frames) {
  auto box = [&](std::string_view reason) {
    if (m_services)
      m_services->ErrorBox(std::string(text::kTextureCreateFailed) + std::string(reason));
    return true;
  };
  ++m_version;
  // A negative count reserves nothing and the loop below does not run, so no box is shown.
  frames = std::min(frames, kMaxTextureFrames);
  m_frames.reserve(size_t(std::max(frames, 0)));
  for (int i = 0; i < frames; ++i) {
    // The same refusals the adapter would give: a side it cannot hold is an invalid
    // call, memory beyond the budget is out of memory. Frames made so far stay.
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
      return box("D3DERR_INVALIDCALL");
    // Worked in 64 bits: a 4096 x 4096 frame is 64 MiB, and several of them would overflow int.
    int64_t frame_bytes = int64_t(width) * height * 4;
    // The running total is checked against the smaller of budget and limit. For example, at 4096 x
    // 4096 the fourth frame brings the total to 256 MiB and passes, while the fifth (320 MiB) is
    // refused, so four frames stay.
    if (frame_bytes * (i + 1) > std::min(m_budget, kMaxTextureBytes)) return box("E_OUTOFMEMORY");
    try {
      // Value-initialised elements are left as the allocator's zeroed memory, so a new frame is
      // transparent black without being cleared here.
      m_frames.emplace_back(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
      return box("E_OUTOFMEMORY");
    }
    // An all-zero frame is known to be translucent with empty bounds, so no scan is needed. The
    // rows stay empty, so RowSpans gives null for such a frame until it is locked.
    m_facts.push_back(FrameFacts{Opacity::Translucent, true, {}, {}});  // blank: nothing shows
    m_sharesFirst.push_back(0);
  }
  return true;
}

bool Texture::CreateBlank(int width, int height, int frames, TextureUsage usage) {
  // Any previous picture goes first, and the size is kept even when no frames follow.
  Unload();
  m_width = width;
  m_height = height;
  m_usage = usage;
  if (frames <= 0) return true;
  // The clamped request is kept even if AllocateFrames stops early, so FrameCount can exceed the
  // frames that exist. The pixel accessors check m_frames instead.
  m_frameCount = std::min(frames, kMaxTextureFrames);
  return AllocateFrames(width, height, m_frameCount);
}

bool Texture::Load(std::string_view name) {
  // Names shorter than four characters go to the PSD loader.
  bool bmp = name.size() >= 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".bmp");
  return bmp ? LoadBmp(name) : LoadPsd(name);
}

bool Texture::LoadBmp(std::string_view name) {
  std::vector<uint8_t> bytes;
  ResourceOrigin origin = ResourceOrigin::LooseFile;
  // Without services the load fails with no report.
  if (!m_services || !m_services->ReadPicture(name, bytes, origin)) {
    if (m_services) m_services->SystemError(kBmpUnreadable, text::kBmpNoMemoryOrCannotOpen, name);
    return false;
  }
  // Container entries have their head descrambled before the format is sniffed.
  if (origin == ResourceOrigin::Container) ScramblePictureHead(bytes);
  return LoadBmpBytes(std::move(bytes), name);
}

// Clears the picture first, so a failed decode leaves it empty. The PNG is held to
// kMaxTextureSide. A failure reports the BMP-damaged location, even when reached from the PSD
// loader.
bool Texture::LoadPngBytes(std::span<const uint8_t> bytes, std::string_view name) {
  Unload();
  BgraImage image;
  if (!DecodePngBgra(bytes, kMaxTextureSide, image)) {
    if (m_services) m_services->SystemError(kBmpDamaged, text::kPictureReadIncomplete, name);
    return false;
  }
  m_width = image.width;
  m_height = image.height;
  m_frameCount = 1;
  m_frames.emplace_back(image.pixels.begin(), image.pixels.end());
  // Default facts leave opacity and bounds Unknown, to be worked out on first query.
  m_facts.push_back(FrameFacts{});
  m_sharesFirst.push_back(0);
  m_ready = true;
  return true;
}

bool Texture::LoadBmpBytes(std::vector<uint8_t> bytes, std::string_view name) {
  // A PNG is recognised before the BMP check, so a PNG in place of the file never reaches the LZSS
  // path.
  if (HasPngSignature(bytes)) return LoadPngBytes(bytes, name);
  auto damaged = [&]() {
    if (m_services) m_services->SystemError(kBmpDamaged, text::kPictureReadIncomplete, name);
  };
  if (!SniffBmp(bytes)) {
    Unpacked unpacked = Decompress(bytes);
    // Only running out of memory fails the load, and the picture is not cleared here. Every other
    // bad stream returns true with an empty picture.
    if (unpacked == Unpacked::NoMemory) {
      if (m_services) m_services->SystemError(kBmpUnreadable, text::kBmpNoMemoryOrCannotOpen, name);
      return false;
    }
    if (unpacked != Unpacked::Ok) {
      // A damaged picture draws nothing, as one the adapter could not take.
      Unload();
      damaged();
      return true;
    }
  }
  Unload();
  Result<BmpInfo> info = ReadBmpInfo(bytes);
  if (!info) {
    damaged();
    return true;
  }
  m_width = info->width;
  // The stored height keeps its sign (negative for a top-down BMP); Height() gives its magnitude.
  m_height = info->stored_height;
  m_frameCount = 1;
  // From here the picture counts as ready, even if the decode below fails and leaves it sized but
  // without frames.
  m_ready = true;
  if (info->width > kMaxTextureSide || info->height > kMaxTextureSide) {
    // AllocateFrames refuses the side, which shows its box, so no frame is made.
    AllocateFrames(info->width, info->height, 1);  // shows the texture box
    return true;
  }
  Result<BmpImage> image =
      DecodeBmp(bytes, BmpLimits{kMaxTextureSide, int64_t(kMaxTextureSide) * kMaxTextureSide});
  if (!image) {
    damaged();
    return true;
  }
  m_frames.emplace_back(image->pixels.begin(), image->pixels.end());
  m_facts.push_back(FrameFacts{});
  m_sharesFirst.push_back(0);
  return true;
}

bool Texture::LoadPsd(std::string_view name) {
  std::vector<uint8_t> bytes;
  ResourceOrigin origin = ResourceOrigin::LooseFile;
  if (!m_services || !m_services->ReadPicture(name, bytes, origin)) {
    if (m_services) m_services->SystemError(kPsdNotFound, text::kPictureCannotOpen, name);
    return false;
  }
  if (origin == ResourceOrigin::Container) ScramblePictureHead(bytes);
  return LoadPsdBytes(std::move(bytes), name);
}

// Unlike the BMP path, every failure here is reported and returns false. The empty check comes
// before the PNG and signature checks, so an empty file is a bad size rather than a failed
// decompress.
bool Texture::LoadPsdBytes(std::vector<uint8_t> bytes, std::string_view name) {
  auto report = [&](int location, std::string_view message) {
    if (m_services) m_services->SystemError(location, message, name);
    return false;
  };
  if (bytes.empty()) return report(kPsdBadSize, text::kPictureBadDataSize);
  if (HasPngSignature(bytes)) return LoadPngBytes(bytes, name);
  if (!HasPsdSignature(bytes)) {
    switch (Decompress(bytes)) {
      case Unpacked::Ok:
        break;
      case Unpacked::BadSize:
        return report(kPsdBadSize, text::kPictureBadDataSize);
      case Unpacked::NoMemory:
        return report(kPsdNoMemory, text::kPictureNoMemory);
      case Unpacked::Short:
        return report(kPsdReadIncomplete, text::kPictureReadIncomplete);
    }
  }
  PsdImage psd;
  psd.SetProblemSink(
      [&](const PsdProblem& problem) { ReportPsdProblem(m_services, name, problem); });
  // Open reports its own problems through the sink; the picture has not been replaced at this
  // point.
  if (!psd.Open(std::move(bytes), std::string(name))) return false;

  int frames = psd.FrameCount();
  // Replaces the previous picture. A size or byte total beyond the limits gives fewer frames than
  // asked, and shows the box.
  CreateBlank(psd.Width(), psd.Height(), frames);
  // The PSD's own count is kept, though at most kMaxTextureFrames stores were made.
  m_frameCount = frames;
  // Frames are packed rows of 4-byte pixels, so an 800-pixel-wide picture has 3200 bytes per row.
  int pitch_bytes = m_width * 4;
  if (psd.Layered()) {
    // Bounded by the stores that exist, so frames the allocation refused are skipped.
    for (int i = 0; i < int(m_frames.size()); ++i)
      psd.DecodeFrame(m_frames[size_t(i)].data(), i, pitch_bytes);
  } else if (!m_frames.empty()) {
    // Every frame of the flat form is the merged image.
    psd.DecodeFrame(m_frames[0].data(), 0, pitch_bytes);
    // Frames 1 and up show frame 0 until locked; their own zeroed pages are never written.
    std::fill(m_sharesFirst.begin() + 1, m_sharesFirst.end(), uint8_t{1});
  }
  // AllocateFrames marked the frames as blank, which the decoded pixels make false, so the facts
  // are reset to unknown.
  std::fill(m_facts.begin(), m_facts.end(), FrameFacts{});
  m_ready = true;
  return true;
}

// Goes through LockFrame, so any sharing is broken and the cached facts are dropped before the
// fill.
bool Texture::FillFrame(uint32_t argb, int frame) {
  uint32_t* pixels = LockFrame(frame);
  if (!pixels) return false;
  std::fill_n(pixels, size_t(m_width) * size_t(Height()), argb);
  return true;
}

// Gives a frame its own copy of frame 0's pixels. All stores have the same size, so the copy fits.
// The caller decides when this is needed.
void Texture::Unshare(int frame) {
  FramePixelsStore& pixels = m_frames[size_t(frame)];
  std::copy(m_frames[0].begin(), m_frames[0].end(), pixels.begin());
  m_sharesFirst[size_t(frame)] = 0;
}

uint32_t* Texture::LockFrame(int frame) {
  if (frame < 0 || size_t(frame) >= m_frames.size() || m_frames[size_t(frame)].empty())
    return nullptr;
  // Any lock counts as a change for Version, whether or not pixels are then written.
  ++m_version;
  if (frame == 0) {
    // Frame 0 is about to change: the frames that show it take their own copies.
    for (size_t i = 1; i < m_sharesFirst.size(); ++i)
      if (m_sharesFirst[i]) Unshare(int(i));
  } else if (m_sharesFirst[size_t(frame)]) {
    Unshare(frame);
  }
  // Opacity and bounds are worked out again on the next query.
  m_facts[size_t(frame)] = FrameFacts{};
  return m_frames[size_t(frame)].data();
}

const uint32_t* Texture::FramePixels(int frame) const {
  if (frame < 0 || size_t(frame) >= m_frames.size() || m_frames[size_t(frame)].empty())
    return nullptr;
  // A sharing frame reads frame 0's store; its own store holds only zeros.
  return m_frames[m_sharesFirst[size_t(frame)] ? 0 : size_t(frame)].data();
}

bool Texture::FrameOpaque(int frame) const {
  const uint32_t* pixels = FramePixels(frame);
  if (!pixels) return false;
  // Facts for shared pixels live in frame 0's slot, so they are worked out once for all the frames
  // that share them.
  if (m_sharesFirst[size_t(frame)]) frame = 0;
  Opacity& known = m_facts[size_t(frame)].opacity;
  if (known == Opacity::Unknown) {
    const FramePixelsStore& all = m_frames[size_t(frame)];
    // Alpha is the top byte, so a pixel is opaque exactly when it is at least 0xFF000000.
    bool opaque = std::all_of(all.begin(), all.end(), [](uint32_t p) { return p >= 0xFF000000u; });
    known = opaque ? Opacity::Opaque : Opacity::Translucent;
  }
  return known == Opacity::Opaque;
}

PixelRect Texture::ContentBounds(int frame) const {
  const uint32_t* pixels = FramePixels(frame);
  if (!pixels) return {};
  // Like FrameOpaque, a sharing frame uses frame 0's cached facts. The cache is written from this
  // const method through the mutable m_facts.
  if (m_sharesFirst[size_t(frame)]) frame = 0;
  FrameFacts& facts = m_facts[size_t(frame)];
  if (facts.boundsKnown) return facts.bounds;
  const int width = m_width, height = Height();
  int left = width, right = 0, top = height, bottom = 0;
  // Rows with nothing shown keep a default RowSpan.
  facts.rows.assign(size_t(height), RowSpan{});
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + ptrdiff_t(y) * width;
    // A whole row at a time without stopping, which vectorises; most rows are all
    // clear or all shown.
    uint32_t any = 0;
    for (int x = 0; x < width; ++x) any |= row[x];
    // The OR's alpha byte is zero only if every pixel in the row has alpha 0.
    if ((any & 0xFF000000u) == 0) continue;
    int first = 0;
    while ((row[first] >> 24) == 0) ++first;
    int last = width;
    while ((row[last - 1] >> 24) == 0) --last;
    // A half-open span [first, last). With sides of at most kMaxTextureSide, the ends fit in 16
    // bits.
    facts.rows[size_t(y)] = {uint16_t(first), uint16_t(last)};
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  // For example, if only rows 2 ([3,10)) and 4 ([5,8)) show anything, then left is 3, right 10,
  // top 2 and bottom 5, giving {3, 2, 7, 3}.
  facts.bounds = top < bottom ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
  facts.boundsKnown = true;
  return facts.bounds;
}

const RowSpan* Texture::RowSpans(int frame) const {
  if (!FramePixels(frame)) return nullptr;
  // Called for its side effect of filling the row spans.
  ContentBounds(frame);
  if (m_sharesFirst[size_t(frame)]) frame = 0;
  const std::vector<RowSpan>& rows = m_facts[size_t(frame)].rows;
  // Facts whose rows were never scanned (such as a blank frame's preset ones) have no rows, and
  // give null.
  return rows.size() == size_t(Height()) ? rows.data() : nullptr;
}

}  // namespace vizido
