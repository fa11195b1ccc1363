// picture.cpp -- vizido-arc's pictures: BMP and PSD frames to PNG as the engine sees them, and
// two PNG snapshots compared
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arc_tool.h"
#include "base/png.h"
#include "base/sjis.h"
#include "data/file_handle.h"
#include "data/packed_picture.h"
#include "render/bmp.h"
#include "render/psd.h"

namespace vizido::arc {

namespace {

// The frames of a picture, each width x height pixels, bytes B, G, R, A.
struct Frames {
  // Every frame shares this one width and height.
  int width = 0, height = 0;
  std::vector<std::vector<uint32_t>> pixels;
};

bool IsBmpName(std::string_view name) {
  // ".BMP" matches too. Names shorter than four bytes are read as PSD.
  return name.size() >= 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".bmp");
}

// Decodes an unpacked picture the way the engine does: ".bmp" names as BMP, every other
// name as PSD (one frame per layer). Problems that stop decoding are complained about;
// those the engine reports and goes on from are noted.
bool DecodeFrames(std::string_view shown, std::vector<uint8_t> bytes, bool bmp, Frames& frames) {
  // A BMP always gives exactly one frame.
  if (bmp) {
    Result<BmpImage> image = DecodeBmp(bytes);
    if (!image) {
      Complain(std::string(shown) + ": " + image.ErrorMessage());
      return false;
    }
    frames.width = image->info.width;
    frames.height = image->info.height;
    frames.pixels.push_back(std::move(image->pixels));
    return true;
  }
  PsdImage psd;
  bool failed = false;
  // BadChannelCount and UnknownCompression are only noted. Any other problem marks the result
  // failed, yet decoding goes on and its frames are still collected.
  psd.SetProblemSink([&](const PsdProblem& problem) {
    std::string text = std::string(shown) + ": " + problem.why + " (location " +
                       std::to_string(problem.location) + ")";
    bool goes_on = problem.message == PsdMessage::BadChannelCount ||
                   problem.message == PsdMessage::UnknownCompression;
    if (goes_on) {
      Note(text);
    } else {
      Complain(text);
      failed = true;
    }
  });
  // When Open fails, no frames are added and false is returned.
  if (!psd.Open(std::move(bytes), std::string(shown))) return false;
  frames.width = psd.Width();
  frames.height = psd.Height();
  for (int i = 0; i < psd.FrameCount(); ++i) {
    // Each frame starts zero-filled, with rows width * 4 bytes apart.
    std::vector<uint32_t> pixels(size_t(psd.Width()) * size_t(psd.Height()), 0);
    psd.DecodeFrame(pixels.data(), i, psd.Width() * 4);
    frames.pixels.push_back(std::move(pixels));
  }
  return !failed;
}

bool WritePng(const std::string& path, const Frames& frames, size_t frame) {
  // The caller has already checked that the frame index is in range.
  if (WritePngBgra(path, frames.pixels[frame].data(), frames.width, frames.height)) return true;
  Complain("cannot write '" + path + "'");
  return false;
}

}  // namespace

bool IsPictureEntry(std::string_view name) {
  PictureFormat format;
  return PictureFormatOf(name, format);
}

bool ExtractPicturePng(std::string_view name, const std::vector<uint8_t>& stored,
                       platform::Folder& folder, const std::string& file_name, bool& damaged) {
  damaged = false;
  std::string shown = SjisToUtf8(name);
  PictureFormat format;
  // A name that is not a picture returns false with `damaged` false, so Extract writes the entry's
  // bytes unchanged.
  if (!PictureFormatOf(name, format)) return false;
  Result<std::vector<uint8_t>> picture = UnpackPicture(stored, ResourceOrigin::Container, format);
  // When unpacking fails, only a note is printed and `damaged` stays false; the stored bytes are
  // written instead.
  if (!picture) {
    Note(shown + ": " + picture.ErrorMessage() + "; written as stored");
    return false;
  }
  namespace fs = std::filesystem;
  // NAME.png: the entry's name without its ending.
  const std::string stem = fs::path(file_name).stem().string();
  // A PNG entry's unpacked bytes are already a PNG, so they are written as NAME.png without
  // decoding.
  if (format == PictureFormat::Png) {
    bool ok = WriteInto(folder, stem + ".png", picture.Value());
    damaged = !ok;
    return ok;
  }
  Frames frames;
  // A decode failure or zero frames sets `damaged` and returns false, so Extract also writes the
  // stored bytes.
  if (!DecodeFrames(shown, std::move(picture.Value()), format == PictureFormat::Bmp, frames) ||
      frames.pixels.empty()) {
    damaged = true;
    return false;
  }
  // One frame: NAME.png; several: NAME.0.png, NAME.1.png, ...
  bool ok = true;
  for (size_t i = 0; i < frames.pixels.size(); ++i) {
    // One frame of "bg" gives "bg.png"; three frames give "bg.0.png", "bg.1.png" and "bg.2.png".
    std::string suffix = frames.pixels.size() == 1 ? ".png" : "." + std::to_string(i) + ".png";
    std::vector<uint8_t> png;
    const Frames& f = frames;
    if (!EncodePngBgra(f.pixels[i].data(), f.width, f.height, png)) {
      Complain("cannot encode '" + stem + suffix + "'");
      ok = false;
      continue;
    }
    // The write happens before `&& ok`, so one failed frame does not skip writing the later ones.
    ok = WriteInto(folder, stem + suffix, png) && ok;
  }
  damaged = !ok;
  return ok;
}

int Decode(const Options& options) {
  const std::string& input = options.operands[0];
  const std::string& output = options.operands[1];
  FileHandle file;
  std::vector<uint8_t> bytes;
  if (!file.Open(input, FileHandle::Access::Read)) {
    Complain("cannot open '" + input + "'");
    return 1;
  }
  int32_t size = file.Size();
  bytes.resize(size_t(size));
  if (file.Read(bytes.data(), size) != size) {
    Complain("cannot read '" + input + "'");
    return 1;
  }
  // A loose picture may be compressed but never has its head scrambled.
  bool bmp = IsBmpName(input);
  Result<std::vector<uint8_t>> picture = UnpackPicture(
      std::move(bytes), ResourceOrigin::LooseFile, bmp ? PictureFormat::Bmp : PictureFormat::Psd);
  if (!picture) {
    Complain(input + ": " + picture.ErrorMessage());
    return 1;
  }
  Frames frames;
  if (!DecodeFrames(input, std::move(picture.Value()), bmp, frames)) return 1;
  // The frame count is known only after decoding. With 3 frames, --frame 3 is refused.
  if (options.frame < 0 || size_t(options.frame) >= frames.pixels.size()) {
    Complain(input + " has " + std::to_string(frames.pixels.size()) +
             " frame(s); there is no frame " + std::to_string(options.frame));
    return 1;
  }
  if (!WritePng(output, frames, size_t(options.frame))) return 1;
  std::printf("%s: %d x %d, frame %d of %zu\n", input.c_str(), frames.width, frames.height,
              options.frame, frames.pixels.size());
  return 0;
}

int Compare(const Options& options) {
  RgbaImage a, b;
  // An unreadable PNG returns 2, apart from the 1 that means the pictures differ.
  for (auto [path, image] : {std::pair{&options.operands[0], &a}, {&options.operands[1], &b}}) {
    if (!ReadPngRgba(*path, *image)) {
      Complain("cannot read '" + *path + "' as PNG");
      return 2;
    }
  }
  if (a.width != b.width || a.height != b.height) {
    Complain("the pictures differ in size: " + std::to_string(a.width) + " x " +
             std::to_string(a.height) + " and " + std::to_string(b.width) + " x " +
             std::to_string(b.height));
    return 1;
  }
  size_t pixels = size_t(a.width) * size_t(a.height), differing = 0;
  for (size_t i = 0; i < pixels; ++i) {
    for (size_t c = 0; c < 4; ++c) {
      // A pixel is counted once, at its first channel differing by more than the tolerance; a
      // tolerance of 0 counts any difference. For example, 10 of 400 pixels gives 2.5 %, above the
      // default 1, so the status is 1.
      if (std::abs(int(a.rgba[4 * i + c]) - int(b.rgba[4 * i + c])) > options.tolerance) {
        ++differing;
        break;
      }
    }
  }
  // A picture with no pixels counts as 0 % different and passes.
  double percent = pixels ? 100.0 * double(differing) / double(pixels) : 0.0;
  std::printf("%zu of %zu pixels differ (%.2f %%)\n", differing, pixels, percent);
  return percent <= options.at_most_percent ? 0 : 1;
}

}  // namespace vizido::arc
