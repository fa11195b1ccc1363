// win32.cpp -- named mutex, clock, disc drives, console events and process launch on Windows
#include <io.h>
#include <malloc.h>
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "platform/host.h"
#include "platform/win32/wide.h"

namespace vizido::platform {
namespace {

// The player and the updater are window programs: started from Explorer they open no console.
// Started from one (help, reports on stderr), they write to it, as console programs do; handles
// a caller redirected are kept.
struct ParentConsole {
  ParentConsole() {
    const bool redirected = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_UNKNOWN;
    if (redirected || GetConsoleWindow() || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!std::freopen("CONOUT$", "w", stdout) || !std::freopen("CONOUT$", "w", stderr)) return;
  }
} g_parentConsole;

}  // namespace

// Mutexes live in the session's namespace: the lock has no folder.
std::string InstanceLock::Directory() { return {}; }

std::string InstanceLock::PathFor(const std::string& name) { return "mutex " + name; }

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& name) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(name).c_str());
  if (!mutex) return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(reinterpret_cast<intptr_t>(mutex)));
}

bool InstanceLock::IsHeld(const std::string& name) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, Wide(name).c_str());
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

InstanceLock::~InstanceLock() {
  if (m_handle == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

namespace {
std::atomic<bool> g_terminationRequested{false};

// The console's Ctrl+C and Ctrl+Break, its close box, logoff and shutdown: noted, and the
// process is left to end its run. A close, logoff or shutdown ends it anyway once the
// handler returns, so the handler waits a little for the run to notice.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  g_terminationRequested = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(2000);
  return TRUE;
}
}  // namespace

void CatchTerminationSignals() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  std::signal(SIGTERM, [](int) { g_terminationRequested = true; });
}

bool TerminationRequested() { return g_terminationRequested; }

void RequestTermination() { g_terminationRequested = true; }

bool FolderIsWritable(const std::string& folder) {
  const std::wstring probe = Wide(folder) + L"\\.vizido-write-probe";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
  }
  CloseHandle(file);
  return true;
}

std::string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return Utf8(buffer);
    }
    if (buffer.size() > 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

LocalTime LocalTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::vector<std::string> HostSystem::OpticalDiscRoots() {
  std::vector<std::string> roots;
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (!(drives & (1u << letter))) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_CDROM) roots.push_back(Utf8(root));
  }
  return roots;
}

bool HostSystem::SetClipboardText(std::string_view) { return true; }

namespace {

// One argument quoted as CommandLineToArgvW and the C runtime read it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += arg[i];
  }
  line += L'"';
}

}  // namespace

bool HostSystem::Launch(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& arg : args) AppendQuoted(line, Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The C library's heap hands large blocks back on its own.
void KeepHeapSmall() {}

void ReturnFreeMemory() { _heapmin(); }

}  // namespace vizido::platform
