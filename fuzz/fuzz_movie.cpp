// fuzz_movie.cpp -- libFuzzer target for the movie player: FFmpeg's demuxers and decoders
// behind the player's in-memory input, played to its end on a virtual clock
#include <cstddef>
#include <cstdint>
#include <span>

#include "screens/movie_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vizido::MoviePlayer player;
  if (!player.OpenMemory(std::span<const uint8_t>(data, size))) {
    if (player.Error().empty()) __builtin_trap();
    return 0;
  }
  // A player either ends by itself or, at worst, runs out the clock here; every
  // frame shown fills the whole stage.
  std::vector<int16_t> sound(44100 / 25 * 2);
  for (uint32_t ms = 0; ms <= 120000 && !player.Ended(); ms += 40) {
    player.Advance(ms);
    player.Sound().Render(sound.data(), sound.size() / 2);
  }
  if (player.Frame().size() != 800u * 600u) __builtin_trap();
  return 0;
}
