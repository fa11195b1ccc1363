// stage_host.h -- the fake interpreter host with a real display device and its 300
// sprites on a headless window; every presented frame is drawn and probed
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scene/stage.h"
#include "script/game_data.h"
#include "support/fake_host.h"
#include "support/headless_stage.h"
#include "support/picture_fixture.h"

namespace vizido::test {

// What one presented frame showed.
struct FrameProbe {
  int backgroundBrightness;  // slot 0
  int offsetY;               // camera
  int level12;               // mosaic level of slot 12
  uint32_t centre;           // frame pixel at (400, 300), 0xAARRGGBB
};

class StageHost : public FakeHost, public HeadlessStage {
 public:
  StageHost() {
    // The display paces its frames on the host's clock, which the interpreter reads.
    Open({}, &m_clock);
    RenderServices& services = display->Services();
    services.reporter = &Reporter();
    services.resources = &GameResources();
    services.clock = &m_clock;
    services.random = &random;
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
    dir.Write("cg/" + name + ".bmp", SolidBmp(w, h, rgb));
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

  GameData data;
  std::vector<FrameProbe> probes;
  std::function<void(int frame)> onFrame;
};

}  // namespace vizido::test
