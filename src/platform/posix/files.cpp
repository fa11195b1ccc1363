// files.cpp -- careful file operations on POSIX systems
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/persist.h"

namespace vizido::platform {

// Closes its own descriptor first, then takes the other's and sets that to -1, so the descriptor
// is closed only once. Self-assignment changes nothing.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

// O_EXCL with O_NOFOLLOW fails on any entry at `path`, a link included. That entry is unlinked
// once and the open retried; a second failure gives a File holding -1.
File File::CreateNew(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(path.c_str());
    fd = ::open(path.c_str(), kFlags, 0600);
  }
  return File(fd);
}

// Refusing links adds O_NOFOLLOW, so a link as the last path part fails the open.
File File::OpenForReading(const std::string& path, Links links) {
  int flags = O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  return File(::open(path.c_str(), flags));
}

// Loops over partial writes and retries on EINTR. A result short of the span's size means an error
// or a closed file.
size_t File::Write(std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (m_fd >= 0 && done < bytes.size()) {
    ssize_t wrote = ::write(m_fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return done;
}

// False on an error, a closed file, or end of file before the span is filled.
bool File::ReadExactly(std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (m_fd < 0) return false;
    ssize_t got = ::read(m_fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

std::optional<uint64_t> File::Size() const {
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool File::SetPermissions(uint32_t mode) {
  return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0;
}

bool File::SetTimes(int64_t seconds) {
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  return m_fd >= 0 && ::futimens(m_fd, times) == 0;
}

// PersistWrites comes first, so the browser store's copy is scheduled even when fsync fails.
bool File::Sync() {
  PersistWrites();
  return m_fd >= 0 && ::fsync(m_fd) == 0;
}

// The member is reset before close, so a failing close is not tried again. A closed file counts as
// success.
bool File::Close() {
  if (m_fd < 0) return true;
  int fd = m_fd;
  m_fd = -1;
  return ::close(fd) == 0;
}

std::optional<uint32_t> FilePermissions(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Keeps the permission bits together with setuid, setgid and sticky.
  return static_cast<uint32_t>(info.st_mode & 07777);
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool SyncStream(std::FILE* file) {
  PersistWrites();
  return ::fsync(::fileno(file)) == 0;
}

// Syncs the folder itself so that entries created or renamed in it last. Failures are ignored.
void SyncFolder(const std::string& folder) {
  PersistWrites();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vizido::platform
