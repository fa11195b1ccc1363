// render_services.cpp -- reports, picture reading, ticks and random numbers for rendering
#include "render/render_services.h"

#include "base/texts.h"
#include "data/file_handle.h"

namespace vizido {

// Builds the box text as the module name, " (location)" and a newline, then the message, one space
// and the detail. For location 365 it reads "<module> (365)\n<message> <detail>". The space is
// added even when the detail is empty.
std::string SystemErrorText(int location, std::string_view message_sjis,
                            std::string_view detail_sjis) {
  std::string text(text::kSystemErrorModule);
  text += " (" + std::to_string(location) + ")\n";
  text += message_sjis;
  text += ' ';
  text += detail_sjis;
  return text;
}

void RenderServices::SystemError(int location, std::string_view message_sjis,
                                 std::string_view detail_sjis) const {
  if (!reporter) return;
  reporter->Report(platform::ReportKind::SystemError, text::kSystemErrorCaption,
                   SystemErrorText(location, message_sjis, detail_sjis));
}

void RenderServices::ErrorBox(std::string_view text_sjis) const {
  if (!reporter) return;
  reporter->Report(platform::ReportKind::SystemError, text::kErrorCaption, text_sjis);
}

// The bytes are cleared first. A name that starts with '/' is read straight from disk and marked
// LooseFile. Any other name goes to the resources, and without resources the call returns false.
bool RenderServices::ReadPicture(std::string_view name, std::vector<uint8_t>& bytes,
                                 ResourceOrigin& origin) const {
  bytes.clear();
  if (!name.empty() && name.front() == '/') {
    FileHandle file;
    if (!file.Open(std::string(name), FileHandle::Access::Read)) return false;
    int32_t size = file.Size();
    bytes.resize(static_cast<size_t>(size));
    // A short read clears the bytes again, so this failure also returns an empty buffer.
    if (file.Read(bytes.data(), size) != size) {
      bytes.clear();
      return false;
    }
    origin = ResourceOrigin::LooseFile;
    return true;
  }
  return resources && resources->Load(name, bytes, origin);
}

uint32_t RenderServices::Ticks() const { return clock ? clock->Ticks() : 0; }

// The top bit is masked off, which keeps the value in 0 .. 2^31 - 1. Without a generator the
// result is 0.
uint32_t RenderServices::Random() const { return random ? (*random)() & 0x7FFFFFFFu : 0; }

}  // namespace vizido
