// file_write.cpp -- temporary file, flush, fsync and rename
#include "data/file_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace vizido {

namespace {

thread_local const WriteFault* t_fault = nullptr;

void SayFailure(const std::string& path, const char* step, int error) {
  std::fprintf(stderr, "Vizido: %s was not written (%s: %s); the previous file is kept\n",
               path.c_str(), step, std::strerror(error));
}

// Bytes written; fewer than asked when the disk refused or a fault stopped it.
size_t WriteBytes(std::FILE* file, std::span<const uint8_t> bytes) {
  size_t limit = bytes.size();
  if (t_fault) limit = std::min(limit, t_fault->afterBytes);
  // An empty file writes nothing (and an empty span may hold no pointer at all).
  size_t put = limit == 0 ? 0 : std::fwrite(bytes.data(), 1, limit, file);
  if (put == limit && limit < bytes.size() && t_fault) {
    if (t_fault->kind == WriteFault::Kind::Exit) {
      std::fflush(file);
      std::_Exit(kWriteFaultExitCode);
    }
    errno = ENOSPC;
  }
  return put;
}

// Makes the rename itself last: the folder's entry is flushed too.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  platform::SyncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
}

}  // namespace

std::string TemporaryFileOf(const std::string& path) { return path + ".tmp"; }

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string temp = TemporaryFileOf(path);
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    SayFailure(path, "create", errno);
    return false;
  }
  const char* step = nullptr;
  errno = 0;
  if (WriteBytes(file, bytes) != bytes.size())
    step = "write";
  else if (std::fflush(file) != 0)
    step = "flush";
  else if (!platform::SyncStream(file))
    step = "sync";
  int error = errno;
  if (std::fclose(file) != 0 && !step) {
    step = "close";
    error = errno;
  }
  if (!step && std::rename(temp.c_str(), path.c_str()) != 0) {
    step = "rename";
    error = errno;
  }
  if (step) {
    std::remove(temp.c_str());
    SayFailure(path, step, error != 0 ? error : EIO);
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteWholeFile(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

ScopedWriteFault::ScopedWriteFault(WriteFault fault) : m_previous(t_fault), m_fault(fault) {
  t_fault = &m_fault;
}

ScopedWriteFault::~ScopedWriteFault() { t_fault = m_previous; }

}  // namespace vizido
