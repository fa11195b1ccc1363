// authoring_formats_test.cpp -- a game written as UTF-8 scripts, PNG pictures and Ogg
// sounds plays exactly as the same game in Shift-JIS scripts, BMP, PSD and WAVE
#include <gtest/gtest.h>

#include <filesystem>

#include "base/png.h"
#include "data/packed_picture.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

constexpr int kRoomWidth = 800, kRoomHeight = 600;
constexpr uint32_t kRoomRgb = 0x2040C0;
// The character: a half-transparent square over a transparent field.
constexpr int kGirlSide = 40;
constexpr uint32_t kGirlArgb = 0x80F0A020;

// A background, a sprite and music; the text line reaches the screen only as bytes
// the scripts share, so it tells whether the UTF-8 copy converted to the same text.
constexpr const char* kScript =
    "window 0 0 400 800 200 60 72 28 3 NULL 0 0\n"
    "bg1 room\n"
    "sp1 girl\n"
    "bgm1 rain\n"
    "wait 1\n"
    "[F1=0]\n"
    "{\n"
    "A=1\n"
    "}\n";

std::vector<int16_t> Music() { return test::Sine(22050, 2, 22050, 330.0, 8000.0); }

void WriteOriginal(const test::GameFolder& game) {
  for (const char* container : {"cg.dat", "wav.dat"}) game.WriteEmptyContainer(container);
  // A Shift-JIS script ends its lines with CR LF, as the engine's words need.
  std::string script = kScript;
  for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 2))
    script.insert(at, "\r");
  game.WriteScript("open", script);
  game.Write("cg/room.bmp", test::SolidBmp(kRoomWidth, kRoomHeight, kRoomRgb));
  test::PsdSpec girl;
  girl.width = girl.height = kGirlSide;
  girl.channels = 4;  // the layered form, with transparency
  girl.negative_count = true;
  girl.layers = {test::SolidLayer(0, 0, kGirlSide / 2, kGirlSide, kGirlArgb)};
  game.Write("cg/girl.psd", test::WritePsd(girl));
  game.Write("wav/rain.wav", test::VorbisWave(Music(), 2, 22050, 0x674F));
}

void WriteAuthoring(const test::GameFolder& game) {
  for (const char* container : {"cg.dat", "wav.dat"}) game.WriteEmptyContainer(container);
  game.Write("scr/open.txt", kScript);
  std::filesystem::create_directories(game.Path() / "cg");
  std::vector<uint32_t> room(size_t(kRoomWidth) * kRoomHeight, 0xFF000000 | kRoomRgb);
  ASSERT_TRUE(WritePngBgra(game / "cg/room.png", room.data(), kRoomWidth, kRoomHeight));
  std::vector<uint32_t> girl(size_t(kGirlSide) * kGirlSide, 0);
  std::fill(girl.begin(), girl.begin() + kGirlSide * kGirlSide / 2, kGirlArgb);
  ASSERT_TRUE(WritePngBgra(game / "cg/girl.png", girl.data(), kGirlSide, kGirlSide));
  game.Write("wav/rain.ogg", test::VorbisStream(Music(), 2, 22050));
}

struct Played {
  std::string report;
  std::vector<std::vector<uint32_t>> snapshots;
  std::string audio;
};

Played Play(const test::GameFolder& game) {
  test::RunOptions options;
  options.headless.max_ms = 2500;
  options.headless.audio_out = game / "out.wav";
  options.snapshots = {300, 900};
  Played played;
  {
    test::HeadlessRun run(game);
    played.report = run.Run(options).report;
    for (uint32_t ms : options.snapshots)
      played.snapshots.push_back(test::PngPixels(run.SnapshotPath(ms)));
    run.Stop();
  }
  played.audio = test::ReadFile(game / "out.wav");
  return played;
}

TEST(AuthoringFormats, PlayLikeTheOriginalFormats) {
  test::GameFolder original, authoring;
  WriteOriginal(original);
  WriteAuthoring(authoring);
  Played a = Play(original), b = Play(authoring);
  EXPECT_EQ(a.report, b.report);
  ASSERT_EQ(a.snapshots.size(), b.snapshots.size());
  for (size_t i = 0; i < a.snapshots.size(); ++i) {
    ASSERT_FALSE(a.snapshots[i].empty());
    ASSERT_EQ(a.snapshots[i].size(), b.snapshots[i].size());
    size_t differ = 0, first = 0;
    for (size_t p = 0; p < a.snapshots[i].size(); ++p)
      if (a.snapshots[i][p] != b.snapshots[i][p] && differ++ == 0) first = p;
    EXPECT_EQ(differ, 0u) << "snapshot " << i << " first at " << first << ": " << std::hex
                          << a.snapshots[i][first] << " " << b.snapshots[i][first];
  }
  // The room and the half-transparent character are on the stage.
  EXPECT_EQ(a.snapshots[1][300 * 800 + 300], 0xFF000000 | kRoomRgb);
  EXPECT_NE(a.snapshots[1][0], a.snapshots[1][300 * 800 + 300]);
  EXPECT_FALSE(a.audio.empty());
  EXPECT_TRUE(a.audio == b.audio) << "the music decodes to the same samples";
}

// Packed by "vizido-arc build" from the author's folders, the game plays the same
// from its containers alone.
TEST(AuthoringFormats, BuiltContainersPlayLikeTheLooseFiles) {
  test::GameFolder source, packed;
  WriteAuthoring(source);
  test::ProgramRun build =
      test::RunProgram(std::string(VIZIDO_BIN_DIR) + "/vizido-arc",
                       {"build", packed.Path().string(), source.Path().string()}, packed);
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.out.find("open.scr"), std::string::npos) << build.out;
  for (const char* container : {"scr.dat", "cg.dat", "wav.dat"})
    EXPECT_TRUE(packed.Exists(container));
  Played a = Play(source), b = Play(packed);
  // Only the warning for the missing script container is gone.
  EXPECT_EQ(a.report.substr(a.report.find('\n') + 1), b.report);
  EXPECT_TRUE(a.snapshots == b.snapshots);
  EXPECT_TRUE(a.audio == b.audio);
}

}  // namespace
}  // namespace vizido
