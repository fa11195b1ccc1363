// window_mode.h -- the switch between a window and full screen: where the window
// goes when it comes back, which display mode full screen asks for, and the check
// marks of the two menu items that hold the mode
#pragma once

#include <optional>
#include <vector>

#include "platform/platform.h"

namespace vizido {

// The check marks of MnWindow (windowed) and MnFull16 (full screen).
struct WindowModeMarks {
  bool window = true;
  bool full16 = false;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// The window's top left corner that centres it: half the screen less half the
// window, each half truncated toward zero.
ScreenPoint CentredWindow(int screen_width, int screen_height, int window_width, int window_height);

// The mode full screen switches to: the refresh table's chosen entry at the stage
// size; none when the table is empty or nothing valid is chosen (the desktop mode stays).
std::optional<platform::DisplayMode> FullScreenMode(const std::vector<int>& refresh_rates,
                                                    int chosen, int bits_per_pixel);

}  // namespace vizido
