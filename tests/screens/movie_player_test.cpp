// movie_player_test.cpp -- the movie player on generated movies: frames at their
// times, sound queued ahead of the clock, completion once, damaged files survived
#include "screens/movie_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screens/movie_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

constexpr double kRate = 44100;

uint32_t Centre(const MoviePlayer& player) { return player.Frame()[300 * 800 + 400]; }

// Renders what the voice would have taken by `ms`, as the mixer drains the queue.
std::vector<int16_t> Drain(MoviePlayer& player, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  player.Sound().Render(out.data(), frames);
  return out;
}

TEST(MoviePlayer, EachFrameIsShownFromItsTimeUntilTheNext) {
  const std::vector<uint8_t> movie = test::NumberedMovie(25);
  MoviePlayer player;
  ASSERT_TRUE(player.OpenMemory(movie)) << player.Error();
  EXPECT_TRUE(player.HasVideo());
  EXPECT_TRUE(player.HasSound());
  struct Case {
    uint32_t ms;
    int frame;
  } cases[] = {{0, 0}, {39, 0}, {40, 1}, {210, 5}, {500, 12}, {999, 24}};
  for (const Case& c : cases) {
    player.Advance(c.ms);
    ASSERT_GT(player.FramesShown(), 0);
    EXPECT_EQ(test::FrameNumberOf(Centre(player)), c.frame) << c.ms << " ms";
    // Scaled to the whole stage, opaque, corner to corner.
    EXPECT_EQ(player.Frame()[0] >> 24, 0xFFu);
    EXPECT_EQ(test::FrameNumberOf(player.Frame()[800 * 600 - 1]), c.frame);
  }
  // Only the newest due frame is scaled: five pictures for six steps, as 39 ms
  // brought none.
  EXPECT_EQ(player.FramesShown(), 5);
  EXPECT_FALSE(player.Ended());
  player.Advance(1500);
  EXPECT_TRUE(player.Ended());
  EXPECT_TRUE(player.PollCompleted());
  EXPECT_FALSE(player.PollCompleted());
  EXPECT_TRUE(player.Error().empty()) << player.Error();
}

// The picture scaled straight into another's pixels (a window's, rows 832 apart) is the
// one Frame() gives, and no picture is scaled before it is asked for.
TEST(MoviePlayer, APictureDrawnIntoAWindowsPixelsIsTheFrame) {
  const std::vector<uint8_t> movie = test::NumberedMovie(25);
  MoviePlayer player;
  ASSERT_TRUE(player.OpenMemory(movie)) << player.Error();
  player.Advance(210);
  ASSERT_GT(player.FramesShown(), 0);
  constexpr int kPitch = 832;
  std::vector<uint32_t> window(size_t(kPitch) * 600, 0x12345678u);
  player.DrawPicture(window.data(), kPitch);
  const std::vector<uint32_t>& frame = player.Frame();
  EXPECT_EQ(test::FrameNumberOf(frame[300 * 800 + 400]), 5);
  for (int y = 0; y < 600; ++y)
    ASSERT_TRUE(std::equal(frame.begin() + y * 800, frame.begin() + (y + 1) * 800,
                           window.begin() + y * kPitch))
        << "row " << y;
  EXPECT_EQ(window[kPitch - 1], 0x12345678u);  // beyond the stage's row: untouched
}

TEST(MoviePlayer, SoundIsQueuedAheadOfTheClock) {
  const std::vector<uint8_t> movie = test::NumberedMovie(50, 1000);
  MoviePlayer player;
  ASSERT_TRUE(player.OpenMemory(movie));
  player.Advance(0);
  const size_t lead = MoviePlayer::kSoundLeadMs * 441 / 10;
  EXPECT_EQ(player.Sound().QueuedFrames(), lead);
  std::vector<int16_t> heard = Drain(player, lead);
  // The encoder's tone of amplitude 12000, after MPEG audio coding.
  EXPECT_NEAR(test::ToneLevel({heard.begin() + 4000, heard.end()}, kRate, 1000), 12000, 1500);
  EXPECT_LT(test::ToneLevel({heard.begin() + 4000, heard.end()}, kRate, 700), 300);
  player.Advance(1000);
  EXPECT_EQ(player.Sound().QueuedFrames(), size_t(kRate));
}

TEST(MoviePlayer, ASoundOnlyMoviePlaysWithoutPicturesAndCompletes) {
  const std::vector<uint8_t> movie = test::SoundOnlyMovie(1.0, 800);
  ASSERT_FALSE(movie.empty());
  MoviePlayer player;
  ASSERT_TRUE(player.OpenMemory(movie)) << player.Error();
  EXPECT_FALSE(player.HasVideo());
  EXPECT_TRUE(player.HasSound());
  player.Advance(500);
  EXPECT_FALSE(player.Ended());
  // Nobody drains the queue here, as with no sound device: the end still comes.
  player.Advance(1200);
  EXPECT_TRUE(player.PollCompleted());
  EXPECT_EQ(player.FramesShown(), 0);
}

// Every cut of a movie and a few kinds of noise: opened or refused, each
// playing ends within a bounded number of steps, and nothing crashes.
TEST(MoviePlayer, DamagedMoviesEndOrAreRefused) {
  const std::vector<uint8_t> movie = test::NumberedMovie(10);
  std::vector<std::vector<uint8_t>> inputs;
  for (size_t keep :
       {size_t{0}, size_t{4}, size_t{100}, movie.size() / 3, movie.size() / 2, movie.size() - 7})
    inputs.emplace_back(movie.begin(), movie.begin() + long(keep));
  std::vector<uint8_t> flipped = movie;
  for (size_t i = 64; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
  inputs.push_back(flipped);
  inputs.push_back(std::vector<uint8_t>(4096, 0xFF));
  int refused = 0;
  for (const auto& input : inputs) {
    MoviePlayer player;
    if (!player.OpenMemory(input)) {
      EXPECT_FALSE(player.Error().empty());
      ++refused;
      continue;
    }
    for (uint32_t ms = 0; ms <= 60000 && !player.Ended(); ms += 20) player.Advance(ms);
    EXPECT_TRUE(player.Ended()) << input.size() << " bytes";
  }
  EXPECT_GE(refused, 2);  // nothing and noise are no movies
}

TEST(MoviePlayer, AMissingFileIsAnError) {
  MoviePlayer player;
  EXPECT_FALSE(player.OpenFile("/nonexistent/movie.mpg"));
  EXPECT_FALSE(player.Error().empty());
}

}  // namespace
}  // namespace vizido
