// resources_test.cpp -- loose files before containers, case-folded paths, container choice
#include "data/resources.h"

#include <gtest/gtest.h>

#include "support/container_fixture.h"
#include "support/game_folder.h"

namespace vizido {
namespace {

using test::ToBytes;

std::string LoadText(Resources& resources, std::string_view path) {
  std::vector<uint8_t> bytes;
  if (!resources.Load(path, bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripts get a base container plus a patch holding a second open.scr; pictures and sounds
    // get one container each, with the sounds' table plain and the others scrambled.
    test::WriteContainer(m_dir / "scr.dat",
                         {{"open.scr", ToBytes("scr.dat open")}, {"b.scr", ToBytes("scr.dat b")}},
                         TableScramble::Scrambled);
    test::WriteContainer(m_dir / "arc2.scr", {{"open.scr", ToBytes("arc2 open")}},
                         TableScramble::Scrambled);
    test::WriteContainer(m_dir / "cg.dat",
                         {{"bg.bmp", ToBytes("cg bmp")}, {"st.psd", ToBytes("cg psd")}},
                         TableScramble::Scrambled);
    test::WriteContainer(m_dir / "wav.dat", {{"v.wav", ToBytes("wav")}, {"x.txt", ToBytes("txt")}},
                         TableScramble::Plain);
    ASSERT_TRUE(m_scripts.Open(m_dir / "scr.dat", TableScramble::Scrambled));
    // The patch is attached after the base container is opened, and its open.scr is the one Load
    // returns when no loose file exists.
    ASSERT_TRUE(m_scripts.AttachPatch(m_dir / "arc2.scr", TableScramble::Scrambled));
    ASSERT_TRUE(m_pictures.Open(m_dir / "cg.dat", TableScramble::Scrambled));
    ASSERT_TRUE(m_sounds.Open(m_dir / "wav.dat", TableScramble::Plain));
    m_resources.SetArchives(&m_scripts, &m_pictures, &m_sounds);
  }

  void MakeLoose(const std::string& relative, const std::string& text) {
    m_dir.Write(relative, text);
  }

  test::GameFolder m_dir;
  Archive m_scripts, m_pictures, m_sounds;
  // Declared after m_dir, and members are built in declaration order, so the folder's path already
  // exists when Resources is given it.
  Resources m_resources{m_dir.Path().string()};
};

TEST_F(ResourcesTest, LooseFileBeatsPatchAndContainer) {
  EXPECT_EQ(LoadText(m_resources, "scr\\open.scr"), "arc2 open");
  MakeLoose("scr/open.scr", "loose open");
  std::vector<uint8_t> bytes;
  ResourceOrigin origin = ResourceOrigin::Container;
  // origin starts as Container so that the test sees Load overwrite it with LooseFile; this is the
  // value UnpackPicture uses to skip descrambling.
  ASSERT_TRUE(m_resources.Load("scr\\open.scr", bytes, origin));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "loose open");
  EXPECT_EQ(origin, ResourceOrigin::LooseFile);
  // b.scr has no loose copy, so the same bytes and origin variables now report the container.
  ASSERT_TRUE(m_resources.Load("scr\\b.scr", bytes, origin));
  EXPECT_EQ(origin, ResourceOrigin::Container);
}

TEST_F(ResourcesTest, LoosePathsMatchEachComponentIgnoringCase) {
  MakeLoose("scr/open.scr", "loose open");
  MakeLoose("Cg/Sub/Pic.BMP", "loose pic");
  // "\x95\x5C" (a two-byte character ending in a backslash byte), stored under its UTF-8 name.
  MakeLoose("cg/\xE8\xA1\xA8.bmp", "utf8 named");
  // Either separator, and any case in each component, reaches the loose files, even through the
  // nested Cg/Sub folders.
  EXPECT_EQ(LoadText(m_resources, "SCR\\OPEN.SCR"), "loose open");
  EXPECT_EQ(LoadText(m_resources, "cg\\sub\\pic.bmp"), "loose pic");
  EXPECT_EQ(LoadText(m_resources, "CG/SUB/PIC.bmp"), "loose pic");
  // The byte 0x5C inside the two-byte character must not be taken as a separator; the lookup finds
  // the file under its UTF-8 name.
  EXPECT_EQ(LoadText(m_resources, "cg\\\x95\x5C.bmp"), "utf8 named");
  // Gives the path with the casing found on disk, and an empty string for a missing file, a folder
  // or an empty path.
  EXPECT_EQ(m_resources.FindLooseFile("Scr\\Open.scr"), (m_dir.Path() / "scr/open.scr").string());
  EXPECT_EQ(m_resources.FindLooseFile("scr\\none.scr"), "");
  EXPECT_EQ(m_resources.FindLooseFile("scr"), "");  // a folder is not a file
  EXPECT_EQ(m_resources.FindLooseFile(""), "");
}

TEST_F(ResourcesTest, ResolveGamePathKeepsUnmatchedComponents) {
  MakeLoose("Scr/open.scr", "x");
  std::string dir = m_dir.Path().string();
  // Each component that exists takes the disk's casing, the first one that does not and all after
  // it stay as written, and backslashes become slashes: SCR\New\File.scr becomes Scr/New/File.scr.
  EXPECT_EQ(ResolveGamePath(dir, "scr\\OPEN.scr"), dir + "/Scr/open.scr");
  EXPECT_EQ(ResolveGamePath(dir, "SCR\\New\\File.scr"), dir + "/Scr/New/File.scr");
  EXPECT_EQ(ResolveGamePath(dir, "nothing\\here"), dir + "/nothing/here");
}

TEST_F(ResourcesTest, ContainerIsChosenByTheLastFourCharacters) {
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {
      {"scr\\b.scr", "scr.dat b"}, {"B.SCR", "scr.dat b"},
      {"cg\\bg.bmp", "cg bmp"},    {"cg\\BG.BMP", "cg bmp"},
      {"st.Psd", "cg psd"},        {"wav\\V.WAV", "wav"},
      {"x.txt", "<none>"},         {"bg.bmp.txt", "<none>"},
      {"v.wav.bmp", "<none>"},     {"mp", "<none>"},
  };
  // The container is picked by suffix alone, ignoring case: bg.bmp.txt ends in .txt, which no
  // container serves; v.wav.bmp goes to the pictures, which lack it; mp is too short to choose
  // one. Inside a container no folder is needed, as B.SCR finds b.scr.
  for (const Case& c : cases) EXPECT_EQ(LoadText(m_resources, c.path), c.text) << c.path;
  EXPECT_TRUE(m_resources.Exists("cg\\bg.bmp"));
  EXPECT_FALSE(m_resources.Exists("cg\\none.bmp"));
  MakeLoose("x.txt", "loose txt");
  // A loose file needs no container for its suffix, so X.TXT exists once x.txt is on disk.
  EXPECT_TRUE(m_resources.Exists("X.TXT"));
}

TEST_F(ResourcesTest, MissingContainersFindOnlyLooseFiles) {
  // Without SetArchives there are no containers to fall back on, so only the loose file makes the
  // load succeed.
  Resources bare(m_dir.Path().string());
  EXPECT_EQ(LoadText(bare, "scr\\b.scr"), "<none>");
  MakeLoose("scr/b.scr", "loose b");
  EXPECT_EQ(LoadText(bare, "scr\\b.scr"), "loose b");
}

// The authoring forms come after the original's, and loose files before containers:
// loose .bmp, .psd, .png, then the container's .bmp, .psd, .png.
TEST_F(ResourcesTest, AuthoringFormsComeAfterTheOriginalsAndLooseBeforeContainers) {
  struct Case {
    std::vector<std::string> loose;
    std::string chosen;
  };
  const Case cases[] = {
      {{}, "cg\\bg.bmp"},                          // the container's BMP
      {{"cg/bg.png"}, "cg\\bg.png"},               // a loose PNG overrides it
      {{"cg/bg.png", "cg/bg.psd"}, "cg\\bg.psd"},  // a loose PSD comes before a loose PNG
      {{"cg/bg.png", "cg/bg.bmp"}, "cg\\bg.bmp"},
  };
  // Each case uses a fresh folder and archive, so loose files from an earlier case cannot affect
  // the choice.
  for (const Case& c : cases) {
    test::GameFolder dir;
    test::WriteContainer(dir / "cg.dat",
                         {{"bg.bmp", ToBytes("cg bmp")}, {"st.png", ToBytes("png")}},
                         TableScramble::Scrambled);
    Archive pictures;
    ASSERT_TRUE(pictures.Open(dir / "cg.dat", TableScramble::Scrambled));
    Resources resources(dir.Path().string());
    resources.SetArchives(nullptr, &pictures, nullptr);
    for (const std::string& file : c.loose) dir.Write(file, "loose");
    // Among the loose forms, bmp wins over psd and psd over png, and any loose form wins over the
    // container's bmp.
    EXPECT_EQ(resources.Choose({"cg\\bg.bmp", "cg\\bg.psd"}), c.chosen);
  }
  // Loading a path takes its authoring form when the path itself is missing.
  EXPECT_EQ(LoadText(m_resources, "cg\\zz.psd"), "<none>");
  m_dir.Write("cg/zz.png", "png");
  // cg\zz.psd is missing, so its authoring form, the loose zz.png, is loaded in its place.
  EXPECT_EQ(LoadText(m_resources, "cg\\zz.psd"), "png");
  EXPECT_TRUE(m_resources.Exists("cg\\zz.bmp"));
  m_dir.Write("scr/s01.txt", "text");
  // Exists follows the same fallback: a loose s01.txt stands for s01.scr.
  EXPECT_TRUE(m_resources.Exists("scr\\s01.scr"));
  // A .wav path maps to .ogg whatever the case of its extension; a path with no authoring form
  // gives an empty string.
  EXPECT_EQ(AuthoringAlternative("wav\\v.WAV"), "wav\\v.ogg");
  EXPECT_EQ(AuthoringAlternative("GameData.ini"), "");
}

}  // namespace
}  // namespace vizido
