// bench_save.cpp -- one save slot written (1 MB, flushed to the disk and renamed) and loaded back
#include <benchmark/benchmark.h>

#include "app/engine.h"
#include "scene/save_slots.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// A headless engine brought up on a one-page story, in a folder of its own.
struct SaveBench {
  SaveBench() : game("bench-save") {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open",
                     "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\nvo a\r\n"
                     "「今日はいい天気だね」\r\nkey\r\n");
    test::RunOptions options;
    options.report = test::ReportFile::None;
    engine = &run.Start(options);
    ready = engine->BringUp() == BringUpResult::Running;
  }
  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  bool ready = false;
};

void BM_SaveSlot(benchmark::State& state) {
  SaveBench bench;
  if (!bench.ready) return state.SkipWithError("bring-up failed");
  for (auto _ : state)
    if (!SaveSlot(*bench.engine->Script(), 1)) return state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
  SaveBench bench;
  if (!bench.ready || !SaveSlot(*bench.engine->Script(), 1))
    return state.SkipWithError("no slot to load");
  for (auto _ : state)
    if (!LoadSlot(*bench.engine->Script(), 1, Recall::No))
      return state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizido
