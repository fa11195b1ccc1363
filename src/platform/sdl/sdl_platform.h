// sdl_platform.h -- the SDL2 backend: a real window, keyboard and mouse, message boxes
#pragma once

#include <string>

#include "platform/platform.h"

namespace vizido::platform {

struct SdlOptions {
  // A debug run's simulated controller, pressed by the lines written to this file (a
  // named pipe): "pad a", "pad-axis lefty -32768"; empty: none.
  std::string virtual_pad;
};

// Initialises SDL video and builds the services; false (with a line on stderr)
// when no display can be opened.
bool CreateSdlPlatform(Platform& platform, const SdlOptions& options = {});

}  // namespace vizido::platform
