// bench_data.cpp -- container lookup and LZSS speed
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/lzss.h"
#include "support/container_fixture.h"
#include "support/test_support.h"

namespace {

using namespace vizido;

constexpr int kEntries = 10000;

std::string EntryName(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "ev%05d_%02d.bmp", i / 4, i % 4);
  return name;
}

// A scrambled container of kEntries 16-byte entries in a temporary folder.
struct BigContainer {
  BigContainer() {
    std::vector<test::NamedBytes> entries;
    for (int i = 0; i < kEntries; ++i) entries.push_back({EntryName(i), test::Bytes(16, 0x5A)});
    test::WriteContainer(path, entries, TableScramble::Scrambled);
  }
  test::TempDir dir{"bench-find"};
  std::string path = dir / "find.dat";
};

// Paths as scripts write them: a folder, other letter case, spread over the table.
std::vector<std::string> Queries() {
  std::vector<std::string> queries;
  for (int i = 0; i < kEntries; i += 97) {
    std::string name = EntryName(i);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    queries.push_back("cg\\" + name);
  }
  return queries;
}

// The big container opened, and the queries taken in turn.
struct Lookups {
  // False, with the benchmark marked skipped, when the container does not open.
  bool Open(benchmark::State& state) {
    if (archive.Open(container.path, TableScramble::Scrambled)) return true;
    state.SkipWithError("cannot open the container");
    return false;
  }
  const std::string& Next() {
    const std::string& query = queries[next];
    if (++next == queries.size()) next = 0;
    return query;
  }

  BigContainer container;
  Archive archive;
  std::vector<std::string> queries = Queries();
  size_t next = 0;
};

// Find (lookup and seek) followed by the read of the 16-byte entry.
void BM_ArchiveFindAndRead(benchmark::State& state) {
  Lookups lookups;
  if (!lookups.Open(state)) return;
  uint8_t buffer[16];
  for (auto _ : state) {
    bool found = lookups.archive.Find(lookups.Next());
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(lookups.archive.Read(buffer, sizeof buffer));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArchiveFindAndRead);

// The name lookup alone, without touching the file.
void BM_ArchiveLookup(benchmark::State& state) {
  Lookups lookups;
  if (!lookups.Open(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(lookups.archive.IndexOf(lookups.Next()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArchiveLookup);

// Opening the container: reading, descrambling and indexing the 10,000-entry table.
void BM_ArchiveOpen(benchmark::State& state) {
  BigContainer container;
  for (auto _ : state) {
    Archive archive;
    benchmark::DoNotOptimize(archive.Open(container.path, TableScramble::Scrambled));
  }
}
BENCHMARK(BM_ArchiveOpen)->Unit(benchmark::kMicrosecond);

// An 800 x 600, 24-bit picture-like buffer: smooth gradients with some noise.
std::vector<uint8_t> PictureLike() {
  std::vector<uint8_t> pixels(800 * 600 * 3);
  uint32_t noise = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    size_t x = (i / 3) % 800, y = (i / 3) / 800;
    noise = noise * 1103515245 + 12345;
    uint8_t grain = (noise >> 16) % 64 == 0 ? uint8_t(noise >> 24) & 7 : 0;
    pixels[i] = uint8_t((x / 4 + y / 3 + (i % 3) * 40) & 0xFF) + grain;
  }
  return pixels;
}

void DecodeBenchmark(benchmark::State& state, const std::vector<uint8_t>& input) {
  std::vector<uint8_t> stream = EncodeLzss(input);
  std::vector<uint8_t> out(input.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeLzss(stream, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
  state.counters["ratio"] = double(stream.size()) / double(input.size());
}

void BM_LzssDecodePicture(benchmark::State& state) { DecodeBenchmark(state, PictureLike()); }
BENCHMARK(BM_LzssDecodePicture)->Unit(benchmark::kMillisecond);

void BM_LzssDecodeRandom(benchmark::State& state) {
  DecodeBenchmark(state, test::RandomBytes(1 << 20, 1));
}
BENCHMARK(BM_LzssDecodeRandom)->Unit(benchmark::kMillisecond);

void BM_LzssEncodePicture(benchmark::State& state) {
  std::vector<uint8_t> input = PictureLike();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeLzss(input));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_LzssEncodePicture)->Unit(benchmark::kMillisecond);

}  // namespace
