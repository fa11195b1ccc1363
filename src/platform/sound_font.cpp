// sound_font.cpp -- the SoundFonts installed on the system
#include "platform/sound_font.h"

#include <filesystem>

namespace vizido::platform {
namespace {

// The usual places Debian and other systems install a General MIDI SoundFont.
constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/sf_GMbank.sf2",  "/usr/share/soundfonts/default.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/local/share/soundfonts/default.sf2",
};

}  // namespace

Result<std::string> SystemSoundFont() {
  std::error_code error;
  for (const char* candidate : kSystemSoundFonts)
    if (std::filesystem::is_regular_file(candidate, error)) return std::string(candidate);
  return Error{"no SoundFont found (setting Midi, SoundFont)"};
}

}  // namespace vizido::platform
