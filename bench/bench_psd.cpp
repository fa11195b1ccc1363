// bench_psd.cpp -- every PSD of the shared corpus loaded as a picture, one benchmark per
// file (compare with `convert -bench`; the table is in bench/README.md)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/texture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

fs::path PsdCorpus() {
  if (const char* dir = std::getenv("VIZIDO_CORPUS")) return fs::path(dir) / "psd";
#ifdef VIZIDO_SOURCE_DIR
  return fs::path(VIZIDO_SOURCE_DIR) / ".." / "shared" / "corpus" / "psd";
#else
  return "corpus/psd";
#endif
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the file as a picture from its bytes: LZSS check, header, every layer into
// its canvas-sized frame (or the merged image), as LoadPicture does after reading.
const bool kRegistered = [] {
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(PsdCorpus(), error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file() && it->path().extension() == ".psd") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = fs::relative(file, PsdCorpus()).generic_string();
    benchmark::RegisterBenchmark(("BM_PsdCorpus/" + name).c_str(), [bytes = ReadAll(file),
                                                                    name](benchmark::State& state) {
      for (auto _ : state) {
        Texture texture;
        texture.LoadPsdBytes(bytes, name);
        benchmark::DoNotOptimize(texture.FramePixels(0));
      }
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace vizido
