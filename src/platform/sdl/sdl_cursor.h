// sdl_cursor.h -- SDL cursors from .cur and .ani files
#pragma once

#include <SDL.h>

#include <string>

namespace vizido::platform {

// Null when the file is missing or not a cursor the decoder accepts.
SDL_Cursor* LoadCursorFile(const std::string& path);

}  // namespace vizido::platform
