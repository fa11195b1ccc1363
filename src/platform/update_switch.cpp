// update_switch.cpp -- the journal and the steps of a switch and of its undoing, each
// safe to run again
#include "platform/update_switch.h"

#include <cstdlib>

namespace vizido::platform {
namespace {

constexpr std::string_view kJournalHeader = "vizido-update-journal 2";
constexpr std::string_view kOldJournalHeader = "vizido-update-journal 1";
constexpr std::string_view kSwitching = "switch";
constexpr std::string_view kRollingBack = "rollback";
constexpr std::string_view kJournalEnd = "end";
// Far more than three lines need; a larger journal is not ours.
constexpr uint64_t kMaxJournalBytes = 16 * 1024;
// A backup that is not a hard link of its target is copied; no target is this large.
constexpr uint64_t kMaxCopyBytes = uint64_t{1} << 32;

int g_stopAfter = 0;  // 0: no stop
int g_changes = 0;
int g_failAt = 0;  // 0: no failure
int g_attempts = 0;

// One member as the journal knows it. A journal of the first version, or one rebuilt
// from the files, may not know whether a target was there or how large its new file is.
struct Entry {
  SwitchMember member;
  bool informed = false;
  bool had_target = true;  // unknown: a target is never removed
  uint64_t size = 0;       // the new file's
};

struct Journal {
  bool rolling_back = false;
  std::vector<Entry> entries;
};

std::string BackupInTheMaking(const SwitchMember& member) {
  return "." + member.backup + ".update";
}

std::string JournalText(const Journal& journal) {
  std::string text = std::string(kJournalHeader) + "\n" +
                     std::string(journal.rolling_back ? kRollingBack : kSwitching) + "\n";
  for (const Entry& entry : journal.entries)
    text += entry.member.target + "\t" + entry.member.backup + "\t" +
            (entry.had_target ? "1" : "0") + "\t" + std::to_string(entry.size) + "\n";
  return text + std::string(kJournalEnd) + "\n";
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    size_t at = line.find(separator);
    parts.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return parts;
    line.remove_prefix(at + 1);
  }
}

bool ParseSize(std::string_view text, uint64_t& size) {
  if (text.empty() || text.size() > 19) return false;
  size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    size = size * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Only a whole journal of plain names is taken: a damaged or foreign one names
// nothing outside the folder.
bool ParseJournal(std::string_view text, Journal& journal) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines.back() != kJournalEnd) return false;
  const bool first_version = lines.front() == kOldJournalHeader;
  if (!first_version && lines.front() != kJournalHeader) return false;
  size_t first = 1;
  if (!first_version) {
    if (lines.size() < 3 || (lines[1] != kSwitching && lines[1] != kRollingBack)) return false;
    journal.rolling_back = lines[1] == kRollingBack;
    first = 2;
  }
  for (size_t i = first; i + 1 < lines.size(); ++i) {
    std::vector<std::string_view> fields = Split(lines[i], '\t');
    Entry entry;
    if (fields.size() != (first_version ? 2u : 4u)) return false;
    entry.member = {std::string(fields[0]), std::string(fields[1])};
    if (!first_version) {
      if ((fields[2] != "0" && fields[2] != "1") || !ParseSize(fields[3], entry.size)) return false;
      entry.informed = true;
      entry.had_target = fields[2] == "1";
    }
    if (!Folder::PlainName(entry.member.target) || !Folder::PlainName(entry.member.backup) ||
        entry.member.target == entry.member.backup)
      return false;
    journal.entries.push_back(std::move(entry));
  }
  return true;
}

bool WriteJournal(Folder& folder, const Journal& journal, std::string& error) {
  std::string text = JournalText(journal);
  if (!folder.ReplaceFile(kJournalName,
                          {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error) ||
      !folder.Sync()) {
    error = "cannot write the journal (" + error + ")";
    return false;
  }
  return true;
}

bool IsRegularOfSize(const Folder& folder, std::string_view name, const Entry& entry) {
  FileLook look;
  return folder.KindOf(name) == EntryKind::Regular && folder.LookOf(name, look) &&
         (!entry.informed || look.size == entry.size);
}

// A name that a rename may replace or a removal may clear: nothing, a file or a link.
bool Replaceable(const Folder& folder, std::string_view name) {
  EntryKind kind = folder.KindOf(name);
  return kind == EntryKind::None || kind == EntryKind::Regular || kind == EntryKind::Link;
}

// Every name the switch (and its undoing) will need, checked before the first change.
bool NamesFree(const Folder& folder, const std::vector<Entry>& entries, std::string& error) {
  std::vector<std::string> names = {std::string(kJournalName),
                                    "." + std::string(kJournalName) + ".part"};
  for (const Entry& entry : entries) {
    names.push_back(entry.member.target);
    names.push_back(entry.member.backup);
    names.push_back(BackupInTheMaking(entry.member));
  }
  for (const std::string& name : names) {
    if (Replaceable(folder, name)) continue;
    error =
        name + " is in the way (a folder or a special file): move it elsewhere and update again";
    return false;
  }
  return true;
}

// The target's present file becomes the backup without a moment in which the target
// is missing: a second name for it first, then that name moved over the old backup.
bool BackUp(Folder& folder, const Entry& entry, std::string& error) {
  const SwitchMember& member = entry.member;
  EntryKind present = folder.KindOf(member.target);
  // A target that was there and is gone now: its backup may be its only copy.
  if (present == EntryKind::None && entry.had_target) return true;
  if (present == EntryKind::None) {
    // Nothing to keep: no backup of an earlier file stays either.
    if (!MayChange() || !folder.Remove(member.backup)) {
      error = "cannot remove " + member.backup;
      return false;
    }
    CountChange();
    return true;
  }
  const std::string making = BackupInTheMaking(member);
  folder.Remove(making);
  if (!MayChange()) {
    error = "cannot keep " + member.target + " as " + member.backup;
    return false;
  }
  if (!folder.Link(member.target, making)) {
    // A file system without links: a copy, flushed, does it.
    std::vector<uint8_t> bytes;
    FileLook look;
    if (!folder.ReadFile(member.target, bytes, kMaxCopyBytes) ||
        !folder.LookOf(member.target, look)) {
      error = "cannot read " + member.target;
      return false;
    }
    WriteResult copied = folder.WriteNew(making, bytes, look);
    if (!copied) {
      error = "cannot write " + making + " (" + copied.error + ")";
      return false;
    }
  }
  CountChange();
  if (!MayChange() || !folder.Rename(making, member.backup)) {
    error = "cannot rename " + making + " to " + member.backup;
    folder.Remove(making);
    return false;
  }
  // A backup made by an earlier run is the target's own file: the rename then leaves
  // both names.
  folder.Remove(making);
  CountChange();
  return true;
}

enum class Forward : uint8_t { Done, StepFailed, JournalStays };

// Every previous file is kept before the first new one takes its name, so that
// undoing any later step needs only the backups.
Forward SwitchForward(Folder& folder, const Journal& journal, std::string& error) {
  for (const Entry& entry : journal.entries)
    if (folder.KindOf(StagedNameOf(entry.member.target)) == EntryKind::Regular &&
        !BackUp(folder, entry, error))
      return Forward::StepFailed;
  for (const Entry& entry : journal.entries) {
    const std::string staged = StagedNameOf(entry.member.target);
    if (folder.KindOf(staged) != EntryKind::Regular) continue;  // switched already
    if (!MayChange() || !folder.Rename(staged, entry.member.target)) {
      error = "cannot rename " + staged + " to " + entry.member.target;
      return Forward::StepFailed;
    }
    CountChange();
  }
  if (!folder.Sync()) {
    error = "cannot make the switch last on the disk";
    return Forward::StepFailed;
  }
  if (!MayChange() || !folder.Remove(kJournalName)) {
    error = "the new files are in place, but the journal cannot be removed";
    return Forward::JournalStays;
  }
  folder.Sync();
  CountChange();
  return Forward::Done;
}

// Puts the previous file back wherever a new one took its name; a staged file means its
// target was never touched. Nothing is removed that is the only copy of a file.
bool RollBack(Folder& folder, Journal journal, std::string& error) {
  std::string reason = error;
  journal.rolling_back = true;
  std::string ignored;
  WriteJournal(folder, journal, ignored);  // a kill from here on goes on undoing
  bool restored = true;
  std::string lost;
  for (const Entry& entry : journal.entries) {
    const SwitchMember& member = entry.member;
    if (folder.KindOf(StagedNameOf(member.target)) == EntryKind::Regular) continue;
    if (entry.had_target) {
      EntryKind backup = folder.KindOf(member.backup);
      if (backup == EntryKind::Regular || backup == EntryKind::Link) {
        if (!MayChange() || !folder.Rename(member.backup, member.target)) {
          restored = false;
          reason += (reason.empty() ? "" : "; ") + std::string("cannot rename ") + member.backup +
                    " to " + member.target;
          continue;
        }
        CountChange();
      } else if (backup != EntryKind::None) {
        restored = false;
        reason += (reason.empty() ? "" : "; ") + member.backup + " is in the way";
      } else if (folder.KindOf(member.target) == EntryKind::None) {
        lost += (lost.empty() ? "" : ", ") + member.target;
      }
      // else put back by an earlier run
    } else if (entry.informed && IsRegularOfSize(folder, member.target, entry)) {
      // It came with the update; the previous set had none.
      if (!MayChange() || !folder.Remove(member.target)) {
        restored = false;
        reason += (reason.empty() ? "" : "; ") + std::string("cannot remove ") + member.target;
        continue;
      }
      CountChange();
    }
  }
  if (!lost.empty())
    reason += (reason.empty() ? "" : "; ") + std::string("missing with no backup: ") + lost;
  error = reason;
  if (!restored) return false;
  for (const Entry& entry : journal.entries) {
    folder.Remove(StagedNameOf(entry.member.target));
    folder.Remove(StagingNameOf(entry.member.target));
    folder.Remove(BackupInTheMaking(entry.member));
  }
  if (!folder.Sync() || !folder.Remove(kJournalName)) {
    error += "; cannot remove the journal";
    return false;
  }
  folder.Sync();
  CountChange();
  return true;
}

std::string WhatToDo(const std::vector<Entry>& entries) {
  std::string names;
  for (const Entry& entry : entries)
    names += (names.empty() ? "" : ", ") + entry.member.target + " with " + entry.member.backup;
  return ". Run the update again; if this repeats, make sure the game folder can be written, "
         "put back the previous files (" +
         names + ") and remove " + std::string(kJournalName);
}

}  // namespace

std::string BackupNameOf(std::string_view file) {
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file) + ".old";
  return std::string(file.substr(0, dot)) + ".old";
}

std::vector<SwitchMember> MembersOf(const std::vector<std::string_view>& targets) {
  std::vector<SwitchMember> members;
  for (std::string_view target : targets)
    members.push_back({std::string(target), BackupNameOf(target)});
  return members;
}

std::vector<SwitchMember> GameUpdateMembers() {
  return MembersOf({kUpdatedFiles.begin(), kUpdatedFiles.end()});
}

std::string StagedNameOf(std::string_view target) { return "." + std::string(target) + ".update"; }

std::string StagingNameOf(std::string_view target) { return StagedNameOf(target) + ".part"; }

void CountChange() {
  ++g_changes;
  if (g_stopAfter > 0 && g_changes >= g_stopAfter) std::_Exit(kStoppedExitCode);
}

bool MayChange() { return g_failAt == 0 || ++g_attempts != g_failAt; }

ScopedStopAfterChanges::ScopedStopAfterChanges(int changes) {
  g_stopAfter = changes;
  g_changes = 0;
}

ScopedStopAfterChanges::~ScopedStopAfterChanges() { g_stopAfter = 0; }

ScopedFailChange::ScopedFailChange(int change) {
  g_failAt = change;
  g_attempts = 0;
}

ScopedFailChange::~ScopedFailChange() { g_failAt = 0; }

SwitchResult SwitchStaged(Folder& folder, const std::vector<SwitchMember>& members,
                          std::string& error) {
  if (members.empty()) return SwitchResult::Done;
  Journal journal;
  for (const SwitchMember& member : members) {
    Entry entry{member, true, folder.KindOf(member.target) != EntryKind::None, 0};
    FileLook look;
    const std::string staged = StagedNameOf(member.target);
    if (folder.KindOf(staged) != EntryKind::Regular || !folder.LookOf(staged, look)) {
      error = "the new file " + staged + " is missing";
      return SwitchResult::NotBegun;
    }
    entry.size = look.size;
    journal.entries.push_back(std::move(entry));
  }
  if (!NamesFree(folder, journal.entries, error)) return SwitchResult::NotBegun;
  if (!MayChange() || !WriteJournal(folder, journal, error)) {
    if (error.empty()) error = "cannot write the journal";
    folder.Remove(kJournalName);
    return SwitchResult::NotBegun;
  }
  CountChange();
  switch (SwitchForward(folder, journal, error)) {
    case Forward::Done:
      return SwitchResult::Done;
    case Forward::JournalStays:
      return SwitchResult::Cut;
    case Forward::StepFailed:
      break;
  }
  return RollBack(folder, journal, error) ? SwitchResult::RolledBack : SwitchResult::Cut;
}

Recovery FinishInterruptedSwitch(Folder& folder, const std::vector<SwitchMember>& known,
                                 std::string& error) {
  const EntryKind kind = folder.KindOf(kJournalName);
  if (kind == EntryKind::None) return Recovery::Nothing;
  Journal journal;
  std::vector<uint8_t> bytes;
  const bool readable =
      kind == EntryKind::Regular && folder.ReadFile(kJournalName, bytes, kMaxJournalBytes) &&
      ParseJournal({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, journal);
  if (!readable) {
    journal = {};
    if (kind != EntryKind::Regular && kind != EntryKind::Link) {
      error = std::string(kJournalName) + " is not a file: move it elsewhere and update again";
      return Recovery::Failed;
    }
    // A staged file takes its name only when whole, and only one update stages at a
    // time: the staged files present are what is left of the last switch.
    for (const SwitchMember& member : known) {
      const std::string staged = StagedNameOf(member.target);
      FileLook look;
      if (folder.KindOf(staged) != EntryKind::Regular || !folder.LookOf(staged, look)) continue;
      journal.entries.push_back(
          {member, true, folder.KindOf(member.target) != EntryKind::None, look.size});
    }
    if (journal.entries.empty()) {
      // Nothing waits to be switched: the files are as the last switch left them.
      if (!folder.Remove(kJournalName)) {
        error = "the journal " + std::string(kJournalName) + " cannot be read or removed" +
                WhatToDo(journal.entries);
        return Recovery::Failed;
      }
      return Recovery::Finished;
    }
    if (!NamesFree(folder, journal.entries, error)) return Recovery::Failed;
    if (!WriteJournal(folder, journal, error)) {
      error += WhatToDo(journal.entries);
      return Recovery::Failed;
    }
  }

  bool whole = !journal.rolling_back;
  for (const Entry& entry : journal.entries) {
    const std::string staged = StagedNameOf(entry.member.target);
    if (folder.KindOf(staged) == EntryKind::None
            ? !IsRegularOfSize(folder, entry.member.target, entry)
            : !IsRegularOfSize(folder, staged, entry))
      whole = false;
  }
  if (whole && !NamesFree(folder, journal.entries, error)) return Recovery::Failed;
  if (whole) {
    switch (SwitchForward(folder, journal, error)) {
      case Forward::Done:
        return Recovery::Finished;
      case Forward::JournalStays:
        error += WhatToDo(journal.entries);
        return Recovery::Failed;
      case Forward::StepFailed:
        break;
    }
  }
  if (RollBack(folder, journal, error)) return Recovery::RolledBack;
  error += WhatToDo(journal.entries);
  return Recovery::Failed;
}

void RemoveStaged(Folder& folder, const std::vector<SwitchMember>& members) {
  for (const SwitchMember& member : members) {
    folder.Remove(StagedNameOf(member.target));
    folder.Remove(StagingNameOf(member.target));
    folder.Remove(BackupInTheMaking(member));
  }
  folder.Remove("." + std::string(kJournalName) + ".part");
}

}  // namespace vizido::platform
