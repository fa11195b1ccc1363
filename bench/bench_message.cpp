// bench_message.cpp -- pages through fast-forward (nothing drawn) and through skip mode (drawn)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/engine.h"
#include "base/sjis.h"
#include "platform/headless/headless.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {
namespace {

// A long story: a window, then pages of two lines each, 2,000 pages.
std::string LongScript() {
  std::string text =
      "N; generated\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";
  for (int page = 0; page < 2000; ++page) {
    text += Utf8ToSjis(
        "「今日はいい天気だね」少女は窓の外を見て言った。\r\n風が木々を揺らしている。\r\n");
    text += "ret\r\nA+=1\r\n";
  }
  return text;
}

// Runs the story on a headless engine in fast-forward or skip mode; returns the pages read.
int64_t RunStory(bool fast_forward) {
  std::filesystem::path game = std::filesystem::temp_directory_path() / "vizido-bench-message";
  std::filesystem::create_directories(game / "scr");
  std::ofstream(game / "wav.dat", std::ios::binary).write(std::string(16, '\0').data(), 16);
  std::ofstream(game / "scr" / "open.scr", std::ios::binary) << LongScript();
  // Read tracking off: no page counts as unread, so nothing stops the fast modes.
  std::ofstream(game / "Vizido.ini", std::ios::binary)
      << "[Skip2]\nUnread=0\nWait=0\n[SkipSelect]\nUnread=0\n";
  platform::HeadlessOptions options;
  options.max_ms = 100000000;
  platform::Platform backend = platform::CreateHeadlessPlatform(options);
  platform::Reporter reporter(*backend.dialogs);
  Engine engine(backend, reporter,
                EngineOptions{game.string(), (game / "Vizido.ini").string(), false});
  if (engine.BringUp() != BringUpResult::Running) return 0;
  if (fast_forward)
    StartFastForward(*engine.Script());
  else
    engine.Script()->SetSkipMode(true);
  engine.RunMainLoop();
  return engine.MainState().registers[0];
}

void BM_FastForwardPages(benchmark::State& state) {
  int64_t pages = 0;
  for (auto _ : state) pages += RunStory(true);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FastForwardPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipModePages(benchmark::State& state) {
  int64_t pages = 0;
  for (auto _ : state) pages += RunStory(false);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkipModePages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vizido
