// headless_stage.h -- a display device with its 300 sprites on a headless window
#pragma once

#include <cstdint>
#include <memory>

#include "platform/headless/headless.h"
#include "render/display.h"
#include "render/sprite.h"

namespace vizido::test {

class HeadlessStage {
 public:
  // Builds the platform from `options` (its snapshots are taken from the frames shown)
  // and opens the window; the display paces its frames on `clock`, or on the platform's
  // own clock when null. False when the display could not start.
  bool Open(const platform::HeadlessOptions& options = {}, platform::Clock* clock = nullptr);

  platform::HeadlessOptions options;  // a copy the window reads as time passes
  platform::Platform platform;
  std::unique_ptr<DisplayDevice> display;
  std::unique_ptr<SpriteTable> sprites;
};

// Gives `sprite` a blank picture of `frames` frames, each filled with one colour.
bool FillSprite(Sprite& sprite, int width, int height, uint32_t argb, int frames = 1);

}  // namespace vizido::test
