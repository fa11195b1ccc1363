// sound_services.h -- what the sound objects read files and report through, and the
// two sound error boxes ("DirectSound Error", "MMSystem Error")
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/resources.h"
#include "platform/report.h"

namespace vizido::audio {

class CodecDriver;

// Error codes shown in the boxes. The device codes keep the numbers players of
// the original saw; code 1 stands for the engine's own checks.
namespace code {
constexpr uint32_t kInternal = 1;
// Device failures.
constexpr uint32_t kAllocated = 0x8878000A;
constexpr uint32_t kInvalidParam = 0x80070057;
constexpr uint32_t kOutOfMemory = 0x8007000E;
constexpr uint32_t kBadFormat = 0x88780064;
constexpr uint32_t kNoDriver = 0x88780078;
// File and conversion failures.
constexpr uint32_t kFileNotFound = 257;
constexpr uint32_t kFileOutOfMemory = 258;
constexpr uint32_t kCannotRead = 261;
constexpr uint32_t kChunkNotFound = 265;
constexpr uint32_t kInvalidFile = 272;
constexpr uint32_t kNotPossible = 512;
}  // namespace code

// The name a box shows for a device code: one of the 17 device error names, or
// the "undefined error" text.
std::string DeviceErrorName(uint32_t code);
// The name a box shows for a file or conversion code.
std::string FileErrorName(uint32_t code);

// "DSOUND (location)\nNAME : 0xCODE" and "MMSystem (location)\nNAME : 0xCODE".
std::string DeviceErrorText(int location, uint32_t code);
std::string FileErrorText(int location, uint32_t code);

// Limits that keep damaged files from asking for absurd memory. A sound buffer
// holds at most what the original device accepted (0x0FFFFFFF bytes, about 25
// minutes of CD-quality sound); a file is read whole only up to the same size.
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t kMaxFileBytes = 0x0FFFFFFF;

// Borrowed services of one engine. Any pointer may be null: without a reporter
// reports are dropped, without resources only absolute paths are read, without
// a codec driver Ogg Vorbis sounds cannot be opened.
struct SoundServices {
  platform::Reporter* reporter = nullptr;
  Resources* resources = nullptr;
  const CodecDriver* codec = nullptr;
  // The player's "load a whole music file at once" setting, read at every load.
  const bool* loadMusicWhole = nullptr;

  void DeviceError(int location, uint32_t code) const;
  void FileError(int location, uint32_t code) const;

  enum class ReadResult { Ok, NotFound, TooLarge, ReadFailed };
  // Reads a sound file whole: an absolute path (a dropped file) directly, else a
  // loose file in the game folder, else the sound container. Files above
  // kMaxFileBytes are refused before anything is allocated.
  ReadResult ReadFile(std::string_view name, std::vector<uint8_t>& bytes) const;
};

}  // namespace vizido::audio
