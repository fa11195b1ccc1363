// stage_view.h -- where the stage sits in a window of any size, and the way back
// from a window point to a stage pixel
#pragma once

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

}  // namespace vizido::platform
