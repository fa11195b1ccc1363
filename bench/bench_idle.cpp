// bench_idle.cpp -- a page waiting for a click on a headless engine, for 1 s and for 60 s
// of virtual time, and the system data rewritten by repeated flag_update
#include <benchmark/benchmark.h>

#include "app/engine.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// A typed page, then the wait for a click until the run's time limit closes the
// window. Only the frames of the wait grow with the limit; nothing on the stage
// changes during it, so they should cost next to nothing.
void BM_IdlePage(benchmark::State& state) {
  test::GameFolder game("bench-idle");
  game.WriteEmptyContainer("wav.dat");
  game.WriteScript("open",
                   "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\n"
                   "「今日はいい天気だね」少女は窓の外を見て言った。\r\nret\r\n");
  for (auto _ : state) {
    test::RunOptions options;
    options.headless.max_ms = uint32_t(state.range(0));
    options.report = test::ReportFile::None;
    test::HeadlessRun run(game);
    Engine& engine = run.Start(options);
    if (engine.BringUp() == BringUpResult::Running) engine.RunMainLoop();
  }
  state.SetLabel(std::to_string(state.range(0) / 1000) + " s of virtual time on the page");
}
BENCHMARK(BM_IdlePage)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

// A loop that registers the same picture as seen again and again (as a fast-forwarded
// gallery loop does): each registration runs flag_update on the 1 MB "Save000.dat".
void BM_FlagUpdateUnchanged(benchmark::State& state) {
  test::GameFolder game("bench-flags");
  game.WriteEmptyContainer("wav.dat");
  game.WriteScript("open", "F1100=1\r\n@loop\r\nflag_update\r\nA+=1\r\n[A<200]goto loop\r\n");
  for (auto _ : state) {
    test::RunOptions options;
    options.headless.max_ms = 100000;
    options.report = test::ReportFile::None;
    test::HeadlessRun run(game);
    Engine& engine = run.Start(options);
    if (engine.BringUp() == BringUpResult::Running) engine.RunMainLoop();
  }
  state.counters["flag_update/s"] =
      benchmark::Counter(200.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlagUpdateUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizido
