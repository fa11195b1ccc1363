// stage_host.h -- the fake interpreter host with a real display device and its 300
// sprites on a headless window; every presented frame is drawn and probed
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "render/display.h"
#include "scene/stage.h"
#include "script/game_data.h"
#include "support/fake_host.h"

namespace vizido::test {

// What one presented frame showed.
struct FrameProbe {
  int backgroundBrightness;  // slot 0
  int offsetY;               // camera
  int level12;               // mosaic level of slot 12
  uint32_t centre;           // frame pixel at (400, 300), 0xAARRGGBB
};

// A BMP of one colour (24-bit, opaque).
inline std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb) {
  const int row = (width * 3 + 3) & ~3;
  const uint32_t data = uint32_t(row * height), size = 54 + data;
  std::vector<uint8_t> b(size, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(width), 4),
      put(22, uint32_t(height), 4);
  put(26, 1, 2), put(28, 24, 2), put(34, data, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + size_t(y * row + x * 3), rgb, 3);
  return b;
}

class StageHost : public FakeHost {
 public:
  StageHost() {
    platform = platform::CreateHeadlessPlatform(options);
    platform.window->Open("stage");
    display = std::make_unique<DisplayDevice>(*platform.window, m_clock);
    display->Initialize();
    RenderServices& services = display->Services();
    services.reporter = &Reporter();
    services.resources = &GameResources();
    services.clock = &m_clock;
    services.random = &random;
    sprites = std::make_unique<SpriteTable>(*display);
    display->AttachSprites(sprites.get());
    std::filesystem::create_directories(dir.Path() / "cg");
  }
  ~StageHost() override { engine.reset(); }

  // Loads a script on a fresh engine with the stage commands bound, and runs it.
  void RunScript(const std::string& utf8) {
    WriteScript("open", utf8);
    Load();
    AddModule<StageModule>();
    Run();
  }
  void Picture(const std::string& name, int w, int h, uint32_t rgb) {
    WriteFile(dir / ("cg/" + name + ".bmp"), SolidBmp(w, h, rgb));
  }

  DisplayDevice* Display() override { return display.get(); }
  Sprite* SpriteAt(int slot) override { return sprites->At(slot); }
  const GameData& Data() const override { return data; }
  void PresentStage() override {
    ++frames;
    if (onFrame) onFrame(frames);
    display->RenderFrame(Advance::Yes, Wait::Yes);
    const uint32_t pixel = display->Frame()[300 * 800 + 400];
    probes.push_back(
        {(*sprites)[0].GetBrightness(), display->GetOffsetY(), (*sprites)[12].GetLevel(), pixel});
  }
  std::vector<int> Brightness(size_t from = 0) const {
    std::vector<int> values;
    for (size_t i = from; i < probes.size(); ++i) values.push_back(probes[i].backgroundBrightness);
    return values;
  }

  platform::HeadlessOptions options;
  platform::Platform platform;
  std::unique_ptr<DisplayDevice> display;
  std::unique_ptr<SpriteTable> sprites;
  GameData data;
  std::vector<FrameProbe> probes;
  std::function<void(int frame)> onFrame;
};

}  // namespace vizido::test
