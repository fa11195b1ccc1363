// save_load_demo_test.cpp -- the demo game's save/load screen: its pictures load, a
// save writes its thumbnails, and the load screen's preview shows the saved screen
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "demo/demo_game.h"
#include "render/bmp.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

// In debug mode F2 and F1 open the screens at a page; entry 0's hit rectangle is
// at (180, 73), its marker at (168, 109).
TEST(DemoSaveLoad, SavesAndPreviewsWithTheDemosPictures) {
  test::GameFolder game;
  ASSERT_TRUE(test::CopyDemoGame(game)) << "the demo game is built by the default build";
  test::HeadlessRun run{game};
  test::RunOptions options;
  options.mode = test::RunMode::Debug;
  options.headless.max_ms = 11000;
  options.snapshots = {9400, 9900};
  options.events =
      "500 key Down\n600 key Enter\n2500 click\n4500 click\n6500 click\n"
      "8000 key F2\n8200 move 240 85\n8300 click\n8500 press BtOk\n8700 key Esc\n"
      "9000 key F1\n9200 move 400 300\n9500 move 180 116\n9600 click\n10000 key Esc\n"
      "10200 key Esc\n";
  run.Run(options);
  const std::string report = run.Report();
  for (const char* file : {"Save001.dat", "Save001s.bmp", "Save001b.bmp"})
    EXPECT_TRUE(test::FileExists(game / file)) << file << "\n" << report;
  EXPECT_EQ(report.find("system-error"), std::string::npos) << report;

  // The load screen shows the date in white over its own background.
  RgbaImage screen;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(9400), screen));
  int white = 0;
  for (int y = 73; y < 97; ++y)
    for (int x = 180; x < 372; ++x) white += (test::PixelAt(screen, x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 100);

  // The preview shows the saved screenshot above its frame.
  const std::string bytes = game.Read("Save001b.bmp");
  Result<BmpImage> shot =
      DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(shot);
  RgbaImage preview;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(9900), preview));
  int same = 0;
  for (int y = 100; y < 400; y += 10)
    for (int x = 100; x < 700; x += 10)
      same += (test::PixelAt(preview, x, y) & 0xFFFFFF) ==
              (shot->pixels[size_t(y) * 800 + size_t(x)] & 0xFFFFFF);
  EXPECT_EQ(same, 30 * 60);
}

// The first page has no voice line before it: loading its save shows that page again,
// not the page of the script's first voice line. Read text is greyed, so the text is
// counted by brightness, not compared by colour.
TEST(DemoSaveLoad, LoadsAPageSavedBeforeTheFirstVoiceLine) {
  test::GameFolder game;
  ASSERT_TRUE(test::CopyDemoGame(game)) << "the demo game is built by the default build";
  test::RunOptions save;
  save.headless.max_ms = 16000;
  save.snapshots = {8900};
  save.events =
      "2000 click\n3000 move 530 285\n3100 click\n9000 move 455 446\n9100 mousedown\n"
      "9160 mouseup\n11160 move 240 85\n11260 mousedown\n11320 mouseup\n13320 press BtOk\n"
      "15000 close\n";
  test::HeadlessRun saving{game};
  saving.Run(save);
  ASSERT_TRUE(test::FileExists(game / "Save001.dat")) << saving.Report();
  RgbaImage saved;
  ASSERT_TRUE(ReadPngRgba(saving.SnapshotPath(8900), saved));

  test::RunOptions load;
  load.headless.max_ms = 9000;
  load.snapshots = {8900};
  load.events =
      "2000 click\n3000 move 530 350\n3100 mousedown\n3160 mouseup\n5160 move 240 85\n"
      "5260 mousedown\n5320 mouseup\n";
  test::HeadlessRun loading{game};
  loading.Run(load);
  RgbaImage loaded;
  ASSERT_TRUE(ReadPngRgba(loading.SnapshotPath(8900), loaded));
  // Lines 2 to 4 of the saved page; the voiced page after it has one line only.
  const auto text_pixels = [](const RgbaImage& image) {
    int count = 0;
    for (int y = 130; y < 215; ++y)
      for (int x = 90; x < 700; ++x) {
        const uint32_t p = test::PixelAt(image, x, y);
        count += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 3 * 90;
      }
    return count;
  };
  const int saved_text = text_pixels(saved);
  EXPECT_GT(saved_text, 2000);
  EXPECT_GT(text_pixels(loaded), saved_text / 2) << loading.Report();
  // Novel mode keeps the message window's frame, the tray behind the button bar: the
  // loaded page has it too.
  int differing = 0;
  for (int y = 420; y < 462; ++y)
    for (int x = 300; x < 800; ++x)
      differing += test::PixelAt(saved, x, y) != test::PixelAt(loaded, x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace vizido
