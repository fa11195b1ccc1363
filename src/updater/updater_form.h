// updater_form.h -- the updater's window as a form model, and the update itself: find the
// installation, refuse while the game runs, keep backups, write, stamp and verify each file
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form.h"
#include "platform/folder.h"
#include "platform/platform.h"
#include "platform/report.h"
#include "platform/update_switch.h"

namespace vizido::updater {

// A carried payload and the file it becomes in the game folder.
struct UpdateTarget {
  std::string_view payload;
  std::string_view file;
};
inline constexpr std::array<UpdateTarget, 3> kUpdateTargets = {{
    {"EXE_DATA", platform::kPlayerFile},
    {"EXE_DATA2", "scr.dat"},
    {"EXE_DATA3", "wav2.dat"},
}};
// A game folder holds these; without any of them the game is not installed there.
inline constexpr std::array<std::string_view, 3> kInstalledFiles = {platform::kPlayerFile,
                                                                    "scr.dat", "cg.dat"};

// The fixed time every written file gets: 2007-09-22 03:01:00 local time, as the two
// numbers YYYYMMDD and HHMMSS.
inline constexpr int kFileDate = 20070922;
inline constexpr int kFileTime = 30100;

// The backup's name: the extension replaced by ".old", or ".old" added without one.
using platform::BackupNameOf;
// The folder with a path separator at its end.
std::string WithSeparator(std::string folder);
// Local date YYYYMMDD and time HHMMSS as seconds since the epoch; -1 when invalid.
int64_t LocalSecondsOf(int date, int time);

struct UpdaterServices {
  platform::Reporter* reporter = nullptr;
  platform::Dialogs* dialogs = nullptr;  // the folder browser
  std::string program_path;              // the file that carries the payloads
  std::string record_path;               // the installation record
  // Whether the game holds the single-instance lock now.
  std::function<bool()> game_running;
  // Lets the window repaint and take its input; false once it is being closed.
  std::function<bool()> process_messages;
  // Takes the game's single-instance lock for as long as the result lives; null when
  // the game holds it.
  std::function<std::shared_ptr<void>()> hold_game;
  // Whether the program was told to end (SIGTERM, SIGINT).
  std::function<bool()> termination_requested;
  // Takes the lock that lets one updater at a time change a game folder; null when
  // another one holds it. Unset: no lock.
  std::function<std::shared_ptr<void>()> hold_update;
  // How often Retry is answered for a game that still runs before the update gives up;
  // 0 while a person answers.
  int retry_limit = 0;
};

class UpdaterForm : public forms::Form {
 public:
  static constexpr const char* kName = "TMainForm";
  explicit UpdaterForm(UpdaterServices services);

  // The buttons' handlers.
  void UpdateInstallation();  // BtUpdate: the folder in the installation record
  void UpdateChosenFolder();  // BtWrite: a folder the user picks
  // BtEnd, the window's close button, and a scripted run's end.
  void Cancel() override { RequestClose(); }
  // The last update failed (a cancel is no failure): the program's exit status says so.
  bool Failed() const { return m_failed; }

  // The three files into `folder` (ending in a separator), all or none; true when
  // the folder holds them.
  bool UpdateFolder(const std::string& folder);
  // One payload written beside folder + target under its staged name, stamped, flushed
  // and read back; reports its own failure.
  bool StagePayload(platform::Folder& folder, const std::string& folder_path,
                    const std::vector<uint8_t>& bytes, int time, int date, std::string_view target);

 protected:
  void Pressed(forms::Control& control) override;

 private:
  bool Update(const std::string& folder);
  void Error(std::string_view text_sjis);
  bool WaitForGameToEnd();
  std::shared_ptr<void> HoldGame();
  bool FinishSwitch(platform::Folder& folder, const std::string& folder_path);
  bool Stopping();
  bool GameInstalled(const platform::Folder& folder) const;

  UpdaterServices m_services;
  bool m_failed = false;
  bool m_cancelled = false;
};

}  // namespace vizido::updater
