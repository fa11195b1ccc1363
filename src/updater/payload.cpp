// payload.cpp -- the carried files' layout, little-endian throughout
#include "updater/payload.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace vizido::updater {
namespace {

// The trailer's last eight bytes; a file whose tail differs carries no payloads at all.
constexpr char kMagic[8] = {'V', 'Z', 'U', 'P', 'D', 'A', 'T', '1'};
// count (4), directory size (4), magic (8)
constexpr size_t kTrailerSize = 16;
// A directory entry: name size (2), name, size (8), checksum (8).
constexpr size_t kEntryFixedSize = 18;
// Far more than three names need; a larger directory is damage.
constexpr uint32_t kMaxDirectoryBytes = 64 * 1024;

// 64-bit FNV-1a over every byte; an empty span yields the offset basis unchanged.
uint64_t Checksum(std::span<const uint8_t> bytes) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// Appends the low `bytes` bytes of value, least significant first; higher bits are dropped, so
// 0x0102 with 2 gives 02 01.
void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLe(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t{in[i]} << (8 * i);
  return value;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// fseek takes a long, so larger offsets fail here rather than wrap; a short read also fails.
bool ReadAt(std::FILE* file, uint64_t offset, uint8_t* out, size_t size) {
  if (offset > static_cast<uint64_t>(LONG_MAX)) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, size, file) == size;
}

}  // namespace

std::vector<uint8_t> AppendPayloads(std::span<const uint8_t> program,
                                    const std::vector<Payload>& payloads) {
  std::vector<uint8_t> out(program.begin(), program.end());
  std::vector<uint8_t> directory;
  for (const Payload& payload : payloads) {
    out.insert(out.end(), payload.bytes.begin(), payload.bytes.end());
    PutLe(directory, payload.name.size(), 2);
    directory.insert(directory.end(), payload.name.begin(), payload.name.end());
    PutLe(directory, payload.bytes.size(), 8);
    PutLe(directory, Checksum(payload.bytes), 8);
  }
  out.insert(out.end(), directory.begin(), directory.end());
  PutLe(out, payloads.size(), 4);
  PutLe(out, directory.size(), 4);
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  return out;
}

PayloadLookup FindPayload(const std::string& path, std::string_view name) {
  PayloadLookup lookup;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return lookup;
  long end = std::ftell(file.get());
  // Too short for a trailer: the result stays NotFound, not Unreadable.
  if (end < static_cast<long>(kTrailerSize)) return lookup;
  uint64_t file_size = static_cast<uint64_t>(end);
  uint8_t trailer[kTrailerSize];
  if (!ReadAt(file.get(), file_size - kTrailerSize, trailer, kTrailerSize) ||
      std::memcmp(trailer + 8, kMagic, sizeof kMagic) != 0)
    return lookup;
  uint32_t count = static_cast<uint32_t>(GetLe(trailer, 4));
  uint32_t directory_size = static_cast<uint32_t>(GetLe(trailer + 4, 4));
  // From here a trailer is present, so every inconsistency below reports Unreadable instead of
  // NotFound.
  lookup.error = PayloadError::Unreadable;
  if (directory_size > kMaxDirectoryBytes || directory_size > file_size - kTrailerSize)
    return lookup;
  uint64_t directory_at = file_size - kTrailerSize - directory_size;
  std::vector<uint8_t> directory(directory_size);
  if (!ReadAt(file.get(), directory_at, directory.data(), directory.size())) return lookup;

  // Payloads lie back to back just before the directory: sum the sizes first.
  struct Entry {
    std::string_view name;
    uint64_t size, checksum;
  };
  std::vector<Entry> entries;
  size_t at = 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Bounds use the bytes left after `at`, so a damaged name size cannot carry `at` past the
    // directory: with 30 bytes left, a name of up to 12 fits.
    if (directory.size() - at < kEntryFixedSize) return lookup;
    size_t name_size = static_cast<size_t>(GetLe(&directory[at], 2));
    if (directory.size() - at - kEntryFixedSize < name_size) return lookup;
    Entry entry{std::string_view(reinterpret_cast<const char*>(&directory[at + 2]), name_size),
                GetLe(&directory[at + 2 + name_size], 8),
                GetLe(&directory[at + 10 + name_size], 8)};
    at += kEntryFixedSize + name_size;
    // The sizes together must fit before the directory, which keeps directory_at - total from
    // underflowing below.
    if (entry.size > directory_at - total) return lookup;
    total += entry.size;
    entries.push_back(entry);
  }
  // Payloads lie in directory order ending at the directory: with directory_at 1000 and sizes 100
  // and 50, the first starts at 850 and the second at 950.
  uint64_t offset = directory_at - total;
  for (const Entry& entry : entries) {
    // The first entry with the name wins; a later duplicate is never read.
    if (entry.name != name) {
      offset += entry.size;
      continue;
    }
    if (entry.size == 0) {
      lookup.error = PayloadError::Empty;
      return lookup;
    }
    std::vector<uint8_t> bytes;
    try {
      // The recorded size may be huge; a failed allocation counts as Unreadable.
      bytes.resize(static_cast<size_t>(entry.size));
    } catch (const std::bad_alloc&) {
      return lookup;
    }
    // A short read or a checksum that differs from the directory's leaves the lookup Unreadable.
    if (!ReadAt(file.get(), offset, bytes.data(), bytes.size()) ||
        Checksum(bytes) != entry.checksum)
      return lookup;
    lookup.error = PayloadError::None;
    lookup.bytes = std::move(bytes);
    return lookup;
  }
  // Every entry was walked and none had the name.
  lookup.error = PayloadError::NotFound;
  return lookup;
}

}  // namespace vizido::updater
