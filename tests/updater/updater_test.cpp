// updater_test.cpp -- the updater's write of its payloads into a game folder, in-process
// and as the program run headless
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <set>

#include "base/sjis.h"
#include "platform/folder.h"
#include "platform/host.h"
#include "platform/install_record.h"
#include "platform/report.h"
#include "platform/update_switch.h"
#include "support/test_support.h"
#include "updater/payload.h"
#include "updater/updater_form.h"

namespace vizido::updater {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::FinishInterruptedSwitch;
using platform::kInstanceLockName;
using platform::kJournalName;
using platform::kStoppedExitCode;
using platform::Recovery;
using platform::ReportKind;
using platform::ScopedStopAfterChanges;

constexpr const char* kNotInstalled =
    "ゲームが正しくインストールされていないか\nアンインストールされています";
constexpr const char* kBroken = "ゲームが正常にインストールされていません";
constexpr const char* kDone = "正常にアップデートできました";
constexpr const char* kGaveUp = "ゲームが終了しないため、アップデートを中止しました";
constexpr const char* kRunning =
    "ゲームが起動しています\nゲームを終了させてから［再試行］を押して下さい［キャンセル］で終了しま"
    "す";

struct Box {
  ReportKind kind;
  std::string caption, text;  // UTF-8
  Buttons buttons;
};

// Answers Retry/Cancel questions from a list (Cancel once it is empty) and the
// folder browser with one path.
class ScriptedDialogs : public platform::Dialogs {
 public:
  Answer MessageBox(ReportKind kind, std::string_view caption, std::string_view text,
                    Buttons buttons) override {
    // Captions and texts reach the dialogs in Shift-JIS and are stored converted to UTF-8, so
    // every test compares them against the UTF-8 literals in this file.
    boxes.push_back({kind, SjisToUtf8(caption), SjisToUtf8(text), buttons});
    // Only Retry/Cancel questions consume scripted answers; every other box is answered Ok. With
    // the queue empty the answer is Cancel, so a test that scripts nothing cancels at the first
    // question.
    if (buttons != Buttons::RetryCancel) return Answer::Ok;
    if (answers.empty()) return Answer::Cancel;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int ChooseFromList(std::string_view, std::string_view, const std::vector<std::string>&) override {
    return -1;
  }
  // Records the caption for tests to check and returns the preset folder. Left unset, `folder` is
  // empty, which acts as a cancelled browser.
  std::optional<std::string> ChooseFolder(std::string_view caption, std::string_view) override {
    chooser_caption = SjisToUtf8(caption);
    return folder;
  }

  std::vector<Box> boxes;
  std::deque<Answer> answers;
  std::optional<std::string> folder;
  std::string chooser_caption;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The three payloads of one update, each distinct.
std::vector<Payload> PayloadsOf(std::string_view tag) {
  // The payload names must match those the updater looks up. The tag is put into each text so that
  // SetIn can tell apart the old files, update "1" and update "2".
  return {{"EXE_DATA", Bytes("player " + std::string(tag))},
          {"EXE_DATA2", Bytes("scripts " + std::string(tag))},
          {"EXE_DATA3", Bytes("sounds " + std::string(tag))}};
}

// tm_year counts from 1900 and tm_mon from zero. tm_isdst = -1 lets mktime decide on daylight
// saving, so the result matches the local-time stamp the updater gives to written files.
int64_t FixedTime() {
  std::tm local{};
  local.tm_year = 2007 - 1900;
  local.tm_mon = 8;
  local.tm_mday = 22;
  local.tm_hour = 3;
  local.tm_min = 1;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

int64_t ModifiedTime(const std::string& path) {
  struct stat info {};
  // Returns -1 when stat fails, so a missing file never equals FixedTime().
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : -1;
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with the four game files, each holding "old " plus its name, and a carrier
    // holding update "1".
    std::filesystem::create_directories(m_dir.Path() / "game");
    for (std::string_view name : {"Vizido", "scr.dat", "cg.dat", "wav2.dat"})
      test::WriteFile(Game(name), "old " + std::string(name));
    Carry(PayloadsOf("1"));
  }

  std::string Game(std::string_view name) const { return m_dir / ("game/" + std::string(name)); }
  std::string GameFolder() const { return m_dir / "game"; }
  void Carry(const std::vector<Payload>& payloads) {
    test::WriteFile(m_carrier, AppendPayloads(Bytes("the program"), payloads));
  }
  void Record(const std::string& text) { test::WriteFile(m_record, text); }

  // The form as the program makes it, with the test's dialogs and game test.
  UpdaterForm& Form() {
    UpdaterServices services;
    services.reporter = &m_reporter;
    services.dialogs = &m_dialogs;
    services.program_path = m_carrier;
    services.record_path = m_record;
    // The lambda reads m_running at call time, so a test may replace m_running before or after
    // calling Form().
    services.game_running = [this] { return m_running(); };
    services.process_messages = [] { return true; };
    m_form = std::make_unique<UpdaterForm>(std::move(services));
    // Open is called before the form is handed out, as the program does, so that Press acts on an
    // opened window.
    m_form->Open();
    return *m_form;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : m_dialogs.boxes) texts.push_back(box.text);
    return texts;
  }
  // Non-recursive map from file name to contents. Comparing two listings shows whether any file
  // was created, removed or changed.
  std::map<std::string, std::string> Listing(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files[entry.path().filename().string()] = test::ReadFile(entry.path().string());
    return files;
  }

  test::TempDir m_dir;
  std::string m_carrier = m_dir / "Update";
  std::string m_record = m_dir / "install.ini";
  ScriptedDialogs m_dialogs;
  platform::Reporter m_reporter{m_dialogs};
  // By default the game never counts as running, so updates go straight on without questions.
  std::function<bool()> m_running = [] { return false; };
  std::unique_ptr<UpdaterForm> m_form;
};

TEST(UpdaterNames, BackupsAndSeparators) {
  EXPECT_EQ(BackupNameOf("scr.dat"), "scr.old");
  EXPECT_EQ(BackupNameOf("wav2.dat"), "wav2.old");
  EXPECT_EQ(BackupNameOf("Vizido"), "Vizido.old");
  EXPECT_EQ(BackupNameOf("Duroro.exe"), "Duroro.old");
  EXPECT_EQ(WithSeparator("/games/v"), "/games/v/");
  EXPECT_EQ(WithSeparator("/games/v/"), "/games/v/");
  EXPECT_EQ(WithSeparator("/"), "/");
  // An out-of-range date value gives -1 rather than a time.
  EXPECT_EQ(LocalSecondsOf(kFileDate, kFileTime), FixedTime());
  EXPECT_EQ(LocalSecondsOf(20071322, kFileTime), -1);
}

TEST(InstallRecord, DirValueRoundTrip) {
  // A record written without a trailing separator is read back with one. A record without a Dir
  // key reads as empty.
  EXPECT_EQ(platform::ParseInstallDir(platform::FormatInstallRecord("/games/v")), "/games/v/");
  EXPECT_EQ(platform::ParseInstallDir("[Installation]\r\nDir=/x/\r\n"), "/x/");
  EXPECT_EQ(platform::ParseInstallDir("Other=1\n"), "");
}

TEST_F(UpdaterTest, NoRecordOrAnEmptyDirWritesNothing) {
  // "(none)" means no record file exists at all. The other entries cover an empty file, an empty
  // Dir and a record without Dir. Each must give the single not-installed error and leave the
  // folder untouched.
  for (const char* record : {"", "[Installation]\nDir=\n", "Other=/x/\n", "(none)"}) {
    SCOPED_TRACE(record);
    std::filesystem::remove(m_record);
    if (std::string_view(record) != "(none)") Record(record);
    m_dialogs.boxes.clear();
    auto before = Listing(GameFolder());
    // Form() builds a fresh form on each pass, so no state carries over between cases.
    UpdaterForm& form = Form();
    ASSERT_TRUE(form.Press("BtUpdate"));
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0].caption, "エラー");
    EXPECT_EQ(m_dialogs.boxes[0].text, kNotInstalled);
    EXPECT_EQ(Listing(GameFolder()), before);
    EXPECT_FALSE(form.CloseRequested());  // a failure leaves the window open
  }
}

TEST_F(UpdaterTest, AChosenFolderWithoutAGameIsRefusedBeforeAnyFileIsTouched) {
  std::filesystem::create_directories(m_dir.Path() / "other");
  test::WriteFile(m_dir / "other/scr.dat", "not a game");  // cg.dat and the player missing
  // The folder holds scr.dat only, so the check for an installed game must fail before any payload
  // is read or written.
  m_dialogs.folder = m_dir / "other";
  auto before = Listing(m_dir / "other");
  UpdaterForm& form = Form();
  ASSERT_TRUE(form.Press("BtWrite"));
  EXPECT_EQ(m_dialogs.chooser_caption, "書き込み先のフォルダを指定\n注意：上書きされます");
  EXPECT_EQ(Texts(), std::vector<std::string>{kBroken});
  EXPECT_EQ(m_dialogs.boxes[0].caption, "エラー");
  EXPECT_EQ(Listing(m_dir / "other"), before);
  EXPECT_FALSE(form.CloseRequested());
}

TEST_F(UpdaterTest, CancellingTheFolderBrowserDoesNothing) {
  UpdaterForm& form = Form();
  ASSERT_TRUE(form.Press("BtWrite"));
  // With no folder set, ChooseFolder returns nothing and no box may appear.
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_FALSE(form.CloseRequested());
}

TEST_F(UpdaterTest, WhileTheGameRunsRetryAsksAgainAndCancelClosesWithoutTouchingFiles) {
  // The player's window run holds this lock; the updater tests the same name.
  ::setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
  auto lock = platform::InstanceLock::TryAcquire(kInstanceLockName);
  ASSERT_TRUE(lock);
  m_running = [] { return platform::InstanceLock::IsHeld(kInstanceLockName); };
  Record(platform::FormatInstallRecord(GameFolder()));
  // Trace: Retry, Retry, Cancel gives three identical questions. The Cancel closes the window, and
  // no file has changed.
  m_dialogs.answers = {Answer::Retry, Answer::Retry, Answer::Cancel};
  auto before = Listing(GameFolder());
  UpdaterForm& form = Form();
  ASSERT_TRUE(form.Press("BtUpdate"));
  ASSERT_EQ(m_dialogs.boxes.size(), 3u);
  for (const Box& box : m_dialogs.boxes) {
    EXPECT_EQ(box.text, kRunning);
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.buttons, Buttons::RetryCancel);
  }
  EXPECT_TRUE(form.CloseRequested());
  EXPECT_EQ(Listing(GameFolder()), before);
  lock.reset();
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(UpdaterTest, RetryAfterTheGameEndedGoesOn) {
  int asked = 0;
  // Returns true for the first two checks only. Two questions are answered Retry, and the third
  // check lets the update go on to kDone.
  m_running = [&asked] { return asked++ < 2; };
  Record(platform::FormatInstallRecord(GameFolder()));
  m_dialogs.answers = {Answer::Retry, Answer::Retry};
  UpdaterForm& form = Form();
  ASSERT_TRUE(form.Press("BtUpdate"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kRunning, kRunning, kDone}));
  EXPECT_TRUE(form.CloseRequested());
}

TEST_F(UpdaterTest, AnUpdateWritesStampsAndBacksUpAndASecondReplacesTheBackups) {
  // A Dir value without a trailing separator must still join correctly with the file names.
  Record("[Installation]\nDir=" + GameFolder() + "\n");  // no separator at its end
  ASSERT_TRUE(Form().Press("BtUpdate"));
  ASSERT_EQ(Texts(), std::vector<std::string>{kDone});
  EXPECT_EQ(m_dialogs.boxes[0].caption, "情報");
  EXPECT_EQ(m_dialogs.boxes[0].kind, ReportKind::Information);
  EXPECT_TRUE(m_form->CloseRequested());
  const auto first = PayloadsOf("1");
  // Targets pair with the payloads by index: player, scripts, sounds. After the update each target
  // holds its payload and carries FixedTime, and each backup holds the old file.
  for (size_t i = 0; i < kUpdateTargets.size(); ++i) {
    const std::string path = Game(kUpdateTargets[i].file);
    SCOPED_TRACE(path);
    EXPECT_EQ(test::ReadBytes(path), first[i].bytes);
    EXPECT_EQ(ModifiedTime(path), FixedTime());
    EXPECT_EQ(test::ReadFile(Game(BackupNameOf(kUpdateTargets[i].file))),
              "old " + std::string(kUpdateTargets[i].file));
  }
  // cg.dat is not a target and keeps its old contents.
  EXPECT_EQ(test::ReadFile(Game("cg.dat")), "old cg.dat");
  struct stat player {};
  ASSERT_EQ(::stat(Game("Vizido").c_str(), &player), 0);
  // 0100 is the owner-execute bit. Replacing the player must not lose it.
  EXPECT_NE(player.st_mode & 0100, 0u) << "the player stays executable";

  // The second update keeps the first one's files as the backups.
  Carry(PayloadsOf("2"));
  m_dialogs.boxes.clear();
  m_dialogs.folder = GameFolder();  // chosen, without a separator
  ASSERT_TRUE(Form().Press("BtWrite"));
  ASSERT_EQ(Texts(), std::vector<std::string>{kDone});
  const auto second = PayloadsOf("2");
  for (size_t i = 0; i < kUpdateTargets.size(); ++i) {
    EXPECT_EQ(test::ReadBytes(Game(kUpdateTargets[i].file)), second[i].bytes);
    // The second run moves the first run's files into the backups and drops the original old
    // files.
    EXPECT_EQ(test::ReadBytes(Game(BackupNameOf(kUpdateTargets[i].file))), first[i].bytes);
  }
  // No temporary file is left behind.
  EXPECT_EQ(Listing(GameFolder()).size(), 7u);
}

TEST_F(UpdaterTest, AMissingEmptyOrDamagedPayloadIsReportedAndNothingIsWritten) {
  Record(platform::FormatInstallRecord(GameFolder()));
  auto payloads = PayloadsOf("1");
  std::vector<uint8_t> damaged = AppendPayloads(Bytes("the program"), payloads);
  // Flipping every bit of one byte damages the first payload's data.
  damaged[15] ^= 0xFF;  // inside the first payload
  // Inside the last one: the first two are whole, and still nothing may change.
  std::vector<uint8_t> damaged_last = AppendPayloads(Bytes("the program"), payloads);
  // 11 is the length of "the program". The sum indexes past the bytes of the first two payloads
  // into the third, so validation has to cover all payloads before anything is written.
  damaged_last[11 + payloads[0].bytes.size() + payloads[1].bytes.size() + 2] ^= 0xFF;
  std::vector<Payload> empty = payloads;
  empty[0].bytes.clear();
  // The cases are, in order: a carrier with no payloads, one missing the first payload, one whose
  // first payload is empty, one with a damaged first payload, and one with a damaged last payload.
  struct Case {
    std::vector<uint8_t> carrier;
    const char* text;
  } cases[] = {
      {Bytes("a program that carries nothing"), "リソースが見つかりません"},
      {AppendPayloads(Bytes("p"), {payloads[1], payloads[2]}), "リソースが見つかりません"},
      {AppendPayloads(Bytes("p"), empty), "リソースのサイズがおかしい"},
      {damaged, "リソースをロードできません"},
      {damaged_last, "リソースをロードできません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::WriteFile(m_carrier, c.carrier);
    m_dialogs.boxes.clear();
    auto before = Listing(GameFolder());
    ASSERT_TRUE(Form().Press("BtUpdate"));
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(Listing(GameFolder()), before);
  }
  // A whole carrier then updates the folder.
  Carry(payloads);
  m_dialogs.boxes.clear();
  ASSERT_TRUE(Form().Press("BtUpdate"));
  EXPECT_EQ(Texts(), std::vector<std::string>{kDone});
  for (size_t i = 0; i < kUpdateTargets.size(); ++i)
    EXPECT_EQ(test::ReadBytes(Game(kUpdateTargets[i].file)), payloads[i].bytes);
}

TEST_F(UpdaterTest, AReadOnlyFolderReportsAndKeepsTheOldFiles) {
  Record(platform::FormatInstallRecord(GameFolder()));
  ::chmod(m_carrier.c_str(), 0644);
  ::chmod(m_record.c_str(), 0644);
  ::chmod(m_dir.Path().c_str(), 0755);
  // 0555 removes write permission from the game folder. The three chmods before it keep the
  // carrier, record and temp dir reachable once the child drops to nobody.
  ASSERT_EQ(::chmod(GameFolder().c_str(), 0555), 0);
  auto before = Listing(GameFolder());
  // The child drops its privileges, which cannot be undone, so the update runs in a forked child
  // and the test process keeps its own identity.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root writes anywhere: the update runs as nobody.
    constexpr uid_t kNobody = 65534;
    // Exit code 3 tells the parent that root could not be dropped, as opposed to a wrong report.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) std::_Exit(3);
    Form().Press("BtUpdate");
    bool reported = Texts() == std::vector<std::string>{"ファイルが作成できません"};
    // _Exit skips destructors and atexit handlers, so the child does not remove the shared temp
    // dir or run gtest teardown.
    std::_Exit(reported && !m_form->CloseRequested() ? 0 : 1);
  }
  int status = 0;
  // Write permission is restored right after the wait, before any assertion can return, so the
  // temp dir can still be removed.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(GameFolder().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not the expected report; 3: could not drop root";
  EXPECT_EQ(Listing(GameFolder()), before);
}

// The set of files a folder holds: "old" (as before any update), "1" or "2" (an
// update's payloads), or "mixed".
std::string SetIn(const std::map<std::string, std::string>& files) {
  std::set<std::string> tags;
  for (size_t i = 0; i < kUpdateTargets.size(); ++i) {
    std::string name(kUpdateTargets[i].file);
    auto it = files.find(name);
    if (it == files.end()) return "missing " + name;
    std::string tag = "?";
    if (it->second == "old " + name) tag = "old";
    for (const char* update : {"1", "2"})
      if (Bytes(it->second) == PayloadsOf(update)[i].bytes) tag = update;
    tags.insert(tag);
  }
  return tags.size() == 1 ? *tags.begin() : "mixed";
}

// A kill after each change an update makes to the folder, in a forked child: the
// targets are never missing, the player's start (or the next update) finishes a switch
// the journal names, the folder then holds one whole set, and a second run completes
// with the files that were there before it in the backups.
TEST_F(UpdaterTest, AKillAtAnyChangeLeavesOneWholeSetAndTheNextRunCompletes) {
  Record(platform::FormatInstallRecord(GameFolder()));
  struct Case {
    const char* before;  // the set before the killed update
    const char* update;
  } cases[] = {{"old", "1"}, {"1", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    int stops = 0;
    // `change` grows until the child runs to its end. Each earlier value kills the update right
    // after that many changes, so every intermediate state is checked.
    for (int change = 1;; ++change) {
      SCOPED_TRACE(change);
      // A fresh folder holding the set `before`.
      std::filesystem::remove_all(GameFolder());
      std::filesystem::create_directories(GameFolder());
      for (std::string_view name : {"Vizido", "scr.dat", "cg.dat", "wav2.dat"})
        test::WriteFile(Game(name), "old " + std::string(name));
      // For the case from "1" to "2", a whole first update is run in-process to set up the
      // starting set.
      if (std::string(c.before) != "old") {
        Carry(PayloadsOf(c.before));
        ASSERT_TRUE(Form().Press("BtUpdate"));
        ASSERT_TRUE(m_form->CloseRequested());
      }
      Carry(PayloadsOf(c.update));
      const auto backups_before = Listing(GameFolder());

      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // After `change` changes, the stop exits with kStoppedExitCode. Exit 0 means the update
        // finished with fewer changes than that.
        ScopedStopAfterChanges stop(change);
        Form().Press("BtUpdate");
        std::_Exit(m_form->CloseRequested() ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) break;  // the update ran to its end before this change
      ASSERT_EQ(WEXITSTATUS(status), kStoppedExitCode);
      ++stops;

      auto files = Listing(GameFolder());
      std::string set = SetIn(files);
      EXPECT_EQ(set.find("missing"), std::string::npos) << set;
      // What the player's start does.
      std::string error;
      auto folder = platform::Folder::Open(GameFolder(), error);
      ASSERT_TRUE(folder) << error;
      bool journal = files.count(std::string(kJournalName)) != 0;
      // A recovery must finish only when the kill left a journal. Without a journal it does
      // nothing.
      EXPECT_EQ(FinishInterruptedSwitch(*folder, error),
                journal ? Recovery::Finished : Recovery::Nothing)
          << error;
      files = Listing(GameFolder());
      set = SetIn(files);
      EXPECT_TRUE(set == c.before || set == c.update) << set;
      if (journal) {
        // A journal means the switch had started, so finishing it must yield the new set, never
        // the old one.
        EXPECT_EQ(set, c.update);
      }
      for (const UpdateTarget& target : kUpdateTargets) {
        std::string backup = BackupNameOf(target.file);
        // If the new set is in place, each backup must hold that target's previous contents.
        // Otherwise the backup keeps what it held before, and an absent backup compares as empty.
        std::string expected = set == c.update ? backups_before.at(std::string(target.file))
                               : backups_before.count(backup) ? backups_before.at(backup)
                                                              : "";
        EXPECT_EQ(files.count(backup) ? files.at(backup) : "", expected) << backup;
      }

      // The next run completes; the backups hold what was there before the killed update.
      m_dialogs.boxes.clear();
      // The next full run must succeed from whatever state the kill and recovery left.
      ASSERT_TRUE(Form().Press("BtUpdate"));
      EXPECT_EQ(Texts(), std::vector<std::string>{kDone});
      files = Listing(GameFolder());
      EXPECT_EQ(SetIn(files), c.update);
      for (const UpdateTarget& target : kUpdateTargets)
        EXPECT_EQ(files.at(BackupNameOf(target.file)), backups_before.at(std::string(target.file)));
      EXPECT_EQ(files.size(), 7u) << "no staged file or journal is left";
    }
    // Three files staged, the journal, and per file a backup in two steps and the switch.
    EXPECT_GE(stops, 3 + 1 + 3 * 3);
  }
}

TEST_F(UpdaterTest, RunningTheSameUpdateAgainKeepsTheOriginalBackups) {
  Record(platform::FormatInstallRecord(GameFolder()));
  ASSERT_TRUE(Form().Press("BtUpdate"));
  const auto first = Listing(GameFolder());
  m_dialogs.boxes.clear();
  ASSERT_TRUE(Form().Press("BtUpdate"));
  EXPECT_EQ(Texts(), std::vector<std::string>{kDone});
  // The repeated run leaves the whole listing identical, and scr.old still holds the original old
  // file, not the first update's copy.
  EXPECT_EQ(Listing(GameFolder()), first);
  EXPECT_EQ(test::ReadFile(Game("scr.old")), "old scr.dat");
}

// A disk that fills at any byte of the new files: the folder is as it was, and a
// run with room completes.
TEST_F(UpdaterTest, AFullDiskChangesNothing) {
  Record(platform::FormatInstallRecord(GameFolder()));
  const auto before = Listing(GameFolder());
  const auto payloads = PayloadsOf("1");
  size_t total = 0;
  // Here the payload sizes are 8 ("player 1"), 9 ("scripts 1") and 8 ("sounds 1"), so total is 25.
  for (const Payload& payload : payloads) total += payload.bytes.size();
  const std::string short_write = "正常に書き込めませんでした";
  // The journal-failure text names the folder with a trailing separator.
  const std::string no_journal = "書き込みに失敗しました\n" + GameFolder() + "/\n";
  struct Case {
    size_t room;
    // The cases refer to the two local strings, which outlive the loop.
    const std::string& says;
  } cases[] = {{0, short_write},
               {3, short_write},
               {payloads[0].bytes.size() + 2, short_write},
               {total - 1, short_write},
               {total + 10, no_journal}};  // every file staged, the journal does not fit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    m_dialogs.boxes.clear();
    {
      // The simulated limit lasts only for this block, so the run after the loop has room again.
      platform::ScopedDiskFull full(c.room);
      ASSERT_TRUE(Form().Press("BtUpdate"));
    }
    ASSERT_EQ(Texts().size(), 1u);
    // rfind with position 0 is a prefix test. The text may continue after the expected message.
    EXPECT_EQ(Texts()[0].rfind(c.says, 0), 0u) << Texts()[0];
    EXPECT_FALSE(m_form->CloseRequested());
    EXPECT_EQ(Listing(GameFolder()), before);
  }
  m_dialogs.boxes.clear();
  ASSERT_TRUE(Form().Press("BtUpdate"));
  EXPECT_EQ(Texts(), std::vector<std::string>{kDone});
  EXPECT_EQ(SetIn(Listing(GameFolder())), "1");
}

// A real full disk: the game folder on a small tmpfs where the machine lets the test
// mount one. The third file does not fit; the first two never reach their targets.
TEST_F(UpdaterTest, ARealFullDiskChangesNothing) {
  const std::string disk = m_dir / "disk";
  std::filesystem::create_directory(disk);
  // Mounting needs privileges, so the test is skipped where the mount is refused.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  for (std::string_view name : {"Vizido", "scr.dat", "cg.dat", "wav2.dat"})
    test::WriteFile(disk + "/" + std::string(name), "old " + std::string(name));
  Record(platform::FormatInstallRecord(disk));
  std::vector<Payload> too_big = PayloadsOf("1");
  // 300 KiB cannot fit on the 256k tmpfs, so writing the third payload fails with a real ENOSPC.
  too_big[2].bytes.assign(300 * 1024, 'w');
  Carry(too_big);
  const auto before = Listing(disk);
  Form().Press("BtUpdate");
  const std::vector<std::string> said = Texts();
  const auto after = Listing(disk);
  Carry(PayloadsOf("1"));
  m_dialogs.boxes.clear();
  Form().Press("BtUpdate");
  const std::vector<std::string> said_again = Texts();
  // Every result is read before unmounting. A detached unmount hides the tmpfs contents, so a
  // later listing would no longer see them.
  const std::string set = SetIn(Listing(disk));
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(said, std::vector<std::string>{"正常に書き込めませんでした"});
  EXPECT_EQ(after, before);
  EXPECT_EQ(said_again, std::vector<std::string>{kDone});
  EXPECT_EQ(set, "1");
}

// SIGTERM or SIGINT while the files are written: the update stops before any target
// changes, and the window closes.
TEST_F(UpdaterTest, TerminationBeforeTheSwitchChangesNothing) {
  Record(platform::FormatInstallRecord(GameFolder()));
  const auto before = Listing(GameFolder());
  UpdaterServices services;
  services.reporter = &m_reporter;
  services.dialogs = &m_dialogs;
  services.program_path = m_carrier;
  services.record_path = m_record;
  services.process_messages = [] { return true; };
  // With termination always requested, the update stops at its first check. It shows no box and
  // closes the window.
  services.termination_requested = [] { return true; };
  UpdaterForm form(std::move(services));
  form.Open();
  ASSERT_TRUE(form.Press("BtUpdate"));
  EXPECT_TRUE(form.CloseRequested());
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_EQ(Listing(GameFolder()), before);
}

// The program itself: built with payloads as make-update builds it, run headless.
class UpdateProgramTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // The real updater binary from the build gets update "1" appended, as make-update would, and
    // is made executable.
    std::vector<uint8_t> program = test::ReadBytes(std::string(VIZIDO_BIN_DIR) + "/Update");
    ASSERT_FALSE(program.empty());
    test::WriteFile(m_carrier, AppendPayloads(program, PayloadsOf("1")));
    ASSERT_EQ(::chmod(m_carrier.c_str(), 0755), 0);
    std::filesystem::create_directories(m_dir.Path() / "config/vizido");
    // These become XDG_CONFIG_HOME and XDG_RUNTIME_DIR for the program, so it reads its install
    // record and locks only inside the temp dir.
    std::filesystem::create_directories(m_dir.Path() / "run");
  }
  test::ProgramRun Run(const std::string& events, const std::vector<std::string>& extra = {}) {
    test::WriteFile(m_dir / "events.txt", events);
    std::vector<std::string> args = {"--headless", "--events", m_dir / "events.txt", "--report",
                                     m_dir / "report.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The program runs headless and replays the timed events from the file. It writes each form
    // event and box as a tab-separated line to the report file.
    return test::RunProgram(
        m_carrier, args, m_dir,
        {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
  }
  std::string Report() const { return test::ReadFile(m_dir / "report.txt"); }
};

TEST_F(UpdateProgramTest, UpdatesTheRecordedFolderAndCloses) {
  test::WriteFile(m_dir / "config/vizido/install.ini", platform::FormatInstallRecord(GameFolder()));
  test::ProgramRun run = Run("100 press BtUpdate\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Report(),
            "form\tアップデーター\topen\n"
            "information\t情報\t正常にアップデートできました\n"
            "form\tアップデーター\tclose\n");
  EXPECT_EQ(test::ReadFile(Game("scr.dat")), "scripts 1");
  EXPECT_EQ(ModifiedTime(Game("wav2.dat")), FixedTime());
}

TEST_F(UpdateProgramTest, AChosenFolderAndTheTimeLimit) {
  // No record: the chosen folder is written; then the window stays until the limit.
  std::filesystem::create_directories(m_dir.Path() / "empty");
  test::ProgramRun run =
      Run("100 choose " + (m_dir / "empty") + "\n100 press BtWrite\n", {"--max-ms", "500"});
  // Exit status 1 reports a failed update, and the window still closes when --max-ms runs out.
  EXPECT_EQ(run.status, 1) << "the update failed";
  EXPECT_EQ(Report(),
            "form\tアップデーター\topen\n"
            "system-error\tエラー\tゲームが正常にインストールされていません\n"
            "form\tアップデーター\tclose\n");
}

// No cancels and ends well. Yes retries, but answers from a policy never see the game
// end: the updater gives up after a bounded number of them (or when the run ends),
// says so, and fails.
TEST_F(UpdateProgramTest, WhileTheGameRunsNoCancelsAndYesRetriesABoundedNumberOfTimes) {
  test::WriteFile(m_dir / "config/vizido/install.ini", platform::FormatInstallRecord(GameFolder()));
  ::setenv("XDG_RUNTIME_DIR", (m_dir / "run").c_str(), 1);
  auto lock = platform::InstanceLock::TryAcquire(kInstanceLockName);
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(lock);
  std::string asked = "system-error\tエラー\t" +
                      std::string(kRunning).replace(std::string(kRunning).find('\n'), 1, "\\n");
  const std::string gave_up = "system-error\tエラー\t" + std::string(kGaveUp) + "\n";
  // The bounded case expects kPolicyRetries + 1 = 21 questions: the first one plus 20 retries.
  constexpr size_t kPolicyRetries = 20;
  struct Case {
    std::vector<std::string> flags;
    std::string events;
    size_t asked;  // 0: at least twice
    int status;
  } cases[] = {
      {{"--answer", "no"}, "0 press BtUpdate\n100 move 1 1\n", 1, 0},
      {{"--answer", "yes", "--max-ms", "200"}, "0 press BtUpdate\n100 move 1 1\n", 0, 1},
      {{"--answer", "yes"}, "0 press BtUpdate\n100 move 1 1\n", 0, 1},  // the events run out
      // Input for hours to come: the bound ends it.
      {{"--answer", "yes", "--max-ms", "100000000"},
       "0 press BtUpdate\n99999999 move 1 1\n",
       kPolicyRetries + 1,
       1},
  };
  auto before = Listing(GameFolder());
  for (const Case& c : cases) {
    // The last flag tells the cases apart in a failure message.
    SCOPED_TRACE(c.flags.back());
    test::ProgramRun run = Run(c.events, c.flags);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string report = Report();
    EXPECT_EQ(report.rfind("form\tアップデーター\topen\n", 0), 0u) << report;
    EXPECT_TRUE(report.ends_with("form\tアップデーター\tclose\n")) << report;
    if (c.asked != 0)
      EXPECT_EQ(test::CountOf(report, asked), c.asked);
    else
      EXPECT_GE(test::CountOf(report, asked), 2u);
    EXPECT_EQ(test::CountOf(report, gave_up), c.status == 0 ? 0u : 1u) << report;
    EXPECT_EQ(Listing(GameFolder()), before);
  }
}

TEST_F(UpdateProgramTest, MakeUpdateBuildsAnUpdaterThatCarriesTheThreeFiles) {
  const auto payloads = PayloadsOf("made");
  const char* names[] = {"player", "scr", "wav2"};
  std::vector<std::string> args = {"make-update"};
  for (size_t i = 0; i < 3; ++i) {
    test::WriteFile(m_dir / names[i], payloads[i].bytes);
    args.push_back(m_dir / names[i]);
  }
  args.push_back(m_carrier);
  // make-update takes the three input files and the output path, and it writes the carrier that
  // the later run executes.
  test::ProgramRun made =
      test::RunProgram(std::string(VIZIDO_BIN_DIR) + "/vizido-arc", args, m_dir);
  ASSERT_EQ(made.status, 0) << made.err;
  for (const Payload& payload : payloads) {
    // Each payload must be findable by name in the built file, with identical bytes.
    PayloadLookup found = FindPayload(m_carrier, payload.name);
    EXPECT_EQ(found.error, PayloadError::None) << payload.name;
    EXPECT_EQ(found.bytes, payload.bytes);
  }
  test::WriteFile(m_dir / "config/vizido/install.ini", platform::FormatInstallRecord(GameFolder()));
  test::ProgramRun run = Run("0 press BtUpdate\n");
  EXPECT_EQ(run.status, 0) << run.err;
  for (size_t i = 0; i < kUpdateTargets.size(); ++i)
    EXPECT_EQ(test::ReadBytes(Game(kUpdateTargets[i].file)), payloads[i].bytes);
}

TEST_F(UpdateProgramTest, ThePlayersStartFinishesAnInterruptedSwitch) {
  Record(platform::FormatInstallRecord(GameFolder()));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Three files staged (each written, then named), the journal, the first backed up.
    ScopedStopAfterChanges stop(3 * 2 + 1 + 2);
    Form().Press("BtUpdate");
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kStoppedExitCode);
  ASSERT_TRUE(test::FileExists(Game(std::string(kJournalName))));

  // Starting the player on the folder must finish the switch, report it on stderr and remove the
  // journal.
  test::ProgramRun run = test::RunProgram(
      std::string(VIZIDO_BIN_DIR) + "/Vizido",
      {"--headless", "--game", GameFolder(), "--max-ms", "100", "--quiet"}, m_dir,
      {"XDG_CONFIG_HOME=" + (m_dir / "config"), "XDG_RUNTIME_DIR=" + (m_dir / "run")});
  EXPECT_NE(run.err.find("finished the interrupted update"), std::string::npos) << run.err;
  EXPECT_FALSE(test::FileExists(Game(std::string(kJournalName))));
  EXPECT_EQ(SetIn(Listing(GameFolder())), "1");
  // After recovery the backup holds the file from before the update.
  EXPECT_EQ(test::ReadFile(Game("scr.old")), "old scr.dat");
}

TEST_F(UpdateProgramTest, ABadCommandLineIsRefused) {
  // Exit status 2 marks an unknown option.
  EXPECT_EQ(test::RunProgram(m_carrier, {"--bogus"}, m_dir).status, 2);
}

}  // namespace
}  // namespace vizido::updater
