// stage_view.h -- where the stage sits in a window of any size, the way back from a
// window point to a stage pixel, and where the window goes on a screen of any size
#pragma once

#include <optional>

namespace vizido::platform {

// The stage's rectangle inside a window: scaled to fit with its aspect kept and
// centred, bars filling the rest.
struct StageRect {
  int x = 0, y = 0, width = 0, height = 0;
};

StageRect FitStage(int window_width, int window_height);

struct StagePoint {
  int x = 0, y = 0;
};

// The stage pixel under a window point; points on the bars clamp to the nearest edge.
StagePoint WindowToStage(const StageRect& stage, int x, int y);

// What the desktop's frame adds round a window's client area, in screen points.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The client area of a window showing the stage on a screen with less room for it than
// the stage (the usable area, `room`, less the frame): the stage scaled down with its
// aspect kept, centred in that room. Nothing when the stage fits as it is, or when there
// is no room at all.
std::optional<StageRect> FitWindowToScreen(const StageRect& room, const WindowFrame& frame);

// A window's client corner moved, when it can be, so that the window and its frame stay
// within `room`: the title bar is never pushed off the screen.
StagePoint KeepWindowOnScreen(int x, int y, int width, int height, const StageRect& room,
                              const WindowFrame& frame);

}  // namespace vizido::platform
