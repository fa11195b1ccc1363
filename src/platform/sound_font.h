// sound_font.h -- the General MIDI SoundFont the system provides
#pragma once

#include <string>

#include "base/result.h"

namespace vizido::platform {

// The path of the system's SoundFont: the first of the usual places that holds one; in the
// browser the page's own, fetched when first asked for (not before: it is megabytes) and
// kept in memory for the rest of the visit. An error says why there is none.
Result<std::string> SystemSoundFont();

}  // namespace vizido::platform
