// bench_bringup.cpp -- bring-up and shutdown of a headless engine on an empty game folder
#include <benchmark/benchmark.h>

#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

void BM_BringUpEmptyFolder(benchmark::State& state) {
  test::GameFolder game("bench-bringup");
  // With a sound container present the bring-up runs to its end.
  if (state.range(0) != 0) game.WriteEmptyContainer("wav.dat");
  test::RunOptions options;
  options.report = test::ReportFile::None;
  test::HeadlessRun run(game);
  for (auto _ : state) benchmark::DoNotOptimize(run.Start(options).BringUp());
}
BENCHMARK(BM_BringUpEmptyFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vizido
