// host.h -- services of the operating system shared by the backends (posix/, win32/)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vizido::platform {

// The single-instance guard's name, shared by the player and the updater.
inline constexpr const char* kInstanceLockName = "EMS_AHGOE_UTHTJZ";

// The single-instance guard, held for as long as the object lives, so that the updater
// can test the same name. On POSIX systems a lock file named after the guard's name in the
// user's runtime directory ($XDG_RUNTIME_DIR, else /tmp/vizido-UID) with an advisory lock
// on it; on Windows a named mutex.
class InstanceLock {
 public:
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Null when another process holds the lock.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& name);
  // True when some process holds it now.
  static bool IsHeld(const std::string& name);
  // Where the guard lives, for messages: the lock file, or the mutex's name. Empty when
  // there is no place for it (the guard then lets the run go on).
  static std::string PathFor(const std::string& name);
  static std::string Directory();

 private:
  // A file descriptor, or a mutex's handle; -1 when unguarded.
  explicit InstanceLock(intptr_t handle) : m_handle(handle) {}
  intptr_t m_handle;
};

LocalTime LocalTimeNow();
// The running program's own file, or empty when the system does not tell.
std::string ExecutablePath();
// Standard error goes to a terminal (a person reads it).
bool StandardErrorIsTerminal();
// Whether a file can be made in `folder`: tried, so that read-only mounts count and
// root's disregard of permission bits does not.
bool FolderIsWritable(const std::string& folder);

// SIGTERM and SIGINT ask the program to end (logout, shutdown, Ctrl+C; on Windows the
// console's close and its logoff and shutdown events too). The handlers only take note; the window
// delivers it as a Terminate event at its next poll. A second signal is taken the same way, so it
// never finds the program asking.
void CatchTerminationSignals();
bool TerminationRequested();
// Takes note as a signal would: a window backend calls it when the session ends.
void RequestTermination();

// Freed memory goes back to the system: large blocks (pictures, sound, glyph atlases)
// are mapped on their own and returned when freed, instead of staying in the heap after
// the first one is freed; and ReturnFreeMemory hands back what the heap holds unused.
// No-ops where the C library offers neither.
void KeepHeapSmall();
void ReturnFreeMemory();

// Mount points of iso9660 and udf file systems listed in a mounts table
// (the text of /proc/mounts).
std::vector<std::string> OpticalRootsFromMounts(const std::string& mounts_text);

// System services of the host: disc roots, program launch; without a desktop there
// is no clipboard (backends with a real clipboard override it).
class HostSystem : public System {
 public:
  std::vector<std::string> OpticalDiscRoots() override;
  bool SetClipboardText(std::string_view text_sjis) override;
  bool Launch(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace vizido::platform
