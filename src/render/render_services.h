// render_services.h -- what pictures and sprites are loaded, timed and reported through
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/resources.h"
#include "platform/platform.h"
#include "platform/report.h"

namespace vizido {

// Whether the caller of a frame has nothing that changes by itself until input
// arrives (no timer, no sound work), so that a still stage may wait for input.
enum class Rest : uint8_t { No, Allowed };

// Borrowed services shared by every texture and sprite of one engine. Any pointer may
// be null: without a reporter reports are dropped (tools, fuzzing), without resources
// only absolute paths can be read, without a clock time stands at 0.
struct RenderServices {
  platform::Reporter* reporter = nullptr;
  Resources* resources = nullptr;
  platform::Clock* clock = nullptr;
  std::mt19937* random = nullptr;

  // The system error box: caption "System Error", text "SCRIPT (location)\nmessage detail".
  void SystemError(int location, std::string_view message_sjis, std::string_view detail_sjis) const;
  // A plain error box captioned "エラー".
  void ErrorBox(std::string_view text_sjis) const;

  // Reads a picture file whole: an absolute path (a dropped file) directly, otherwise a
  // loose file in the game folder first, then the picture container. False leaves
  // `bytes` empty.
  bool ReadPicture(std::string_view name, std::vector<uint8_t>& bytes,
                   ResourceOrigin& origin) const;

  uint32_t Ticks() const;
  // 0 .. 2^31 - 1, as the runtime's generator gives.
  uint32_t Random() const;
};

// The text of a system error box, exposed for tests.
std::string SystemErrorText(int location, std::string_view message_sjis,
                            std::string_view detail_sjis);

}  // namespace vizido
