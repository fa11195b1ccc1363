// updater_form.cpp -- the updater's buttons and the write of one payload
#include "updater/updater_form.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/files.h"
#include "platform/install_record.h"
#include "updater/payload.h"

namespace vizido::updater {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::File;
using platform::Links;
using platform::ReportKind;

// Removes the temporary file unless the update took it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
  ~TemporaryFile() {
    if (!m_kept) platform::RemoveFile(m_path);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return m_path; }
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  bool m_kept = false;
};

// The player program stays executable; a file that is there keeps its permissions.
uint32_t ModeFor(const std::string& path, std::string_view target) {
  uint32_t mode = platform::FilePermissions(path).value_or(0644);
  if (target == kUpdateTargets[0].file) mode |= (mode & 0444) >> 2;  // runnable by its readers
  return mode;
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
    if (!File::OpenForReading(folder + std::string(file), Links::Follow).IsOpen()) return false;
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
  File out = File::CreateNew(temporary.Path());
  if (!out.IsOpen()) {
    Error(text::kUpdateCannotCreate);
    return false;
  }
  if (out.Write(bytes) < bytes.size()) {
    Error(text::kUpdateShortWrite);
    return false;
  }
  out.SetPermissions(ModeFor(path, target));
  int64_t seconds = LocalSecondsOf(date, time);
  if (seconds < 0 || !out.SetTimes(seconds)) Error(text::kUpdateTimeNotSet);
  bool flushed = out.Sync();
  if (!out.Close() || !flushed) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }

  File in = File::OpenForReading(temporary.Path(), Links::Refuse);
  std::optional<uint64_t> size = in.Size();
  if (!size) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  if (*size != bytes.size()) {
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
  if (!in.ReadExactly(written) || written != bytes) {
    Error(std::string(text::kUpdateDataDiffers) + shown_path);
    return false;
  }
  in.Close();

  // The previous file becomes the backup; either step may fail (no file yet).
  const std::string backup = folder + BackupNameOf(target);
  platform::RemoveFile(backup);
  bool backed_up = std::rename(path.c_str(), backup.c_str()) == 0;
  if (std::rename(temporary.Path().c_str(), path.c_str()) != 0) {
    if (backed_up) std::rename(backup.c_str(), path.c_str());
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  temporary.Keep();
  platform::SyncFolder(folder);
  return true;
}

}  // namespace vizido::updater
