// sdl_audio.h -- the sound output through SDL audio: SDL's thread pulls from the mixer
#pragma once

#include <memory>

#include "platform/platform.h"

namespace vizido::platform {

std::unique_ptr<AudioOutput> CreateSdlAudioOutput();

}  // namespace vizido::platform
