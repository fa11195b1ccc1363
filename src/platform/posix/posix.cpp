// posix.cpp -- lock file, clock, mounts and process launch on POSIX systems
#include <fcntl.h>

#include "platform/host.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vizido::platform {

std::string InstanceLock::Directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  // A folder of this user's own under /tmp, so that users of one machine do not
  // lock each other out; one that another user made, or a link, is not trusted.
  std::string dir = "/tmp/vizido-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    return {};
  return dir;
}

namespace {

// A forked child that never execs (SDL's X11 message box is one) would share the
// lock's open file, and an orphaned child would keep the lock after the player was
// killed. Every child closes its copies at once; the parent's lock stays. The table
// is process-wide because fork is.
std::atomic<int> g_lockFiles[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

void CloseLockFilesInChild() {
  for (auto& fd : g_lockFiles)
    if (int held = fd.exchange(-1); held >= 0) ::close(held);
}

void RememberLockFile(int fd) {
  static const bool registered = pthread_atfork(nullptr, nullptr, CloseLockFilesInChild) == 0;
  (void)registered;
  for (auto& slot : g_lockFiles) {
    int empty = -1;
    if (slot.compare_exchange_strong(empty, fd)) return;
  }
}

void ForgetLockFile(int fd) {
  for (auto& slot : g_lockFiles) {
    int held = fd;
    if (slot.compare_exchange_strong(held, -1)) return;
  }
}

}  // namespace

std::string InstanceLock::PathFor(const std::string& name) {
  std::string dir = Directory();
  return dir.empty() ? std::string() : dir + "/" + name + ".lock";
}

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& name) {
  std::string path = PathFor(name);
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    // No place for a lock file: run unguarded rather than refuse to start.
    return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  RememberLockFile(fd);
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

bool InstanceLock::IsHeld(const std::string& name) {
  std::string path = PathFor(name);
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

InstanceLock::~InstanceLock() {
  if (m_handle < 0) return;
  const int fd = static_cast<int>(m_handle);
  ForgetLockFile(fd);
  ::close(fd);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

namespace {
volatile std::sig_atomic_t g_terminationRequested = 0;
}

void CatchTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = [](int) { g_terminationRequested = 1; };
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return g_terminationRequested != 0; }

void RequestTermination() { g_terminationRequested = 1; }

bool FolderIsWritable(const std::string& folder) {
  const std::string probe = folder + "/.vizido-write-probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST && ::access(folder.c_str(), W_OK) == 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

LocalTime LocalTimeNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,       parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     static_cast<int>(ms)};
}

std::vector<std::string> HostSystem::OpticalDiscRoots() {
  std::ifstream file("/proc/mounts");
  std::stringstream text;
  text << file.rdbuf();
  return OpticalRootsFromMounts(text.str());
}

bool HostSystem::SetClipboardText(std::string_view) { return true; }

bool HostSystem::Launch(const std::string& program, const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
  // A page starts no programs: the launch fails, and the caller reports it.
  (void)program;
  (void)args;
  return false;
#else
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  // Reap it in the background so it leaves no zombie.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
#endif
}

void KeepHeapSmall() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc from raising it each time such a block is
  // freed, which would keep every later picture in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace vizido::platform
