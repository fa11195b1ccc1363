// updater_form.cpp -- the updater's buttons and the update: payloads checked, written
// beside their targets, then switched in together
#include "updater/updater_form.h"

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/install_record.h"
#include "platform/update_switch.h"
#include "updater/payload.h"

namespace vizido::updater {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::MembersOf;
using platform::RemoveStaged;
using platform::ReportKind;
using platform::SwitchMember;
using platform::SwitchResult;

// The player program stays executable; a file that is there keeps its permissions.
unsigned ModeFor(const platform::Folder& folder, std::string_view target) {
  platform::FileLook look;
  unsigned mode = folder.LookOf(target, look) ? look.mode : 0644;
  if (target == kUpdateTargets[0].file) mode |= (mode & 0444) >> 2;  // runnable by its readers
  return mode;
}

// An updater of this build and the player's recovery name the same files.
static_assert(kUpdateTargets[0].file == platform::kUpdatedFiles[0] &&
              kUpdateTargets[1].file == platform::kUpdatedFiles[1] &&
              kUpdateTargets[2].file == platform::kUpdatedFiles[2]);

}  // namespace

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

bool UpdaterForm::UpdateFolder(const std::string& folder_path) {
  m_cancelled = false;
  bool updated = Update(folder_path);
  m_failed = !updated && !m_cancelled;
  return updated;
}

bool UpdaterForm::Update(const std::string& folder_path) {
  // Before anything is written, staged files included: a second updater would take
  // this one's staged files for stale ones, or switch in a mixed set.
  std::shared_ptr<void> update_lock;
  if (m_services.hold_update && !(update_lock = m_services.hold_update())) {
    Error(text::kUpdateRunning);
    return false;
  }
  std::shared_ptr<void> lock = HoldGame();
  if (!lock) return false;
  std::string error;
  std::unique_ptr<platform::Folder> folder = platform::Folder::Open(folder_path, error);
  std::vector<std::string_view> all;
  for (const UpdateTarget& target : kUpdateTargets) all.push_back(target.file);
  // An earlier update that a kill interrupted is ended first: finished when the new
  // files its journal names are all there, else undone. One that stopped before its
  // switch left only staged files, which go: with the lock held they are no one else's.
  if (folder && !FinishSwitch(*folder, folder_path)) return false;
  if (folder) RemoveStaged(*folder, MembersOf(all));
  lock.reset();  // the game may start while the new files are written
  if (!folder || !GameInstalled(*folder)) {
    Error(text::kGameInstallBroken);
    return false;
  }

  // Every payload is read and checked before anything is written.
  std::vector<std::vector<uint8_t>> payloads;
  for (const UpdateTarget& target : kUpdateTargets) {
    PayloadLookup found = FindPayload(m_services.program_path, target.payload);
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
    payloads.push_back(std::move(found.bytes));
  }
  SetCaption("Label1", text::kUpdateCopying);
  if (m_services.process_messages) m_services.process_messages();

  // Each new file is written beside its target and read back. A file that holds its
  // payload already (the same update run again) stays as it is, and so does its backup.
  std::vector<std::string_view> staged;
  for (size_t i = 0; i < kUpdateTargets.size(); ++i) {
    std::string_view target = kUpdateTargets[i].file;
    std::vector<uint8_t> present;
    if (folder->ReadFile(target, present, payloads[i].size()) && present == payloads[i]) continue;
    staged.push_back(target);
    if (Stopping() ||
        !StagePayload(*folder, folder_path, payloads[i], kFileTime, kFileDate, target)) {
      RemoveStaged(*folder, MembersOf(staged));
      return false;
    }
  }

  lock = Stopping() ? nullptr : HoldGame();
  if (!lock) {
    RemoveStaged(*folder, MembersOf(staged));
    return false;
  }
  SwitchResult switched = platform::SwitchStaged(*folder, MembersOf(staged), error);
  if (switched != SwitchResult::Done) {
    // Not begun: nothing changed. Rolled back: the previous files are back. Cut: the
    // journal stays, and the next run or the game's start ends the switch.
    if (switched == SwitchResult::NotBegun) RemoveStaged(*folder, MembersOf(staged));
    Error(std::string(text::kUpdateWriteFailed) + Utf8ToSjis(folder_path + "\n" + error) +
          std::string(switched == SwitchResult::RolledBack ? text::kUpdateRolledBack : ""));
    return false;
  }
  lock.reset();
  m_services.reporter->Report(ReportKind::Information, text::kInfoCaption, text::kUpdateDone);
  RequestClose();
  return true;
}

bool UpdaterForm::FinishSwitch(platform::Folder& folder, const std::string& folder_path) {
  std::string error;
  if (platform::FinishInterruptedSwitch(folder, error) != platform::Recovery::Failed) return true;
  Error(std::string(text::kUpdateWriteFailed) + Utf8ToSjis(folder_path + "\n" + error));
  return false;
}

bool UpdaterForm::Stopping() {
  if (!m_services.termination_requested || !m_services.termination_requested()) return false;
  // Ended from outside: nothing of this update is kept, nothing of the game changed.
  m_cancelled = true;
  RequestClose();
  return true;
}

std::shared_ptr<void> UpdaterForm::HoldGame() {
  while (true) {
    if (!WaitForGameToEnd()) return nullptr;
    // Held while files change, so that the game cannot start in the middle.
    if (!m_services.hold_game) return std::make_shared<int>(0);
    if (std::shared_ptr<void> lock = m_services.hold_game()) return lock;
  }
}

bool UpdaterForm::WaitForGameToEnd() {
  for (int asked = 0; m_services.game_running && m_services.game_running(); ++asked) {
    // Answers that come from a policy, not a person, would ask without end.
    if (m_services.retry_limit > 0 && asked > m_services.retry_limit) {
      Error(text::kUpdateGaveUp);
      RequestClose();
      return false;
    }
    Answer answer = m_services.reporter->Report(ReportKind::SystemError, text::kErrorCaption,
                                                text::kGameRunningRetry, Buttons::RetryCancel);
    if (answer != Answer::Retry) {
      m_cancelled = true;
      RequestClose();
      return false;
    }
    if (m_services.process_messages && !m_services.process_messages()) {
      // The window closes while the game still runs: the update did not happen.
      Error(text::kUpdateGaveUp);
      RequestClose();
      return false;
    }
  }
  return true;
}

bool UpdaterForm::GameInstalled(const platform::Folder& folder) const {
  for (std::string_view file : kInstalledFiles)
    if (!folder.CanRead(file)) return false;
  return true;
}

bool UpdaterForm::StagePayload(platform::Folder& folder, const std::string& folder_path,
                               const std::vector<uint8_t>& bytes, int time, int date,
                               std::string_view target) {
  const std::string shown_path = Utf8ToSjis(folder_path + std::string(target));
  // Written under a name of its own and given the staged name only once it is read
  // back whole: a staged file is always one that may be switched in.
  const std::string staged = platform::StagingNameOf(target);
  platform::FileLook look{.mode = ModeFor(folder, target), .modified = LocalSecondsOf(date, time)};
  platform::WriteResult written = folder.WriteNew(staged, bytes, look);
  switch (written.failed) {
    case platform::WriteStep::None:
      break;
    case platform::WriteStep::Create:
      Error(text::kUpdateCannotCreate);
      return false;
    case platform::WriteStep::Write:
      Error(text::kUpdateShortWrite);
      return false;
    case platform::WriteStep::Flush:
      Error(std::string(text::kUpdateWriteFailed) + shown_path);
      return false;
  }
  platform::CountChange();
  if (look.modified < 0 || !written.timeSet) Error(text::kUpdateTimeNotSet);

  platform::FileLook found;
  if (folder.KindOf(staged) != platform::EntryKind::Regular || !folder.LookOf(staged, found)) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  std::vector<uint8_t> back;
  if (!folder.ReadFile(staged, back, bytes.size())) {
    Error(std::string(text::kUpdateSizeDiffers) + shown_path);
    return false;
  }
  if (back.size() != bytes.size()) {
    Error(std::string(text::kUpdateSizeDiffers) + shown_path);
    return false;
  }
  if (back != bytes) {
    Error(std::string(text::kUpdateDataDiffers) + shown_path);
    return false;
  }
  if (!folder.Rename(staged, platform::StagedNameOf(target))) {
    Error(std::string(text::kUpdateWriteFailed) + shown_path);
    return false;
  }
  platform::CountChange();
  return true;
}

}  // namespace vizido::updater
