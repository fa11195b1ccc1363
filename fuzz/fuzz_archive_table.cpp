// fuzz_archive_table.cpp -- libFuzzer target for the container header and table reader
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  std::span<const uint8_t> file(data, size);
  for (TableScramble scramble : {TableScramble::Plain, TableScramble::Scrambled}) {
    Result<std::vector<ArchiveEntry>> entries = ParseArchive(file, scramble);
    if (!entries) continue;
    for (const ArchiveEntry& entry : entries.Value()) {
      // Every entry the reader would serve must lie inside the input.
      if (entry.Readable() && uint64_t(entry.offset) + entry.size > size) __builtin_trap();
      if (entry.Name().size() > kArchiveNameSize) __builtin_trap();
      (void)LastPathComponent(entry.Name());
    }
  }
  return 0;
}
