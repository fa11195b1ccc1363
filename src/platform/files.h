// files.h -- file operations that careful writes need beyond the standard library:
// exclusive creation, permissions, times, and flushing to the disk
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace vizido::platform {

// Whether opening follows a symbolic link at the path.
enum class Links : uint8_t { Follow, Refuse };

// An open file, closed on every path out.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(File&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A new file for writing, readable and writable by its owner only. A file left
  // there (by an interrupted write) is replaced; a link there is not followed.
  static File CreateNew(const std::string& path);
  static File OpenForReading(const std::string& path, Links links);

  bool IsOpen() const { return m_fd >= 0; }
  // Bytes written; fewer than asked when the disk refused.
  size_t Write(std::span<const uint8_t> bytes);
  // Fills `bytes`; false when the file ends first or a read fails.
  bool ReadExactly(std::span<uint8_t> bytes);
  std::optional<uint64_t> Size() const;
  bool SetPermissions(uint32_t mode);
  // Access and modification time, in seconds since the epoch.
  bool SetTimes(int64_t seconds);
  // Flushes the file's bytes to the disk.
  bool Sync();
  // False when the system reports a failure (a write it could not finish).
  bool Close();

 private:
  explicit File(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

// The permission bits of the file at `path`; nothing when there is none.
std::optional<uint32_t> FilePermissions(const std::string& path);
// Renames `from` to `to`, replacing a file there in one step (Windows' own rename refuses
// to); false with errno set when it fails.
bool RenameOver(const std::string& from, const std::string& to);
// Removes the file (never a folder); false when there was none or it stays.
bool RemoveFile(const std::string& path);
// Flushes a standard stream's bytes, already handed to the system, to the disk.
bool SyncStream(std::FILE* file);
// Makes a rename in `folder` last: the folder's entries are flushed to the disk.
void SyncFolder(const std::string& folder);

}  // namespace vizido::platform
