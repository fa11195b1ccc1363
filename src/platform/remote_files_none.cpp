// remote_files_none.cpp -- every file is whole on a disk
#include "platform/remote_files.h"

namespace vizido::platform {

bool PrepareRead(const std::string& /*path*/, uint64_t /*offset*/, uint64_t /*size*/) {
  return true;
}

bool ReadIsHere(const std::string& /*path*/, uint64_t /*offset*/, uint64_t /*size*/) {
  return true;
}

bool ReadsFetch() { return false; }

void PrefetchRead(const std::string& /*path*/, uint64_t /*offset*/, uint64_t /*size*/) {}

}  // namespace vizido::platform
