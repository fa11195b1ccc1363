// headless_stage.cpp -- a display device and sprites on a headless window
#include "support/headless_stage.h"

namespace vizido::test {

bool HeadlessStage::Open(const platform::HeadlessOptions& headless, platform::Clock* clock) {
  options = headless;
  // The platform is built over the member copy, not the argument, because the window keeps reading
  // it.
  platform = platform::CreateHeadlessPlatform(options);
  platform.window->Open("stage");
  display = std::make_unique<DisplayDevice>(*platform.window, clock ? *clock : *platform.clock);
  // The sprite table is still made and attached when Initialize fails; only the return value tells
  // the caller.
  bool ready = display->Initialize();
  sprites = std::make_unique<SpriteTable>(*display);
  display->AttachSprites(sprites.get());
  return ready;
}

bool FillSprite(Sprite& sprite, int width, int height, uint32_t argb, int frames) {
  // On failure no frame is filled.
  if (!sprite.CreateBlank(width, height, frames)) return false;
  for (int f = 0; f < frames; ++f) sprite.Picture()->FillFrame(argb, f);
  return true;
}

}  // namespace vizido::test
