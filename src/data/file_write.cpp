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

thread_local WriteFault* t_fault = nullptr;

void SayFailure(const std::string& path, const char* step, int error) {
  std::fprintf(stderr, "Vizido: %s was not written (%s: %s); the previous file is kept\n",
               path.c_str(), step, std::strerror(error));
}

// Bytes written; fewer than asked when the disk refused or a fault stopped it.
size_t WriteBytes(std::FILE* file, std::span<const uint8_t> bytes, const std::string& path) {
  const WriteFault* fault = t_fault;
  if (fault && (fault->kind == WriteFault::Kind::ExitInSwitch ||
                (!fault->file.empty() && !path.ends_with(fault->file))))
    fault = nullptr;
  size_t limit = bytes.size();
  if (fault) limit = std::min(limit, fault->afterBytes);
  // An empty file writes nothing (and an empty span may hold no pointer at all).
  size_t put = limit == 0 ? 0 : std::fwrite(bytes.data(), 1, limit, file);
  if (put == limit && limit < bytes.size() && fault) {
    if (fault->kind == WriteFault::Kind::Exit) {
      std::fflush(file);
      std::_Exit(kWriteFaultExitCode);
    }
    errno = ENOSPC;
  }
  return put;
}

// One step of a set's switch is about to be taken.
void SwitchStep() {
  if (t_fault && t_fault->kind == WriteFault::Kind::ExitInSwitch && t_fault->switchSteps-- == 0)
    std::_Exit(kWriteFaultExitCode);
}

// Makes the rename itself last: the folder's entry is flushed too.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  platform::SyncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
}

// Writes `bytes` whole to the temporary file of `path`, flushed to the disk. On a
// failure the temporary is removed and the failure said; false.
bool WriteTemporary(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string temp = TemporaryFileOf(path);
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    SayFailure(path, "create", errno);
    return false;
  }
  const char* step = nullptr;
  errno = 0;
  if (WriteBytes(file, bytes, path) != bytes.size())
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
  if (step) {
    std::remove(temp.c_str());
    SayFailure(path, step, error != 0 ? error : EIO);
    return false;
  }
  return true;
}

// Renames the temporary of `path` over it; on a failure removes the temporary and
// says so; false.
bool RenameIn(const std::string& path) {
  const std::string temp = TemporaryFileOf(path);
  if (platform::RenameOver(temp, path)) return true;
  const int error = errno;
  std::remove(temp.c_str());
  SayFailure(path, "rename", error);
  return false;
}

}  // namespace

std::string TemporaryFileOf(const std::string& path) { return path + ".tmp"; }

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (!WriteTemporary(path, bytes) || !RenameIn(path)) return false;
  SyncFolderOf(path);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteWholeFile(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool WriteFileSet(std::span<const FileInSet> files, std::span<const std::string> dropped) {
  if (files.empty()) return true;
  for (size_t i = 0; i < files.size(); ++i)
    if (!WriteTemporary(files[i].path, files[i].bytes)) {
      for (size_t k = 0; k < i; ++k) std::remove(TemporaryFileOf(files[k].path).c_str());
      return false;
    }
  // Nothing of the earlier set may outlive the commit beside the new first file, so
  // it goes, and for good on the disk, before the first file arrives.
  auto remove_earlier = [](const std::string& path) {
    SwitchStep();
    std::remove(path.c_str());
  };
  for (size_t i = 1; i < files.size(); ++i) remove_earlier(files[i].path);
  for (const std::string& path : dropped) remove_earlier(path);
  SyncFolderOf(files[0].path);
  SwitchStep();
  if (!RenameIn(files[0].path)) {
    for (size_t k = 1; k < files.size(); ++k) std::remove(TemporaryFileOf(files[k].path).c_str());
    return false;
  }
  SyncFolderOf(files[0].path);
  for (size_t i = 1; i < files.size(); ++i) {
    SwitchStep();
    RenameIn(files[i].path);
  }
  SyncFolderOf(files[0].path);
  return true;
}

ScopedWriteFault::ScopedWriteFault(WriteFault fault) : m_previous(t_fault), m_fault(fault) {
  t_fault = &m_fault;
}

ScopedWriteFault::~ScopedWriteFault() { t_fault = m_previous; }

}  // namespace vizido
