// sound_services.cpp -- sound error boxes and whole-file reading of sounds
#include "audio/sound_services.h"

#include <cstdio>

#include "base/texts.h"
#include "data/file_handle.h"

namespace vizido::audio {
namespace {

// Device failures are shown under the first caption, file and conversion failures under the
// second.
constexpr std::string_view kDeviceCaption = "DirectSound Error";
constexpr std::string_view kFileCaption = "MMSystem Error";

struct NamedCode {
  uint32_t code;
  const char* name;
};

// DeviceErrorName searches this table linearly; a code not listed gets the undefined-error text.
constexpr NamedCode kDeviceNames[] = {
    {0x8878000A, "DSERR_ALLOCATED"},
    {0x8878001E, "DSERR_CONTROLUNAVAIL"},
    {0x80070057, "DSERR_INVALIDPARAM"},
    {0x88780032, "DSERR_INVALIDCALL"},
    {0x80004005, "DSERR_GENERIC"},
    {0x88780046, "DSERR_PRIOLEVELNEEDED"},
    {0x8007000E, "DSERR_OUTOFMEMORY"},
    {0x88780064, "DSERR_BADFORMAT"},
    {0x80004001, "DSERR_UNSUPPORTED"},
    {0x88780078, "DSERR_NODRIVER"},
    {0x88780082, "DSERR_ALREADYINITIALIZED"},
    {0x80040110, "DSERR_NOAGGREGATION"},
    {0x88780096, "DSERR_BUFFERLOST"},
    {0x887800A0, "DSERR_OTHERAPPHASPRIO"},
    {0x887800AA, "DSERR_UNINITIALIZED"},
    {0x80004002, "DSERR_NOINTERFACE"},
    {0x80070005, "DSERR_ACCESSDENIED"},
};

// File error names from 256 on, in code order.
constexpr const char* kFileNames[] = {
    "MMIOERR_BASE",         "MMIOERR_FILENOTFOUND",
    "MMIOERR_OUTOFMEMORY",  "MMIOERR_CANNOTOPEN",
    "MMIOERR_CANNOTCLOSE",  "MMIOERR_CANNOTREAD",
    "MMIOERR_CANNOTWRITE",  "MMIOERR_CANNOTSEEK",
    "MMIOERR_CANNOTEXPAND", "MMIOERR_CHUNKNOTFOUND",
    "MMIOERR_UNBUFFERED",   "MMIOERR_PATHNOTFOUND",
    "MMIOERR_ACCESSDENIED", "MMIOERR_SHARINGVIOLATION",
    "MMIOERR_NETWORKERROR", "MMIOERR_TOOMANYOPENFILES",
    "MMIOERR_INVALIDFILE",
};
// Conversion error names for codes 512 to 515, in code order.
constexpr const char* kConversionNames[] = {"ACMERR_NOTPOSSIBLE", "ACMERR_BUSY",
                                            "ACMERR_UNPREPARED", "ACMERR_CANCELED"};

// Builds the box text. For example, module MMSystem, location 118 and code 512 give "MMSystem
// (118)", a line break, then "ACMERR_NOTPOSSIBLE : 0x00000200".
std::string BoxText(std::string_view module, int location, const std::string& name, uint32_t code) {
  char number[16];
  // "0x" and eight hex digits need 11 bytes with the terminator, within the 16 reserved.
  std::snprintf(number, sizeof number, "0x%08X", code);
  return std::string(module) + " (" + std::to_string(location) + ")\n" + name + " : " + number;
}

}  // namespace

std::string DeviceErrorName(uint32_t code) {
  for (const NamedCode& named : kDeviceNames)
    if (named.code == code) return named.name;
  return std::string(text::kUndefinedError);
}

std::string FileErrorName(uint32_t code) {
  constexpr uint32_t kFileBase = 256, kConversionBase = 512;
  // Both tables are indexed by offset from their base: 261 gives index 5, MMIOERR_CANNOTREAD, and
  // 273 is past the 17 file names.
  if (code >= kFileBase && code < kFileBase + std::size(kFileNames))
    return kFileNames[code - kFileBase];
  if (code >= kConversionBase && code < kConversionBase + std::size(kConversionNames))
    return kConversionNames[code - kConversionBase];
  // The system's own description of other codes has no counterpart here.
  return std::string(text::kUndefinedError);
}

std::string DeviceErrorText(int location, uint32_t code) {
  return BoxText("DSOUND", location, DeviceErrorName(code), code);
}

std::string FileErrorText(int location, uint32_t code) {
  return BoxText("MMSystem", location, FileErrorName(code), code);
}

// Without a reporter the error is dropped silently; FileError below does the same.
void SoundServices::DeviceError(int location, uint32_t code) const {
  if (reporter)
    reporter->Report(platform::ReportKind::SystemError, kDeviceCaption,
                     DeviceErrorText(location, code));
}

void SoundServices::FileError(int location, uint32_t code) const {
  if (reporter)
    reporter->Report(platform::ReportKind::SystemError, kFileCaption,
                     FileErrorText(location, code));
}

SoundServices::ReadResult SoundServices::ReadFile(std::string_view name,
                                                  std::vector<uint8_t>& bytes) const {
  bytes.clear();
  // Used for absolute names and for loose files.
  auto read_path = [&](const std::string& path) {
    FileHandle file;
    if (!file.Open(path, FileHandle::Access::Read)) return ReadResult::NotFound;
    int32_t size = file.Size();
    // A negative size from the handle is also treated as too large. The check comes before the
    // resize, so an oversized file never allocates.
    if (size < 0 || static_cast<uint32_t>(size) > kMaxFileBytes) return ReadResult::TooLarge;
    bytes.resize(static_cast<size_t>(size));
    // A short read clears the bytes, so the caller never sees a partial file.
    if (file.Read(bytes.data(), size) != size) {
      bytes.clear();
      return ReadResult::ReadFailed;
    }
    return ReadResult::Ok;
  };
  // A name starting with '/' is read as an absolute path and bypasses the resources.
  if (!name.empty() && name.front() == '/') return read_path(std::string(name));
  if (!resources) return ReadResult::NotFound;
  // "wav\NAME.wav", else an author's plain Ogg Vorbis "wav\NAME.ogg".
  std::string chosen = resources->Choose({name});
  // An empty choice keeps the name as given.
  if (!chosen.empty()) name = chosen;
  // A loose file in the game folder wins over the archive copy of the same name.
  if (std::string loose = resources->FindLooseFile(name); !loose.empty()) return read_path(loose);
  Archive* archive = resources->ArchiveFor(name);
  if (!archive || !archive->Find(name)) return ReadResult::NotFound;
  // The archive entry's size is checked before Load can allocate for it.
  if (archive->Size() > kMaxFileBytes) return ReadResult::TooLarge;
  return resources->Load(name, bytes) ? ReadResult::Ok : ReadResult::ReadFailed;
}

}  // namespace vizido::audio
