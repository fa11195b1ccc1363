// game_state_test.cpp -- the record's checksum and files
#include "script/game_state.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "data/file_write.h"
#include "script/read_tracker.h"
#include "support/test_support.h"

namespace vizido {
namespace {

// The expected sum adds only the bytes of the version and of "open", so every other byte of a
// cleared record adds nothing to it.
TEST(GameState, ClearedRecordAndChecksum) {
  auto state = std::make_unique<GameState>();
  ResetGameState(*state);
  EXPECT_EQ(state->version, 700);
  EXPECT_EQ(NameOf(state->scriptName), "open");
  // 700 = 0xBC + 0x02, "open" = 111 + 112 + 101 + 110.
  EXPECT_EQ(GameStateChecksum(*state), 0xBCu + 0x02u + 111u + 112u + 101u + 110u);
  state->checksum = 12345;  // not part of the sum
  EXPECT_EQ(GameStateChecksum(*state), 0xBCu + 0x02u + 111u + 112u + 101u + 110u);
}

// The file is exactly kGameStateSize bytes, and reading it back restores F10=7. A flipped bit and
// a file cut to 1000 bytes both read as Damaged, while a path with no file reads as Missing.
TEST(GameState, RecordFilesCarryTheirChecksum) {
  test::TempDir dir;
  auto state = std::make_unique<GameState>();
  ResetGameState(*state);
  state->flags[10] = 7;
  std::string path = dir / "Save001.dat";
  ASSERT_TRUE(WriteStateRecord(path, *state));
  std::string bytes = test::ReadFile(path);
  ASSERT_EQ(bytes.size(), kGameStateSize);

  auto loaded = std::make_unique<GameState>();
  EXPECT_EQ(ReadStateRecord(path, *loaded), RecordReadResult::Ok);
  EXPECT_EQ(loaded->flags[10], 7);

  // One flipped bit is enough to make the stored checksum disagree with the contents.
  bytes[100] ^= 1;
  test::WriteFile(path, bytes);
  EXPECT_EQ(ReadStateRecord(path, *loaded), RecordReadResult::Damaged);
  test::WriteFile(path, bytes.substr(0, 1000));
  EXPECT_EQ(ReadStateRecord(path, *loaded), RecordReadResult::Damaged);
  EXPECT_EQ(ReadStateRecord(dir / "none.dat", *loaded), RecordReadResult::Missing);
}

// A write cut half-way (a full disk) keeps the previous record whole.
TEST(GameState, AFailedRecordWriteKeepsThePreviousRecord) {
  // The fault makes the write fail half-way through. Afterwards no file is left at
  // TemporaryFileOf(path), and the earlier record with F1200=1 still reads Ok.
  test::TempDir dir;
  auto state = std::make_unique<GameState>();
  ResetGameState(*state);
  state->flags[1200] = 1;
  std::string path = dir / "Save000.dat";
  ASSERT_TRUE(WriteStateRecord(path, *state));
  state->flags[1200] = 0;
  {
    ScopedWriteFault fault({.afterBytes = kGameStateSize / 2});
    // Whatever the failed write prints to stderr is captured and dropped.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteStateRecord(path, *state));
    testing::internal::GetCapturedStderr();
  }
  EXPECT_FALSE(test::FileExists(TemporaryFileOf(path)));
  ASSERT_EQ(ReadStateRecord(path, *state), RecordReadResult::Ok);
  EXPECT_EQ(state->flags[1200], 1);
}

// A process killed in the middle of writing the system data or the read marks
// leaves the previous file whole.
TEST(GameState, AKillDuringAWriteLeavesThePreviousFile) {
  // Each case writes generation 1, then writes generation 2 in a forked child whose fault ends the
  // process half-way through. The fork keeps that exit out of the test process, and the parent
  // checks that the child died with kWriteFaultExitCode and that the file still holds exactly the
  // first bytes.
  struct Case {
    const char* name;
    bool (*write)(const std::string& path, int generation);
  };
  const Case cases[] = {
      {"Save000.dat",
       [](const std::string& path, int generation) {
         auto state = std::make_unique<GameState>();
         ResetGameState(*state);
         state->flags[1200] = static_cast<uint8_t>(generation);
         return WriteStateRecord(path, *state);
       }},
      {"SaveXXX.dat",
       [](const std::string& path, int generation) {
         ReadTracker tracker;
         tracker.BeginScript("scr\\a.scr");
         for (int i = 0; i < 1000; ++i) tracker.RegisterVoice("scr\\a.scr", i, i);
         tracker.IsRead("scr\\a.scr", generation, ReadTracker::Mark::Yes);
         return tracker.Save(path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir / c.name;
    ASSERT_TRUE(c.write(path, 1));
    const std::string before = test::ReadFile(path);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScopedWriteFault fault({.afterBytes = before.size() / 2, .kind = WriteFault::Kind::Exit});
      c.write(path, 2);
      // If the fault never fires, the child still ends here with status 0, which fails the exit
      // code check in the parent.
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kWriteFaultExitCode);
    EXPECT_EQ(test::ReadFile(path), before);
  }
}

// An 8-byte field keeps at most 7 bytes plus a terminator, so "abcdefghij" becomes "abcdefg", and
// its last byte is '\0' after the shorter copy too.
TEST(GameState, FixedNamesAreCutAndTerminated) {
  char field[8];
  CopyName(field, "abcdefghij");
  EXPECT_EQ(NameOf(field), "abcdefg");
  CopyName(field, "ab");
  EXPECT_EQ(NameOf(field), "ab");
  EXPECT_EQ(field[7], '\0');
}

}  // namespace
}  // namespace vizido
