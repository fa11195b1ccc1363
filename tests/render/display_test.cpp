// display_test.cpp -- frame pacing, camera offset and shake, zoom, suspend, stage
// capture, and headless snapshots of a composed stage
#include "render/display.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/png.h"
#include "render/stage_fixture.h"

namespace vizido {
namespace {

using test::StageTest;

class DisplayTest : public StageTest {
 protected:
  // An 800 x 600 picture clear but for a band of rows 100..139, columns 50..749.
  Sprite& Strip(int slot) {
    Sprite& strip = Filled(slot, 800, 600, 0x00000000);
    uint32_t* pixels = strip.Picture()->LockFrame(0);
    for (int y = 100; y < 140; ++y)
      for (int x = 50; x < 750; ++x) pixels[y * 800 + x] = 0x80FFFFFFu;
    return strip;
  }
};

TEST_F(DisplayTest, FramesArePacedToOnePer17Milliseconds) {
  ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::No));  // the first frame never waits
  EXPECT_EQ(m_display->FramesDrawn(), 1);
  Sleep(5);
  EXPECT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::No));
  EXPECT_EQ(m_display->FramesDrawn(), 1);
  EXPECT_EQ(Ticks(), 5u);
  EXPECT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));  // sleeps the other 12 ms
  EXPECT_EQ(m_display->FramesDrawn(), 2);
  EXPECT_EQ(Ticks(), 17u);
  EXPECT_EQ(Window().FramesPresented(), 2);
  Sleep(40);
  EXPECT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));  // late: no sleep
  EXPECT_EQ(Ticks(), 57u);

  m_display->SetSuspended(true);
  Sleep(100);
  EXPECT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_EQ(Window().FramesPresented(), 3);
  m_display->SetSuspended(false);
  EXPECT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_EQ(Window().FramesPresented(), 4);

  DisplayDevice unready(*m_platform.window, *m_platform.clock);
  EXPECT_FALSE(unready.RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_FALSE(unready.SetZoom(3));
}

TEST_F(DisplayTest, ShakeMovesBackgroundSlotsAThirdAndLeavesUpperSlotsAlone) {
  struct {
    int slot;
    uint32_t colour;
    int y;
  } markers[] = {
      {0, 0xFFFF0000, 10}, {10, 0xFF00FF00, 20}, {29, 0xFF0000FF, 30}, {299, 0xFFFFFFFF, 40}};
  for (const auto& m : markers) Filled(m.slot, 1, 1, m.colour).SetPosition(100, m.y);
  m_display->SetShakeX(10);
  m_display->SetOffsetY(2);
  ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_EQ(FramePixel(103, 12), 0xFFFF0000u);  // 10 / 3 = 3
  EXPECT_EQ(FramePixel(110, 22), 0xFF00FF00u);
  EXPECT_EQ(FramePixel(100, 30), 0xFF0000FFu);
  EXPECT_EQ(FramePixel(100, 40), 0xFFFFFFFFu);
  EXPECT_EQ(FramePixel(100, 10), 0xFF000000u);  // cleared to opaque black
  m_display->SetShakeX(-10);
  m_display->SetOffsetY(0);
  m_display->SetOffsetX(5);
  ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_EQ(FramePixel(102, 10), 0xFFFF0000u);  // 5 + -10 / 3 (toward zero) = 2
  EXPECT_EQ(FramePixel(95, 20), 0xFF00FF00u);
}

TEST_F(DisplayTest, ZoomScalesTheStageSlotsOnly) {
  for (int slot : {0, 29, 30}) Filled(slot, 1, 1, 0xFFFFFFFF);
  ASSERT_TRUE(m_display->SetZoom(300));
  EXPECT_EQ(m_display->GetZoom(), 255);
  EXPECT_FLOAT_EQ(Slot(0).GetScaleX(), 16.9375f);
  EXPECT_FLOAT_EQ(Slot(29).GetScaleY(), 16.9375f);
  EXPECT_FLOAT_EQ(Slot(30).GetScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(Slot(1).GetScaleX(), 1.0f);  // no picture: nothing to scale
  ASSERT_TRUE(m_display->SetZoom(-4));
  EXPECT_EQ(m_display->GetZoom(), 0);
  EXPECT_FLOAT_EQ(Slot(0).GetScaleX(), 1.0f);
}

TEST_F(DisplayTest, TheTopSlotAlwaysAnimates) {
  Filled(299, 1, 1, 0xFFFFFFFF, 3);
  Filled(298, 1, 1, 0xFFFFFFFF, 3);
  ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
  ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
  EXPECT_EQ(Slot(299).GetFrame(), 2);
  EXPECT_EQ(Slot(298).GetFrame(), 0);
}

TEST_F(DisplayTest, CaptureDrawsStageSlotsOverNearBlackWithoutAdvancing) {
  Filled(0, 4, 4, 0xFF336699).SetPosition(10, 10);
  Filled(29, 2, 2, 0x80FFFFFF, 2).SetPosition(11, 11);
  Filled(30, 800, 600, 0xFFFF0000);  // above the stage: not captured
  m_display->SetOffsetX(100);        // the camera is not applied
  Sprite& capture = Slot(18);
  ASSERT_TRUE(capture.CreateBlank(800, 600, 1, TextureUsage::RenderTarget));
  ASSERT_TRUE(capture.CaptureStage());
  const uint32_t* pixels = capture.Picture()->FramePixels(0);
  EXPECT_EQ(pixels[0], 0xFF010101u);
  EXPECT_EQ(pixels[10 * 800 + 10], 0xFF336699u);
  EXPECT_EQ(pixels[11 * 800 + 11], BlendPixel(0xFF336699, 0x80FFFFFF, 255, 255));
  EXPECT_EQ(Slot(29).GetFrame(), 0);
  EXPECT_TRUE(capture.Modified());

  Sprite& empty = Slot(17);
  EXPECT_FALSE(empty.CaptureStage());
}

// A page waiting for a click: an opaque background, a translucent character, a
// window and an animated icon. Each change below is composed over the frame held,
// and what that gives must equal the same stage composed whole.
TEST_F(DisplayTest, OnlyChangesAreComposedAndTheyMatchAWholeComposition) {
  auto stage = [this] {
    Sprite& bg = Filled(0, 800, 600, 0xFF204060);
    uint32_t* pixels = bg.Picture()->LockFrame(0);
    for (int i = 0; i < 800 * 600; ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Filled(10, 300, 500, 0x80FF8040).SetPosition(250, 60);
    Filled(31, 800, 150, 0xC0101010).SetPosition(0, 450);
    Sprite& icon = Filled(42, 16, 16, 0xFFFFFFFF, 4);
    icon.SetPosition(700, 560);
    icon.SetFrameDelay(4);
    icon.Picture()->FillFrame(0xFF0000FF, 1);
    icon.Picture()->FillFrame(0x00000000, 2);
  };
  const platform::FrameRect kWhole{0, 0, 800, 600};
  struct Case {
    const char* what;
    std::function<void()> change;
    platform::FrameRect composed;  // empty: nothing composed
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, {}},
      {"a slot off the stage", [this] { Filled(50, 8, 8, 0xFFFF0000).SetPosition(900, 0); }, {}},
      {"the icon's next frame", [this] { Slot(42).SetFrame(1); }, {700, 560, 16, 16}},
      {"a moved character", [this] { Slot(10).SetPosition(260, 70); }, {250, 60, 310, 510}},
      {"text written into the window",
       [this] { Slot(31).Picture()->LockFrame(0)[10] = 0xFFFFFFFF; },
       {0, 450, 800, 150}},
      {"a faded character", [this] { Slot(10).SetAlpha(100); }, {250, 60, 300, 500}},
      {"a hidden window", [this] { Slot(31).SetVisible(false); }, {0, 450, 800, 150}},
      {"slots exchanged", [this] { m_sprites->Swap(10, 11); }, {250, 60, 300, 500}},
      {"slots exchanged and shown",
       [this] {
         m_sprites->Swap(10, 11);
         Slot(10).SetVisible(false);
         Slot(11).SetPosition(200, 40);
       },
       {200, 40, 350, 520}},
      {"the camera", [this] { m_display->SetOffsetX(3); }, kWhole},
      {"a turned character", [this] { Slot(10).SetAngle(5); }, kWhole},
      {"a new background", [this] { Filled(0, 800, 600, 0xFF00FF00); }, kWhole},
      // Only the shown part of a mostly clear picture counts, at each tile it is drawn at.
      {"a drifting strip", [this] { Strip(2).SetPosition(-3, 0); }, {47, 100, 700, 40}},
      {"a drifting wrapped strip",
       [this] {
         Sprite& strip = Strip(2);
         strip.SetWrap(true);
         strip.SetVelocity(-kFixedOne, 0);
         strip.SetPosition(-400, 0);
       },
       {0, 100, 800, 40}},
      {"a clear picture", [this] { Filled(4, 800, 600, 0x00FFFFFF); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int slot = 0; slot < 300; ++slot) Slot(slot).Unload();
    m_display->SetOffsetX(0);
    stage();
    ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
    const int composed = m_display->FramesComposed();
    c.change();
    ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
    const platform::FrameRect area = m_display->LastComposed();
    if (c.composed.Empty()) {
      EXPECT_EQ(m_display->FramesComposed(), composed);
    } else {
      EXPECT_EQ(m_display->FramesComposed(), composed + 1);
      EXPECT_EQ(std::tuple(area.x, area.y, area.width, area.height),
                std::tuple(c.composed.x, c.composed.y, c.composed.width, c.composed.height));
    }
    const std::vector<uint32_t> tracked = m_display->Frame();
    m_display->Invalidate();
    ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
    EXPECT_TRUE(tracked == m_display->Frame());
    // Drawn sprite by sprite, as a capture draws them, without the frame's slot walk.
    std::vector<uint32_t> drawn;
    m_display->DrawStillWithout(drawn, slot::kCount, slot::kCount - 1);
    EXPECT_TRUE(tracked == drawn);
  }
}

// A layer that changes frame after frame over still layers (whose composition is then
// kept) gives the frames a whole composition gives, also when a kept layer changes.
TEST_F(DisplayTest, FramesOverKeptLayersMatchWholeCompositions) {
  auto run = [this](bool whole) {
    for (int slot = 0; slot < 300; ++slot) Slot(slot).Unload();
    Sprite& bg = Filled(0, 800, 600, 0xFF000000);
    uint32_t* pixels = bg.Picture()->LockFrame(0);
    for (int i = 0; i < 800 * 600; ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Filled(2, 600, 400, 0x60FF0000).SetPosition(100, 100);
    Filled(4, 200, 600, 0xA000FF00).SetPosition(500, 0);
    Filled(31, 800, 150, 0xC0101010).SetPosition(0, 450);
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 0; frame < 8; ++frame) {
      Filled(10, 100, 100, 0x80FFFFFF).SetPosition(20 + frame * 30, 300);
      if (frame == 5) Slot(2).SetAlpha(200);  // under the moving layer
      if (frame == 6) Filled(12, 50, 50, 0xFF0000FF).SetPosition(400, 40);  // a new one above
      if (whole) m_display->Invalidate();
      EXPECT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
      frames.push_back(m_display->Frame());
    }
    return frames;
  };
  const auto kept = run(false), whole = run(true);
  for (size_t frame = 0; frame < kept.size(); ++frame)
    EXPECT_TRUE(kept[frame] == whole[frame]) << "frame " << frame;
}

// A picture drifting steadily is composed again only where it draws other pixels
// than a step before (its flat insides and clear gaps stay), and not under opaque
// pictures above it; every frame still equals a whole composition, also when the
// drift changes step, turns, wraps, and when other layers change or cover it.
TEST_F(DisplayTest, DriftingPicturesMatchWholeCompositions) {
  struct Case {
    const char* what;
    int step_x, step_y;
    bool wrap;
    std::function<void(int frame)> also;  // changes beside the drift
  };
  // Steady drifts after their first step compose less than half of the band.
  const std::set<std::string> steady = {"leftwards, wrapping", "downwards"};
  auto none = [](int) {};
  const std::vector<Case> cases = {
      {"leftwards, wrapping", -1, 0, true, none},
      {"downwards", 0, 2, false, none},
      {"a step that changes", 3, 0, false,
       [this](int frame) {
         if (frame == 4) Slot(2).SetPosition(Slot(2).GetX() - 7, Slot(2).GetY() + 1);
       }},
      {"under an opaque picture and a changing one", -1, 0, true,
       [this](int frame) {
         if (frame == 0) Filled(20, 200, 120, 0xFF336699).SetPosition(300, 20);
         if (frame == 0) Filled(21, 120, 40, 0x80FFFF00).SetPosition(40, 60);
         if (frame == 3) Slot(21).SetPosition(60, 70);
         if (frame == 5) Slot(20).SetAlpha(128);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](bool whole) {
      for (int slot = 0; slot < 300; ++slot) Slot(slot).Unload();
      Sprite& bg = Filled(0, 800, 600, 0xFF000000);
      uint32_t* pixels = bg.Picture()->LockFrame(0);
      for (int i = 0; i < 800 * 600; ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
      // Puffs of one colour with soft edges, and clear gaps whose colour differs.
      Sprite& clouds = Filled(2, 1000, 300, 0x00000000);
      uint32_t* cloud = clouds.Picture()->LockFrame(0);
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1000; ++x) {
          const int d = std::abs((x % 160) - 80) + std::abs((y % 100) - 50);
          const uint32_t alpha = d < 30 ? 0xE0 : d < 40 ? uint32_t(0xE0 - (d - 30) * 20) : 0;
          cloud[y * 1000 + x] = alpha << 24 | (alpha ? 0xF0F4FFu : uint32_t(x * 7 + y));
        }
      clouds.SetPosition(-50, 10);
      clouds.SetWrap(c.wrap);
      Filled(30, 800, 150, 0xC0101010).SetPosition(0, 150);
      std::vector<std::vector<uint32_t>> frames;
      for (int frame = 0; frame < 8; ++frame) {
        c.also(frame);
        Slot(2).SetPosition(Slot(2).GetX() + c.step_x, Slot(2).GetY() + c.step_y);
        if (whole) m_display->Invalidate();
        const int64_t composed = m_display->PixelsComposed();
        EXPECT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
        if (!whole && frame >= 2 && steady.count(c.what)) {
          EXPECT_LT(m_display->PixelsComposed() - composed, 800 * 320 / 2) << "frame " << frame;
        }
        frames.push_back(m_display->Frame());
      }
      return frames;
    };
    const auto parts = run(false), whole = run(true);
    for (size_t frame = 0; frame < parts.size(); ++frame)
      EXPECT_TRUE(parts[frame] == whole[frame]) << "frame " << frame;
  }
}

// A window whose own pixels frames are composed in, rows wider than the stage's.
class PixelWindow : public platform::Window {
 public:
  static constexpr int kPitch = 832;
  bool Open(std::string_view) override { return true; }
  bool PollEvent(platform::Event&) override { return false; }
  void Present(const uint32_t*) override { ++copies; }
  void PresentChanged(const uint32_t*, std::span<const platform::FrameRect>) override { ++copies; }
  platform::StagePixels LockStage() override {
    locked = true;
    return {pixels.data(), kPitch, kept};
  }
  void PresentStage(std::span<const platform::FrameRect> changed) override {
    locked = false;
    kept = true;
    presented.assign(changed.begin(), changed.end());
  }
  void SetCaption(std::string_view) override {}
  void SetFullscreen(bool) override {}
  bool IsFullscreen() const override { return false; }
  bool IsActive() const override { return true; }
  bool IsKeyDown(int) const override { return false; }
  platform::DisplayMode DesktopMode() const override { return {}; }
  std::vector<platform::DisplayMode> DisplayModes() const override { return {}; }
  bool SetCursorFile(const std::string&) override { return false; }
  void SetDefaultCursor() override {}
  void AcceptDroppedFiles(bool) override {}

  std::vector<uint32_t> Stage() const {
    std::vector<uint32_t> stage;
    for (int y = 0; y < 600; ++y)
      stage.insert(stage.end(), pixels.begin() + y * kPitch, pixels.begin() + y * kPitch + 800);
    return stage;
  }

  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kPitch) * 600, 0x12345678u);
  bool kept = false, locked = false;
  int copies = 0;
  std::vector<platform::FrameRect> presented;
};

// Frames composed in a window's own pixels, rows of another length, are the frames the
// device composes in its own; only the changed parts are presented, pixels that lost
// the frame get a whole one, a movie's picture goes there whole once per picture, and
// the device's frame is read back from there.
TEST_F(DisplayTest, FramesComposedInTheWindowsPixelsAreTheDevicesOwn) {
  PixelWindow window;
  DisplayDevice in_window(window, *m_platform.clock);
  in_window.Initialize();
  in_window.AttachSprites(m_sprites.get());
  Sprite& bg = Filled(0, 800, 600, 0xFF000000);
  uint32_t* pixels = bg.Picture()->LockFrame(0);
  for (int i = 0; i < 800 * 600; ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  Filled(1, 800, 600, 0x30FF8000);
  Sprite& clouds = Filled(2, 1000, 300, 0x00000000);
  uint32_t* cloud = clouds.Picture()->LockFrame(0);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 1000; ++x) {
      const int d = std::abs((x % 160) - 80) + std::abs((y % 100) - 50);
      cloud[y * 1000 + x] = d < 30 ? 0xE0F0F4FFu : 0u;
    }
  clouds.SetPosition(-50, 10);
  clouds.SetWrap(true);
  Filled(30, 800, 150, 0xC0101010).SetPosition(0, 150);
  struct Movie : VideoPictures {
    void DrawPicture(uint32_t* pixels, int pitch) const override {
      for (int y = 0; y < 600; ++y) std::fill_n(pixels + y * pitch, 800, 0xFF00FF00u);
    }
  } movie_pictures;
  const std::vector<uint32_t> movie(800 * 600, 0xFF00FF00u);
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    clouds.SetPosition(clouds.GetX() - 1, 10);
    if (frame == 5) Filled(40, 60, 60, 0x80FFFFFF).SetPosition(700, 500);
    if (frame == 7) window.kept = false;  // the window lost its pixels
    if (frame == 9 || frame == 10) {
      m_display->SetVideoOverlay(&movie_pictures, 1);
      in_window.SetVideoOverlay(&movie_pictures, 1);
    }
    if (frame == 11) {
      m_display->SetVideoOverlay(nullptr);
      in_window.SetVideoOverlay(nullptr);
    }
    ASSERT_TRUE(m_display->RenderFrame(Advance::No, Wait::Yes));
    ASSERT_TRUE(in_window.RenderFrame(Advance::No, Wait::Yes));
    EXPECT_FALSE(window.locked);
    EXPECT_EQ(window.copies, 0);
    const std::vector<uint32_t>& expected = m_display->Frame();
    EXPECT_TRUE(window.Stage() == (frame == 9 || frame == 10 ? movie : expected));
    int64_t presented = 0;
    for (const platform::FrameRect& part : window.presented)
      presented += int64_t(part.width) * part.height;
    if (frame == 0 || frame == 7 || frame == 9 || frame == 11)
      EXPECT_EQ(presented, 800 * 600);
    else if (frame == 10)
      EXPECT_EQ(presented, 0);  // the same picture
    else
      EXPECT_LT(presented, 800 * 300);
  }
  EXPECT_TRUE(in_window.Frame() == m_display->Frame());
  EXPECT_FALSE(window.locked);
}

// With nothing that moves on the stage, a frame that may rest and drew nothing new
// waits for input; anything moving, changing or not allowed to rest keeps the frames.
TEST_F(DisplayTest, AStillStageRestsUntilInput) {
  Filled(0, 800, 600, 0xFF204060);
  struct Case {
    const char* what;
    std::function<void()> setUp;    // before a first frame
    std::function<void()> between;  // before the second, which may rest
    Rest rest;
    bool rests;
  };
  auto none = [] {};
  const std::vector<Case> cases = {
      {"a still stage", none, none, Rest::Allowed, true},
      {"not allowed", none, none, Rest::No, false},
      {"a frame that changed", none, [this] { Slot(0).SetPosition(1, 0); }, Rest::Allowed, false},
      // A quarter pixel a frame: the second frame draws the same, yet it moves.
      {"a slowly moving sprite",
       [this] {
         Sprite& s = Filled(10, 8, 8, 0xFFFFFFFF);
         s.SetVelocity(kFixedOne / 4, 0);
         s.SetTarget(400, 0);
       },
       none, Rest::Allowed, false},
      {"a fade", [this] { Filled(10, 8, 8, 0xFFFFFFFF).SetAlphaStep(-5); }, none, Rest::Allowed,
       false},
      {"a slow animation", [this] { Filled(10, 8, 8, 0xFFFFFFFF, 2).SetFrameDelay(30); }, none,
       Rest::Allowed, false},
      {"an animation held at its end",
       [this] {
         Sprite& s = Filled(10, 8, 8, 0xFFFFFFFF, 2);
         s.SetHoldAtEnd(true);
         s.SetFrame(1);
       },
       none, Rest::Allowed, true},
      {"a hidden moving sprite",
       [this] {
         Sprite& s = Filled(10, 8, 8, 0xFFFFFFFF);
         s.SetVelocity(kFixedOne, 0);
         s.SetVisible(false);
       },
       none, Rest::Allowed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot(10).Unload();
    Slot(0).SetPosition(0, 0);
    c.setUp();
    ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
    const int rests = Window().Rests();
    c.between();
    ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes, c.rest));
    EXPECT_EQ(Window().Rests(), rests + (c.rests ? 1 : 0));
  }
}

TEST_F(DisplayTest, AnUnchangedFrameIsStillPresentedAndAnimationKeepsStepping) {
  Sprite& icon = Filled(42, 16, 16, 0xFFFFFFFF, 2);
  icon.Picture()->FillFrame(0xFF0000FF, 1);
  icon.SetFrameDelay(3);
  for (int frame = 0; frame < 6; ++frame)
    ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  // The icon changed frame twice (after draws 3 and 6); the frames between hold still.
  EXPECT_EQ(Window().FramesPresented(), 6);
  EXPECT_EQ(m_display->FramesComposed(), 2);
  EXPECT_EQ(icon.GetFrame(), 0);
  EXPECT_EQ(FramePixel(0, 0), 0xFF0000FFu);
}

// A stage as the scene commands build it, captured by the headless window's
// snapshots and probed in the written PNG files.
class SnapshotTest : public StageTest {
 protected:
  void SetUp() override {
    m_options.snapshots = {
        {0, m_game / "first.png"}, {170, m_game / "drift.png"}, {180, m_game / "shake.png"}};
    StageTest::SetUp();
  }
  static uint32_t Background(int x, int y) {
    return 0xFF000040u | uint32_t(x * 255 / 799) << 16 | uint32_t(y * 255 / 599) << 8;
  }
  // Each channel within `tolerance`.
  static bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
  }
};

TEST_F(SnapshotTest, ComposedStageWithAlphaRotationScaleWrapAndShake) {
  // Slot 0: an opaque 24-bit background.
  test::BmpSpec bg{.width = 800, .height = 600, .bpp = 24};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) bg.values.push_back(Background(x, y) & 0xFFFFFF);
  Picture("bg.bmp", test::WriteBmp(bg));
  ASSERT_TRUE(Slot(0).LoadPicture("cg\\bg.bmp"));

  // Slot 10: a layered PSD, frame 0 a half-transparent red block, frame 1 a blue one.
  test::PsdSpec layered{.width = 400, .height = 600, .channels = 4, .negative_count = true};
  layered.layers.push_back(test::SolidLayer(0, 0, 300, 200, 0x80FF0000));
  layered.layers.back().rle = true;
  layered.layers.push_back(test::SolidLayer(300, 200, 600, 400, 0xFF0000FF));
  Picture("chara.psd", test::WritePsd(layered));
  Sprite& character = Slot(10);
  ASSERT_TRUE(character.LoadPicture("cg\\chara.psd"));
  character.SetPosition(50, 0);
  character.StopAnimation();

  // Slot 11: turned a quarter about the stage centre; slot 12: doubled about its own bottom centre.
  Sprite& turned = Filled(11, 100, 50, 0xFF00FF00);
  turned.SetPosition(500, 250);
  turned.SetAngle(90);
  Sprite& grown = Filled(12, 50, 50, 0xFF0000FF);
  grown.SetPosition(650, 400);
  grown.SetCentreOnSelf(true);
  grown.SetScale(2, 2);

  // Slot 13: a band of white stripes drifting left 2 pixels a frame, wrapped.
  Sprite& band = Filled(13, 800, 20, 0);
  uint32_t* stripes = band.Picture()->LockFrame(0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 800; ++x) stripes[y * 800 + x] = x % 100 < 50 ? 0xFFFFFFFF : 0;
  band.SetPosition(0, 560);
  band.SetWrap(true);
  band.SetVelocity(-2 * kFixedOne, 0);

  for (int frame = 0; frame <= 10; ++frame)
    ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  m_display->SetShakeX(30);
  ASSERT_TRUE(m_display->RenderFrame(Advance::Yes, Wait::Yes));
  EXPECT_EQ(Ticks(), 187u);
  EXPECT_TRUE(m_recording.Reports().empty()) << m_recording.Texts();

  RgbaImage first, drift, shake;
  ASSERT_TRUE(ReadPngRgba(m_game / "first.png", first));
  ASSERT_TRUE(ReadPngRgba(m_game / "drift.png", drift));
  ASSERT_TRUE(ReadPngRgba(m_game / "shake.png", shake));

  // Background and the half-transparent block (tolerance 1 for the rounding of the blend).
  EXPECT_EQ(test::PixelAt(first, 700, 50), Background(700, 50));
  EXPECT_TRUE(Near(test::PixelAt(first, 100, 100),
                   BlendPixel(Background(100, 100), 0x80FF0000, 255, 255), 1));
  EXPECT_EQ(test::PixelAt(first, 300, 400), Background(300, 400));  // frame 1's block is not shown
  // The quarter turn moved the 100 x 50 block at (500, 250) to 400..449 x 400..499.
  EXPECT_EQ(test::PixelAt(first, 425, 450), 0xFF00FF00u);
  EXPECT_EQ(test::PixelAt(first, 550, 275), Background(550, 275));
  // The doubled block covers 625..724 x 351..450.
  for (auto [x, y] : {std::pair{626, 352}, {723, 449}, {675, 400}})
    EXPECT_EQ(test::PixelAt(first, x, y), 0xFF0000FFu);
  EXPECT_EQ(test::PixelAt(first, 620, 400), Background(620, 400));
  // The band: at the first frame x = -2; ten frames later x = -22.
  EXPECT_EQ(test::PixelAt(first, 0, 565), 0xFFFFFFFFu);           // column 2
  EXPECT_EQ(test::PixelAt(first, 48, 565), Background(48, 565));  // column 50
  EXPECT_EQ(test::PixelAt(drift, 27, 565), 0xFFFFFFFFu);          // column 49
  EXPECT_EQ(test::PixelAt(drift, 28, 565), Background(28, 565));  // column 50
  EXPECT_EQ(test::PixelAt(drift, 799, 565), 0xFFFFFFFFu);  // column 21 of the tile drawn at 778
  // The shake moves the background by 10 and the upper stage slots by 30.
  EXPECT_EQ(test::PixelAt(shake, 700, 50), Background(690, 50));
  EXPECT_EQ(test::PixelAt(shake, 455, 450), 0xFF00FF00u);
  EXPECT_EQ(test::PixelAt(shake, 405, 450), Background(395, 450));
}

}  // namespace
}  // namespace vizido
