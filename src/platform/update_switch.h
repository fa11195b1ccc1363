// update_switch.h -- an update's files taken into a game folder all together: each new
// file lies complete and flushed beside its target before a journal names the set,
// and the journal lets a later run finish, or undo, a switch that a kill interrupted
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace vizido::platform {

// One file of the set: the name it takes and the name its previous file keeps.
struct SwitchMember {
  std::string target;
  std::string backup;
};

// The player's file in a game folder, as this system names programs.
#ifdef _WIN32
inline constexpr std::string_view kPlayerFile = "Vizido.exe";
#else
inline constexpr std::string_view kPlayerFile = "Vizido";
#endif
// The files an update of a game replaces, in the order of a switch.
inline constexpr std::array<std::string_view, 3> kUpdatedFiles = {kPlayerFile, "scr.dat",
                                                                  "wav2.dat"};
// The backup's name: the extension replaced by ".old", or ".old" added without one.
std::string BackupNameOf(std::string_view file);
std::vector<SwitchMember> MembersOf(const std::vector<std::string_view>& targets);
// Every file an update may switch, with its backup.
std::vector<SwitchMember> GameUpdateMembers();

// Held by an updater from before its first write to its end: one update at a time.
inline constexpr const char* kUpdateLockName = "VIZIDO_UPDATE";

// The journal, present in the folder only while a switch runs.
inline constexpr std::string_view kJournalName = ".update-journal";
// Where a new file waits for its switch: ".scr.dat.update". It takes that name only
// once it is whole, flushed and read back.
std::string StagedNameOf(std::string_view target);
// Where a new file is written before it is whole.
std::string StagingNameOf(std::string_view target);

// Done; NotBegun: nothing changed (a name the switch needs is taken, a new file is
// missing, or the journal could not be written); RolledBack: a step failed and the
// previous files are back; Cut: the rollback failed too, and the journal stays for
// the next run.
enum class SwitchResult : uint8_t { Done, NotBegun, RolledBack, Cut };
// Takes every staged file of `members` into place: every name checked, the journal,
// then every previous file kept as its backup, then the renames, then the journal
// removed. The reason in `error` unless Done.
SwitchResult SwitchStaged(Folder& folder, const std::vector<SwitchMember>& members,
                          std::string& error);

// Finished: the new set is in place; RolledBack: the previous set is (what could not
// be restored is in `error`); Failed: the journal stays, and `error` says what to do.
enum class Recovery : uint8_t { Nothing, Finished, RolledBack, Failed };
// Ends the switch that a journal in the folder names: finished when its new files are
// all there, else undone from the backups. A journal that cannot be read is judged by
// the staged files of `known`: those present are switched in.
Recovery FinishInterruptedSwitch(Folder& folder, const std::vector<SwitchMember>& known,
                                 std::string& error);
inline Recovery FinishInterruptedSwitch(Folder& folder, std::string& error) {
  return FinishInterruptedSwitch(folder, GameUpdateMembers(), error);
}

// Removes the staged files (and backups in the making) of members that were never
// switched: an update that stopped before its journal was written leaves these.
void RemoveStaged(Folder& folder, const std::vector<SwitchMember>& members);

// Counts one change of the folder by an update; a test may stop the process there.
void CountChange();
// Whether the next change may go ahead; a test may refuse one.
bool MayChange();

// A fault for tests: the process ends with kStoppedExitCode right after the
// `changes`-th change an update makes, as a kill there would.
inline constexpr int kStoppedExitCode = 87;
class ScopedStopAfterChanges {
 public:
  explicit ScopedStopAfterChanges(int changes);
  ~ScopedStopAfterChanges();
  ScopedStopAfterChanges(const ScopedStopAfterChanges&) = delete;
  ScopedStopAfterChanges& operator=(const ScopedStopAfterChanges&) = delete;
};

// A fault for tests: the `change`-th change an update tries fails, as a refused
// rename or a full disk would.
class ScopedFailChange {
 public:
  explicit ScopedFailChange(int change);
  ~ScopedFailChange();
  ScopedFailChange(const ScopedFailChange&) = delete;
  ScopedFailChange& operator=(const ScopedFailChange&) = delete;
};

}  // namespace vizido::platform
