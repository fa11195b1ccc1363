// no_game_start_test.cpp -- an installed player started without a game: the installed
// demo, else the folder browser, whose choice the next start plays again
#include <gtest/gtest.h>

#include <filesystem>

#include "demo/demo_game.h"
#include "support/game_folder.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const fs::path kPlayer = fs::path(VIZIDO_BIN_DIR) / "Vizido";

// An installation as `cmake --install` lays it out: PREFIX/bin/Vizido (the player of the
// build, linked or copied), with or without the demo in PREFIX/share/games/vizido/demo.
// The user's folders and the lock folder are the test's own.
class NoGameStart : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix.Path() / "bin");
    std::error_code error;
    fs::create_hard_link(kPlayer, Player(), error);
    if (error) fs::copy_file(kPlayer, Player());
    ASSERT_TRUE(fs::exists(test::kDemo / "scr.dat"))
        << "the demo game is built by the default build";
  }

  void CopyDemo(const fs::path& to) const {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(test::kDemo))
      if (entry.path().filename().string().find("Save") != 0 &&
          entry.path().filename() != "Vizido.ini")
        fs::copy_file(entry.path(), to / entry.path().filename());
  }

  test::ProgramRun Run(const std::string& events = "") {
    std::vector<std::string> args = {"--headless", "--max-ms", "3000", "--report",
                                     scratch / "report.txt"};
    if (!events.empty()) {
      test::WriteFile(scratch / "events.txt", events);
      args.insert(args.end(), {"--events", scratch / "events.txt"});
    }
    return test::RunProgram(Player(), args, scratch,
                            {"XDG_CONFIG_HOME=" + user / "config", "XDG_DATA_HOME=" + user / "data",
                             "XDG_RUNTIME_DIR=" + scratch.Path().string()});
  }

  std::string Player() const { return prefix / "bin/Vizido"; }
  std::string Report() const { return test::ReadFile(scratch / "report.txt"); }

  test::GameFolder prefix, user, scratch;
};

TEST_F(NoGameStart, TheInstalledDemoPlaysWithItsStateInTheUserFolder) {
  const std::string demo = prefix / "share/games/vizido/demo";
  CopyDemo(demo);
  test::ProgramRun run = Run();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("playing " + demo), std::string::npos) << run.err;
  EXPECT_EQ(Report().find("データファイルが読めません"), std::string::npos) << Report();
  // Shared by every user: nothing is written beside it, even where it could be.
  EXPECT_FALSE(fs::exists(fs::path(demo) / "Vizido.ini"));
  EXPECT_TRUE(fs::exists(user / "data/vizido/雨あがりの屋上/Vizido.ini")) << run.err;
}

TEST_F(NoGameStart, WithoutADemoTheChosenFolderPlaysAndTheNextStartPlaysItAgain) {
  test::GameFolder game, empty;
  CopyDemo(game.Path());
  // A folder without a game is said in a box, and the browser asks again.
  test::ProgramRun run =
      Run("0 choose " + empty.Path().string() + "\n0 choose " + game.Path().string() + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("playing " + game.Path().string()), std::string::npos) << run.err;
  const std::string report = Report();
  EXPECT_NE(report.find("このフォルダにはゲームがありません"), std::string::npos) << report;
  EXPECT_EQ(report.find("データファイルが読めません"), std::string::npos) << report;
  EXPECT_NE(test::ReadFile(user / "config/vizido/game.ini").find("Dir=" + game.Path().string()),
            std::string::npos);

  run = Run();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("playing " + game.Path().string()), std::string::npos) << run.err;

  // Once the folder holds no game, the browser is asked again, starting beside it.
  fs::remove(game / "scr.dat");
  run = Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("holds no game any more"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no game folder was chosen"), std::string::npos) << run.err;
}

TEST_F(NoGameStart, NothingChosenEndsWithoutTheMissingDataBoxes) {
  test::ProgramRun run = Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("no game folder was chosen"), std::string::npos) << run.err;
  EXPECT_EQ(Report(), "");
  EXPECT_FALSE(fs::exists(user / "config/vizido/game.ini"));
}

// A folder named on the command line is played whatever it holds, as before.
TEST_F(NoGameStart, ANamedFolderWithoutAGameStillFails) {
  CopyDemo(prefix / "share/games/vizido/demo");
  test::GameFolder empty;
  test::ProgramRun run = test::RunProgram(
      Player(),
      {"--headless", "--max-ms", "3000", "--report", scratch / "report.txt", empty.Path().string()},
      scratch,
      {"XDG_CONFIG_HOME=" + user / "config", "XDG_DATA_HOME=" + user / "data",
       "XDG_RUNTIME_DIR=" + scratch.Path().string()});
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string report = Report();
  for (const char* file : {"scr.dat", "cg.dat", "wav.dat"})
    EXPECT_NE(report.find("データファイルが読めません\\n" + std::string(file)), std::string::npos)
        << report;
}

}  // namespace
}  // namespace vizido
