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

std::optional<StageRect> FitWindowToScreen(const StageRect& room, const WindowFrame& frame) {
  const int width = room.width - frame.left - frame.right;
  const int height = room.height - frame.top - frame.bottom;
  if (width <= 0 || height <= 0) return std::nullopt;
  if (width >= kStageWidth && height >= kStageHeight) return std::nullopt;
  StageRect fitted = FitStage(width, height);
  fitted.x += room.x + frame.left;
  fitted.y += room.y + frame.top;
  return fitted;
}

StagePoint KeepWindowOnScreen(int x, int y, int width, int height, const StageRect& room,
                              const WindowFrame& frame) {
  // One axis at a time: the least and the most the corner may be; where the window is
  // larger than the room, its top left edge stays in it.
  auto keep = [](int at, int size, int start, int extent, int before, int after) {
    const int least = start + before;
    const int most = start + extent - after - size;
    return std::max(least, std::min(at, most));
  };
  return {keep(x, width, room.x, room.width, frame.left, frame.right),
          keep(y, height, room.y, room.height, frame.top, frame.bottom)};
}

}  // namespace vizido::platform
