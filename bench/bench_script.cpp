// bench_script.cpp -- interpreter throughput and the cost of goto
#include <benchmark/benchmark.h>

#include <string>

#include "support/fake_host.h"

namespace vizido {
namespace {

// 100,000 lines: assignments, conditions with blocks, and jumps forward to
// labels a few lines on.
std::string GeneratedScript(int lines) {
  std::string text;
  int i = 0;
  while (i < lines) {
    switch (i % 8) {
      case 0:
        text += "A=A+1\r\n";
        break;
      case 1:
        text += "F10=A%7\r\n";
        break;
      case 2:
        text += "[F10=3|A>100]\r\n";
        break;
      case 3:
        text += "{\r\n";
        break;
      case 4:
        text += "B+=2\r\n";
        break;
      case 5:
        text += "}\r\n";
        break;
      case 6:
        text += "goto l" + std::to_string(i) + "\r\n";
        break;
      case 7:
        text += "@l" + std::to_string(i - 1) + "\r\n";
        break;
    }
    ++i;
  }
  return text;
}

void BM_StatementsPerSecond(benchmark::State& state) {
  test::FakeHost host;
  host.WriteScript("open", GeneratedScript(100000));
  int64_t statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host.Load();
    state.ResumeTiming();
    statements += host.Run(1000000);
  }
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatementsPerSecond)->Unit(benchmark::kMillisecond);

// A goto whose label lies `distance` lines away, then back to the top.
void BM_GotoDistance(benchmark::State& state) {
  const int distance = static_cast<int>(state.range(0));
  std::string text = "@top\r\ngoto far\r\n";
  for (int i = 0; i < distance; ++i) text += "A=1\r\n";
  text += "@far\r\ngoto top\r\n";
  test::FakeHost host;
  host.WriteScript("open", text);
  host.Load();
  for (auto _ : state) {
    host.engine->Dispatch();  // goto far
    host.engine->Dispatch();  // goto top
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GotoDistance)->Arg(10)->Arg(1000)->Arg(100000);

void BM_LoadScript(benchmark::State& state) {
  test::FakeHost host;
  host.WriteScript("open", GeneratedScript(100000));
  for (auto _ : state) benchmark::DoNotOptimize(host.Load());
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond);

// 100,000 lines as an author writes them: commands in ASCII, every fourth line a line of
// Japanese text.
std::string AuthoredScript(int lines, const char* line_end = "\n") {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i % 4 == 3)
      text +=
          "\xE3\x80\x8C\xE3\x81\x8A\xE3\x81\xAF\xE3\x82\x88\xE3\x81\x86\xE3\x80\x8D"
          "\xE3\x81\xA8\xE5\xBD\xBC\xE5\xA5\xB3\xE3\x81\xAF\xE8\xA8\x80\xE3\x81\xA3"
          "\xE3\x81\x9F\xE3\x80\x82";
    else
      text += "A=A+" + std::to_string(i % 97);
    text += line_end;
  }
  return text;
}

// The same script packed (Shift-JIS "scr\open.scr") and loose (UTF-8 "scr\open.txt").
// Packed with its line ends as they are (LF), and as the packer and the demo builder
// write an author's script (CR LF, which the loose load makes too).
void BM_LoadScriptPacked(benchmark::State& state) {
  test::FakeHost host;
  host.WriteScript("open", AuthoredScript(100000));
  for (auto _ : state) benchmark::DoNotOptimize(host.Load());
}
BENCHMARK(BM_LoadScriptPacked)->Unit(benchmark::kMillisecond);

void BM_LoadScriptPackedCrLf(benchmark::State& state) {
  test::FakeHost host;
  host.WriteScript("open", AuthoredScript(100000, "\r\n"));
  for (auto _ : state) benchmark::DoNotOptimize(host.Load());
}
BENCHMARK(BM_LoadScriptPackedCrLf)->Unit(benchmark::kMillisecond);

void BM_LoadScriptLooseUtf8(benchmark::State& state) {
  test::FakeHost host;
  host.dir.Write("scr/open.txt", AuthoredScript(100000));
  for (auto _ : state) benchmark::DoNotOptimize(host.Load());
}
BENCHMARK(BM_LoadScriptLooseUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizido
