// sdl_platform.h -- the SDL2 backend: a real window, keyboard and mouse, message boxes
#pragma once

#include "platform/platform.h"

namespace vizido::platform {

// Initialises SDL video and builds the services; false (with a line on stderr)
// when no display can be opened.
bool CreateSdlPlatform(Platform& platform);

}  // namespace vizido::platform
