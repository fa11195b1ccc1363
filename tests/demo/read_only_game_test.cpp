// read_only_game_test.cpp -- the demo played from a read-only folder: saves, the
// settings file and the read tracker go to the user's data folder
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/png.h"
#include "demo/demo_game.h"
#include "support/game_folder.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const std::string kPlayer = std::string(VIZIDO_BIN_DIR) + "/Vizido";
constexpr uid_t kNobody = 65534;

std::set<std::string> FilesUnder(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

// Root writes through permission bits, so as root the player runs as nobody.
TEST(ReadOnlyGame, PlaysSavesAndLoadsWithEveryStateFileInTheUserFolder) {
  const bool root = ::geteuid() == 0;
  if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
  test::GameFolder game, user, scratch;
  ASSERT_TRUE(test::CopyDemoGame(game)) << "the demo game is built by the default build";
  const std::set<std::string> shipped = FilesUnder(game.Path());
  ASSERT_EQ(::chmod(game.Path().c_str(), 0555), 0);
  if (root) {
    for (const test::TempDir* dir : {&user, &scratch})
      ASSERT_EQ(::chown(dir->Path().c_str(), kNobody, kNobody), 0);
  }

  // Debug mode keeps the quick save; the page at the save is the page after the load.
  test::WriteFile(scratch / "events.txt",
                  "500 key Down\n600 key Enter\n2500 click\n4500 click\n"
                  "5500 menu CmQSave\n6000 click\n7000 click\n8000 menu CmQLoad\n");
  fs::permissions(scratch / "events.txt", fs::perms::all);
  std::vector<std::string> args = {"OpenDebugMode", "--headless",
                                   "--game",        game.Path().string(),
                                   "--events",      scratch / "events.txt",
                                   "--max-ms",      "10000",
                                   "--snapshot",    "5400:" + (scratch / "saved.png"),
                                   "--snapshot",    "7900:" + (scratch / "later.png"),
                                   "--snapshot",    "9900:" + (scratch / "loaded.png"),
                                   "--report",      scratch / "report.txt"};
  std::string program = kPlayer;
  if (root) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", kPlayer});
    program = "/usr/bin/setpriv";
  }
  test::ProgramRun run = test::RunProgram(
      program, args, scratch,
      {"XDG_DATA_HOME=" + user.Path().string(), "XDG_RUNTIME_DIR=" + scratch.Path().string()});
  ASSERT_EQ(::chmod(game.Path().c_str(), 0755), 0);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // The demo names itself in GameData.ini ([Game] Title), so its folder takes that name.
  const fs::path state = user.Path() / "vizido" / "雨あがりの屋上";
  EXPECT_NE(run.err.find("saves and settings are kept in " + state.string()), std::string::npos)
      << run.err;
  EXPECT_EQ(FilesUnder(game.Path()), shipped);
  std::set<std::string> written = FilesUnder(state);
  for (const char* file : {"Vizido.ini", "Save800.dat", "SaveXXX.dat"})
    EXPECT_TRUE(written.count(file)) << file;
  const std::string report = test::ReadFile(scratch / "report.txt");
  EXPECT_EQ(report.find("system-error"), std::string::npos) << report;
  EXPECT_EQ(report.find("script-error"), std::string::npos) << report;

  // The load brought back the saved page.
  RgbaImage saved, later, loaded;
  ASSERT_TRUE(ReadPngRgba(scratch / "saved.png", saved));
  ASSERT_TRUE(ReadPngRgba(scratch / "later.png", later));
  ASSERT_TRUE(ReadPngRgba(scratch / "loaded.png", loaded));
  // Rows 30 to 400: below debug mode's frame-rate read-out, which differs from frame to
  // frame, and above the text, which the load shows again in the read colour.
  auto stage = [](const RgbaImage& image) {
    const size_t row = size_t{4} * static_cast<size_t>(image.width);
    if (image.rgba.size() < row * 400) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * 30),
                                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * 400));
  };
  EXPECT_NE(later.rgba, saved.rgba);
  EXPECT_NE(loaded.rgba, later.rgba);
  EXPECT_EQ(stage(loaded), stage(saved));
}

}  // namespace
}  // namespace vizido
