// stage_view.cpp -- the letterbox mapping, kept apart from SDL so it can be tested
#include "platform/stage_view.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

namespace vizido::platform {

StageRect FitStage(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return {0, 0, kStageWidth, kStageHeight};
  // Whichever side binds decides the scale; integer arithmetic keeps both sides exact.
  StageRect rect;
  if (int64_t{window_width} * kStageHeight <= int64_t{window_height} * kStageWidth) {
    rect.width = window_width;
    rect.height = static_cast<int>(int64_t{window_width} * kStageHeight / kStageWidth);
  } else {
    rect.height = window_height;
    rect.width = static_cast<int>(int64_t{window_height} * kStageWidth / kStageHeight);
  }
  rect.width = std::max(rect.width, 1);
  rect.height = std::max(rect.height, 1);
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

StagePoint WindowToStage(const StageRect& stage, int x, int y) {
  if (stage.width <= 0 || stage.height <= 0) return {};
  int64_t sx = (int64_t{x} - stage.x) * kStageWidth / stage.width;
  int64_t sy = (int64_t{y} - stage.y) * kStageHeight / stage.height;
  if (x < stage.x) sx = 0;
  if (y < stage.y) sy = 0;
  return {static_cast<int>(std::clamp<int64_t>(sx, 0, kStageWidth - 1)),
          static_cast<int>(std::clamp<int64_t>(sy, 0, kStageHeight - 1))};
}

}  // namespace vizido::platform
