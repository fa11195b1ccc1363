// stage_fixture.h -- a display device with its 300 sprites on a headless window, and a
// game folder to load pictures from
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "data/resources.h"
#include "platform/headless/headless.h"
#include "render/display.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"

namespace vizido::test {

class StageTest : public testing::Test {
 protected:
  StageTest() { std::filesystem::create_directory(m_game.Path() / "cg"); }

  // Builds the platform, device and sprites; snapshots are taken from `m_options`.
  void SetUp() override {
    m_platform = platform::CreateHeadlessPlatform(m_options);
    m_platform.window->Open("stage");
    m_display = std::make_unique<DisplayDevice>(*m_platform.window, *m_platform.clock);
    ASSERT_TRUE(m_display->Initialize());
    RenderServices& services = m_display->Services();
    services.reporter = &m_recording.reporter;
    services.resources = &m_resources;
    services.random = &m_random;
    m_sprites = std::make_unique<SpriteTable>(*m_display);
    m_display->AttachSprites(m_sprites.get());
  }

  void Picture(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(m_game / ("cg/" + name), bytes);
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
    Sprite& sprite = Slot(slot);
    EXPECT_TRUE(sprite.CreateBlank(width, height, frames));
    for (int f = 0; f < frames; ++f) sprite.Picture()->FillFrame(argb, f);
    return sprite;
  }

  TempDir m_game;
  Resources m_resources{m_game.Path().string()};
  RecordingServices m_recording;
  std::mt19937 m_random{12345};
  platform::HeadlessOptions m_options;
  platform::Platform m_platform;
  std::unique_ptr<DisplayDevice> m_display;
  std::unique_ptr<SpriteTable> m_sprites;
};

}  // namespace vizido::test
