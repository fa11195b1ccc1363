// save_bundle_test.cpp -- a game's saves carried in one file and taken back
#include "app/save_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/byte_reader.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Export and import are both given this title; a bundle that records another title is refused, as
// the "other" case below checks.
constexpr const char* kTitle = "雨あがりの屋上";

// Every regular file of a folder with its bytes.
Files Listing(const test::TempDir& dir) {
  // Keyed by file name only, so subfolders are not entered, and the ordered map makes two listings
  // compare equal whatever order the directory is walked in.
  Files files;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = test::ReadFile(entry.path().string());
  return files;
}

// Each name is written under the folder, replacing any file already there.
void Fill(const test::TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) test::WriteFile(dir / name, bytes);
}

// Nine files: global data, the settings under the name Player.ini, slot three with its two
// pictures, two high-numbered saves and a text file that is no save. The export below carries
// seven of them.
const Files kState = {
    {"Save000.dat", "global flags"},
    {"SaveXXX.dat", "read marks"},
    {"Player.ini", "[Sound]\r\nBgmVolume=80\r\n"},
    {"Save003.dat", "slot three"},
    {"Save003s.bmp", std::string(120 * 90 * 3, '\x40')},
    {"Save003b.bmp", std::string(800 * 600 * 3, '\x7F')},
    {"Save700.dat", "resume"},
    {"Save800.dat", "quick save of this run"},
    {"notes.txt", "not the player's"},
};

TEST(SaveBundle, ExportThenImportCarriesTheSavesAndTheSettingsUnderTheLocalName) {
  test::TempDir from, to, scratch;
  Fill(from, kState);
  // The settings file's name is passed in so the export finds them under this folder's name. The
  // count is the number of files carried: seven, because Save800.dat and notes.txt stay behind.
  Result<size_t> exported = ExportSaves(from.Path().string(), kTitle, "Player.ini", scratch / "s");
  ASSERT_TRUE(exported) << exported.ErrorMessage();
  EXPECT_EQ(*exported, 7u);
  // Pictures of this size pack small.
  EXPECT_LT(test::ReadBytes(scratch / "s").size(), 64u * 1024);

  // The target already holds a slot the bundle does not carry, to show that import leaves
  // unrelated saves in place.
  Fill(to, {{"Save005.dat", "a slot the file does not carry"}});
  // The import uses a different settings name, so Player.ini's bytes must arrive as Vizido.ini.
  Result<size_t> imported = ImportSaves(scratch / "s", to.Path().string(), kTitle, "Vizido.ini");
  ASSERT_TRUE(imported) << imported.ErrorMessage();
  EXPECT_EQ(*imported, 7u);
  // Expected target: the source files less the two not carried, the settings renamed, and the slot
  // that was already there.
  Files expected = kState;
  expected.erase("Save800.dat");
  expected.erase("notes.txt");
  expected["Vizido.ini"] = expected["Player.ini"];
  expected.erase("Player.ini");
  expected["Save005.dat"] = "a slot the file does not carry";
  EXPECT_EQ(Listing(to), expected);
}

TEST(SaveBundle, ACarriedSlotLosesThePicturesOfTheSaveItReplaces) {
  test::TempDir from, to, scratch;
  Fill(from, {{"Save004.dat", "new slot four"}, {"Save004s.bmp", "new thumbnail"}});
  ASSERT_TRUE(ExportSaves(from.Path().string(), kTitle, "Vizido.ini", scratch / "s"));
  // The target's slot four has a big picture the bundle lacks. After import it must be gone, not
  // left beside the new save.
  Fill(to, {{"Save004.dat", "old"}, {"Save004s.bmp", "old"}, {"Save004b.bmp", "old big"}});
  ASSERT_TRUE(ImportSaves(scratch / "s", to.Path().string(), kTitle, "Vizido.ini"));
  EXPECT_EQ(Listing(to),
            (Files{{"Save004.dat", "new slot four"}, {"Save004s.bmp", "new thumbnail"}}));
}

// Every damage is found before anything is written.
TEST(SaveBundle, ABadFileChangesNothingAndSaysWhy) {
  test::TempDir from, to, scratch;
  Fill(from, kState);
  ASSERT_TRUE(ExportSaves(from.Path().string(), kTitle, "Vizido.ini", scratch / "good"));
  const std::vector<uint8_t> good = test::ReadBytes(scratch / "good");
  // Half the bytes, so the stored checksum no longer fits what is there.
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> flipped = good;
  // One bit of the middle byte is flipped, which the checksum must also catch.
  flipped[flipped.size() / 2] ^= 0x20;
  std::vector<uint8_t> version = good;
  // Writes 2 into the 32-bit field at byte offset 8; the expected message shows the importer reads
  // a version there and refuses 2.
  StoreU32(version.data() + 8, 2);
  // These bundles are built directly and encoded by the real encoder, so only the importer's own
  // checks can reject them.
  SaveBundle evil{kTitle, {{"../Save001.dat", {1, 2, 3}}}};
  SaveBundle twice{kTitle, {{"Save001.dat", {1}}, {"Save001.dat", {2}}}};
  SaveBundle other{"別のゲーム", {{"Save001.dat", {1}}}};

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"text", test::ToBytes("not saves at all"), "not a saves file"},
      {"cut", cut, "checksum does not match"},
      {"flipped", flipped, "checksum does not match"},
      {"version", version, "version 2"},
      {"evil", EncodeSaveBundle(evil), "'../Save001.dat', which is no save file"},
      {"twice", EncodeSaveBundle(twice), "'Save001.dat' twice"},
      {"other", EncodeSaveBundle(other), "the saves are of 別のゲーム, not of 雨あがりの屋上"},
  };
  // One existing save that every failed import must leave exactly as it was.
  Fill(to, {{"Save001.dat", "kept"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(scratch / c.name, c.bytes);
    Result<size_t> imported =
        ImportSaves(scratch / c.name, to.Path().string(), kTitle, "Vizido.ini");
    ASSERT_FALSE(imported);
    // Only a substring is matched, so the message may carry more words around it.
    EXPECT_NE(imported.ErrorMessage().find(c.says), std::string::npos) << imported.ErrorMessage();
    EXPECT_EQ(Listing(to), (Files{{"Save001.dat", "kept"}}));
  }
  // A bundle path that does not exist fails as well.
  EXPECT_FALSE(ImportSaves(scratch / "missing", to.Path().string(), kTitle, "Vizido.ini"));
}

// The player's options: no window, the state folder the player itself would use.
TEST(SaveBundle, ThePlayerExportsAndImportsWithoutPlaying) {
  // Two separate game folders, so the import lands where the export did not read.
  test::GameFolder first, second;
  test::TempDir scratch;
  // Both folders name the same title, since import refuses saves of another title.
  for (const test::GameFolder* game : {&first, &second})
    game->Write("GameData.ini", "[Game]\r\nTitle=demo\r\n");
  first.Write("Save002.dat", "slot two");
  first.Write("Vizido.ini", "[Sound]\r\n");
  // The built player is run as a child process.
  const std::string player = VIZIDO_BIN_DIR "/Vizido";
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + scratch.Path().string()};
  test::ProgramRun out = test::RunProgram(
      player, {"--game", first.Path().string(), "--export-saves", scratch / "s"}, scratch, env);
  ASSERT_EQ(out.status, 0) << out.err;
  // The two files are Save002.dat and Vizido.ini.
  EXPECT_NE(out.err.find("2 files of saves written to"), std::string::npos) << out.err;
  test::ProgramRun in = test::RunProgram(
      player, {"--game", second.Path().string(), "--import-saves", scratch / "s"}, scratch, env);
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(second.Read("Save002.dat"), "slot two");
  EXPECT_EQ(second.Read("Vizido.ini"), "[Sound]\r\n");

  test::WriteFile(scratch / "bad", "garbage");
  test::ProgramRun bad = test::RunProgram(
      player, {"--game", second.Path().string(), "--import-saves", scratch / "bad"}, scratch, env);
  // The test expects exit status 6 when the import is refused.
  EXPECT_EQ(bad.status, 6);
  EXPECT_NE(bad.err.find("the saves were not imported"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vizido
