// update_switch.cpp -- the journal and the steps of a switch, each safe to run again
#include "platform/update_switch.h"

#include <cstdlib>

namespace vizido::platform {
namespace {

constexpr std::string_view kJournalHeader = "vizido-update-journal 1";
constexpr std::string_view kJournalEnd = "end";
// Far more than three lines need; a larger journal is not ours.
constexpr uint64_t kMaxJournalBytes = 16 * 1024;
// A backup that is not a hard link of its target is copied; no target is this large.
constexpr uint64_t kMaxCopyBytes = uint64_t{1} << 32;

int g_stopAfter = 0;  // 0: no stop
int g_changes = 0;

std::string BackupInTheMaking(const SwitchMember& member) {
  return "." + member.backup + ".update";
}

std::string JournalText(const std::vector<SwitchMember>& members) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const SwitchMember& member : members) text += member.target + "\t" + member.backup + "\n";
  return text + std::string(kJournalEnd) + "\n";
}

// Only a whole journal of plain names is taken: a damaged or foreign one names
// nothing outside the folder.
bool ParseJournal(std::string_view text, std::vector<SwitchMember>& members) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines.front() != kJournalHeader || lines.back() != kJournalEnd)
    return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    size_t tab = lines[i].find('\t');
    if (tab == std::string_view::npos) return false;
    SwitchMember member{std::string(lines[i].substr(0, tab)),
                        std::string(lines[i].substr(tab + 1))};
    if (!Folder::PlainName(member.target) || !Folder::PlainName(member.backup) ||
        member.target == member.backup)
      return false;
    members.push_back(std::move(member));
  }
  return true;
}

// The target's present file becomes the backup without a moment in which the target
// is missing: a second name for it first, then that name moved over the old backup.
bool BackUp(Folder& folder, const SwitchMember& member, std::string& error) {
  EntryKind present = folder.KindOf(member.target);
  if (present == EntryKind::None) {
    // Nothing to keep: no backup of an earlier file stays either.
    if (!folder.Remove(member.backup)) {
      error = "cannot remove " + member.backup;
      return false;
    }
    CountChange();
    return true;
  }
  const std::string making = BackupInTheMaking(member);
  folder.Remove(making);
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
  if (!folder.Rename(making, member.backup)) {
    error = "cannot rename " + making + " to " + member.backup;
    return false;
  }
  CountChange();
  return true;
}

}  // namespace

std::string StagedNameOf(std::string_view target) { return "." + std::string(target) + ".update"; }

void CountChange() {
  ++g_changes;
  if (g_stopAfter > 0 && g_changes >= g_stopAfter) std::_Exit(kStoppedExitCode);
}

ScopedStopAfterChanges::ScopedStopAfterChanges(int changes) {
  g_stopAfter = changes;
  g_changes = 0;
}

ScopedStopAfterChanges::~ScopedStopAfterChanges() { g_stopAfter = 0; }

SwitchResult SwitchStaged(Folder& folder, const std::vector<SwitchMember>& members,
                          std::string& error) {
  if (members.empty()) return SwitchResult::Done;
  std::string text = JournalText(members);
  if (folder.KindOf(kJournalName) == EntryKind::None) {
    if (!folder.ReplaceFile(kJournalName,
                            {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error) ||
        !folder.Sync()) {
      error = "cannot write the journal (" + error + ")";
      folder.Remove(kJournalName);
      return SwitchResult::NotBegun;
    }
    CountChange();
  }
  // From here on the set only goes forward: every staged file is whole.
  for (const SwitchMember& member : members) {
    const std::string staged = StagedNameOf(member.target);
    if (folder.KindOf(staged) != EntryKind::Regular) continue;  // switched already
    if (!BackUp(folder, member, error)) return SwitchResult::Cut;
    if (!folder.Rename(staged, member.target)) {
      error = "cannot rename " + staged + " to " + member.target;
      return SwitchResult::Cut;
    }
    CountChange();
  }
  if (!folder.Sync() || !folder.Remove(kJournalName)) {
    error = "cannot remove the journal";
    return SwitchResult::Cut;
  }
  folder.Sync();
  CountChange();
  return SwitchResult::Done;
}

Recovery FinishInterruptedSwitch(Folder& folder, std::string& error) {
  if (folder.KindOf(kJournalName) == EntryKind::None) return Recovery::Nothing;
  std::vector<uint8_t> bytes;
  std::vector<SwitchMember> members;
  if (!folder.ReadFile(kJournalName, bytes, kMaxJournalBytes) ||
      !ParseJournal({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, members)) {
    error = "the journal " + std::string(kJournalName) + " cannot be read";
    return Recovery::Failed;
  }
  return SwitchStaged(folder, members, error) == SwitchResult::Done ? Recovery::Finished
                                                                    : Recovery::Failed;
}

void RemoveStaged(Folder& folder, const std::vector<SwitchMember>& members) {
  for (const SwitchMember& member : members) {
    folder.Remove(StagedNameOf(member.target));
    folder.Remove(BackupInTheMaking(member));
  }
  folder.Remove("." + std::string(kJournalName) + ".part");
}

}  // namespace vizido::platform
