// persist.h -- files that must outlive the process where the file system does not:
// in the browser the state folder lives in memory and is copied to IndexedDB.
#pragma once

#include <string>

namespace vizido::platform {

#ifdef __EMSCRIPTEN__
// Mounts the browser's persistent store at `dir` and loads what it holds, waiting for it.
// False when the browser refuses (private windows may): the files then last as long as
// the page.
bool MountPersistentStorage(const std::string& dir, std::string& error);
// Copies the written files to the store once the current frame yields to the browser;
// files made durable on disk elsewhere (an fsync) call it.
void PersistWrites();
#else
inline void PersistWrites() {}
#endif

}  // namespace vizido::platform
