// fuzz_game_data.cpp -- "GameData.ini" from any bytes: the tables stay within their limits
#include <cstdint>
#include <string_view>

#include "script/game_data.h"
#include "script/game_state.h"

namespace {

// Accepts the kNoFlag sentinel or an index in [0, kFlagCount); any other flag left in a parsed
// table means the parser let a bad value through.
bool FlagOk(int flag) {
  return flag == vizido::kNoFlag || (flag >= 0 && flag < vizido::kFlagCount);
}

}  // namespace

// Any bytes parse into a GameData; the run traps only when a table breaks a limit: too many
// gallery variants or voice buttons, a variant or button without its file, a bad flag, or a
// present music button whose box is empty or starts left of or above zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vizido::ExtrasTables;
  const vizido::GameData d =
      vizido::ParseGameData(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& page : d.extras.gallery)
    for (const auto& cell : page) {
      if (cell.variants.size() > size_t(ExtrasTables::kMaxVariants)) __builtin_trap();
      for (const auto& v : cell.variants)
        if (!FlagOk(v.flag) || v.picture.empty()) __builtin_trap();
    }
  for (const auto& cell : d.extras.recollection)
    if (!FlagOk(cell.flag)) __builtin_trap();
  for (const auto& track : d.extras.music)
    if (track.present && (!FlagOk(track.flag) || track.right <= track.left ||
                          track.bottom <= track.top || track.left < 0 || track.top < 0))
      __builtin_trap();
  if (d.extras.voices.size() > size_t(ExtrasTables::kMaxVoiceButtons)) __builtin_trap();
  for (const auto& button : d.extras.voices)
    if (!FlagOk(button.flag) || button.file.empty()) __builtin_trap();
  // Problem lines are counted from 1.
  for (const auto& problem : d.problems)
    if (problem.line < 1) __builtin_trap();
  return 0;
}
