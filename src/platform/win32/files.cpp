// files.cpp -- careful file operations on Windows, through the C library's wide functions
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/win32/wide.h"

namespace vizido::platform {

// Closes whatever descriptor this object held, then takes the other's and sets the other to -1 so
// that its Close or destructor does nothing. The self check keeps a self-move from closing the
// descriptor it is about to keep.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

namespace {
// Returns -1 on any failure and the descriptor otherwise. The open is binary, so no CR-LF
// translation happens. The descriptor is not inherited by child processes, and others may still
// open the file.
int OpenWide(const std::string& path, int flags) {
  int fd = -1;
  if (_wsopen_s(&fd, Wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0)
    return -1;
  return fd;
}
}  // namespace

// Windows has no links a game's files would be among: a name is opened as given.
File File::CreateNew(const std::string& path) {
  // _O_EXCL makes the open fail with EEXIST when the name exists. The old file is then unlinked
  // and the create tried once more; a second failure gives a File holding -1.
  constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_EXCL;
  int fd = OpenWide(path, kFlags);
  if (fd < 0 && errno == EEXIST) {
    _wunlink(Wide(path).c_str());
    fd = OpenWide(path, kFlags);
  }
  return File(fd);
}

File File::OpenForReading(const std::string& path, Links /*links*/) {
  return File(OpenWide(path, _O_RDONLY));
}

size_t File::Write(std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (m_fd >= 0 && done < bytes.size()) {
    // Parts are capped at 1 GiB because _write takes an unsigned count and returns an int. A short
    // write loops; a zero or failed write stops early, so the caller compares the result with
    // bytes.size().
    const size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
    const int wrote = _write(m_fd, bytes.data() + done, static_cast<unsigned>(part));
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return done;
}

// Returns false at end of file before the span is full, or on error, and leaves the bytes read so
// far in place. An empty span returns true even on a closed file.
bool File::ReadExactly(std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (m_fd < 0) return false;
    const size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
    const int got = _read(m_fd, bytes.data() + done, static_cast<unsigned>(part));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

std::optional<uint64_t> File::Size() const {
  struct _stat64 info {};
  if (m_fd < 0 || _fstat64(m_fd, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

// Windows keeps only a read-only flag: a file the owner may not write gets it.
bool File::SetPermissions(uint32_t mode) {
  if (m_fd < 0) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_fd));
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) return false;
  if (mode & 0200)
    info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  else
    info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  // In FILE_BASIC_INFO an attribute value of 0 means "leave unchanged". Without NORMAL, clearing
  // the read-only flag of a file with no other attributes would keep it read-only.
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

bool File::SetTimes(int64_t seconds) {
  struct __utimbuf64 times {};
  // Access and modification times get the same seconds since 1970.
  times.actime = seconds;
  times.modtime = seconds;
  return m_fd >= 0 && _futime64(m_fd, &times) == 0;
}

bool File::Sync() { return m_fd >= 0 && _commit(m_fd) == 0; }

bool File::Close() {
  if (m_fd < 0) return true;
  int fd = m_fd;
  // The descriptor is cleared before _close, so a failed close is not retried by a later Close or
  // the destructor.
  m_fd = -1;
  return _close(fd) == 0;
}

std::optional<uint32_t> FilePermissions(const std::string& path) {
  struct _stat64 info {};
  if (_wstat64(Wide(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint32_t>(info.st_mode & 0777);
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD code = GetLastError();
  // The Win32 code is turned into an errno value so that callers reporting errno get a matching
  // reason; any other code becomes EIO.
  errno = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? EACCES
          : code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ENOENT
          : code == ERROR_DISK_FULL                                      ? ENOSPC
                                                                         : EIO;
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

// Flushes only what the descriptor has written; data still in the stream's own buffer needs an
// fflush first.
bool SyncStream(std::FILE* file) { return _commit(_fileno(file)) == 0; }

// A rename on NTFS is journalled: there are no folder entries to flush.
void SyncFolder(const std::string& /*folder*/) {}

}  // namespace vizido::platform
