// read_tracker_test.cpp -- voice-line lookups and the "SaveXXX.dat" file
#include "script/read_tracker.h"

#include <gtest/gtest.h>

#include "data/file_write.h"
#include "support/test_support.h"

namespace vizido {
namespace {

TEST(ReadTracker, MarksAndAnswers) {
  ReadTracker tracker;
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::Yes));  // absent: added
  EXPECT_EQ(tracker.Count(), 1);
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::Yes));  // now marked
  EXPECT_TRUE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::No));
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 4, ReadTracker::Mark::No));
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 9999, ReadTracker::Mark::Yes));  // never outside
}

TEST(ReadTracker, AskingWithoutMarkingLeavesTheTrackerAsItIs) {
  ReadTracker tracker;
  EXPECT_FALSE(tracker.WasRead("scr\\a.scr", 0));  // unknown: not added
  EXPECT_EQ(tracker.Count(), 0);
  tracker.AddScript("scr\\a.scr");
  tracker.IsRead("scr\\a.scr", 2, ReadTracker::Mark::Yes);
  EXPECT_TRUE(tracker.WasRead("scr\\a.scr", 2));
  EXPECT_FALSE(tracker.WasRead("scr\\a.scr", 1));
  EXPECT_FALSE(tracker.WasRead("scr\\a.scr", -1));
  EXPECT_FALSE(tracker.WasRead("scr\\a.scr", ReadTracker::kMaxVoices));
  EXPECT_EQ(tracker.Count(), 1);
}

TEST(ReadTracker, VoicePositions) {
  ReadTracker tracker;
  EXPECT_FALSE(tracker.BeginScript("s"));
  ASSERT_TRUE(tracker.RegisterVoice("s", 0, 10));
  ASSERT_TRUE(tracker.RegisterVoice("s", 1, 50));
  EXPECT_EQ(tracker.IndexOfVoice("s", 50), 1);
  EXPECT_EQ(tracker.IndexOfVoice("s", 30), 0);  // unregistered: index 0
  EXPECT_EQ(tracker.PositionOfVoice("s", 1), 50);
  EXPECT_EQ(tracker.PositionOfVoice("s", 7), 1);
  EXPECT_EQ(tracker.IndexOfVoice("other", 5), 0);  // absent: added
  EXPECT_EQ(tracker.Count(), 2);
  EXPECT_TRUE(tracker.BeginScript("s"));
  EXPECT_EQ(tracker.UsedOf("s"), 0);
  for (int i = 0; i < ReadTracker::kMaxVoices; ++i)
    ASSERT_TRUE(tracker.RegisterVoice("s", i, 100 + i));
  EXPECT_FALSE(tracker.RegisterVoice("s", 0, 1));
  EXPECT_EQ(tracker.IndexOfVoice("s", 5), -1);  // all taken, none matching
}

TEST(ReadTracker, FileRoundTripsByteForByte) {
  test::TempDir dir;
  std::string file = dir / "SaveXXX.dat";
  ReadTracker tracker;
  tracker.AddScript("scr\\open.scr");  // no voices: name, NUL, 0xFF
  tracker.BeginScript("scr\\a.scr");
  for (int i = 0; i < 3; ++i) tracker.RegisterVoice("scr\\a.scr", i, 10 * i);
  tracker.IsRead("scr\\a.scr", 1, ReadTracker::Mark::Yes);
  ASSERT_TRUE(tracker.Save(file));
  std::string expected = std::string("scr\\open.scr") + '\0' + '\xFF' + "scr\\a.scr" + '\0' +
                         std::string("\x00\x01\x00", 3) + '\xFF';
  EXPECT_EQ(test::ReadFile(file), expected);

  ReadTracker again;
  ASSERT_TRUE(again.Load(file));
  EXPECT_TRUE(again.IsRead("scr\\a.scr", 1, ReadTracker::Mark::No));
  std::string copy = dir / "copy.dat";
  ASSERT_TRUE(again.Save(copy));
  EXPECT_EQ(test::ReadFile(copy), expected);
}

TEST(ReadTracker, AFailedWriteKeepsThePreviousFile) {
  test::TempDir dir;
  std::string file = dir / "SaveXXX.dat";
  ReadTracker tracker;
  tracker.BeginScript("scr\\a.scr");
  for (int i = 0; i < 40; ++i) tracker.RegisterVoice("scr\\a.scr", i, 10 * i);
  ASSERT_TRUE(tracker.Save(file));
  std::string before = test::ReadFile(file);
  tracker.IsRead("scr\\a.scr", 5, ReadTracker::Mark::Yes);
  {
    ScopedWriteFault fault({.afterBytes = 20});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tracker.Save(file));
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(test::ReadFile(file), before);
  EXPECT_FALSE(test::FileExists(TemporaryFileOf(file)));
}

TEST(ReadTracker, MarksBeyondTheRegisteredLinesAreKept) {
  test::TempDir dir;
  ReadTracker tracker;
  tracker.BeginScript("s");
  tracker.RegisterVoice("s", 0, 10);
  tracker.IsRead("s", 5, ReadTracker::Mark::Yes);  // a page that kept an earlier script's index
  ASSERT_TRUE(tracker.Save(dir / "t.dat"));
  ReadTracker again;
  ASSERT_TRUE(again.Load(dir / "t.dat"));
  again.BeginScript("s");
  again.RegisterVoice("s", 0, 10);
  EXPECT_TRUE(again.IsRead("s", 5, ReadTracker::Mark::No));
}

TEST(ReadTracker, DamagedFilesEndTheListCleanly) {
  struct {
    std::string bytes;
    int scripts;
  } cases[] = {
      {std::string("a\0\x01\x01", 4), 1},          // truncated: the end stands for 0xFF
      {std::string("a\0\xFF\0b\0\xFF", 7), 1},     // an empty name ends the list
      {std::string("a", 1), 1},                    // a name without its NUL
      {std::string(300, 'n') + '\0' + '\xFF', 1},  // names are cut at 255 bytes
      {std::string(5000, '\x01'), 1},
      {"", 0},
  };
  for (const auto& c : cases) {
    ReadTracker tracker;
    tracker.Deserialize(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(tracker.Count(), c.scripts);
  }
  ReadTracker tracker;
  tracker.Deserialize(std::vector<uint8_t>{'a', 0, 1, 1});
  EXPECT_EQ(tracker.UsedOf("a"), 2);
  EXPECT_FALSE(tracker.Load("/nonexistent/SaveXXX.dat"));
}

TEST(ReadTracker, TheThousandAndFirstScriptIsNotTracked) {
  ReadTracker tracker;
  for (int i = 0; i < ReadTracker::kMaxScripts; ++i)
    ASSERT_TRUE(tracker.AddScript("s" + std::to_string(i)));
  EXPECT_FALSE(tracker.AddScript("extra"));
  EXPECT_FALSE(tracker.IsRead("extra", 0, ReadTracker::Mark::Yes));
  EXPECT_FALSE(tracker.IsRead("extra", 0, ReadTracker::Mark::Yes));
  EXPECT_TRUE(tracker.IsRead("s999", 0, ReadTracker::Mark::Yes) == false);
  EXPECT_TRUE(tracker.IsRead("s999", 0, ReadTracker::Mark::No));
}

}  // namespace
}  // namespace vizido
