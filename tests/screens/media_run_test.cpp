// media_run_test.cpp -- movie and midi on a headless engine: frames in snapshots,
// sound in the audio file, clicks, the movie setting, names, damaged files
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine.h"
#include "audio/midi.h"
#include "audio/sound_device.h"
#include "base/png.h"
#include "media/media_writer.h"
#include "screens/movie_fixture.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

constexpr double kRate = 44100;
constexpr const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

class MediaRun : public testing::Test {
 protected:
  void SetUp() override { game.WriteEmptyContainer("wav.dat"); }

  void Run(const std::string& script, const std::string& events = "", uint32_t max_ms = 6000,
           std::vector<uint32_t> snapshots = {}) {
    game.WriteScript("open", script);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.audio_out = game / "out.wav";
    options.events = events;
    options.snapshots = std::move(snapshots);
    options.trace = &trace;
    result = run.Run(options);
    engine = run.engine.get();
  }
  // The report file, read before the run is stopped.
  std::string Report() { return run.Report(); }
  int32_t Register(char name) { return engine->MainState().registers[name - 'A']; }
  std::string MusicName() { return engine->MainState().musicName; }
  // The frame number the centre of the stage shows at a snapshot, or -1 for black.
  int FrameAt(uint32_t ms) {
    RgbaImage image;
    if (!ReadPngRgba(run.SnapshotPath(ms), image)) return -2;
    uint32_t pixel = test::PixelAt(image, 400, 200) & 0xFFFFFF;
    return pixel == 0 ? -1 : test::FrameNumberOf(pixel);
  }
  // The left channel of the audio file between two times.
  std::vector<int16_t> Heard(double from_s, double to_s) {
    run.Stop();
    std::string bytes = test::ReadFile(game / "out.wav");
    std::vector<int16_t> samples;
    for (size_t at = 44 + size_t(from_s * kRate) * 4;
         at + 4 <= bytes.size() && at < 44 + size_t(to_s * kRate) * 4; at += 4) {
      int16_t v;
      std::memcpy(&v, bytes.data() + at, 2);
      samples.push_back(v);
      samples.push_back(v);
    }
    return samples;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  std::ostringstream trace;
  test::RunResult result;
  Engine* engine = nullptr;
};

// The movie starts about this long into these runs (the bring-up and the script load).
constexpr double kStartMs = 17;
constexpr double kFrameMs = 40;

// A generated movie whose frames carry their number shows each frame at its time;
// the audio file holds its tone while it plays; the script goes on after its end.
TEST_F(MediaRun, FramesAppearInSnapshotsAtTheirTimesAndTheSoundInTheAudioFile) {
  game.Write("numbers.mpg", test::NumberedMovie(50, 1000));
  Run("movie numbers\r\nA=1\r\n", "", 6000, {500, 1500});
  EXPECT_NEAR(FrameAt(500), (500 - kStartMs) / kFrameMs, 1.0);
  EXPECT_NEAR(FrameAt(1500), (1500 - kStartMs) / kFrameMs, 1.0);
  EXPECT_NEAR(FrameAt(1500) - FrameAt(500), 1000 / kFrameMs, 1.0);
  // The movie ended after its two seconds, and the script ran to its end.
  EXPECT_EQ(Register('A'), 1);
  EXPECT_GT(result.endedAt, 2000u);
  EXPECT_LT(result.endedAt, 2500u);
  EXPECT_EQ(Report().find("MCIError"), std::string::npos) << Report();
  std::vector<int16_t> heard = Heard(0.5, 1.5);
  EXPECT_NEAR(test::ToneLevel(heard, kRate, 1000), 12000, 1500);
  EXPECT_LT(test::ToneLevel(heard, kRate, 1500), 300);
}

// The game's opening movie, named in its data file, plays once per start: after the
// return to the title the top script runs on without it. Other games see it again.
TEST_F(MediaRun, TheOpeningMoviePlaysOncePerStart) {
  for (bool named : {true, false}) {
    test::GameFolder folder;
    folder.WriteEmptyContainer("wav.dat");
    folder.Write("numbers.mpg", test::NumberedMovie(25));
    if (named) folder.Write("GameData.ini", "[Game]\r\nOpeningMovie=numbers\r\n");
    folder.WriteScript("open", "movie numbers\r\nwait 1\r\ntitle\r\n");
    test::HeadlessRun here(folder);
    test::RunOptions options;
    options.headless.max_ms = 3000;
    options.snapshots = {500, 2500};
    here.Run(options);
    RgbaImage first, after_title;
    ASSERT_TRUE(ReadPngRgba(here.SnapshotPath(500), first));
    ASSERT_TRUE(ReadPngRgba(here.SnapshotPath(2500), after_title));
    EXPECT_NE(test::PixelAt(first, 400, 200) & 0xFFFFFF, 0u) << named;  // the movie
    EXPECT_EQ((test::PixelAt(after_title, 400, 200) & 0xFFFFFF) == 0, named) << named;
  }
}

// A click ends the movie (consumed under either rule), and the next page waits
// for a click of its own.
TEST_F(MediaRun, AClickEndsTheMovieAndDoesNotAdvanceTheNextPage) {
  game.Write("numbers.mpg", test::NumberedMovie(50));
  for (int rules : {1, 2}) {
    game.Write(test::kSettingsFile, "[Movie]\r\nPlay=" + std::to_string(rules) + "\r\n");
    trace.str("");
    Run(std::string(kWindow) + "movie numbers\r\nテスト\r\nret\r\nA=1\r\n",
        "300 click\n2900 move 10 10\n", 3000, {250, 800});
    EXPECT_GE(FrameAt(250), 4) << rules;
    EXPECT_EQ(FrameAt(800), -1) << rules;  // the stage, no movie
    EXPECT_NE(trace.str().find("open:4: テスト"), std::string::npos) << rules;
    EXPECT_EQ(Register('A'), 0) << rules;
  }
}

TEST_F(MediaRun, PlayZeroDoesNothingNotEvenStoppingTheMusic) {
  game.Write("wav/music.wav",
             test::PcmWave(test::Sine(44100, 1, 44100, 300, 8000), 1, 44100, true));
  game.Write("numbers.mpg", test::NumberedMovie(25));
  struct Case {
    const char* settings;
    std::string music;
  } cases[] = {{"[Movie]\r\nPlay=0\r\n", "music"}, {"[Movie]\r\nPlay=1\r\n", ""}};
  for (const Case& c : cases) {
    game.Write(test::kSettingsFile, c.settings);
    Run("bgm1 music\r\nmovie numbers\r\nwait 1\r\nA=1\r\n", "", 4000);
    EXPECT_EQ(MusicName(), c.music) << c.settings;
    EXPECT_EQ(Register('A'), 1);
    // The music goes on while the script waits, or stopped for the movie.
    double level = test::ToneLevel(Heard(0.3, 0.9), kRate, 300);
    if (c.music.empty())
      EXPECT_LT(level, 50) << c.settings;
    else
      EXPECT_GT(level, 500) << c.settings;
  }
}

// The movie plays when its file is found: then the music name is cleared.
TEST_F(MediaRun, ANameWithoutADotPlaysNameDotMpgAndANameWithOneIsUsedAsItIs) {
  game.Write("wav/music.wav",
             test::PcmWave(test::Sine(44100, 1, 44100, 300, 8000), 1, 44100, true));
  const std::vector<uint8_t> movie = test::NumberedMovie(5);
  struct Case {
    const char* command;
    const char* file;
    bool plays;
  } cases[] = {
      {"movie clip", "clip.mpg", true},
      {"movie clip.dat", "clip.dat", true},
      {"movie clip", "clip", false},
      {"movie clip.dat", "clip.dat.mpg", false},
      {"movie sub\\clip", "sub/clip.mpg", true},
  };
  for (const Case& c : cases) {
    test::GameFolder folder;
    folder.WriteEmptyContainer("wav.dat");
    folder.Write("wav/music.wav", test::ReadBytes(game / "wav/music.wav"));
    folder.Write(c.file, movie);
    folder.WriteScript("open", std::string("bgm1 music\r\n") + c.command + "\r\nA=1\r\n");
    test::HeadlessRun here(folder);
    test::RunOptions options;
    options.headless.max_ms = 3000;
    here.Run(options);
    EXPECT_EQ(std::string(here.engine->MainState().musicName).empty(), c.plays) << c.command;
    EXPECT_EQ(here.engine->MainState().registers[0], 1) << c.command;
    EXPECT_EQ(here.Report().find("Error"), std::string::npos) << here.Report();
  }
}

TEST_F(MediaRun, ASoundOnlyMovieCompletes) {
  game.Write("tone.mpg", test::SoundOnlyMovie(1.0, 700));
  Run("movie tone\r\nA=1\r\n", "", 5000);
  EXPECT_EQ(Register('A'), 1);
  EXPECT_LT(result.endedAt, 1500u);
  EXPECT_NEAR(test::ToneLevel(Heard(0.2, 0.9), kRate, 700), 12000, 1500);
}

TEST_F(MediaRun, ADamagedMovieIsReportedAndTheScriptGoesOn) {
  game.Write("broken.mpg", std::string(5000, '\x47'));
  Run("movie broken\r\nA=1\r\n", "", 3000);
  EXPECT_EQ(Register('A'), 1);
  EXPECT_NE(Report().find("script-error\tMCIError (1)\tスクリプトエラー\\nＭＣＩエラー "),
            std::string::npos)
      << Report();
}

// FluidSynth's rendering of the note reaches the audio file.
TEST_F(MediaRun, AMidiFilesNotesAreHeardAtTheirPitch) {
  if (!audio::FindSoundFont("", "/")) GTEST_SKIP() << "no SoundFont (scripts/setup)";
  constexpr uint8_t kFlute = 73;
  game.Write("song.mid", media::WriteMidi({{.key = 69, .start = 0, .length = 1920}}, kFlute));
  Run("midi song\r\nwait 3\r\n", "", 4000);
  std::vector<int16_t> heard = Heard(0.3, 1.8);
  double at_pitch = test::ToneLevel(heard, kRate, 440);
  // The music volume (100 of 255) applies to MIDI too.
  EXPECT_GT(at_pitch, 3);
  EXPECT_GT(at_pitch, 10 * test::ToneLevel(heard, kRate, 587));
}

TEST_F(MediaRun, MidiFailuresAreReported) {
  struct Case {
    const char* name;
    std::string bytes;  // none: no file
    const char* report;
    int32_t a;  // 1 when the script went on
  } cases[] = {
      {"missing", "", "ファイルが存在しない missing.mid", 1},
      {"damaged", std::string("MThd\0\0\0\6", 8), "ＭＣＩエラー MIDI file damaged at offset", 0},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) game.Write(std::string(c.name) + ".mid", c.bytes);
    Run(std::string("midi ") + c.name + "\r\nA=1\r\n", "", 2000);
    EXPECT_NE(Report().find(c.report), std::string::npos) << Report();
    EXPECT_EQ(Register('A'), c.a) << c.name;
  }
}

// Without the codecs module (missing, or not a module) a movie is reported as one that
// cannot be decoded, MIDI as a missing device once a run, and the script goes on.
TEST_F(MediaRun, WithoutTheCodecsModuleMoviesAndMidiAreReportedAndTheGameGoesOn) {
  if (platform::MediaCodecsPath().empty()) GTEST_SKIP() << "the codecs are linked in";
  game.Write("numbers.mpg", test::NumberedMovie(5));
  game.Write("song.mid", media::WriteMidi({{.key = 69, .start = 0, .length = 480}}));
  game.Write("not-a-module.so", std::string(4096, 'x'));
  for (const char* module : {"missing.so", "not-a-module.so"}) {
    game.WriteScript("open", "movie numbers\r\nmidi song\r\nmidi song\r\nA=1\r\n");
    test::RunOptions options;
    options.headless.max_ms = 3000;
    options.codecs_path = game / module;
    result = run.Run(options);
    engine = run.engine.get();
    EXPECT_EQ(Register('A'), 1) << module;
    const std::string report = Report();
    const std::string said = "the movie and MIDI module " + (game / module) + " cannot be opened";
    size_t movie = report.find("ＭＣＩエラー " + said);
    ASSERT_NE(movie, std::string::npos) << report;
    size_t midi = report.find("ＭＣＩエラー " + said, movie + 1);
    EXPECT_NE(midi, std::string::npos) << report;
    EXPECT_EQ(report.find("ＭＣＩエラー", midi + 1), std::string::npos) << "said once: " << report;
  }
}

}  // namespace
}  // namespace vizido
