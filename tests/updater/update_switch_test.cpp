// update_switch_test.cpp -- the switch of an update's files under faults: two updaters at
// once, names in the way, a step that fails, and journals that cannot be trusted
#include "platform/update_switch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "base/sjis.h"
#include "platform/folder.h"
#include "platform/host.h"
#include "platform/install_record.h"
#include "platform/report.h"
#include "support/test_support.h"
#include "updater/payload.h"
#include "updater/updater_form.h"

namespace vizido::updater {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::FinishInterruptedSwitch;
using platform::kJournalName;
using platform::kStoppedExitCode;
using platform::kUpdateLockName;
using platform::Recovery;
using platform::ReportKind;
using platform::StagedNameOf;

constexpr const char* kDone = "正常にアップデートできました";
constexpr const char* kUpdateRunning =
    "別のアップデートが実行中です\n終わってからもう一度アップデートして下さい";
constexpr const char* kWriteFailed = "書き込みに失敗しました\n";

class Dialogs : public platform::Dialogs {
 public:
  Answer MessageBox(ReportKind, std::string_view, std::string_view text, Buttons) override {
    texts.push_back(SjisToUtf8(text));
    return Answer::Cancel;
  }
  int ChooseFromList(std::string_view, std::string_view, const std::vector<std::string>&) override {
    return -1;
  }
  std::optional<std::string> ChooseFolder(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::vector<std::string> texts;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<Payload> PayloadsOf(std::string_view tag, size_t padding = 0) {
  std::string pad(padding, '.');
  return {{"EXE_DATA", Bytes("player " + std::string(tag) + pad)},
          {"EXE_DATA2", Bytes("scripts " + std::string(tag) + pad)},
          {"EXE_DATA3", Bytes("sounds " + std::string(tag) + pad)}};
}

class SwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshGame();
    Carry(PayloadsOf("1"));
    test::WriteFile(m_record, platform::FormatInstallRecord(GameFolder()));
  }

  void FreshGame() {
    std::filesystem::remove_all(GameFolder());
    std::filesystem::create_directories(GameFolder());
    for (std::string_view name : {"Vizido", "scr.dat", "cg.dat", "wav2.dat"})
      test::WriteFile(Game(name), "old " + std::string(name));
  }
  std::string Game(std::string_view name) const { return m_dir / ("game/" + std::string(name)); }
  std::string GameFolder() const { return m_dir / "game"; }
  void Carry(const std::vector<Payload>& payloads, const std::string& carrier = {}) {
    test::WriteFile(carrier.empty() ? m_carrier : carrier,
                    AppendPayloads(Bytes("the program"), payloads));
  }

  // Presses BtUpdate on a fresh form; true when the update failed.
  bool UpdateFails() {
    UpdaterServices services;
    services.reporter = &m_reporter;
    services.dialogs = &m_dialogs;
    services.program_path = m_carrier;
    services.record_path = m_record;
    services.process_messages = [] { return true; };
    UpdaterForm form(std::move(services));
    form.Open();
    m_dialogs.texts.clear();
    EXPECT_TRUE(form.Press("BtUpdate"));
    EXPECT_EQ(form.Failed(), !form.CloseRequested());
    return form.Failed();
  }

  // Every entry of the folder: a file's bytes, "<folder>" or "<link>".
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(GameFolder())) {
      std::string name = entry.path().filename().string();
      if (entry.is_symlink())
        entries[name] = "<link>";
      else if (entry.is_directory())
        entries[name] = "<folder>";
      else
        entries[name] = test::ReadFile(entry.path().string());
    }
    return entries;
  }

  Recovery Recover(std::string& error) {
    auto folder = platform::Folder::Open(GameFolder(), error);
    EXPECT_TRUE(folder) << error;
    return folder ? FinishInterruptedSwitch(*folder, error) : Recovery::Failed;
  }

  test::TempDir m_dir;
  std::string m_carrier = m_dir / "Update";
  std::string m_record = m_dir / "install.ini";
  Dialogs m_dialogs;
  platform::Reporter m_reporter{m_dialogs};
};

// Which set the three updated files hold: "old", an update's tag, or "mixed"/"missing".
std::string SetOf(const std::map<std::string, std::string>& files,
                  const std::vector<std::string>& tags, bool backups = false) {
  std::set<std::string> found;
  for (size_t i = 0; i < kUpdateTargets.size(); ++i) {
    std::string target(kUpdateTargets[i].file);
    std::string name = backups ? BackupNameOf(target) : target;
    auto it = files.find(name);
    if (it == files.end()) return "missing " + name;
    std::string tag = "?";
    if (it->second == "old " + target) tag = "old";
    for (const std::string& update : tags) {
      const std::vector<uint8_t> bytes = PayloadsOf(update)[i].bytes;
      if (it->second.rfind(std::string(bytes.begin(), bytes.end()), 0) == 0) tag = update;
    }
    found.insert(tag);
  }
  return found.size() == 1 ? *found.begin() : "mixed";
}

// Nothing of an update's own is left: no staged file, backup in the making or journal.
bool Clean(const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files)
    if (name.ends_with(".update") || name.ends_with(".part") || name == kJournalName) return false;
  return true;
}

// Two Update programs pressed at the same moment, each carrying its own update, again
// and again: the folder always holds one whole set, the backups too, and the one that
// found the other at work says so, fails and changes nothing.
TEST_F(SwitchTest, TwoUpdatersAtOnceLeaveOneWholeSet) {
  std::vector<uint8_t> program = test::ReadBytes(std::string(VIZIDO_BIN_DIR) + "/Update");
  ASSERT_FALSE(program.empty());
  const std::string carriers[2] = {m_dir / "Update1", m_dir / "Update2"};
  for (int i = 0; i < 2; ++i) {
    // Large enough that the writes of one overlap the other's start.
    test::WriteFile(carriers[i], AppendPayloads(program, PayloadsOf(i == 0 ? "1" : "2", 1 << 20)));
    ASSERT_EQ(::chmod(carriers[i].c_str(), 0755), 0);
  }
  std::filesystem::create_directories(m_dir.Path() / "config/vizido");
  std::filesystem::create_directories(m_dir.Path() / "run");
  test::WriteFile(m_dir / "config/vizido/install.ini", platform::FormatInstallRecord(GameFolder()));
  test::WriteFile(m_dir / "events.txt", "0 press BtUpdate\n");
  test::TempDir scratch[2];
  int refused = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    FreshGame();
    test::ProgramRun runs[2];
    auto run = [&](int i) {
      runs[i] = test::RunProgram(
          carriers[i],
          {"--headless", "--events", m_dir / "events.txt", "--report", scratch[i] / "report.txt"},
          scratch[i],
          {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    auto files = Listing();
    std::string set = SetOf(files, {"1", "2"});
    EXPECT_TRUE(set == "1" || set == "2") << set;
    std::string backups = SetOf(files, {"1", "2"}, true);
    EXPECT_TRUE(backups == "old" || backups == "1" || backups == "2") << backups;
    EXPECT_NE(backups, set);
    EXPECT_TRUE(Clean(files));
    for (int i = 0; i < 2; ++i) {
      std::string report = test::ReadFile(scratch[i] / "report.txt");
      if (runs[i].status == 0) {
        EXPECT_NE(report.find(kDone), std::string::npos) << report;
      } else {
        EXPECT_EQ(runs[i].status, 1) << runs[i].err;
        EXPECT_NE(report.find("別のアップデートが実行中です"), std::string::npos) << report;
        EXPECT_EQ(report.find(kDone), std::string::npos) << report;
        ++refused;
      }
    }
  }
  std::printf("refused while the other ran: %d of 16\n", refused);
}

// Held by another updater: this one says so and touches nothing, not even the staged
// files lying in the folder, which are the other's.
TEST_F(SwitchTest, AnUpdaterThatFindsAnotherAtWorkChangesNothing) {
  ::setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
  auto other = platform::InstanceLock::TryAcquire(kUpdateLockName);
  ASSERT_TRUE(other);
  test::WriteFile(Game(StagedNameOf("scr.dat")), "the other's scripts");
  const auto before = Listing();
  UpdaterServices services;
  services.reporter = &m_reporter;
  services.dialogs = &m_dialogs;
  services.program_path = m_carrier;
  services.record_path = m_record;
  services.hold_update = []() -> std::shared_ptr<void> {
    return platform::InstanceLock::TryAcquire(kUpdateLockName);
  };
  UpdaterForm form(services);
  form.Open();
  ASSERT_TRUE(form.Press("BtUpdate"));
  EXPECT_EQ(m_dialogs.texts, std::vector<std::string>{kUpdateRunning});
  EXPECT_TRUE(form.Failed());
  EXPECT_EQ(Listing(), before);

  other.reset();
  m_dialogs.texts.clear();
  UpdaterForm again(services);
  again.Open();
  ASSERT_TRUE(again.Press("BtUpdate"));
  EXPECT_EQ(m_dialogs.texts, std::vector<std::string>{kDone});
  EXPECT_FALSE(again.Failed());
  ::unsetenv("XDG_RUNTIME_DIR");
}

// A folder (or a special file) at a name the switch needs: refused before the first
// change, and the update fails.
TEST_F(SwitchTest, ANameInTheWayIsRefusedBeforeAnyChange) {
  const char* names[] = {"Vizido.old", "scr.old",         "wav2.old",
                         "wav2.dat",   ".scr.old.update", "..update-journal.part"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    FreshGame();
    std::filesystem::remove(Game(name));
    std::filesystem::create_directories(Game(name) + "/inside");
    const auto before = Listing();
    EXPECT_TRUE(UpdateFails());
    ASSERT_EQ(m_dialogs.texts.size(), 1u);
    EXPECT_EQ(m_dialogs.texts[0].rfind(kWriteFailed, 0), 0u) << m_dialogs.texts[0];
    EXPECT_NE(m_dialogs.texts[0].find(std::string(name) + " is in the way"), std::string::npos)
        << m_dialogs.texts[0];
    EXPECT_EQ(Listing(), before);
  }
}

TEST_F(SwitchTest, TheProgramExitsNonZeroWhenAFolderStandsAtABackupName) {
  std::vector<uint8_t> program = test::ReadBytes(std::string(VIZIDO_BIN_DIR) + "/Update");
  test::WriteFile(m_carrier, AppendPayloads(program, PayloadsOf("1")));
  ASSERT_EQ(::chmod(m_carrier.c_str(), 0755), 0);
  std::filesystem::create_directories(m_dir.Path() / "config/vizido");
  std::filesystem::create_directories(m_dir.Path() / "run");
  test::WriteFile(m_dir / "config/vizido/install.ini", platform::FormatInstallRecord(GameFolder()));
  test::WriteFile(m_dir / "events.txt", "0 press BtUpdate\n");
  std::filesystem::create_directory(Game("scr.old"));
  const auto before = Listing();
  test::ProgramRun run = test::RunProgram(
      m_carrier, {"--headless", "--events", m_dir / "events.txt", "--report", m_dir / "report.txt"},
      m_dir, {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(test::ReadFile(m_dir / "report.txt").find("scr.old is in the way"), std::string::npos);
  EXPECT_EQ(Listing(), before);
}

// Each step of the switch failing in turn: the update fails, the folder holds one whole
// set (the previous one unless only the journal's removal failed), and a run without the
// fault completes with the previous files as the backups.
TEST_F(SwitchTest, AFailureAtAnyStepOfTheSwitchLeavesOneWholeSet) {
  for (const char* before : {"old", "1"}) {
    SCOPED_TRACE(before);
    int failures = 0;
    for (int step = 1;; ++step) {
      SCOPED_TRACE(step);
      FreshGame();
      if (std::string(before) == "1") {
        Carry(PayloadsOf("1"));
        ASSERT_FALSE(UpdateFails());
      }
      Carry(PayloadsOf("2"));
      const auto previous = Listing();
      bool failed;
      {
        platform::ScopedFailChange fail(step);
        failed = UpdateFails();
      }
      if (!failed) break;
      ++failures;
      ASSERT_EQ(m_dialogs.texts.size(), 1u);
      EXPECT_EQ(m_dialogs.texts[0].rfind(kWriteFailed, 0), 0u) << m_dialogs.texts[0];
      auto files = Listing();
      const bool journal = files.count(std::string(kJournalName)) != 0;
      std::string set = SetOf(files, {"1", "2"});
      if (journal) {
        // Only the journal's removal failed: the new set is whole, and the next start
        // finishes.
        EXPECT_EQ(set, "2");
        std::string error;
        EXPECT_EQ(Recover(error), Recovery::Finished) << error;
      } else {
        EXPECT_EQ(set, before);
        if (step > 1) {  // else the journal was never written and nothing changed
          EXPECT_NE(m_dialogs.texts[0].find("元のファイルに戻しました"), std::string::npos);
        }
        for (const UpdateTarget& target : kUpdateTargets)
          EXPECT_EQ(files.at(std::string(target.file)), previous.at(std::string(target.file)));
      }
      EXPECT_TRUE(Clean(Listing()));
      ASSERT_FALSE(UpdateFails()) << (m_dialogs.texts.empty() ? "" : m_dialogs.texts[0]);
      files = Listing();
      EXPECT_EQ(SetOf(files, {"1", "2"}), "2");
      if (!journal) {
        for (const UpdateTarget& target : kUpdateTargets)
          EXPECT_EQ(files.at(BackupNameOf(target.file)), previous.at(std::string(target.file)));
      }
    }
    // The journal, per file a backup in two steps, the three renames, the journal removed.
    EXPECT_GE(failures, 1 + 3 * 2 + 3 + 1);
  }
}

class JournalTest : public SwitchTest {
 protected:
  // The update killed after `changes` changes, in a forked child.
  void KilledUpdate(int changes) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::ScopedStopAfterChanges stop(changes);
      UpdateFails();
      std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kStoppedExitCode);
  }
};

// Staged: 3 files x (write, name); the journal; 3 backups x 2; then the renames.
constexpr int kStaged = 6, kBackedUp = kStaged + 1 + 6, kFirstSwitched = kBackedUp + 1;

// A journal that cannot be read: the staged files in the folder show what is left to
// switch. Garbage or a link in its place, over a folder that holds no staged file, one
// killed before any switch, and one killed after the first.
TEST_F(JournalTest, AnUnreadableJournalIsJudgedByTheFiles) {
  test::WriteFile(m_dir / "elsewhere", "not the game's");
  struct Case {
    const char* journal;  // "garbage" or "link"
    int killed_after;     // 0: no update ran
    const char* set;      // the set after the recovery
  } cases[] = {
      {"garbage", 0, "old"},
      {"link", 0, "old"},
      {"garbage", kBackedUp, "1"},
      {"link", kBackedUp, "1"},
      {"garbage", kFirstSwitched, "1"},
      {"link", kFirstSwitched, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + " " + std::to_string(c.killed_after));
    FreshGame();
    if (c.killed_after > 0) KilledUpdate(c.killed_after);
    std::filesystem::remove(Game(std::string(kJournalName)));
    if (std::string(c.journal) == "garbage")
      test::WriteFile(Game(std::string(kJournalName)), "\x01\x02 not a journal");
    else
      std::filesystem::create_symlink(m_dir / "elsewhere", Game(std::string(kJournalName)));
    std::string error;
    EXPECT_EQ(Recover(error), Recovery::Finished) << error;
    auto files = Listing();
    EXPECT_EQ(SetOf(files, {"1"}), c.set);
    EXPECT_TRUE(Clean(files)) << testing::PrintToString(files);
    if (std::string(c.set) == "1") {
      EXPECT_EQ(SetOf(files, {"1"}, true), "old");
    }
    EXPECT_EQ(test::ReadFile(m_dir / "elsewhere"), "not the game's");
    // And the next update runs.
    Carry(PayloadsOf("2"));
    EXPECT_FALSE(UpdateFails());
    EXPECT_EQ(SetOf(Listing(), {"2"}), "2");
    Carry(PayloadsOf("1"));
  }
}

// A journal naming files that are gone: the new ones cannot all be switched in, so the
// previous set comes back from the backups; nothing that is the only copy is removed.
TEST_F(JournalTest, AJournalNamingMissingFilesRollsBack) {
  // Killed after the first file was switched; then the second's staged file is lost.
  KilledUpdate(kFirstSwitched);
  ASSERT_EQ(SetOf(Listing(), {"1"}), "mixed");
  std::filesystem::remove(Game(StagedNameOf("scr.dat")));
  std::string error;
  EXPECT_EQ(Recover(error), Recovery::RolledBack) << error;
  auto files = Listing();
  EXPECT_EQ(SetOf(files, {"1"}), "old");
  EXPECT_TRUE(Clean(files));
  EXPECT_EQ(files.at("cg.dat"), "old cg.dat");

  // A journal that names only files of which nothing is left: said, and dropped.
  FreshGame();
  test::WriteFile(Game(std::string(kJournalName)),
                  "vizido-update-journal 2\nswitch\ngone.dat\tgone.old\t1\t5\nend\n");
  const auto before = Listing();
  EXPECT_EQ(Recover(error), Recovery::RolledBack);
  EXPECT_NE(error.find("gone.dat"), std::string::npos) << error;
  auto after = Listing();
  EXPECT_EQ(after.count(std::string(kJournalName)), 0u);
  after[std::string(kJournalName)] = before.at(std::string(kJournalName));
  EXPECT_EQ(after, before);
}

TEST_F(JournalTest, AFolderAtTheJournalsNameSaysWhatToDo) {
  std::filesystem::create_directory(Game(std::string(kJournalName)));
  std::string error;
  EXPECT_EQ(Recover(error), Recovery::Failed);
  EXPECT_NE(error.find("move it elsewhere"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(Game(std::string(kJournalName))));
}

// The player's start with a garbage journal: it goes on, and says what it did.
TEST_F(JournalTest, ThePlayersStartIsNotBlockedByAGarbageJournal) {
  test::WriteFile(Game(std::string(kJournalName)), "garbage");
  std::filesystem::create_directories(m_dir.Path() / "run");
  test::ProgramRun run = test::RunProgram(
      std::string(VIZIDO_BIN_DIR) + "/Vizido",
      {"--headless", "--game", GameFolder(), "--max-ms", "100", "--quiet"}, m_dir,
      {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
  EXPECT_EQ(run.err.find("cannot be finished"), std::string::npos) << run.err;
  EXPECT_FALSE(test::FileExists(Game(std::string(kJournalName))));
  EXPECT_EQ(SetOf(Listing(), {"1"}), "old");
}

// A headless player has a lock of its own: while an updater holds the folder, the
// player leaves that updater's journal alone.
TEST_F(JournalTest, ThePlayersStartLeavesTheSwitchOfAnUpdaterAtWork) {
  KilledUpdate(kFirstSwitched);
  const auto before = Listing();
  ASSERT_EQ(before.count(std::string(kJournalName)), 1u);
  std::filesystem::create_directories(m_dir.Path() / "run");
  ::setenv("XDG_RUNTIME_DIR", (m_dir / "run").c_str(), 1);
  auto updater = platform::InstanceLock::TryAcquire(kUpdateLockName);
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(updater);
  test::ProgramRun run = test::RunProgram(
      std::string(VIZIDO_BIN_DIR) + "/Vizido",
      {"--headless", "--game", GameFolder(), "--max-ms", "100", "--quiet"}, m_dir,
      {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
  EXPECT_EQ(run.err.find("interrupted update"), std::string::npos) << run.err;
  auto after = Listing();  // the player may add its own files
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
}

}  // namespace
}  // namespace vizido::updater
