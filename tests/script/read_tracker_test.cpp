// read_tracker_test.cpp -- voice-line lookups and the "SaveXXX.dat" file
#include "script/read_tracker.h"

#include <gtest/gtest.h>

#include "data/file_write.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using namespace std::string_literals;

TEST(ReadTracker, MarksAndAnswers) {
  ReadTracker tracker;
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::Yes));  // absent: added
  EXPECT_EQ(tracker.Count(), 1);
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::Yes));  // now marked
  EXPECT_TRUE(tracker.IsRead("scr\\a.scr", 3, ReadTracker::Mark::No));
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 4, ReadTracker::Mark::No));
  // Index 9999 lies outside the tracked lines, so even a Mark::Yes call there leaves nothing to
  // report as read.
  EXPECT_FALSE(tracker.IsRead("scr\\a.scr", 9999, ReadTracker::Mark::Yes));  // never outside
}

// WasRead only looks: an unknown script answers false and is not added, and an index below 0 or at
// kMaxVoices answers false instead of touching any mark.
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

// BeginScript answers false for a script it did not know and true once it is known, and UsedOf
// reads 0 right after it even though two voices were registered before.
TEST(ReadTracker, VoicePositions) {
  ReadTracker tracker;
  EXPECT_FALSE(tracker.BeginScript("s"));
  ASSERT_TRUE(tracker.RegisterVoice("s", 0, 10));
  ASSERT_TRUE(tracker.RegisterVoice("s", 1, 50));
  EXPECT_EQ(tracker.IndexOfVoice("s", 50), 1);
  EXPECT_EQ(tracker.IndexOfVoice("s", 30), 0);  // unregistered: index 0
  EXPECT_EQ(tracker.PositionOfVoice("s", 1), 50);
  // An index with no registered voice answers position 1 here, not 0.
  EXPECT_EQ(tracker.PositionOfVoice("s", 7), 1);
  EXPECT_EQ(tracker.IndexOfVoice("other", 5), 0);  // absent: added
  EXPECT_EQ(tracker.Count(), 2);
  EXPECT_TRUE(tracker.BeginScript("s"));
  EXPECT_EQ(tracker.UsedOf("s"), 0);
  // Filling all kMaxVoices slots makes the next RegisterVoice fail, and a position matching none
  // of them then gives -1 rather than the 0 seen before.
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

// With 40 voices the record is 9 name bytes + NUL + 40 marks + 0xFF = 51 bytes, so a fault after
// 20 bytes fails mid-write; the earlier file must stay whole and its temporary file must be gone.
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
    // Capturing stderr around the failing save keeps whatever it prints out of the test output.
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

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}
// One file record: name, NUL, the mark bytes, then 0xFF.
std::string Record(const std::string& name, const std::string& marks) {
  return name + '\0' + marks + '\xFF';
}

// A damaged file keeps what is valid; what is written back is only that.
TEST(ReadTracker, DamagedFilesKeepWhatIsValid) {
  const std::string a = "scr\\a.scr", b = "scr\\b.scr";
  // 4 + 247 + 4 = 255 bytes, a length that is kept; one more byte gives the 256-byte case below,
  // which is dropped.
  const std::string name255 = "scr\\" + std::string(247, 'n') + ".scr";
  struct Case {
    const char* what;
    std::string file;
    std::string written;  // by Serialize after the load
    int records, marks;   // dropped
    // Set when the file ended inside a record whose name was complete; a name cut before its NUL
    // is dropped and counted instead, with cut left false.
    bool cut;
  };
  // A second record of a script is merged into the first line by line, 01 00 and 00 00 01 giving
  // 01 00 01, and counts as one dropped record; each mark other than 0 or 1 becomes 0 and counts
  // once; an empty name ends the read, and the record behind it counts as dropped.
  const Case cases[] = {
      {"sound", Record(a, "\x01\x00"s) + Record(b, ""), Record(a, "\x01\x00"s) + Record(b, ""), 0,
       0, false},
      {"marks neither 0 nor 1", Record(a, std::string("\x01\x7F\x00\x02", 4)),
       Record(a, std::string("\x01\x00\x00\x00", 4)), 0, 2, false},
      {"marks past the 4096th", Record(a, std::string(4100, '\x01')),
       Record(a, std::string(4096, '\x01')), 0, 4, false},
      {"a control byte in a name", Record("scr\\a\x01.scr", "\x01") + Record(b, "\x01"),
       Record(b, "\x01"), 1, 0, false},
      {"a byte no Shift-JIS has", Record("scr\\\x80.scr", "\x01") + Record(b, "\x01"),
       Record(b, "\x01"), 1, 0, false},
      {"0xFD", Record("scr\\\xFD.scr", "\x01"), "", 1, 0, false},
      {"a lead byte without its trail", Record("scr\\a\x82", "\x01"), "", 1, 0, false},
      {"a trail byte out of range", Record("scr\\\x82\x20.scr", "\x01"), "", 1, 0, false},
      {"a character no file name holds", Record("scr\\a?.scr", "\x01") + Record(b, ""),
       Record(b, ""), 1, 0, false},
      {"two-byte and half-width names",
       Record("scr\\\x82\xA0\xB1.scr", "\x01") + Record("scr\\\x82\xA0\xB1.scr#page", "\x01"),
       Record("scr\\\x82\xA0\xB1.scr", "\x01") + Record("scr\\\x82\xA0\xB1.scr#page", "\x01"), 0, 0,
       false},
      {"a name of 255 bytes, and its pages",
       Record(name255, "\x01") + Record(name255 + "#page", "\x01"),
       Record(name255, "\x01") + Record(name255 + "#page", "\x01"), 0, 0, false},
      {"a name of 256 bytes", Record(name255 + "x", "\x01") + Record(b, ""), Record(b, ""), 1, 0,
       false},
      {"a second record of a script",
       Record(a, "\x01\x00"s) + Record(b, "") + Record(a, "\x00\x00\x01"s),
       Record(a, "\x01\x00\x01"s) + Record(b, ""), 1, 0, false},
      {"marks cut by the end", Record(b, "") + a + '\0' + "\x00\x01"s,
       Record(b, "") + Record(a, "\x00\x01"s), 0, 0, true},
      {"a name cut by the end", Record(b, "\x01") + "scr\\a.s", Record(b, "\x01"), 1, 0, false},
      {"a name without marks cut by the end", a + '\0', Record(a, ""), 0, 0, true},
      {"records behind the empty name", Record(a, "\x01") + '\0' + Record(b, "\x01"),
       Record(a, "\x01"), 1, 0, false},
      {"the empty name last", Record(a, "\x01") + '\0', Record(a, "\x01"), 0, 0, false},
      {"garbage", std::string(5000, '\x01'), "", 1, 0, false},
      {"empty", "", "", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadTracker tracker;
    const ReadMarksDamage damage = tracker.Deserialize(Bytes(c.file));
    EXPECT_EQ(damage.droppedRecords, c.records);
    EXPECT_EQ(damage.droppedMarks, c.marks);
    EXPECT_EQ(damage.cut, c.cut);
    // Serialize writes back only what the load kept, so damaged parts never reach the file.
    const std::vector<uint8_t> written = tracker.Serialize();
    EXPECT_EQ(std::string(written.begin(), written.end()), c.written);
    // What is written back is sound.
    ReadTracker again;
    EXPECT_FALSE(again.Deserialize(written).Any());
  }
}

// kMaxScripts + 1 records of one mark each: only the last finds no room and is dropped, while
// s1999 stays readable.
TEST(ReadTracker, RecordsPastTheLastEntryAreDropped) {
  std::string file;
  for (int i = 0; i <= ReadTracker::kMaxScripts; ++i)
    file += Record("s" + std::to_string(i), "\x01");
  ReadTracker tracker;
  const ReadMarksDamage damage = tracker.Deserialize(Bytes(file));
  EXPECT_EQ(tracker.Count(), ReadTracker::kMaxScripts);
  EXPECT_EQ(damage.droppedRecords, 1);
  EXPECT_TRUE(tracker.WasRead("s1999", 0));
}

// The file of a damaged load is replaced at the next save even when nothing was kept,
// and a sound file is not reported.
TEST(ReadTracker, ADamagedFileIsWrittenBackValid) {
  // The first name holds a control byte and is dropped; the second record keeps 0x01 and loses
  // 0x7F, so the save writes one record with 00 01, and loading that reports no damage.
  test::TempDir dir;
  const std::string file = dir / "SaveXXX.dat";
  test::WriteFile(file, Record("scr\\\x01", "\x01") + Record("scr\\a.scr", "\x7F\x01"));
  ReadTracker tracker;
  ReadMarksDamage damage;
  ASSERT_TRUE(tracker.Load(file, &damage));
  EXPECT_TRUE(damage.Any());
  ASSERT_TRUE(tracker.Save(file));
  EXPECT_EQ(test::ReadFile(file), Record("scr\\a.scr", "\x00\x01"s));
  ASSERT_TRUE(tracker.Load(file, &damage));
  EXPECT_FALSE(damage.Any());

  // A file whose only record is dropped still loads, leaving no scripts, and the next save writes
  // an empty file over it.
  test::WriteFile(file, Record("\x01\x02", "\x01"));
  ASSERT_TRUE(tracker.Load(file, &damage));
  EXPECT_EQ(tracker.Count(), 0);
  ASSERT_TRUE(tracker.Save(file));
  EXPECT_EQ(test::ReadFile(file), "");
  // A file that cannot be opened makes Load fail.
  EXPECT_FALSE(tracker.Load("/nonexistent/SaveXXX.dat"));
}

// Once kMaxScripts scripts are held, AddScript refuses another and IsRead keeps no mark for it, so
// it answers false each time, while held scripts work as before.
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
