// bench_stage.cpp -- frames of the stage transitions: a full-screen cross-fade, the
// pixel-wise blend of a sprite pair, and one frame of a rule wipe
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/pixel_ops.h"
#include "support/headless_stage.h"

namespace vizido {
namespace {

constexpr int kW = 800, kH = 600, kPixels = kW * kH;

struct Stage : test::HeadlessStage {
  Stage() { Open(); }
  Sprite& Filled(int slot, uint32_t argb) {
    Sprite& s = (*sprites)[slot];
    test::FillSprite(s, kW, kH, argb);
    s.SetVisible(true);
    return s;
  }
};

// The background cross-fade: the outgoing picture on the spare slot at half alpha
// over the incoming one, composed and presented.
void BM_StageCrossFadeFrame(benchmark::State& state) {
  Stage stage;
  stage.Filled(0, 0xFF336699);
  Sprite& outgoing = stage.Filled(1, 0xFF996633);
  int alpha = 0;
  for (auto _ : state) {
    outgoing.SetAlpha(alpha);
    alpha = (alpha + 16) & 255;
    stage.display->RenderFrame(Advance::Yes, Wait::Yes);
  }
}
BENCHMARK(BM_StageCrossFadeFrame)->Unit(benchmark::kMillisecond);

// A sprite pair of equal place and size blended into the incoming picture.
void BM_SpritePairPixelBlend(benchmark::State& state) {
  std::vector<uint32_t> a(kPixels, 0xFF336699), b(kPixels, 0xFF996633), dst(kPixels);
  int d = 0;
  for (auto _ : state) {
    pixel::CrossFade(dst.data(), kW * 4, a.data(), kW * 4, b.data(), kW * 4, kW, kH, d);
    d = (d + 16) & 255;
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_SpritePairPixelBlend)->Unit(benchmark::kMillisecond);

// One frame of the rule wipe: the rule at one level into the work surface, copied
// onto the cover slot, then the stage composed and presented.
void BM_RuleWipeFrame(benchmark::State& state) {
  Stage stage;
  stage.Filled(0, 0xFF000000);
  Sprite& cover = stage.Filled(298, 0xFF000000);
  std::vector<uint32_t> rule(kPixels), incoming(kPixels, 0xFFFFFFFF), work(kPixels, 0xFF000000);
  for (int i = 0; i < kPixels; ++i)
    rule[size_t(i)] = 0xFF000000u | uint32_t(((i % kW) * 255 / kW) * 0x010101);
  int level = 0;
  for (auto _ : state) {
    pixel::MaskWipe(level, rule.data(), incoming.data(), work.data(), kPixels);
    std::memcpy(cover.Picture()->LockFrame(0), work.data(), work.size() * sizeof(uint32_t));
    stage.display->RenderFrame(Advance::Yes, Wait::Yes);
    level = (level + 8) & 255;
    if (level == 0) std::fill(work.begin(), work.end(), 0xFF000000);
  }
}
BENCHMARK(BM_RuleWipeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizido
