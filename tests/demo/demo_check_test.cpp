// demo_check_test.cpp -- "Vizido --check" on the demo game, and on a copy in which an
// author changed a script and made three mistakes
#include <gtest/gtest.h>

#include <filesystem>

#include "demo/demo_game.h"
#include "support/game_folder.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const std::string kPlayer = std::string(VIZIDO_BIN_DIR) + "/Vizido";

test::ProgramRun Check(const test::GameFolder& game) {
  return test::RunProgram(kPlayer, {"--check", "--game", game.Path().string()}, game);
}

class DemoCheck : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::CopyDemoGame(game, {"opening.mpg", "owari.mid"}))
        << "the demo game is built by the default build";
  }
  test::GameFolder game;
};

TEST_F(DemoCheck, TheDemoIsClean) {
  test::ProgramRun run = Check(game);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(run.out.ends_with(" statements, no problems\n")) << run.out;
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
}

// The author's UTF-8 copy of the first chapter, beside the containers, with a typing
// slip in a command, a picture that was never drawn and a jump to a label never written.
TEST_F(DemoCheck, ThreeMistakesInAChangedScriptAreThreeLines) {
  std::string script = test::ReadFile(std::string(VIZIDO_SOURCE_DIR) + "/demo/scr/s01.txt");
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
  };
  replace("wait 1.5\n", "wiat 1.5\n");
  replace("bg1_fi bg_room\n", "bg1_fi bg_classroom\n");
  replace("sp_fo\n", "goto after_school\nsp_fo\n");
  game.Write("scr/s01.txt", script);
  test::ProgramRun run = Check(game);
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out,
            "scr/s01.txt:3: picture 'bg_classroom' not found (cg\\bg_classroom.bmp, .psd or .png)\n"
            "scr/s01.txt:10: undefined command 'wiat'; did you mean 'wait'?\n"
            "scr/s01.txt:46: label 'after_school' is not in scr/s01.txt\n"
            "6 scripts, 180 statements, 3 problems\n");
}

}  // namespace
}  // namespace vizido
