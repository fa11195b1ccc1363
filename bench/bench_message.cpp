// bench_message.cpp -- pages through fast-forward (nothing drawn) and through skip mode (drawn)
#include <benchmark/benchmark.h>

#include "app/engine.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// A long story: a window, then pages of two lines each, 2,000 pages.
std::string LongScript() {
  std::string text =
      "; generated\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";
  for (int page = 0; page < 2000; ++page) {
    text += "「今日はいい天気だね」少女は窓の外を見て言った。\r\n風が木々を揺らしている。\r\n";
    text += "ret\r\nA+=1\r\n";
  }
  return text;
}

enum class Mode : uint8_t { FastForward, Skip };

// Runs the story on a headless engine in fast-forward or skip mode; returns the pages read.
int64_t RunStory(Mode mode) {
  test::GameFolder game("bench-message");
  game.WriteEmptyContainer("wav.dat");
  game.WriteScript("open", LongScript());
  // Read tracking off: no page counts as unread, so nothing stops the fast modes.
  game.Write("Vizido.ini", "[Skip2]\nUnread=0\nWait=0\n[SkipSelect]\nUnread=0\n");
  test::RunOptions options;
  options.headless.max_ms = 100000000;
  options.report = test::ReportFile::None;
  test::HeadlessRun run(game);
  Engine& engine = run.Start(options);
  if (engine.BringUp() != BringUpResult::Running) return 0;
  if (mode == Mode::FastForward)
    StartFastForward(*engine.Script());
  else
    engine.Script()->SetSkipMode(true);
  engine.RunMainLoop();
  return engine.MainState().registers[0];
}

void ReadPages(benchmark::State& state, Mode mode) {
  int64_t pages = 0;
  for (auto _ : state) pages += RunStory(mode);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

void BM_FastForwardPages(benchmark::State& state) { ReadPages(state, Mode::FastForward); }
BENCHMARK(BM_FastForwardPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipModePages(benchmark::State& state) { ReadPages(state, Mode::Skip); }
BENCHMARK(BM_SkipModePages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vizido
