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
#include <string>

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
#endif

}  // namespace
}  // namespace vizido
