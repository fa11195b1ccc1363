// window_mode.cpp -- placement and display mode of the window/full-screen switch
#include "app/window_mode.h"

namespace vizido {

ScreenPoint CentredWindow(int screen_width, int screen_height, int window_width,
                          int window_height) {
  // Each half is truncated separately. For a 1920x1080 screen and an 801x601 window, this gives
  // 960-400=560 and 540-300=240. A window larger than the screen gets a negative corner.
  return {screen_width / 2 - window_width / 2, screen_height / 2 - window_height / 2};
}

std::optional<platform::DisplayMode> FullScreenMode(const std::vector<int>& refresh_rates,
                                                    int chosen, int bits_per_pixel) {
  // A negative or past-the-end index returns no mode, as an empty table always does.
  if (chosen < 0 || static_cast<size_t>(chosen) >= refresh_rates.size()) return std::nullopt;
  return platform::DisplayMode{platform::kStageWidth, platform::kStageHeight, bits_per_pixel,
                               refresh_rates[static_cast<size_t>(chosen)]};
}

}  // namespace vizido
