// file_write_test.cpp -- whole-file writes: the old file survives every failure and
// no temporary file is left behind
#include "data/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace vizido {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;

const std::string kOld = "the previous save, intact";
const std::string kNew(4096, 'n');

TEST(FileWriteTest, ReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir / "Save001.dat";
  test::WriteFile(path, kOld);
  ASSERT_TRUE(WriteWholeFile(path, kNew));
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_FALSE(FileExists(TemporaryFileOf(path)));
  ASSERT_TRUE(WriteWholeFile(dir / "new.dat", std::string_view{}));  // an empty file is a file
  EXPECT_TRUE(FileExists(dir / "new.dat"));
}

// Each fault leaves the old file (or no file) and no temporary file.
TEST(FileWriteTest, AFailedWriteKeepsTheOldFile) {
  struct Case {
    const char* name;
    size_t failAfter;
    bool oldExists;
  };
  for (const Case& c : {Case{"nothing written", 0, true}, Case{"half written", 2048, true},
                        Case{"one byte short", 4095, true}, Case{"no old file", 100, false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "Save000.dat";
    if (c.oldExists) test::WriteFile(path, kOld);
    {
      ScopedWriteFault fault({.afterBytes = c.failAfter, .kind = WriteFault::Kind::Fail});
      testing::internal::CaptureStderr();
      EXPECT_FALSE(WriteWholeFile(path, kNew));
      std::string said = testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("Save000.dat was not written"), std::string::npos) << said;
    }
    EXPECT_EQ(FileExists(path), c.oldExists);
    if (c.oldExists) {
      EXPECT_EQ(ReadFile(path), kOld);
    }
    EXPECT_FALSE(FileExists(TemporaryFileOf(path)));
  }
}

TEST(FileWriteTest, AnUncreatableTemporaryFails) {
  TempDir dir;
  const std::string path = dir / "SaveXXX.dat";
  test::WriteFile(path, kOld);
  std::filesystem::create_directory(TemporaryFileOf(path));  // stands where the temporary goes
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteWholeFile(path, kNew));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("create"), std::string::npos);
  EXPECT_EQ(ReadFile(path), kOld);
}

// A save's set: the record first (the commit), then its two pictures.
struct SlotSet {
  explicit SlotSet(const TempDir& dir)
      : record(dir / "Save001.dat"), small(dir / "Save001s.bmp"), large(dir / "Save001b.bmp") {}
  void WriteOld() const {
    test::WriteFile(record, "old record");
    test::WriteFile(small, "old small");
    test::WriteFile(large, "old large");
  }
  bool WriteNew(bool with_large) const {
    const std::vector<FileInSet> files = {
        {record, Span(kNewRecord)}, {small, Span(kNewSmall)}, {large, Span(kNewLarge)}};
    const std::vector<std::string> dropped = {large};
    return with_large ? WriteFileSet(files) : WriteFileSet(std::span(files).first(2), dropped);
  }
  // What each file holds: "old", "new" or "-" when it is missing.
  std::string Seen() const {
    std::string seen;
    for (const std::string& path : {record, small, large}) {
      if (!seen.empty()) seen += ' ';
      seen += !FileExists(path) ? "-" : ReadFile(path).substr(0, 3);
    }
    return seen;
  }
  bool TemporariesLeft() const {
    for (const std::string& path : {record, small, large})
      if (FileExists(TemporaryFileOf(path))) return true;
    return false;
  }
  static std::span<const uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  }
  static constexpr std::string_view kNewRecord = "new record", kNewSmall = "new small",
                                    kNewLarge = "new large";
  std::string record, small, large;
};

TEST(FileWriteTest, ASetIsSwitchedInWhole) {
  TempDir dir;
  SlotSet set(dir);
  set.WriteOld();
  ASSERT_TRUE(set.WriteNew(true));
  EXPECT_EQ(set.Seen(), "new new new");
  EXPECT_FALSE(set.TemporariesLeft());
  // Without the large picture this time, the earlier one does not stay beside the save.
  set.WriteOld();
  ASSERT_TRUE(set.WriteNew(false));
  EXPECT_EQ(set.Seen(), "new new -");
  EXPECT_FALSE(set.TemporariesLeft());
  // A first save: nothing to replace.
  TempDir empty;
  SlotSet first(empty);
  ASSERT_TRUE(first.WriteNew(true));
  EXPECT_EQ(first.Seen(), "new new new");
}

// Any file of the set that cannot be written leaves the earlier set whole.
TEST(FileWriteTest, ASetWithAFileThatFailsLeavesTheEarlierSet) {
  for (const char* failing : {"Save001.dat", "Save001s.bmp", "Save001b.bmp"})
    for (bool with_large : {true, false}) {
      if (!with_large && std::string_view(failing) == "Save001b.bmp") continue;
      SCOPED_TRACE(std::string(failing) + (with_large ? " with the large picture" : ""));
      TempDir dir;
      SlotSet set(dir);
      set.WriteOld();
      ScopedWriteFault fault({.afterBytes = 4, .file = failing});
      testing::internal::CaptureStderr();
      EXPECT_FALSE(set.WriteNew(with_large));
      const std::string said = testing::internal::GetCapturedStderr();
#ifndef __EMSCRIPTEN__  // node's standard error is not captured
      EXPECT_NE(said.find(std::string(failing) + " was not written (write"), std::string::npos)
          << said;
#endif
      EXPECT_EQ(set.Seen(), "old old old");
      EXPECT_FALSE(set.TemporariesLeft());
    }
}

#ifndef __EMSCRIPTEN__  // neither child processes nor mounts under node
// Run in a child that, started as root, drops to an unprivileged user so that the
// folder's permissions bind it too.
TEST(FileWriteTest, AReadOnlyFolderFails) {
  TempDir dir;
  const std::string path = dir / "Vizido.ini";
  test::WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) std::_Exit(3);
    std::fclose(stderr);  // the failure is said there; the test reads the outcome
    std::_Exit(WriteWholeFile(path, kNew) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(dir.Path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded; 3: could not drop root";
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(FileExists(TemporaryFileOf(path)));
}

// A real full disk: a small tmpfs where the machine lets the test mount one.
TEST(FileWriteTest, AFullDiskKeepsTheOldFileAndMakesNoEmptyOne) {
  TempDir dir;
  const std::string disk = dir / "disk";
  std::filesystem::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1536k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string old(1 << 20, 'o');
  const std::string path = disk + "/Save001.dat";
  const bool old_written = WriteWholeFile(path, old);
  testing::internal::CaptureStderr();
  const bool replaced = WriteWholeFile(path, std::string(1 << 20, 'n'));
  const bool created = WriteWholeFile(disk + "/Save000.dat", std::string(1 << 20, 's'));
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string kept = ReadFile(path);
  const bool temporary_left = FileExists(TemporaryFileOf(path));
  const bool empty_made = FileExists(disk + "/Save000.dat");
  ::umount2(disk.c_str(), MNT_DETACH);
  ASSERT_TRUE(old_written);
  EXPECT_FALSE(replaced);
  EXPECT_FALSE(created);
  EXPECT_NE(said.find("No space left"), std::string::npos) << said;
  EXPECT_EQ(kept, old);
  EXPECT_FALSE(temporary_left);
  EXPECT_FALSE(empty_made);
}

// A process ended in the middle of a write (as a kill would) leaves the old file;
// the next write replaces the stale temporary and leaves none.
TEST(FileWriteTest, AProcessEndedMidWriteLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir / "Save700.dat";
  test::WriteFile(path, kOld);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScopedWriteFault fault({.afterBytes = 1000, .kind = WriteFault::Kind::Exit});
    WriteWholeFile(path, kNew);
    std::_Exit(0);  // not reached when the fault stopped the write
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kWriteFaultExitCode);
  EXPECT_EQ(ReadFile(path), kOld);
  ASSERT_TRUE(WriteWholeFile(path, kNew));
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_FALSE(FileExists(TemporaryFileOf(path)));
}

// A process ended between the steps of a set's switch never leaves a picture beside
// a record of another save: at worst the record stands without its pictures.
TEST(FileWriteTest, AProcessEndedMidSwitchNeverMixesTwoSets) {
  struct Case {
    bool withLarge;
    int steps;
    const char* seen;
  };
  const Case cases[] = {
      {true, 0, "old old old"},  {true, 1, "old - old"},  {true, 2, "old - -"},
      {true, 3, "new - -"},      {true, 4, "new new -"},  {true, 5, "new new new"},
      {false, 0, "old old old"}, {false, 1, "old - old"}, {false, 2, "old - -"},
      {false, 3, "new - -"},     {false, 4, "new new -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + (c.withLarge ? " with the large picture" : ""));
    TempDir dir;
    SlotSet set(dir);
    set.WriteOld();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScopedWriteFault fault({.kind = WriteFault::Kind::ExitInSwitch, .switchSteps = c.steps});
      set.WriteNew(c.withLarge);
      std::_Exit(0);  // the switch ended before its step
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int steps = c.withLarge ? 5 : 4;  // two removals, then a rename per file
    EXPECT_EQ(WEXITSTATUS(status), c.steps >= steps ? 0 : kWriteFaultExitCode);
    EXPECT_EQ(set.Seen(), c.seen);
  }
}
#endif

}  // namespace
}  // namespace vizido
