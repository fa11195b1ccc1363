// updater_form.cpp -- the updater's buttons and the write of one payload
#include "updater/updater_form.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/install_record.h"
#include "updater/payload.h"

namespace vizido::updater {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::ReportKind;

// Closes on every path out, so that a failure never leaves the descriptor open.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }
  bool Close() {
    if (m_fd < 0) return true;
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Removes the temporary file unless the update took it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
  ~TemporaryFile() {
    if (!m_kept) ::unlink(m_path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return m_path; }
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  bool m_kept = false;
};

size_t WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return done;
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The player program stays executable; a file that is there keeps its permissions.
mode_t ModeFor(const std::string& path, std::string_view target) {
  struct stat info {};
  mode_t mode = ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  if (target == kUpdateTargets[0].file) mode |= (mode & 0444) >> 2;  // runnable by its readers
  return mode;
}

// A file left by an interrupted update is replaced; a link there is not followed.
int CreateTemporary(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(path.c_str());
    fd = ::open(path.c_str(), kFlags, 0600);
  }
  return fd;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string BackupNameOf(std::string_view file) {
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file) + ".old";
  return std::string(file.substr(0, dot)) + ".old";
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int64_t LocalSecondsOf(int date, int time) {
  int year = date / 10000, month = date / 100 % 100, day = date % 100;
  int hour = time / 10000, minute = time / 100 % 100, second = time % 100;
  if (date < 0 || time < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 59)
    return -1;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // whatever the zone's rule says for that day
  std::time_t seconds = std::mktime(&local);
  return seconds == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(seconds);
}

UpdaterForm::UpdaterForm(UpdaterServices services)
    : Form(kName, std::string(text::kUpdaterCaption), true), m_services(std::move(services)) {
  using forms::ControlKind;
  Add({.name = "Label1", .kind = ControlKind::Label, .caption = std::string(text::kUpdaterLabel)});
  Add({.name = "BtUpdate",
       .kind = ControlKind::Button,
       .caption = std::string(text::kUpdateButton)});
  Add({.name = "BtWrite",
       .kind = ControlKind::Button,
       .caption = std::string(text::kUpdateFolderButton)});
  Add({.name = "BtEnd",
       .kind = ControlKind::Button,
       .caption = std::string(text::kUpdaterEndButton)});
  // Made and hidden at once; nothing uses it.
  Add({.name = "CbUnreadDel",
       .kind = ControlKind::Check,
       .caption = std::string(text::kClearSaveDataCheck),
       .visible = false});
}

void UpdaterForm::Pressed(forms::Control& control) {
  if (control.name == "BtUpdate")
    UpdateInstallation();
  else if (control.name == "BtWrite")
    UpdateChosenFolder();
  else if (control.name == "BtEnd")
    Cancel();
}

void UpdaterForm::Error(std::string_view text_sjis) {
  m_services.reporter->Report(ReportKind::SystemError, text::kErrorCaption, text_sjis);
}

void UpdaterForm::UpdateInstallation() {
  std::string folder = platform::ReadInstallDir(m_services.record_path);
  if (folder.empty()) {
    Error(text::kGameNotInstalled);
    return;
  }
  UpdateFolder(WithSeparator(std::move(folder)));
}

void UpdaterForm::UpdateChosenFolder() {
  std::string start = platform::ReadInstallDir(m_services.record_path);
  std::optional<std::string> chosen =
      m_services.dialogs->ChooseFolder(text::kUpdateFolderPrompt, start);
  if (!chosen || chosen->empty()) return;
  UpdateFolder(WithSeparator(std::move(*chosen)));
}

bool UpdaterForm::UpdateFolder(const std::string& folder) {
  for (const UpdateTarget& target : kUpdateTargets)
    if (!WritePayload(folder, target.payload, kFileTime, kFileDate, target.file)) return false;
  m_services.reporter->Report(ReportKind::Information, text::kInfoCaption, text::kUpdateDone);
  RequestClose();
  return true;
}

bool UpdaterForm::WaitForGameToEnd() {
  while (m_services.game_running && m_services.game_running()) {
    Answer answer = m_services.reporter->Report(ReportKind::SystemError, text::kErrorCaption,
                                                text::kGameRunningRetry, Buttons::RetryCancel);
    if (answer != Answer::Retry ||
        (m_services.process_messages && !m_services.process_messages())) {
      RequestClose();
      return false;
    }
  }
  return true;
}

bool UpdaterForm::GameInstalled(const std::string& folder) const {
  for (std::string_view file : kInstalledFiles) {
    int fd = ::open((folder + std::string(file)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
  }
  return true;
}

bool UpdaterForm::WritePayload(const std::string& folder, std::string_view payload, int time,
                               int date, std::string_view target) {
  if (!WaitForGameToEnd()) return false;
  if (!GameInstalled(folder)) {
    Error(text::kGameInstallBroken);
    return false;
  }
  PayloadLookup found = FindPayload(m_services.program_path, payload);
  switch (found.error) {
    case PayloadError::None:
      break;
    case PayloadError::NotFound:
      Error(text::kPayloadNotFound);
      return false;
    case PayloadError::Empty:
      Error(text::kPayloadSizeWrong);
      return false;
    case PayloadError::Unreadable:
      Error(text::kPayloadUnreadable);
      return false;
  }
  const std::vector<uint8_t>& bytes = found.bytes;
  const std::string path = folder + std::string(target);
  const std::string shown_path = Utf8ToSjis(path);
  SetCaption("Label1", text::kUpdateCopying);
  if (m_services.process_messages) m_services.process_messages();

  // The new file is written and verified under a temporary name and only then
  // takes the target's place, so a failure never leaves a half-written game file.
  TemporaryFile temporary(folder + "." + std::string(target) + ".update");
  Descriptor out(CreateTemporary(temporary.Path()));
  if (out.Get() < 0) {
    Error(text::kUpdateCannotCreate);
    return false;
  }
  if (WriteAll(out.Get(), bytes) < bytes.size()) {
    Error(text::kUpdateShortWrite);
    return false;
  }
  ::fchmod(out.Get(), ModeFor(path, target));
  int64_t seconds = LocalSecondsOf(date, time);
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (seconds < 0 || ::futimens(out.Get(), times) != 0) Error(text::kUpdateTimeNotSet);
  bool flushed = ::fsync(out.Get()) == 0;
  if (!out.Close() || !flushed) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }

  Descriptor in(::open(temporary.Path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info {};
  if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) != bytes.size()) {
    Error(std::string(text::kUpdateSizeDiffers) + shown_path);
    return false;
  }
  std::vector<uint8_t> written;
  try {
    written.resize(bytes.size());
  } catch (const std::bad_alloc&) {
    Error(std::string(text::kUpdateOutOfMemory) + shown_path);
    return false;
  }
  if (!ReadAll(in.Get(), written) || written != bytes) {
    Error(std::string(text::kUpdateDataDiffers) + shown_path);
    return false;
  }
  in.Close();

  // The previous file becomes the backup; either step may fail (no file yet).
  const std::string backup = folder + BackupNameOf(target);
  ::unlink(backup.c_str());
  bool backed_up = ::rename(path.c_str(), backup.c_str()) == 0;
  if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
    if (backed_up) ::rename(backup.c_str(), path.c_str());
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  temporary.Keep();
  SyncFolder(folder);
  return true;
}

}  // namespace vizido::updater
