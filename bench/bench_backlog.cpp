// bench_backlog.cpp -- opening the backlog over a full ring and paging through its 256 records
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/engine.h"
#include "base/sjis.h"
#include "scene/backlog.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

constexpr uint32_t kStartMs = 1000, kStepMs = 20;

// A full ring of two-line pages, every other one with a speaker; the wheel pages back
// through all of them a record at a time, and Esc resumes from the oldest.
struct PagingResult {
  int pages = 0;
  double seconds = 0;
};

PagingResult PageThroughTheRing() {
  test::GameFolder game("bench-backlog");
  game.WriteEmptyContainer("wav.dat");
  game.WriteScript("open",
                   "; generated\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n"
                   "あ\r\nret\r\n");
  game.Write("Vizido.ini", "[Log]\nWheel=0\n");
  std::string events;
  for (int k = 0; k < kBacklogCapacity - 1; ++k)
    events += std::to_string(kStartMs + kStepMs * static_cast<uint32_t>(k)) + " wheelup\n";
  events += std::to_string(kStartMs + kStepMs * kBacklogCapacity) + " key Esc\n";
  test::RunOptions options;
  options.headless.max_ms = 100000000;
  options.events = events;
  options.report = test::ReportFile::None;
  test::HeadlessRun run(game);
  Engine& engine = run.Start(options);
  if (engine.BringUp() != BringUpResult::Running) return {};
  GameState& state = engine.MainState();
  const std::string text =
      Utf8ToSjis("「今日はいい天気だね」少女は窓の外を見て言った。\n風が木々を揺らしている。");
  const std::string speaker = Utf8ToSjis("小春");
  for (int k = 0; k < kBacklogCapacity; ++k) {
    BacklogRecord& record = backlog::HeadRecord(state);
    CopyName(record.text, text);
    CopyName(record.speaker, k % 2 ? speaker : "");
    CopyName(record.scriptName, "open");
    CopyName(record.windowPicture, "NULL");
    record.voiceIndex = -1;
    record.textStartX = 20;
    record.textStartY = 420;
    record.newPage = 1;
    backlog::Advance(state);
  }
  const auto start = std::chrono::steady_clock::now();
  OpenBacklog(*engine.Script());
  const auto end = std::chrono::steady_clock::now();
  // Esc resumed from the shown page: the ring went back by it.
  return {kBacklogCapacity - state.backlogCount,
          std::chrono::duration<double>(end - start).count()};
}

void BM_BacklogPaging(benchmark::State& state) {
  int pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    PagingResult result = PageThroughTheRing();
    pages += result.pages;
    seconds += result.seconds;
  }
  state.counters["pages"] = pages / static_cast<double>(state.iterations());
  state.counters["ms/page"] = pages ? 1000 * seconds / pages : 0;
}
BENCHMARK(BM_BacklogPaging)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vizido
