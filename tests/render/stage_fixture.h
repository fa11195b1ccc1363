// stage_fixture.h -- a display device with its 300 sprites on a headless window, and a
// game folder to load pictures from
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "data/resources.h"
#include "support/game_folder.h"
#include "support/headless_stage.h"
#include "support/picture_fixture.h"

namespace vizido::test {

class StageTest : public testing::Test {
 protected:
  StageTest() { std::filesystem::create_directory(m_game.Path() / "cg"); }

  // Builds the platform, device and sprites; snapshots are taken from `m_options`.
  void SetUp() override {
    ASSERT_TRUE(m_stage.Open(m_options));
    RenderServices& services = m_display->Services();
    services.reporter = &m_recording.reporter;
    services.resources = &m_resources;
    services.random = &m_random;
  }

  void Picture(const std::string& name, const std::vector<uint8_t>& bytes) {
    m_game.Write("cg/" + name, bytes);
  }
  Sprite& Slot(int slot) { return (*m_sprites)[slot]; }
  platform::HeadlessWindow& Window() {
    return static_cast<platform::HeadlessWindow&>(*m_platform.window);
  }
  uint32_t Ticks() { return m_platform.clock->Ticks(); }
  void Sleep(uint32_t ms) { m_platform.clock->Sleep(ms); }
  uint32_t FramePixel(int x, int y) { return m_display->Frame()[size_t(y) * 800 + size_t(x)]; }

  // A sprite showing a blank picture filled with one colour.
  Sprite& Filled(int slot, int width, int height, uint32_t argb, int frames = 1) {
    EXPECT_TRUE(FillSprite(Slot(slot), width, height, argb, frames));
    return Slot(slot);
  }

  GameFolder m_game;
  Resources m_resources{m_game.Path().string()};
  RecordingServices m_recording;
  std::mt19937 m_random{12345};
  platform::HeadlessOptions m_options;
  HeadlessStage m_stage;
  // Short names for the stage's parts.
  platform::Platform& m_platform = m_stage.platform;
  std::unique_ptr<DisplayDevice>& m_display = m_stage.display;
  std::unique_ptr<SpriteTable>& m_sprites = m_stage.sprites;
};

}  // namespace vizido::test
