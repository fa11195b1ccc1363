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

// A fault for tests: the next writes of this thread stop after `afterBytes` bytes.
// Fail makes the write fail as a full disk would; Exit ends the process there
// with kWriteFaultExitCode, as a kill during the write would.
struct WriteFault {
  enum class Kind : uint8_t { Fail, Exit };
  size_t afterBytes = 0;
  Kind kind = Kind::Fail;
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
  const WriteFault* m_previous;
  WriteFault m_fault;
};

}  // namespace vizido
