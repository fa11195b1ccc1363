// bench_bringup.cpp -- bring-up and shutdown of a headless engine on an empty game folder
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/engine.h"
#include "platform/headless/headless.h"

namespace vizido {
namespace {

void BM_BringUpEmptyFolder(benchmark::State& state) {
  std::filesystem::path game = std::filesystem::temp_directory_path() / "vizido-bench-bringup";
  std::filesystem::create_directories(game);
  // With a sound container present the bring-up runs to its end.
  bool with_sounds = state.range(0) != 0;
  if (with_sounds)
    std::ofstream(game / "wav.dat", std::ios::binary).write(std::string(16, '\0').data(), 16);
  else
    std::filesystem::remove(game / "wav.dat");
  for (auto _ : state) {
    platform::HeadlessOptions options;
    platform::Platform backend = platform::CreateHeadlessPlatform(options);
    platform::Reporter reporter(*backend.dialogs);
    EngineOptions engine_options{game.string(), (game / "Vizido.ini").string(), false};
    Engine engine(backend, reporter, engine_options);
    benchmark::DoNotOptimize(engine.BringUp());
  }
  std::filesystem::remove_all(game);
}
BENCHMARK(BM_BringUpEmptyFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vizido
