// folder.h -- a folder held open: names below it are looked up from it alone, links
// are never followed, and files are written whole and flushed before they take a name
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vizido::platform {

enum class EntryKind : uint8_t { None, Regular, Link, Folder, Other };

// What a file written through a folder looks like on the disk.
struct FileLook {
  unsigned mode = 0644;
  int64_t modified = -1;  // seconds since the epoch; -1 leaves the time of the write
  uint64_t size = 0;      // what LookOf found; a write ignores it
};

// Where a write stopped; None when the file is whole on the disk.
enum class WriteStep : uint8_t { None, Create, Write, Flush };

struct WriteResult {
  WriteStep failed = WriteStep::None;
  bool timeSet = true;
  std::string error;  // the step and the system's reason
  explicit operator bool() const { return failed == WriteStep::None; }
};

class Folder {
 public:
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The folder at `path` (the caller named it, so links on the way to it are followed);
  // null when it cannot be opened, with the reason in `error`.
  static std::unique_ptr<Folder> Open(const std::string& path, std::string& error);
  // The folder `name` inside this one, made when missing; a link there is refused.
  std::unique_ptr<Folder> Sub(std::string_view name, std::string& error);

  // `name` is one plain component: not empty, ".", "..", nor holding a separator.
  static bool PlainName(std::string_view name);

  EntryKind KindOf(std::string_view name) const;
  // A regular file's bytes (a link is not followed); false when it is none or holds
  // more than `limit` bytes.
  bool ReadFile(std::string_view name, std::vector<uint8_t>& bytes, uint64_t limit) const;
  bool CanRead(std::string_view name) const;
  bool LookOf(std::string_view name, FileLook& look) const;

  // Creates `name` anew (whatever lay there is removed first), writes all the bytes,
  // gives it `look` and flushes it to the disk. A failure removes what was made; a
  // time that cannot be set is only told.
  WriteResult WriteNew(std::string_view name, std::span<const uint8_t> bytes, const FileLook& look);
  // Writes a new file beside `name` and renames it over `name`: a link lying there is
  // replaced, never written through.
  bool ReplaceFile(std::string_view name, std::span<const uint8_t> bytes, std::string& error);

  // Moves `from` over `to` (replacing it) in one step.
  bool Rename(std::string_view from, std::string_view to);
  // A second name `to` for the file `from`; false where the file system has no links.
  bool Link(std::string_view from, std::string_view to);
  // Removes a file; true when it is gone (or never was).
  bool Remove(std::string_view name);
  // Makes the names changed so far last on the disk.
  bool Sync();

 private:
#ifdef _WIN32
  // Windows opens names by path: the folder's own, in UTF-16.
  explicit Folder(std::wstring path) : m_path(std::move(path)) {}
  std::wstring Below(std::string_view name) const;
  std::wstring m_path;
#else
  explicit Folder(int fd) : m_fd(fd) {}
  int m_fd;
#endif
};

// A fault for tests: writes through folders of this thread fail, as on a full disk,
// once `afterBytes` bytes were written in all.
class ScopedDiskFull {
 public:
  explicit ScopedDiskFull(size_t afterBytes);
  ~ScopedDiskFull();
  ScopedDiskFull(const ScopedDiskFull&) = delete;
  ScopedDiskFull& operator=(const ScopedDiskFull&) = delete;

 private:
  size_t* m_previous;
  size_t m_left;
};

}  // namespace vizido::platform
