// bench_text.cpp -- laying out and drawing a full page of message text
#include <benchmark/benchmark.h>

#include "base/sjis.h"
#include "render/text_renderer.h"
#include "render/texture.h"

namespace vizido {
namespace {

// Three full lines of 30 columns at 24 pixels: kanji, kana and punctuation.
const char* kPage =
    "「おはよう。今日は青空がきれいだね」少女はそう言って、窓の外を指さした。風が木々を揺らし、"
    "遠くで鐘が鳴っている。二人は並んで歩き出した。坂道の向こうに海が見える。";

// Times LayoutMessage on the three-row page; when cold, the message font's cache is cleared before
// each iteration with the clock paused, so only the layout itself is counted.
void LayoutPage(benchmark::State& state, bool cold) {
  RenderServices services;
  TextRenderer renderer(&services);
  // Without the font there is nothing to lay out, so the benchmark is skipped instead of timing a
  // failure.
  if (!renderer.BuildMessageFonts("IPAGothic", FontStyle::Normal, 0)) {
    state.SkipWithError("no font");
    return;
  }
  Texture surface;
  surface.CreateBlank(760, 160, 1);
  // Converted once, outside the loop, so the conversion is never part of the measured time.
  const std::string text = Utf8ToSjis(kPage);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      renderer.Font(font::kMessage)->ClearCache();
      state.ResumeTiming();
    }
    // A fresh holder on each iteration, so no layout state carries over from the run before.
    TextHolder holder;
    holder.text = text;
    holder.columns = 30;
    holder.rows = 3;
    holder.isMessageText = true;
    renderer.LayoutMessage(holder, &surface);
    // Using endX keeps the layout call from being optimized away.
    benchmark::DoNotOptimize(holder.endX);
  }
}

// The two runs differ only in the cache clearing, so their gap is the cost of refilling the font
// cache.
void BM_LayoutPageWarmCache(benchmark::State& state) { LayoutPage(state, false); }
void BM_LayoutPageColdCache(benchmark::State& state) { LayoutPage(state, true); }
BENCHMARK(BM_LayoutPageWarmCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutPageColdCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vizido
