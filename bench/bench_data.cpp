// bench_data.cpp -- container lookup and LZSS speed
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/lzss.h"

namespace {

using namespace vizido;

constexpr int kEntries = 10000;

std::string EntryName(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "ev%05d_%02d.bmp", i / 4, i % 4);
  return name;
}

// A scrambled container of kEntries 16-byte entries in the temporary folder.
std::string MakeBigContainer() {
  std::string path = (std::filesystem::temp_directory_path() / "vizido-bench-find.dat").string();
  std::vector<uint8_t> file(16 + 32 * kEntries, 0);
  uint32_t count = kEntries;
  std::memcpy(file.data(), &count, 4);
  for (int i = 0; i < kEntries; ++i) {
    uint8_t* record = file.data() + 16 + 32 * i;
    uint32_t offset = uint32_t(file.size()) + 16 * i;
    uint32_t size = 16;
    std::memcpy(record, &offset, 4);
    std::memcpy(record + 4, &size, 4);
    std::string name = EntryName(i);
    std::memcpy(record + 8, name.data(), name.size());
  }
  file.resize(file.size() + 16 * kEntries, 0x5A);
  static const uint8_t kKey[7] = {0x6B, 0x2E, 0x19, 0x47, 0x0C, 0x75, 0x3A};
  for (size_t k = 0; k < 32u * kEntries; ++k) file[16 + k] ^= kKey[k % 7];
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return path;
}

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

// Find (lookup and seek) followed by the read of the 16-byte entry.
void BM_ArchiveFindAndRead(benchmark::State& state) {
  std::string path = MakeBigContainer();
  Archive archive;
  if (!archive.Open(path, TableScramble::Scrambled)) {
    state.SkipWithError("cannot open the container");
    return;
  }
  std::vector<std::string> queries = Queries();
  size_t next = 0;
  uint8_t buffer[16];
  for (auto _ : state) {
    bool found = archive.Find(queries[next]);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(archive.Read(buffer, sizeof buffer));
    if (++next == queries.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  archive.Close();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveFindAndRead);

// The name lookup alone, without touching the file.
void BM_ArchiveLookup(benchmark::State& state) {
  std::string path = MakeBigContainer();
  Archive archive;
  if (!archive.Open(path, TableScramble::Scrambled)) {
    state.SkipWithError("cannot open the container");
    return;
  }
  std::vector<std::string> queries = Queries();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive.IndexOf(queries[next]));
    if (++next == queries.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  archive.Close();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveLookup);

// Opening the container: reading, descrambling and indexing the 10,000-entry table.
void BM_ArchiveOpen(benchmark::State& state) {
  std::string path = MakeBigContainer();
  for (auto _ : state) {
    Archive archive;
    benchmark::DoNotOptimize(archive.Open(path, TableScramble::Scrambled));
  }
  std::filesystem::remove(path);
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

std::vector<uint8_t> RandomBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = 2463534242u;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = uint8_t(state);
  }
  return bytes;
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

void BM_LzssDecodeRandom(benchmark::State& state) { DecodeBenchmark(state, RandomBytes(1 << 20)); }
BENCHMARK(BM_LzssDecodeRandom)->Unit(benchmark::kMillisecond);

void BM_LzssEncodePicture(benchmark::State& state) {
  std::vector<uint8_t> input = PictureLike();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeLzss(input));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_LzssEncodePicture)->Unit(benchmark::kMillisecond);

}  // namespace
