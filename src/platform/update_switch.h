// update_switch.h -- an update's files taken into a game folder all together: each new
// file lies complete and flushed beside its target before a journal names the set,
// and the journal lets a later run finish a switch that a kill interrupted
#pragma once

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

// The journal, present in the folder only while a switch runs.
inline constexpr std::string_view kJournalName = ".update-journal";
// Where a new file waits for its switch: ".scr.dat.update".
std::string StagedNameOf(std::string_view target);

// Done; NotBegun: the journal could not be written, so no target changed; Cut: a
// step failed after it, and the journal stays for the next run to finish.
enum class SwitchResult : uint8_t { Done, NotBegun, Cut };
// Takes every staged file of `members` into place: the journal first, then for each
// file its backup and the rename, then the journal removed. A member whose staged file
// is gone was switched already. The reason in `error` unless Done.
SwitchResult SwitchStaged(Folder& folder, const std::vector<SwitchMember>& members,
                          std::string& error);

enum class Recovery : uint8_t { Nothing, Finished, Failed };
// Finishes the switch that a journal in the folder names.
Recovery FinishInterruptedSwitch(Folder& folder, std::string& error);

// Removes the staged files (and backups in the making) of members that were never
// switched: an update that stopped before its journal was written leaves these.
void RemoveStaged(Folder& folder, const std::vector<SwitchMember>& members);

// Counts one change of the folder by an update; a test may stop the process there.
void CountChange();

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

}  // namespace vizido::platform
