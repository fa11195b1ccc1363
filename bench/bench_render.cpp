// bench_render.cpp -- compositing a typical stage, and decoding BMP and PSD pictures
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "render/bmp.h"
#include "render/display.h"
#include "render/psd.h"
#include "render/texture.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

// A window that shows nothing, so that only the compositing is measured. With pixels
// of its own (as the SDL window's streaming texture), frames are copied into them
// (Pixels::CopiedIn: the changed parts, as the SDL window uploaded them before) or
// composed in them (Pixels::ComposedIn).
class NullWindow : public platform::Window {
 public:
  enum class Pixels { None, CopiedIn, ComposedIn };
  Pixels pixels_mode = Pixels::None;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(800) * 600);

  bool Open(std::string_view) override { return true; }
  bool PollEvent(platform::Event&) override { return false; }
  void Present(const uint32_t* frame) override {
    if (pixels_mode == Pixels::CopiedIn) std::memcpy(pixels.data(), frame, pixels.size() * 4);
    benchmark::DoNotOptimize(frame);
  }
  void PresentChanged(const uint32_t* frame,
                      std::span<const platform::FrameRect> changed) override {
    if (pixels_mode == Pixels::CopiedIn)
      for (const platform::FrameRect& part : changed)
        for (int y = part.y; y < part.y + part.height; ++y)
          std::memcpy(pixels.data() + y * 800 + part.x, frame + y * 800 + part.x,
                      size_t(part.width) * 4);
    benchmark::DoNotOptimize(frame);
  }
  platform::StagePixels LockStage() override {
    if (pixels_mode != Pixels::ComposedIn) return {};
    return {pixels.data(), 800, true};
  }
  void PresentStage(std::span<const platform::FrameRect> changed) override {
    benchmark::DoNotOptimize(changed.data());
  }
  void SetCaption(std::string_view) override {}
  void SetFullscreen(bool) override {}
  bool IsFullscreen() const override { return false; }
  bool IsActive() const override { return true; }
  bool IsKeyDown(int) const override { return false; }
  platform::DisplayMode DesktopMode() const override { return {1920, 1080, 32, 60}; }
  std::vector<platform::DisplayMode> DisplayModes() const override { return {}; }
  bool SetCursorFile(const std::string&) override { return false; }
  void SetDefaultCursor() override {}
  void AcceptDroppedFiles(bool) override {}
};

// A character: an opaque body with a soft edge in a transparent 400 x 600 picture.
void PaintCharacter(uint32_t* pixels, uint32_t colour) {
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 400; ++x) {
      double dx = (x - 200) / 150.0, dy = (y - 330) / 270.0;
      double edge =
          (1.0 - std::sqrt(dx * dx + dy * dy)) * 40.0;  // 0 at the rim, opaque 1/40 inside
      int alpha = edge <= 0 ? 0 : edge >= 1 ? 255 : int(edge * 255);
      pixels[y * 400 + x] = uint32_t(alpha) << 24 | (colour & 0xFFFFFF);
    }
  }
}

// Rows of the clouds' strip that hold clouds (10..269).
constexpr int kDriftBandRows = 260;

struct Stage {
  platform::VirtualClock clock;
  NullWindow window;
  DisplayDevice display{window, clock};
  SpriteTable sprites{display};
  size_t bytes_drawn = 0;  // picture bytes one frame reads

  Stage() {
    display.Initialize();
    display.AttachSprites(&sprites);
    Sprite& background = sprites[0];
    background.CreateBlank(800, 600, 1);
    uint32_t* bg = background.Picture()->LockFrame(0);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        bg[y * 800 + x] = 0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 3) << 8 | 0x40;
    const uint32_t colours[3] = {0xD08080, 0x80D080, 0x8080D0};
    for (int i = 0; i < 3; ++i) {
      Sprite& character = sprites[10 + i];
      character.CreateBlank(400, 600, 1);
      PaintCharacter(character.Picture()->LockFrame(0), colours[i]);
      character.SetPosition(-50 + 200 * i, 0);
    }
    Sprite& window_box = sprites[31];
    window_box.CreateBlank(800, 150, 1);
    window_box.Picture()->FillFrame(0xB0102040, 0);
    window_box.SetPosition(0, 450);
    // Text: three lines of glyph-like strokes over the window, transparent elsewhere.
    Sprite& text = sprites[40];
    text.CreateBlank(800, 600, 1);
    uint32_t* glyphs = text.Picture()->LockFrame(0);
    for (int line = 0; line < 3; ++line)
      for (int y = 470 + line * 36; y < 494 + line * 36; ++y)
        for (int x = 40; x < 760; ++x)
          if ((x * 7 + y * 3) % 5 < 2) glyphs[y * 800 + x] = 0xFFFFFFFF;
    bytes_drawn = (800 * 600 + 3 * 400 * 600 + 800 * 150 + 800 * 600) * 4;
  }

  // The whole stage composed again, as when everything on it changed.
  void Frame() {
    clock.Sleep(kFramePeriodMs);
    display.Invalidate();
    display.RenderFrame(Advance::No, Wait::No);
  }
  // One frame in which nothing changed.
  void IdleFrame() {
    clock.Sleep(kFramePeriodMs);
    display.RenderFrame(Advance::No, Wait::No);
  }
};

void BM_ComposeTypicalScene(benchmark::State& state) {
  Stage stage;
  if (state.range(0)) stage.sprites[11].SetAngle(10);  // one character turned
  for (auto _ : state) stage.Frame();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stage.bytes_drawn));
  state.SetLabel(state.range(0) ? "one sprite rotated" : "untransformed");
}
BENCHMARK(BM_ComposeTypicalScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same scene with only a small part (the wait icon) or nothing changing.
void BM_ComposeChangedPart(benchmark::State& state) {
  Stage stage;
  Sprite& icon = stage.sprites[79];
  icon.CreateBlank(24, 24, 4);
  for (int frame = 0; frame < 4; ++frame)
    icon.Picture()->FillFrame(0xFF808000u + uint32_t(frame), frame);
  icon.SetPosition(700, 560);
  stage.Frame();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      stage.clock.Sleep(kFramePeriodMs);
      stage.display.RenderFrame(Advance::Yes, Wait::No);  // the icon steps a frame
    } else {
      stage.IdleFrame();
    }
  }
  state.SetLabel(state.range(0) ? "nothing changed" : "24 x 24 icon animating");
}
BENCHMARK(BM_ComposeChangedPart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An idle frame of a still stage as the title's loop steps it (Advance::Yes): six
// visible sprites that do not move, every other slot empty. With argument 1 the caches
// are washed between frames (as the rest of a 60 Hz loop does), so the figure shows
// what walking the slots touches.
void BM_IdleFrameStillStage(benchmark::State& state) {
  Stage stage;
  stage.Frame();
  std::vector<uint8_t> wash(size_t(16) << 20, 1);
  for (auto _ : state) {
    if (state.range(0)) {
      state.PauseTiming();
      for (size_t i = 0; i < wash.size(); i += 64) ++wash[i];
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
    stage.clock.Sleep(kFramePeriodMs);
    stage.display.RenderFrame(Advance::Yes, Wait::No);
  }
  state.SetLabel(state.range(0) ? "caches washed between frames" : "warm caches");
}
BENCHMARK(BM_IdleFrameStillStage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The demo's choice screen: clouds drifting at 0.6 pixels a frame over a still scene (a
// 1600 x 600 strip, clouds in its top 270 rows, wrapping), characters, the message
// window with text and two choice bars over them. Argument 0: as composed now (the
// changed rectangle is the clouds' band); 1: the same frames composed whole, as before;
// 2: the same scene with the clouds still, for the ratio the target asks for;
// 3: as 0 with the caches washed between frames, as the player's 60 Hz loop and the X
// server beside it do.
// The clouds and choice bars of the demo's choice screen over the stage; `step` pixels a
// frame to the left.
void AddDrift(Stage& stage, double step) {
  Sprite& clouds = stage.sprites[2];
  clouds.CreateBlank(1600, 600, 1);
  uint32_t* sky = clouds.Picture()->LockFrame(0);
  for (int y = 10; y < 270; ++y)
    for (int x = 0; x < 1600; ++x) {
      const double puff = std::sin(x / 37.0) * std::cos(y / 23.0) + std::sin((x + y) / 61.0);
      const int alpha = puff > 0.2 ? std::min(230, int((puff - 0.2) * 400)) : 0;
      sky[y * 1600 + x] = uint32_t(alpha) << 24 | 0xF0F4FF;
    }
  clouds.SetWrap(true);
  clouds.SetPosition(-100, 0);
  if (step != 0) clouds.SetVelocity(-int32_t(step * kFixedOne), 0);
  for (int option = 0; option < 2; ++option) {
    Sprite& bar = stage.sprites[150 + option];
    bar.CreateBlank(500, 56, 1);
    bar.Picture()->FillFrame(0xE0304080, 0);
    bar.SetPosition(150, 160 + 80 * option);
  }
}

// Reads 16 MB, untimed, as the rest of the player's loop and the X server beside it do
// between two frames.
void WashCaches(benchmark::State& state, std::vector<uint8_t>& wash) {
  if (wash.empty()) return;
  state.PauseTiming();
  for (size_t i = 0; i < wash.size(); i += 64) ++wash[i];
  benchmark::ClobberMemory();
  state.ResumeTiming();
}

void BM_DriftOverStillScene(benchmark::State& state) {
  Stage stage;
  AddDrift(stage, state.range(0) == 2 ? 0 : 0.6);
  stage.Frame();
  std::vector<uint8_t> wash(state.range(0) == 3 ? size_t(16) << 20 : 0, 1);
  for (auto _ : state) {
    WashCaches(state, wash);
    stage.clock.Sleep(kFramePeriodMs);
    if (state.range(0) == 1) stage.display.Invalidate();
    stage.display.RenderFrame(Advance::Yes, Wait::No);
  }
  const char* labels[] = {"drifting, changed band composed", "drifting, composed whole",
                          "clouds still", "drifting, caches washed between frames"};
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_DriftOverStillScene)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One present of the drifting clouds (a pixel a frame, so that every frame presents),
// as the player makes it: the changed parts composed and put in the window's pixels.
// First argument 1: composed in the device's frame and copied into the window's pixels
// (before); 2: composed in the window's pixels. Second argument 1: caches washed between
// presents. The label gives the parts' share of the band; BM_CopyBand is the floor.
void BM_DriftPresent(benchmark::State& state) {
  Stage stage;
  stage.window.pixels_mode = NullWindow::Pixels(state.range(0));
  AddDrift(stage, 1);
  stage.Frame();
  std::vector<uint8_t> wash(state.range(1) ? size_t(16) << 20 : 0, 1);
  const int64_t composed = stage.display.PixelsComposed();
  for (auto _ : state) {
    WashCaches(state, wash);
    stage.clock.Sleep(kFramePeriodMs);
    stage.display.RenderFrame(Advance::Yes, Wait::No);
  }
  const double share = double(stage.display.PixelsComposed() - composed) /
                       double(state.iterations()) / (800.0 * kDriftBandRows);
  state.SetLabel(std::string(state.range(0) == 1 ? "copied in" : "composed in") +
                 (state.range(1) ? ", caches washed" : "") + ", parts " +
                 std::to_string(int(share * 100 + 0.5)) + " % of the band");
}
BENCHMARK(BM_DriftPresent)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

// A memcpy of the clouds' band (800 x 260 pixels); argument 1 washes the caches first.
void BM_CopyBand(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(800) * kDriftBandRows, 0x12345678), to(from.size());
  std::vector<uint8_t> wash(state.range(0) ? size_t(16) << 20 : 0, 1);
  for (auto _ : state) {
    WashCaches(state, wash);
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 4));
}
BENCHMARK(BM_CopyBand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A layer moving over four still ones (background, two translucent overlays, a
// character): argument 0 copies the still layers' kept composition and draws the
// moving one and those above; 1 composes every layer each frame.
void BM_MovingLayerOverKeptLayers(benchmark::State& state) {
  Stage stage;
  for (int overlay = 0; overlay < 2; ++overlay) {
    Sprite& veil = stage.sprites[2 + 2 * overlay];
    veil.CreateBlank(800, 600, 1);
    veil.Picture()->FillFrame(0x40FFC080u + uint32_t(overlay), 0);
  }
  Sprite& petal = stage.sprites[16];
  petal.CreateBlank(64, 64, 1);
  petal.Picture()->FillFrame(0xC0FF80C0u, 0);
  stage.Frame();
  int frame = 0;
  for (auto _ : state) {
    petal.SetPosition(100 + (frame * 7) % 500, 100 + (frame * 3) % 300);
    ++frame;
    stage.clock.Sleep(kFramePeriodMs);
    if (state.range(0) == 1) stage.display.Invalidate();
    stage.display.RenderFrame(Advance::Yes, Wait::No);
  }
  state.SetLabel(state.range(0) ? "every layer composed" : "still layers kept");
}
BENCHMARK(BM_MovingLayerOverKeptLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor for compositing: copying as many bytes as the scene's pictures hold.
void BM_CopySceneBytes(benchmark::State& state) {
  Stage stage;
  std::vector<uint32_t> source(stage.bytes_drawn / 4, 0x12345678), frame(800 * 600);
  for (auto _ : state) {
    // Layer by layer into the frame, as the compositor writes it.
    size_t done = 0;
    while (done < source.size()) {
      size_t part = std::min(frame.size(), source.size() - done);
      std::memcpy(frame.data(), source.data() + done, part * 4);
      done += part;
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stage.bytes_drawn));
}
BENCHMARK(BM_CopySceneBytes)->Unit(benchmark::kMicrosecond);

// A 24-bit picture whose pixels all differ from their neighbours.
std::vector<uint8_t> Bmp24(int width, int height) {
  test::BmpSpec spec{.width = width, .height = height};
  for (uint32_t i = 0; i < uint32_t(width * height); ++i)
    spec.values.push_back((i * 2654435761u) & 0xFFFFFF);
  return test::WriteBmp(spec);
}

void BM_DecodeBmp24(benchmark::State& state) {
  std::vector<uint8_t> file = Bmp24(800, 600);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBmp(file));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMicrosecond);

// Canvas-sized RLE layers of a character with a soft edge, as the layered form.
std::vector<uint8_t> LayeredPsd(int width, int height, int layers) {
  test::PsdSpec spec{.width = width, .height = height, .channels = 4, .negative_count = true};
  for (int layer = 0; layer < layers; ++layer) {
    test::PsdLayerSpec record{.bottom = height, .right = width, .rle = true};
    for (int channel : record.channel_ids) {
      std::vector<uint8_t> plane(size_t(width) * size_t(height));
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          double dx = (x - width / 2) / (width * 0.3), dy = (y - height / 2) / (height * 0.45);
          bool inside = dx * dx + dy * dy < 1;
          plane[size_t(y) * size_t(width) + size_t(x)] =
              channel == -1 ? (inside ? 255 : 0)
                            : uint8_t(inside ? (x * (channel + 2) + y + layer * 40) / 4 : 0);
        }
      record.planes.push_back(std::move(plane));
    }
    spec.layers.push_back(std::move(record));
  }
  return test::WritePsd(spec);
}

void BM_DecodePsd4Layers(benchmark::State& state) {
  std::vector<uint8_t> file = LayeredPsd(800, 600, 4);
  for (auto _ : state) {
    Texture texture;
    texture.LoadPsdBytes(file, "bench.psd");
    benchmark::DoNotOptimize(texture.FramePixels(3));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodePsd4Layers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vizido
