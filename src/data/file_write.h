// file_write.h -- whole-file writes that never leave a half-written file: every file
// the engine writes goes through WriteWholeFile
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vizido {

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk and
// renames it over `path`. On any failure the old file is left as it was, the
// temporary file is removed and the failure is said on standard error; false.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// The temporary file a write of `path` uses.
std::string TemporaryFileOf(const std::string& path);

// Files that belong together (a save and its pictures), written so that no file of
// the set is ever seen beside another's earlier version. Every file is written to
// its temporary first; only when all are whole are they switched in: the earlier
// versions of the files after the first and the files of `dropped` are removed,
// then the first file (the commit: its arrival makes the set the new one) is
// renamed in, then the others. A failure before the commit removes every
// temporary and leaves the earlier set whole (but for a failed rename of the first
// file, which leaves its earlier version without the others); false, said on
// standard error. A rename after the commit that fails leaves that file out, said
// on standard error; the set counts as written.
struct FileInSet {
  std::string path;
  std::span<const uint8_t> bytes;
};
bool WriteFileSet(std::span<const FileInSet> files, std::span<const std::string> dropped = {});

// A fault for tests: the next writes of this thread stop after `afterBytes` bytes.
// Fail makes the write fail as a full disk would; Exit ends the process there
// with kWriteFaultExitCode, as a kill during the write would; ExitInSwitch lets
// every write through whole and ends the process after `switchSteps` steps
// (removals and renames) of a set's switch, as a kill between them would.
struct WriteFault {
  enum class Kind : uint8_t { Fail, Exit, ExitInSwitch };
  size_t afterBytes = 0;
  Kind kind = Kind::Fail;
  // When not empty, only the writes of files of this name (the path's end) stop.
  std::string file{};
  int switchSteps = 0;
};
inline constexpr int kWriteFaultExitCode = 86;

// Installs a fault for its lifetime (tests only).
class ScopedWriteFault {
 public:
  explicit ScopedWriteFault(WriteFault fault);
  ~ScopedWriteFault();
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

 private:
  WriteFault* m_previous;
  WriteFault m_fault;
};

}  // namespace vizido
