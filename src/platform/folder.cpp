// folder.cpp -- the folder's parts that every system shares: a file replaced through a
// temporary, and the tests' disk budget
#include "platform/folder.h"

#include "platform/folder_fault.h"

namespace vizido::platform {

thread_local size_t* t_diskLeft = nullptr;

bool Folder::ReplaceFile(std::string_view name, std::span<const uint8_t> bytes,
                         std::string& error) {
  const std::string temporary = "." + std::string(name) + ".part";
  WriteResult written = WriteNew(temporary, bytes, FileLook{});
  if (!written) {
    error = written.error;
    return false;
  }
  if (!Rename(temporary, name)) {
    error = FailureReason("rename");
    Remove(temporary);
    return false;
  }
  return true;
}

ScopedDiskFull::ScopedDiskFull(size_t afterBytes) : m_previous(t_diskLeft), m_left(afterBytes) {
  t_diskLeft = &m_left;
}

ScopedDiskFull::~ScopedDiskFull() { t_diskLeft = m_previous; }

}  // namespace vizido::platform
