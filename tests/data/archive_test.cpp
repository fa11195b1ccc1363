// archive_test.cpp -- containers: layout, lookup, patches and damaged tables
#include "data/archive.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/container_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using test::Bytes;
using test::MakeContainer;
using test::ToBytes;

Bytes ReadSelected(Archive& archive) {
  Bytes bytes(archive.Size());
  // Read returns the count read, and a negative count is treated as 0. EndRead follows the read,
  // and the buffer is cut to what was read.
  int32_t got = archive.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  archive.EndRead();
  bytes.resize(size_t(std::max(got, 0)));
  return bytes;
}

std::string FoundText(Archive& archive, std::string_view path) {
  if (!archive.Find(path)) return "<none>";
  Bytes bytes = ReadSelected(archive);
  return std::string(bytes.begin(), bytes.end());
}

// Each test below runs once per table form (see the instantiation), so both forms must give the
// same layout.
class ArchiveTableTest : public ::testing::TestWithParam<TableScramble> {};

TEST_P(ArchiveTableTest, OneEntryContainerHasTheDocumentedLayout) {
  test::TempDir dir;
  Bytes wave = test::RandomBytes(34844, 1);
  // The random data is given a "RIFF" start, like a wave file.
  std::copy_n("RIFF", 4, wave.begin());
  test::WriteContainer(dir / "wav.dat", {{"tra0110.wav", wave}}, GetParam());

  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "wav.dat", GetParam()));
  // 48 bytes of header and one record, plus 34844 data bytes, is 34892, padded to a multiple of
  // 16.
  EXPECT_EQ(archive.FileSize(), 34896u);
  ASSERT_EQ(archive.Count(), 1);
  EXPECT_STREQ(archive.NameAt(0), "tra0110.wav");
  EXPECT_EQ(archive.EntryAt(0)->offset, 48u);
  EXPECT_EQ(archive.EntryAt(0)->size, 34844u);
  ASSERT_TRUE(archive.Find("wav\\tra0110.wav"));
  EXPECT_EQ(archive.Size(), 34844u);
  EXPECT_EQ(ReadSelected(archive), wave);
}

TEST_P(ArchiveTableTest, ParsingMemoryMatchesOpeningTheFile) {
  Bytes file = MakeContainer({{"a.scr", ToBytes("one")}, {"b.scr", ToBytes("three")}}, GetParam());
  // ParseArchive reads a table from bytes in memory; it must agree with Open on a file.
  Result<std::vector<ArchiveEntry>> entries = ParseArchive(file, GetParam());
  ASSERT_TRUE(entries.Ok()) << entries.ErrorMessage();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(entries.Value()[1].Name(), "b.scr");
  // Two records end at 16 + 2 * 32 = 80, where "one" starts. Its 3 bytes are padded to 16, so
  // b.scr starts at 96.
  EXPECT_EQ(entries.Value()[1].offset, 96u);
  EXPECT_EQ(entries.Value()[1].size, 5u);
}

INSTANTIATE_TEST_SUITE_P(BothTableForms, ArchiveTableTest,
                         ::testing::Values(TableScramble::Plain, TableScramble::Scrambled),
                         [](const auto& paramInfo) {
                           // The names become the visible test-name suffixes "Plain" and
                           // "Scrambled".
                           return std::string(
                               paramInfo.param == TableScramble::Plain ? "Plain" : "Scrambled");
                         });

TEST(ArchiveTest, FindMatchesTheLastComponentIgnoringCase) {
  test::TempDir dir;
  // "\x95\x5C" is a two-byte character whose trail byte is a backslash.
  test::WriteContainer(dir / "scr.dat",
                       {{"open.scr", ToBytes("open")},
                        {"Mixed.SCR", ToBytes("mixed")},
                        {"\x95\x5C.bmp", ToBytes("kanji")}},
                       TableScramble::Scrambled);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "scr.dat", TableScramble::Scrambled));
  struct Case {
    const char* path;
    const char* found;
  } cases[] = {
      {"open.scr", "open"},       {"scr\\open.scr", "open"}, {"SCR\\OPEN.SCR", "open"},
      {"a/b\\Open.Scr", "open"},  {"mixed.scr", "mixed"},    {"cg\\\x95\x5C.bmp", "kanji"},
      {"open", "<none>"},         {"scr\\", "<none>"},       {"", "<none>"},
      {"open.scr.bak", "<none>"},
  };
  // A path ending in a separator has an empty last component and finds nothing, as does "".
  // Matching is exact apart from case, so "open" and "open.scr.bak" miss. The 0x5C trail byte of
  // "\x95\x5C" is not taken for a separator.
  for (const Case& c : cases) EXPECT_EQ(FoundText(archive, c.path), c.found) << c.path;
}

TEST(ArchiveTest, PatchWinsAndIsNotCounted) {
  test::TempDir dir;
  test::WriteContainer(dir / "scr.dat",
                       {{"a.scr", ToBytes("main a")}, {"b.scr", ToBytes("main b")}},
                       TableScramble::Scrambled);
  test::WriteContainer(dir / "arc2.scr", {{"A.SCR", ToBytes("patched a")}},
                       TableScramble::Scrambled);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "scr.dat", TableScramble::Scrambled));
  ASSERT_TRUE(archive.AttachPatch(dir / "arc2.scr", TableScramble::Scrambled));

  ASSERT_TRUE(archive.Find("scr\\a.scr"));
  // The patch's entry, "patched a" (9 bytes), is selected instead of the main one.
  EXPECT_EQ(archive.Size(), 9u);
  EXPECT_EQ(ReadSelected(archive), ToBytes("patched a"));
  EXPECT_EQ(FoundText(archive, "b.scr"), "main b");
  // Count and NameAt cover only the main container; indexes past its last entry or below 0 give
  // nullptr.
  EXPECT_EQ(archive.Count(), 2);
  EXPECT_STREQ(archive.NameAt(1), "b.scr");
  EXPECT_EQ(archive.NameAt(2), nullptr);
  EXPECT_EQ(archive.NameAt(-1), nullptr);
}

TEST(ArchiveTest, FailedPatchStaysAttachedAndFindsNothing) {
  test::TempDir dir;
  test::WriteContainer(dir / "cg.dat", {{"a.bmp", ToBytes("main")}}, TableScramble::Scrambled);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "cg.dat", TableScramble::Scrambled));
  // No cg2.dat exists, yet the patch object stays attached, unopened; lookups fall through to the
  // main container.
  EXPECT_FALSE(archive.AttachPatch(dir / "cg2.dat", TableScramble::Scrambled));
  ASSERT_NE(archive.Patch(), nullptr);
  EXPECT_FALSE(archive.Patch()->IsOpen());
  EXPECT_EQ(FoundText(archive, "a.bmp"), "main");

  // Reopening drops the patch.
  ASSERT_TRUE(archive.Open(dir / "cg.dat", TableScramble::Scrambled));
  EXPECT_EQ(archive.Patch(), nullptr);
}

TEST(ArchiveTest, ClosedArchiveConsultsNoPatch) {
  test::TempDir dir;
  test::WriteContainer(dir / "cg2.dat", {{"a.bmp", ToBytes("patch")}}, TableScramble::Plain);
  Archive archive;
  EXPECT_FALSE(archive.Open(dir / "cg.dat", TableScramble::Plain));
  // The patch is attached to an archive whose Open failed; every query must still act as if
  // nothing were open.
  archive.AttachPatch(dir / "cg2.dat", TableScramble::Plain);
  EXPECT_FALSE(archive.Find("a.bmp"));
  EXPECT_EQ(archive.Size(), 0u);
  char buffer[8];
  EXPECT_EQ(archive.Read(buffer, 8), 0);
  EXPECT_FALSE(archive.SelectIndex(0));
  EXPECT_EQ(archive.Count(), 0);
}

TEST(ArchiveTest, SelectionRules) {
  test::TempDir dir;
  test::WriteContainer(
      dir / "scr.dat",
      {{"a.scr", ToBytes("first")}, {"A.scr", ToBytes("second")}, {"b.scr", ToBytes("bee")}},
      TableScramble::Plain);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "scr.dat", TableScramble::Plain));
  char buffer[64];

  // The first matching entry in table order wins.
  EXPECT_EQ(FoundText(archive, "A.SCR"), "first");
  // Of the two names that differ only in case, index 0 is taken.
  EXPECT_EQ(archive.IndexOf("a.scr"), 0);

  // A failed Find leaves nothing selected.
  ASSERT_TRUE(archive.Find("b.scr"));
  EXPECT_FALSE(archive.Find("missing.scr"));
  // The failed Find also drops the earlier selection of b.scr.
  EXPECT_EQ(archive.Size(), 0u);
  EXPECT_EQ(archive.Read(buffer, sizeof buffer), 0);

  // Reads stop at the end of the selected entry, also when read piecewise.
  ASSERT_TRUE(archive.SelectIndex(1));
  EXPECT_EQ(archive.Read(buffer, 4), 4);
  // Reads continue from where the last one stopped: 4 bytes of "second" are taken, then only the
  // remaining 2 of the 64 asked, then 0.
  EXPECT_EQ(archive.Read(buffer + 4, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 6), "second");
  EXPECT_EQ(archive.Read(buffer, sizeof buffer), 0);

  // Three entries give indexes 0 to 2. A failed SelectIndex leaves nothing readable.
  EXPECT_FALSE(archive.SelectIndex(3));
  EXPECT_FALSE(archive.SelectIndex(-1));
  EXPECT_EQ(archive.Read(buffer, sizeof buffer), 0);

  archive.Close();
  EXPECT_FALSE(archive.IsOpen());
  // After Close, the archive acts as a never-opened one.
  EXPECT_EQ(archive.Count(), 0);
  EXPECT_FALSE(archive.Find("a.scr"));
}

// Damaged containers: the whole file is refused, or the bad entry is never read
// while the good entry "ok.wav" stays readable.
TEST(ArchiveTest, DamagedContainers) {
  enum class Expect { Refused, EntryUnreadable };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    Expect expect;
    EntryProblem problem;
  };
  // Entry 0 is "bad.wav", entry 1 "ok.wav"; records at 16 and 48, data from 80.
  const Case cases[] = {
      {"negative count", [](Bytes& f) { test::PutU32(f, 0, 0xFFFFFFFF); }, Expect::Refused, {}},
      {"huge count", [](Bytes& f) { test::PutU32(f, 0, 0x7FFFFFFF); }, Expect::Refused, {}},
      {"table past the end",
       [](Bytes& f) {
         test::PutU32(f, 0, 3);
         // A count of 3 needs records up to 16 + 3 * 32 = 112 bytes, more than the 100 kept.
         f.resize(100);
       },
       Expect::Refused,
       {}},
      {"shorter than a header", [](Bytes& f) { f.resize(10); }, Expect::Refused, {}},
      {"empty file", [](Bytes& f) { f.clear(); }, Expect::Refused, {}},
      {"offset past the end", [](Bytes& f) { test::PutU32(f, 16, 0x10000); },
       Expect::EntryUnreadable, EntryProblem::OutsideFile},
      {"size past the end", [](Bytes& f) { test::PutU32(f, 20, 0x10000); }, Expect::EntryUnreadable,
       EntryProblem::OutsideFile},
      {"offset + size wraps 32 bits", [](Bytes& f) { test::PutU32(f, 20, 0xFFFFFFF0); },
       Expect::EntryUnreadable, EntryProblem::OutsideFile},
      {"name without NUL", [](Bytes& f) { std::fill_n(f.begin() + 24, 24, 'x'); },
       Expect::EntryUnreadable, EntryProblem::UnterminatedName},
      {"empty name", [](Bytes& f) { std::fill_n(f.begin() + 24, 24, 0); }, Expect::EntryUnreadable,
       EntryProblem::EmptyName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    Bytes file = MakeContainer({{"bad.wav", ToBytes("bad data")}, {"ok.wav", ToBytes("ok data")}},
                               TableScramble::Plain);
    // Each case damages a fresh copy, so the cases do not affect one another.
    c.damage(file);
    test::WriteFile(dir / "wav.dat", file);
    Archive archive;
    bool opened = archive.Open(dir / "wav.dat", TableScramble::Plain);
    // Opening the file and parsing its bytes must agree on accepting it.
    EXPECT_EQ(ParseArchive(file, TableScramble::Plain).Ok(), opened);
    if (c.expect == Expect::Refused) {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(archive.IsOpen());
      EXPECT_FALSE(archive.ErrorText().empty());
      continue;
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(archive.EntryAt(0)->problem, c.problem);
    // Even an unterminated 24-byte name field yields a name of at most 24 characters.
    EXPECT_EQ(std::string(archive.NameAt(0)).size() <= 24, true);
    EXPECT_FALSE(archive.Find("bad.wav"));
    EXPECT_FALSE(archive.SelectIndex(0));
    char buffer[16];
    EXPECT_EQ(archive.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(FoundText(archive, "ok.wav"), "ok data");
  }
}

TEST(ArchiveTest, DamagedEntryDoesNotHideALaterOneOfTheSameName) {
  test::TempDir dir;
  Bytes file =
      MakeContainer({{"a.wav", ToBytes("bad")}, {"a.wav", ToBytes("good")}}, TableScramble::Plain);
  // Only the first a.wav gets an offset beyond the file. Find must pass over it to the second
  // entry of the same name.
  test::PutU32(file, 16, 0x7FFFFFF0);
  test::WriteFile(dir / "wav.dat", file);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "wav.dat", TableScramble::Plain));
  EXPECT_EQ(FoundText(archive, "a.wav"), "good");
}

TEST(ArchiveTest, LastPathComponent) {
  EXPECT_EQ(LastPathComponent("scr\\open.scr"), "open.scr");
  EXPECT_EQ(LastPathComponent("a/b\\c"), "c");
  EXPECT_EQ(LastPathComponent("plain"), "plain");
  // A trailing separator leaves an empty last component.
  EXPECT_EQ(LastPathComponent("dir\\"), "");
  // The first 0x5C is the trail byte of a two-byte character, so only the real backslash splits
  // the path.
  EXPECT_EQ(LastPathComponent("\x95\x5C\\\x95\x5C"), "\x95\x5C");
  EXPECT_EQ(LastPathComponent("\x95"), "\x95");  // a lead byte at the very end
}

}  // namespace
}  // namespace vizido
