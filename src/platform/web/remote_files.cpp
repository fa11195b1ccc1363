// remote_files.cpp -- the page's game files that arrive in pieces (share/web/game-files.js)
#include "platform/remote_files.h"

#include <emscripten.h>

namespace vizido::platform {
namespace {

// 1 when the file is none of the page's pieces or the bytes are all there.
EM_JS(int, PiecesHere, (const char* path, double offset, double size), {
  const files = Module.vizidoGameFiles;
  return !files || files.here(UTF8ToString(path), offset, size) ? 1 : 0;
});

// Waits for the pieces: 1 when they came. The page says on its console why not; the
// engine reports the short read as it reports a damaged or missing file. Touches nothing
// in the player's memory after its first await.
EM_ASYNC_JS(int, FetchPieces, (const char* path, double offset, double size), {
  return await Module.vizidoGameFiles.fetch(UTF8ToString(path), offset, size) ? 1 : 0;
});

EM_JS(int, HasPieces, (),
      { return Module.vizidoGameFiles && Module.vizidoGameFiles.any() ? 1 : 0; });

EM_JS(void, QueuePieces, (const char* path, double offset, double size),
      { Module.vizidoGameFiles.prefetch(UTF8ToString(path), offset, size); });

}  // namespace

bool ReadsFetch() { return HasPieces(); }

void PrefetchRead(const std::string& path, uint64_t offset, uint64_t size) {
  if (HasPieces())
    QueuePieces(path.c_str(), static_cast<double>(offset), static_cast<double>(size));
}

bool ReadIsHere(const std::string& path, uint64_t offset, uint64_t size) {
  return PiecesHere(path.c_str(), static_cast<double>(offset), static_cast<double>(size)) != 0;
}

bool PrepareRead(const std::string& path, uint64_t offset, uint64_t size) {
  const auto at = static_cast<double>(offset), n = static_cast<double>(size);
  return PiecesHere(path.c_str(), at, n) || FetchPieces(path.c_str(), at, n);
}

}  // namespace vizido::platform
