// folder.cpp -- folders on Windows: names below a folder's own path, reparse points not
// followed, files flushed before they take a name, MoveFileExW for the rename
#include "platform/folder.h"

#include <windows.h>
// windows.h names a function of its own so.
#undef ReplaceFile

#include <algorithm>
#include <new>

#include "platform/folder_fault.h"
#include "platform/win32/wide.h"

namespace vizido::platform {
namespace {

// The default argument is read at the call, so Reason must run before any other Windows call
// replaces the last error; for example, Reason("create") after code 80 gives "create: error 80".
std::string Reason(const char* step, DWORD code = GetLastError()) {
  return std::string(step) + ": error " + std::to_string(code);
}

// Owns one handle and closes it at scope end. Only INVALID_HANDLE_VALUE counts as empty, matching
// what CreateFileW returns on failure.
class Handle {
 public:
  explicit Handle(HANDLE handle) : m_handle(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return m_handle; }
  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) return true;
    HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE m_handle;
};

// When t_diskLeft holds a count, each part is capped by it and the count is lowered by what was
// written. For example, with 10 left and 25 bytes to write, the first part writes 10 and the next
// fails with ERROR_DISK_FULL, as a full disk would.
bool WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
    if (t_diskLeft) {
      part = std::min(part, *t_diskLeft);
      if (part == 0) {
        SetLastError(ERROR_DISK_FULL);
        return false;
      }
    }
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(part), &wrote, nullptr))
      return false;
    // A successful WriteFile of zero bytes would otherwise loop forever, so it is reported as a
    // full disk.
    if (wrote == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    done += wrote;
    if (t_diskLeft) *t_diskLeft -= wrote;
  }
  return true;
}

// Seconds since 1970 and FILETIME's hundreds of nanoseconds since 1601.
constexpr int64_t kEpochDifference = 11644473600LL;

// 0 seconds becomes (0 + 11644473600) × 10,000,000 = 116444736000000000 ticks. The ticks are split
// into low and high 32-bit halves.
FILETIME FileTimeOf(int64_t seconds) {
  const uint64_t ticks = static_cast<uint64_t>(seconds + kEpochDifference) * 10000000ULL;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

int64_t SecondsOf(const FILETIME& time) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // Integer division drops any part of a second.
  return static_cast<int64_t>(ticks / 10000000ULL) - kEpochDifference;
}

}  // namespace

Folder::~Folder() = default;

// Open and Sub leave m_path without a trailing separator, so a single backslash joins it to the
// name.
std::wstring Folder::Below(std::string_view name) const { return m_path + L"\\" + Wide(name); }

std::unique_ptr<Folder> Folder::Open(const std::string& path, std::string& error) {
  // An empty path opens the current folder.
  std::wstring wide = Wide(path.empty() ? "." : path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = attributes == INVALID_FILE_ATTRIBUTES ? Reason("open") : "open: not a folder";
    return nullptr;
  }
  // Trailing separators are trimmed except one after a drive colon: "C:\games\" becomes
  // "C:\games", while "C:\" stays as it is.
  while (wide.size() > 1 && (wide.back() == L'\\' || wide.back() == L'/') &&
         wide[wide.size() - 2] != L':')
    wide.pop_back();
  return std::unique_ptr<Folder>(new Folder(std::move(wide)));
}

// Creates the folder when it is missing and accepts one that already exists. A reparse point
// (symbolic link or junction) found at the name is refused rather than entered.
std::unique_ptr<Folder> Folder::Sub(std::string_view name, std::string& error) {
  if (!PlainName(name)) {
    error = "not a plain name";
    return nullptr;
  }
  const std::wstring sub = Below(name);
  if (!CreateDirectoryW(sub.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = Reason("mkdir");
    return nullptr;
  }
  const DWORD attributes = GetFileAttributesW(sub.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = Reason("open");
    return nullptr;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    error = "a symbolic link, not followed";
    return nullptr;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "open: not a folder";
    return nullptr;
  }
  return std::unique_ptr<Folder>(new Folder(sub));
}

bool Folder::PlainName(std::string_view name) {
  // The view of length 4 keeps the NUL that a plain string literal would drop. Rejecting the colon
  // keeps out drive letters and NTFS stream names such as "a:b".
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

EntryKind Folder::KindOf(std::string_view name) const {
  const DWORD attributes = GetFileAttributesW(Below(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
  // Checked before the directory bit, since a junction carries both flags.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::Regular;
}

bool Folder::ReadFile(std::string_view name, std::vector<uint8_t>& bytes, uint64_t limit) const {
  if (KindOf(name) != EntryKind::Regular) return false;
  // FILE_FLAG_OPEN_REPARSE_POINT opens the point itself, not its target, if the name became one
  // after the KindOf check.
  Handle in(CreateFileW(Below(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  LARGE_INTEGER size{};
  // Files larger than limit, or a buffer that cannot be allocated, give false before any byte is
  // read.
  if (!in.Valid() || !GetFileSizeEx(in.Get(), &size) || size.QuadPart < 0 ||
      static_cast<uint64_t>(size.QuadPart) > limit)
    return false;
  try {
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    // A zero-byte read means the file shrank after its size was taken; on false, bytes may be
    // partly filled.
    if (!::ReadFile(in.Get(), bytes.data() + done, part, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

bool Folder::CanRead(std::string_view name) const {
  // Unlike ReadFile, this open follows reparse points. The handle closes as the function returns.
  Handle in(CreateFileW(Below(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr));
  return in.Valid();
}

bool Folder::LookOf(std::string_view name, FileLook& look) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Below(name).c_str(), GetFileExInfoStandard, &data)) return false;
  // Only the read-only flag is known, so the mode is always 0444 or 0644.
  look.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
  look.modified = SecondsOf(data.ftLastWriteTime);
  return true;
}

WriteResult Folder::WriteNew(std::string_view name, std::span<const uint8_t> bytes,
                             const FileLook& look) {
  WriteResult result;
  const std::wstring file = Below(name);
  auto create = [&] {
    // Share mode 0 keeps others from opening the file while it is written. CREATE_NEW fails on an
    // existing name.
    return CreateFileW(file.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE made = create();
  if (made == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    // DeleteFileW refuses a read-only file, so its attributes are reset first. Then the create is
    // tried once more.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(file.c_str())) made = create();
  }
  if (made == INVALID_HANDLE_VALUE) {
    result.failed = WriteStep::Create;
    result.error = Reason("create");
    return result;
  }
  Handle out(made);
  if (!WriteAll(out.Get(), bytes)) {
    result.failed = WriteStep::Write;
    result.error = Reason("write");
  }
  // Each later step runs only while result still holds no failure; a negative modified means no
  // time is set. A failed SetFileTime only clears timeSet and does not fail the write.
  if (result && look.modified >= 0) {
    const FILETIME time = FileTimeOf(look.modified);
    result.timeSet = SetFileTime(out.Get(), nullptr, &time, &time) != 0;
  }
  if (result && !FlushFileBuffers(out.Get())) {
    result.failed = WriteStep::Flush;
    result.error = Reason("sync");
  }
  // A failed close counts as a flush failure, since unflushed data may be lost there.
  if (result && !out.Close()) {
    result.failed = WriteStep::Flush;
    result.error = Reason("close");
  }
  // On any failure the handle is closed before the partial file is deleted; a file still open
  // could not be removed.
  if (!result) {
    out.Close();
    DeleteFileW(file.c_str());
    return result;
  }
  // Windows keeps only a read-only flag of the permission bits.
  if (!(look.mode & 0200)) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  return result;
}

bool Folder::Rename(std::string_view from, std::string_view to) {
  // MOVEFILE_WRITE_THROUGH returns only once the move is on disk; an existing target is replaced.
  return MoveFileExW(Below(from).c_str(), Below(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Folder::Link(std::string_view from, std::string_view to) {
  // CreateHardLinkW takes the new name first, so to becomes a second name for from's file.
  return CreateHardLinkW(Below(to).c_str(), Below(from).c_str(), nullptr) != 0;
}

bool Folder::Remove(std::string_view name) {
  const std::wstring file = Below(name);
  if (DeleteFileW(file.c_str())) return true;
  const DWORD code = GetLastError();
  // A name already gone counts as removed.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
  // A read-only file is removed as on POSIX systems, where the folder's bits decide.
  return SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(file.c_str());
}

// Renames are journalled by NTFS; nothing to flush for the folder itself.
bool Folder::Sync() { return true; }

// Reads the current last error, so it must be called straight after the call that failed.
std::string FailureReason(const char* step) { return Reason(step); }

}  // namespace vizido::platform
