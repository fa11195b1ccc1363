// sdl_cursor.cpp -- turns a decoded cursor picture into an SDL colour cursor
#include "platform/sdl/sdl_cursor.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/cursor_file.h"

namespace vizido::platform {

SDL_Cursor* LoadCursorFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  file.seekg(0, std::ios::end);
  auto size = file.tellg();
  // Caps the file at 4 MiB (1 << 22 bytes); tellg's -1 on failure and an empty file both fail the
  // first test.
  if (size <= 0 || size > (1 << 22)) return nullptr;
  file.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  auto image = DecodeCursorFile(bytes);
  if (!image) return nullptr;
  // The surface wraps the image's pixels without copying, with rows of width times 4 bytes, so the
  // image must outlive it; the surface is freed once the cursor is made.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                         image->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image->hotspot_x, image->hotspot_y);
  SDL_FreeSurface(surface);
  return cursor;
}

}  // namespace vizido::platform
