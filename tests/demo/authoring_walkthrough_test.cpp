// authoring_walkthrough_test.cpp -- the quick start of docs/authoring.md done step by
// step over a copy of the template: the stage built, packed, the scripts taken out, a
// new background, music and a line of dialogue added, checked, played, packed again
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/png.h"
#include "support/game_folder.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const std::string kPlayer = std::string(VIZIDO_BIN_DIR) + "/Vizido";
const std::string kArc = std::string(VIZIDO_BIN_DIR) + "/vizido-arc";
const std::string kDemoBuilder = std::string(VIZIDO_BIN_DIR) + "/../tools/vizido-demo";

// The new background: one colour, so a snapshot shows whether it is on the stage.
constexpr uint32_t kParkBgra = 0xFF3C8C50;  // B 0x50, G 0x8C, R 0x3C

class AuthoringWalkthrough : public testing::Test {
 protected:
  test::ProgramRun Run(const std::string& program, const std::vector<std::string>& args) {
    return test::RunProgram(program, args, work, {"XDG_RUNTIME_DIR=" + work.Path().string()});
  }
  test::ProgramRun Check() { return Run(kPlayer, {"--check", "--game", game}); }

  // Plays to the first page of the story; the opening movie is clicked away.
  // Returns the stage at that page.
  test::ProgramRun PlayFirstPage(const std::string& snapshot) {
    test::WriteFile(work / "events.txt", "1000 click\n2500 key Down\n2600 key Enter\n");
    return Run(kPlayer,
               {"--headless", "--game", game, "--events", work / "events.txt", "--max-ms", "9000",
                "--snapshot", "8000:" + snapshot, "--report", work / "report.txt"});
  }

  // The pixel in the sky, above the message window.
  static uint32_t SkyPixel(const std::string& png) {
    RgbaImage image;
    if (!ReadPngRgba(png, image) || image.width != 800) return 0;
    const uint8_t* p = &image.rgba[(100 * 800 + 400) * 4];
    return 0xFF000000u | uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }

  test::GameFolder work;
  const std::string source = work / "mygame-src", stage = work / "stage", game = work / "mygame";
};

TEST_F(AuthoringWalkthrough, FromTheTemplateToAPackedGame) {
  // 2. The template copied, the game named.
  fs::copy(fs::path(VIZIDO_SOURCE_DIR) / "demo", source, fs::copy_options::recursive);
  std::string data = test::ReadFile(source + "/GameData.ini");
  const std::string title = "Title=雨あがりの屋上";
  ASSERT_NE(data.find(title), std::string::npos);
  data.replace(data.find(title), title.size(), "Title=公園の帰り道");
  test::WriteFile(source + "/GameData.ini", data);

  // 3, 4. The stage made and packed.
  test::ProgramRun run = Run(kDemoBuilder, {source, stage, game});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  run = Run(kArc, {"build", game, stage});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* file : {"scr.dat", "cg.dat", "cg2.dat", "wav.dat", "GameData.ini"})
    EXPECT_TRUE(fs::exists(fs::path(game) / file)) << file;

  // 5. The scripts taken out as UTF-8.
  run = Run(kArc, {"extract", "--text", game + "/scr.dat", game + "/scr"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string script = test::ReadFile(game + "/scr/s01.txt");
  ASSERT_FALSE(script.empty());

  // 6. A background 1000 x 600 as PNG and music as Ogg Vorbis, loose.
  std::vector<uint32_t> park(1000 * 600, kParkBgra);
  fs::create_directories(game + "/cg");
  fs::create_directories(game + "/wav");
  ASSERT_TRUE(WritePngBgra(game + "/cg/bg_park.png", park.data(), 1000, 600));
  test::WriteFile(game + "/wav/bgm_park.ogg",
                  test::VorbisStream(test::Sine(44100, 2, 44100, 440, 8000), 2, 44100));

  // 7. The first chapter opens in the park with a line of dialogue.
  const std::string opening = "bgm1 bgm_day\nbg1_fi bg_room\n";
  ASSERT_NE(script.find(opening), std::string::npos);
  script.replace(script.find(opening), opening.size(),
                 "bgm1 bgm_park\nbg1_fi bg_park\n「公園に寄っていこうか」\nret\n");
  test::WriteFile(game + "/scr/s01.txt", script);

  // 8. The check is clean and says so in one line.
  run = Check();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.out.ends_with(" statements, no problems\n")) << run.out;
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;

  // Played: the new page shows the park, and nothing was reported.
  run = PlayFirstPage(work / "loose.png");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadFile(work / "report.txt").find("error"), std::string::npos)
      << test::ReadFile(work / "report.txt");
  EXPECT_EQ(SkyPixel(work / "loose.png"), kParkBgra);

  // 10. Packed: the loose files moved into the stage, the containers built again.
  for (const auto& entry : fs::directory_iterator(stage + "/scr")) fs::remove(entry.path());
  for (const char* folder : {"scr", "cg", "wav"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(game) / folder))
      fs::rename(entry.path(), fs::path(stage) / folder / entry.path().filename());
    fs::remove(fs::path(game) / folder);
  }
  run = Run(kArc, {"build", game, stage});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  run = Check();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.out.ends_with(" statements, no problems\n")) << run.out;
  run = PlayFirstPage(work / "packed.png");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadFile(work / "report.txt").find("error"), std::string::npos)
      << test::ReadFile(work / "report.txt");
  EXPECT_EQ(SkyPixel(work / "packed.png"), kParkBgra);
}

}  // namespace
}  // namespace vizido
