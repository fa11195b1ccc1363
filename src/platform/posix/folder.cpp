// folder.cpp -- folders held open on POSIX systems: openat, O_NOFOLLOW, fsync, renameat
#include "platform/folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/folder_fault.h"
#include "platform/persist.h"

namespace vizido::platform {
namespace {

// Copies the view into a std::string because the system calls below need a NUL-terminated name,
// which a string_view does not guarantee.
std::string Text(std::string_view name) { return std::string(name); }

// Reads errno at the moment of the call, so it must come straight after the failing call, before
// anything else can change errno.
std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }
  // Marks the descriptor closed before calling close, so a later Close or the destructor returns
  // true and never closes the same number twice, even when this close failed.
  bool Close() {
    if (m_fd < 0) return true;
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Loops because write may take fewer bytes than asked: EINTR retries, and a zero-byte write counts
// as ENOSPC. While t_diskLeft is set, each part is cut to what it holds, it drops by each write,
// and reaching zero fails with ENOSPC.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t part = bytes.size() - done;
    if (t_diskLeft) {
      part = std::min(part, *t_diskLeft);
      if (part == 0) {
        errno = ENOSPC;
        return false;
      }
    }
    ssize_t wrote = ::write(fd, bytes.data() + done, part);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(wrote);
    if (t_diskLeft) *t_diskLeft -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

Folder::~Folder() {
  if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<Folder> Folder::Open(const std::string& path, std::string& error) {
  // An empty path opens the current directory.
  int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason("open");
    return nullptr;
  }
  return std::unique_ptr<Folder>(new Folder(fd));
}

std::unique_ptr<Folder> Folder::Sub(std::string_view name, std::string& error) {
  if (!PlainName(name)) {
    error = "not a plain name";
    return nullptr;
  }
  const std::string sub = Text(name);
  // An existing entry is accepted here; if it is not a folder, the open below fails instead.
  if (::mkdirat(m_fd, sub.c_str(), 0755) != 0 && errno != EEXIST) {
    error = Reason("mkdir");
    return nullptr;
  }
  int fd = ::openat(m_fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // O_NOFOLLOW makes a link at this name fail with ELOOP, which gets its own message.
    error = errno == ELOOP ? "a symbolic link, not followed" : Reason("open");
    return nullptr;
  }
  return std::unique_ptr<Folder>(new Folder(fd));
}

bool Folder::PlainName(std::string_view name) {
  // The view of length 3 keeps the NUL in the set, where a plain literal would end before it;
  // "a/b" and ".." are refused, while "..x" passes.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

EntryKind Folder::KindOf(std::string_view name) const {
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW reports a link as Link rather than as its target; any stat failure, a
  // missing name included, gives None.
  if (::fstatat(m_fd, Text(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
  if (S_ISREG(info.st_mode)) return EntryKind::Regular;
  if (S_ISLNK(info.st_mode)) return EntryKind::Link;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

bool Folder::ReadFile(std::string_view name, std::vector<uint8_t>& bytes, uint64_t limit) const {
  Descriptor in(::openat(m_fd, Text(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  // The checks use fstat on the opened descriptor, so they apply to the very file that is then
  // read.
  if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > limit)
    return false;
  try {
    bytes.resize(static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(in.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A zero read means the file ended before its stat size and counts as failure; bytes may then
    // hold a partial read.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool Folder::CanRead(std::string_view name) const {
  // Unlike ReadFile, this follows links.
  Descriptor in(::openat(m_fd, Text(name).c_str(), O_RDONLY | O_CLOEXEC));
  return in.Get() >= 0;
}

bool Folder::LookOf(std::string_view name, FileLook& look) const {
  struct stat info {};
  if (::fstatat(m_fd, Text(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
  look.mode = info.st_mode & 07777;
  look.modified = static_cast<int64_t>(info.st_mtime);
  look.size = static_cast<uint64_t>(info.st_size);
  return true;
}

WriteResult Folder::WriteNew(std::string_view name, std::span<const uint8_t> bytes,
                             const FileLook& look) {
  WriteResult result;
  const std::string file = Text(name);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(m_fd, file.c_str(), kFlags, 0600);
  // An existing entry is unlinked and creation is tried once more with the same exclusive flags.
  if (fd < 0 && errno == EEXIST && ::unlinkat(m_fd, file.c_str(), 0) == 0)
    fd = ::openat(m_fd, file.c_str(), kFlags, 0600);
  if (fd < 0) {
    result.failed = WriteStep::Create;
    result.error = Reason("create");
    return result;
  }
  Descriptor out(fd);
  // Write and fchmod failures both report the Write step.
  if (!WriteAll(out.Get(), bytes)) {
    result.failed = WriteStep::Write;
    result.error = Reason("write");
  } else if (::fchmod(out.Get(), static_cast<mode_t>(look.mode)) != 0) {
    result.failed = WriteStep::Write;
    result.error = Reason("chmod");
  }
  // Each later step runs only while result still tests true; a negative modified leaves the file's
  // times as they are.
  if (result && look.modified >= 0) {
    const struct timespec times[2] = {{static_cast<time_t>(look.modified), 0},
                                      {static_cast<time_t>(look.modified), 0}};
    result.timeSet = ::futimens(out.Get(), times) == 0;
  }
  PersistWrites();
  if (result && ::fsync(out.Get()) != 0) {
    result.failed = WriteStep::Flush;
    result.error = Reason("sync");
  }
  // Closing here lets a close error count; the destructor's close would ignore it.
  if (result && !out.Close()) {
    result.failed = WriteStep::Flush;
    result.error = Reason("close");
  }
  // On any failure the partly written file is closed and removed, so no incomplete file is left
  // under the name.
  if (!result) {
    out.Close();
    ::unlinkat(m_fd, file.c_str(), 0);
  }
  return result;
}

bool Folder::Rename(std::string_view from, std::string_view to) {
  return ::renameat(m_fd, Text(from).c_str(), m_fd, Text(to).c_str()) == 0;
}

bool Folder::Link(std::string_view from, std::string_view to) {
  return ::linkat(m_fd, Text(from).c_str(), m_fd, Text(to).c_str(), 0) == 0;
}

bool Folder::Remove(std::string_view name) {
  // A name that is already missing counts as removed; errno is read only when unlinkat failed.
  return ::unlinkat(m_fd, Text(name).c_str(), 0) == 0 || errno == ENOENT;
}

bool Folder::Sync() {
  PersistWrites();
  // Syncs the folder's own descriptor, which covers its entries rather than the contents of its
  // files.
  return ::fsync(m_fd) == 0;
}

std::string FailureReason(const char* step) { return Reason(step); }

}  // namespace vizido::platform
