// arc_tool_test.cpp -- vizido-arc run as a program: list, extract, pack, verify
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/png.h"
#include "data/archive.h"
#include "data/packed_picture.h"
#include "data/resources.h"
#include "data/scramble.h"
#include "support/container_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ToBytes;

test::ProgramRun RunArc(const test::TempDir& dir, const std::vector<std::string>& args) {
  return test::RunProgram(VIZIDO_BIN_DIR "/vizido-arc", args, dir);
}

size_t LineCount(const std::string& text) {
  // Counts newline characters only, so a last line with no '\n' is not counted. With "vizido-arc:
  // unknown command\nusage: ..." the text before "usage:" holds one '\n' and counts as 1.
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

void MakeFolder(const std::string& folder, const std::vector<test::NamedBytes>& files) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) test::WriteFile(folder + "/" + name, bytes);
}

TEST(ArcToolTest, ListsTheOneEntryExample) {
  test::TempDir dir;
  MakeFolder(dir / "in", {{"tra0110.wav", test::RandomBytes(34844, 5)}});
  ASSERT_EQ(RunArc(dir, {"pack", dir / "in", dir / "wav.dat"}).status, 0);
  // 34896 is the 16-byte header plus one 32-byte record, which puts the data at offset 48, plus
  // 34844 data bytes. That makes 34892, padded up to the next multiple of 16.
  EXPECT_EQ(fs::file_size(dir / "wav.dat"), 34896u);

  // The output is a heading line and then one whitespace-separated row per entry, read here as
  // name, offset and size. The failed read into extra afterwards shows there is exactly one row.
  test::ProgramRun run = RunArc(dir, {"list", "--plain", dir / "wav.dat"});
  EXPECT_EQ(run.status, 0);
  std::istringstream line(run.out);
  std::string heading, name, extra;
  uint32_t offset = 0, size = 0;
  std::getline(line, heading);
  EXPECT_EQ(heading, "NAME                        OFFSET       SIZE");
  line >> name >> offset >> size;
  EXPECT_EQ(name, "tra0110.wav");
  EXPECT_EQ(offset, 48u);
  EXPECT_EQ(size, 34844u);
  EXPECT_FALSE(line >> extra);
  EXPECT_EQ(run.err, "");
}

TEST(ArcToolTest, PackExtractRoundTripsBothTableForms) {
  test::TempDir dir;
  // The files cover CRLF text, an empty file, a size that is not a multiple of 16, one over 64
  // KiB, and a UTF-8 name whose Shift-JIS trail byte is a backslash.
  std::vector<test::NamedBytes> files = {
      {"open.scr", ToBytes("N;script\r\n")},       {"empty.wav", {}},
      {"odd.bmp", test::RandomBytes(17, 2)},       {"big.psd", test::RandomBytes(70000, 3)},
      {"\xE8\xA1\xA8.bmp", ToBytes("kanji name")},  // stored as Shift-JIS 0x95 0x5C
  };
  MakeFolder(dir / "in", files);
  for (const char* form : {"--plain", "--scrambled"}) {
    SCOPED_TRACE(form);
    // form + 2 skips the leading "--", so "--plain" names plain.dat and plain-out. The same word
    // is matched later in the verbose message "guessed a plain table".
    std::string container = dir / (std::string(form + 2) + ".dat");
    std::string out = dir / (std::string(form + 2) + "-out");
    ASSERT_EQ(RunArc(dir, {"pack", form, dir / "in", container}).status, 0);
    // The container's length and every entry offset (checked below) must be multiples of 16.
    EXPECT_EQ(fs::file_size(container) % 16, 0u);

    Archive archive;
    TableScramble scramble =
        form == std::string("--plain") ? TableScramble::Plain : TableScramble::Scrambled;
    ASSERT_TRUE(archive.Open(container, scramble));
    EXPECT_EQ(archive.Count(), 5);
    // Find is given a "cg\\" folder prefix and compares only the last component, here the
    // Shift-JIS bytes that pack made from the UTF-8 file name.
    EXPECT_TRUE(archive.Find("cg\\\x95\x5C.bmp"));
    for (int32_t i = 0; i < archive.Count(); ++i) EXPECT_EQ(archive.EntryAt(i)->offset % 16, 0u);

    // Without a form option the tool guesses, and with --verbose says which form it took.
    test::ProgramRun extract = RunArc(dir, {"extract", container, out});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(extract.err, "");
    // The second extract writes into the same out folder. The comparison after it uses the
    // original UTF-8 names, so extract turns the stored names back.
    extract = RunArc(dir, {"extract", "--verbose", container, out});
    EXPECT_NE(extract.err.find("guessed a " + std::string(form + 2) + " table"), std::string::npos)
        << extract.err;
    for (const auto& [name, bytes] : files)
      EXPECT_EQ(test::ReadFile(out + "/" + name), std::string(bytes.begin(), bytes.end())) << name;

    test::ProgramRun verify = RunArc(dir, {"verify", form, container});
    EXPECT_EQ(verify.status, 0) << verify.err;
    // rfind with position 0 is a starts-with test: the output must begin with "ok: 5 entries".
    EXPECT_EQ(verify.out.rfind("ok: 5 entries", 0), 0u) << verify.out;
  }
}

TEST(ArcToolTest, ExtractsNamedEntriesOnly) {
  test::TempDir dir;
  MakeFolder(dir / "in", {{"a.scr", ToBytes("a")}, {"b.scr", ToBytes("b")}});
  // Names after the output file pick the entries and fix their order, so b.scr, given first,
  // becomes entry 0.
  ASSERT_EQ(RunArc(dir, {"pack", dir / "in", dir / "scr.dat", "b.scr", "a.scr"}).status, 0);
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "scr.dat", TableScramble::Plain));
  EXPECT_STREQ(archive.NameAt(0), "b.scr");  // the order given

  // The requested name carries a folder prefix and upper case, yet selects b.scr alone; a.scr must
  // not appear.
  test::ProgramRun run =
      RunArc(dir, {"extract", "--plain", dir / "scr.dat", dir / "out", "SCR\\B.SCR"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::FileExists(dir / "out/b.scr"));
  EXPECT_FALSE(test::FileExists(dir / "out/a.scr"));

  // A name no entry has gives status 1 and an error that names it.
  run = RunArc(dir, {"extract", "--plain", dir / "scr.dat", dir / "out", "c.scr"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("c.scr"), std::string::npos);
}

TEST(ArcToolTest, PacksScriptsAndPicturesTheWayTheEngineReadsThem) {
  test::TempDir dir;
  Bytes bmp(20000, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The pixel bytes after the 54-byte header repeat in runs of 64 (value i / 64), so the picture
  // compresses far below the quarter of its size checked further on.
  for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = uint8_t(i / 64);
  Bytes script = ToBytes("N@label\r\nret\r\n");
  MakeFolder(dir / "in", {{"bg.bmp", bmp}, {"open.scr", script}, {"v.wav", ToBytes("RIFF")}});
  test::ProgramRun run = RunArc(dir, {"pack", "--scrambled", "--scramble-scripts",
                                      "--compress-pictures", dir / "in", dir / "all.dat"});
  ASSERT_EQ(run.status, 0) << run.err;

  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "all.dat", TableScramble::Scrambled));
  // The folder "empty" is never created, so every load must come from the archive, which fills all
  // three slots.
  Resources resources((dir / "empty").c_str());
  resources.SetArchives(&archive, &archive, &archive);

  // LoadPicture gives back the original bitmap bytes, while the raw entry selected below is
  // smaller than a quarter of them, showing it was stored compressed.
  Result<Bytes> picture = LoadPicture(resources, "cg\\bg.bmp");
  ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
  EXPECT_EQ(picture.Value(), bmp);
  ASSERT_TRUE(archive.Find("bg.bmp"));
  EXPECT_LT(archive.Size(), bmp.size() / 4);

  Bytes text;
  ASSERT_TRUE(resources.Load("scr\\open.scr", text));
  // A scrambled script starts with 'X'; DescrambleScript restores the packed text in place.
  EXPECT_EQ(text[0], 'X');
  EXPECT_TRUE(DescrambleScript(text));
  EXPECT_EQ(text, script);

  // The wave entry is stored unchanged, since neither option touches it.
  ASSERT_TRUE(resources.Load("v.wav", text));
  EXPECT_EQ(text, ToBytes("RIFF"));

  // extract --decode undoes both.
  run = RunArc(dir, {"extract", "--scrambled", "--decode", dir / "all.dat", dir / "decoded"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadFile(dir / "decoded/bg.bmp"), std::string(bmp.begin(), bmp.end()));
  EXPECT_EQ(test::ReadFile(dir / "decoded/open.scr"), std::string(script.begin(), script.end()));
}

// build packs a game's three containers from its source folders in one command,
// the scripts from UTF-8 text, and says what went into each.
TEST(ArcToolTest, BuildPacksAGameFromItsSourceFolders) {
  test::TempDir dir;
  // UTF-8 text with LF line ends. After packing and descrambling it becomes the Shift-JIS bytes
  // with CRLF ends and a leading N, as the expected text shows.
  MakeFolder(dir / "src/scr", {{"open.txt", ToBytes("\xE3\x80\x8C"
                                                    "a\xE3\x80\x8D\nret\n")}});
  MakeFolder(dir / "src/cg", {{"bg.bmp", test::RandomBytes(64, 1)}});
  MakeFolder(dir / "src/wav", {{"v.wav", ToBytes("RIFF")}});
  // build reads src/scr, src/cg and src/wav and writes scr.dat, cg.dat and wav.dat under game; its
  // output names each packed entry and each container.
  test::ProgramRun run = RunArc(dir, {"build", dir / "game", dir / "src"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("open.scr"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("packed 1 entries into '" + (dir / "game/wav.dat") + "'"),
            std::string::npos)
      << run.out;

  Archive scripts, sounds;
  // The scripts container has a scrambled table and the sounds container a plain one; each is
  // opened with that form.
  ASSERT_TRUE(scripts.Open(dir / "game/scr.dat", TableScramble::Scrambled));
  ASSERT_TRUE(sounds.Open(dir / "game/wav.dat", TableScramble::Plain));
  ASSERT_TRUE(scripts.Find("open.scr"));
  Bytes text(scripts.Size());
  // The whole entry is read into a buffer sized by Size.
  scripts.Read(text.data(), uint32_t(text.size()));
  EXPECT_TRUE(DescrambleScript(text));
  EXPECT_EQ(text, ToBytes("N\x81\x75"
                          "a\x81\x76\r\nret\r\n"));
  EXPECT_TRUE(sounds.Find("v.wav"));
  EXPECT_TRUE(fs::exists(dir / "game/cg.dat"));
  // extract --text gives the author's form back.
  run = RunArc(dir, {"extract", "--text", dir / "game/scr.dat", dir / "text"});
  EXPECT_EQ(run.status, 0) << run.err;
  // extract --text undoes the build: the leading N is dropped, the text goes back to UTF-8 with LF
  // ends, and the file is named .txt again.
  EXPECT_EQ(test::ReadFile(dir / "text/open.txt"),
            "\xE3\x80\x8C"
            "a\xE3\x80\x8D\nret\n");

  // A character Shift-JIS lacks stops the build at its line.
  MakeFolder(dir / "src/scr", {{"s01.txt", ToBytes("ret\n\xE2\x98\x82\n")}});
  // The new s01.txt has a character with no Shift-JIS form on its second line. The build fails
  // with status 1, and the error gives the file and line.
  run = RunArc(dir, {"build", dir / "game", dir / "src"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("s01.txt:2: a character has no Shift-JIS form"), std::string::npos)
      << run.err;
}

TEST(ArcToolTest, FailuresAreOneLineWithANonzeroStatus) {
  test::TempDir dir;
  Bytes damaged =
      test::MakeContainer({{"a.wav", ToBytes("x")}, {"b.wav", ToBytes("y")}}, TableScramble::Plain);
  // The record for a.wav starts at 16; its offset field becomes 0x100000, past the file's end.
  test::PutU32(damaged, 16, 0x100000);  // a.wav points past the end
  test::WriteFile(dir / "damaged.dat", damaged);
  Bytes negative = damaged;
  // A count of 0xFFFFFFFF reads as negative, so the tool refuses the table.
  test::PutU32(negative, 0, 0xFFFFFFFF);
  test::WriteFile(dir / "negative.dat", negative);
  // The 24-byte name field keeps a terminating NUL, which leaves 23 characters; this 31-character
  // name cannot be stored.
  MakeFolder(dir / "long", {{"a_name_longer_than_23_chars.wav", ToBytes("x")}});
  // Lookup ignores case, so these two names would collide and pack refuses them.
  MakeFolder(dir / "case", {{"a.wav", ToBytes("x")}, {"A.WAV", ToBytes("y")}});

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* mentions;
  } cases[] = {
      {{"list", dir / "missing.dat"}, 1, "missing.dat"},
      {{"list", "--plain", dir / "negative.dat"}, 1, "negative entry count"},
      {{"verify", "--plain", dir / "damaged.dat"}, 1, "data outside the file"},
      {{"extract", "--plain", dir / "damaged.dat", dir / "out"}, 1, "damaged"},
      {{"pack", dir / "long", dir / "long.dat"}, 1, "a_name_longer_than_23_chars.wav"},
      {{"pack", dir / "case", dir / "case.dat"}, 1, "differ only in case"},
      {{"pack", dir / "nothing", dir / "x.dat"}, 1, "not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    test::ProgramRun run = RunArc(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // Every failure message starts with the program's name.
    EXPECT_EQ(run.err.rfind("vizido-arc: ", 0), 0u) << run.err;
  }
  EXPECT_FALSE(test::FileExists(dir / "long.dat"));
  // A failed pack leaves neither the container nor a long.dat.tmp behind.
  EXPECT_FALSE(test::FileExists(dir / "long.dat.tmp"));
  // The good entry of the damaged container is still extracted.
  EXPECT_EQ(test::ReadFile(dir / "out/b.wav"), "y");

  test::ProgramRun usage = RunArc(dir, {"frobnicate"});
  EXPECT_EQ(usage.status, 2);
  // An unknown command gives status 2, and exactly one line of error comes before the usage text.
  EXPECT_EQ(LineCount(usage.err.substr(0, usage.err.find("usage:"))), 1u);
}

TEST(ArcToolTest, ExtractNeverWritesThroughALinkAndNamesWhatItSkips) {
  test::TempDir dir;
  test::WriteFile(dir / "outside.txt", "keep me");
  fs::create_directories(dir / "elsewhere");
  test::WriteContainer(dir / "in.dat",
                       {{"a.wav", ToBytes("new a")},
                        {"b.wav", ToBytes("new b")},
                        {"../x.wav", ToBytes("up")},
                        {"/x.wav", ToBytes("root")},
                        {"..\\x.wav", ToBytes("up, the original's way")},
                        {"..", ToBytes("the folder above")}},
                       TableScramble::Plain);
  fs::create_directories(dir / "out");
  // A link to a file outside, and a link where a folder on the way would be.
  fs::create_symlink(dir / "outside.txt", dir / "out/a.wav");
  // out/a.wav is a link to a file outside out, and out/sub a link to another folder; both must be
  // left unwritten through.
  fs::create_symlink(dir / "elsewhere", dir / "out/sub");

  test::ProgramRun run = RunArc(dir, {"extract", "--plain", dir / "in.dat", dir / "out"});
  // Status is 1 because entries were skipped, yet the good entries are still written.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(test::ReadFile(dir / "outside.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir / "out/a.wav"));
  // The link is replaced by a regular file with the entry's data, while outside.txt keeps its
  // text.
  EXPECT_EQ(test::ReadFile(dir / "out/a.wav"), "new a");
  EXPECT_EQ(test::ReadFile(dir / "out/b.wav"), "new b");
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(test::FileExists(dir / "x.wav"));
  for (const char* name : {"'../x.wav'", "'/x.wav'", "'..\\x.wav'", "'..'"}) {
    SCOPED_TRACE(name);
    size_t at = run.err.find(std::string(name) + ": ");
    ASSERT_NE(at, std::string::npos) << run.err;
    // For each bad name, the nearest "vizido-arc: " before it must begin a "skipped entry"
    // message, so each name is reported in its own skip line.
    EXPECT_EQ(run.err.rfind("vizido-arc: skipped entry ", at), run.err.rfind("vizido-arc: ", at))
        << run.err;
  }
  EXPECT_EQ(run.err.find("hides it"), std::string::npos) << run.err;
  // Nothing but the two entries and no temporary file is left in the folder.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir / "out")) {
    (void)entry;
    ++files;
  }
  // Three items remain: a.wav, b.wav and the link "sub". Any leftover temporary file would raise
  // the count.
  EXPECT_EQ(files, 3u);  // a.wav, b.wav and the link "sub"
}

TEST(ArcToolTest, PackTakesRegularFilesOnlyAndSaysSo) {
  test::TempDir dir;
  test::WriteFile(dir / "secret.txt", "not for the container");
  MakeFolder(dir / "in", {{"a.wav", ToBytes("a")}});
  fs::create_symlink(dir / "secret.txt", dir / "in/b.wav");
  test::ProgramRun run = RunArc(dir, {"pack", "--plain", dir / "in", dir / "out.dat"});
  // A link found while reading the folder is skipped with a warning, and the pack still succeeds.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("skipping 'b.wav': a symbolic link"), std::string::npos) << run.err;
  Archive archive;
  ASSERT_TRUE(archive.Open(dir / "out.dat", TableScramble::Plain));
  EXPECT_EQ(archive.Count(), 1);
  EXPECT_EQ(archive.IndexOf("b.wav"), -1);

  // Named on the command line, a link is refused outright.
  test::ProgramRun named =
      RunArc(dir, {"pack", "--plain", dir / "in", dir / "named.dat", "a.wav", "b.wav"});
  // A link named on the command line fails the whole pack, and no container is written.
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.err.find("'b.wav' is not a regular file but a symbolic link"), std::string::npos)
      << named.err;
  EXPECT_FALSE(test::FileExists(dir / "named.dat"));

  // build packs its folders the same way.
  MakeFolder(dir / "src/scr", {{"open.txt", ToBytes("; top\n")}});
  fs::create_symlink(dir / "secret.txt", dir / "src/scr/s01.txt");
  test::ProgramRun built = RunArc(dir, {"build", dir / "game", dir / "src"});
  // build skips linked script sources the same way, packing only open.txt.
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.err.find("skipping 's01.txt': a symbolic link"), std::string::npos) << built.err;
  ASSERT_TRUE(archive.Open(dir / "game/scr.dat", TableScramble::Scrambled));
  EXPECT_EQ(archive.Count(), 1);
}

TEST(ArcToolTest, CompareCountsDifferingPixelsAgainstItsBound) {
  test::TempDir dir;
  // 10 x 10 pixels: "one" differs from "base" in one pixel by 3, "two" in two pixels by 40.
  std::vector<uint32_t> base(100, 0xFF336699), one = base, two = base;
  // Only the low byte changes: 0x99 to 0x96 is a difference of 3, and 0x99 to 0xC1 below is 40.
  one[7] = 0xFF336696;
  two[0] = two[99] = 0xFF3366C1;
  ASSERT_TRUE(WritePngBgra(dir / "base.png", base.data(), 10, 10));
  ASSERT_TRUE(WritePngBgra(dir / "one.png", one.data(), 10, 10));
  ASSERT_TRUE(WritePngBgra(dir / "two.png", two.data(), 10, 10));
  // wide.png has the same 100 pixels laid out as 20 x 5, so the two pictures differ only in size.
  ASSERT_TRUE(WritePngBgra(dir / "wide.png", base.data(), 20, 5));
  // Bytes that are not a PNG give status 2, as a missing file does, apart from the status 1 of a
  // difference.
  test::WriteFile(dir / "text.png", ToBytes("not a picture"));

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"base.png", "one.png"}, 0, "1 of 100 pixels differ (1.00 %)"},
      {{"base.png", "two.png"}, 1, "2 of 100 pixels differ (2.00 %)"},
      {{"--at-most", "2", "base.png", "two.png"}, 0, "2 of 100"},
      {{"--tolerance", "3", "base.png", "one.png"}, 0, "0 of 100"},
      {{"--tolerance", "3", "--at-most", "1", "base.png", "two.png"}, 1, "2 of 100"},
      {{"base.png", "wide.png"}, 1, "differ in size: 10 x 10 and 20 x 5"},
      {{"base.png", "text.png"}, 2, "cannot read"},
      {{"base.png", "missing.png"}, 2, "missing.png"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"compare"};
    for (const std::string& arg : c.args)
      args.push_back(arg.ends_with(".png") ? std::string(dir / arg) : arg);
    SCOPED_TRACE(args[args.size() - 1]);
    test::ProgramRun run = RunArc(dir, args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // Without options, one differing pixel of 100 passes and two fail. --tolerance 3 ignores a
    // difference of exactly 3, and --at-most sets how many differing pixels still pass.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
}  // namespace vizido
