// container_fixture.cpp -- containers written in code for the data tests
#include "support/container_fixture.h"

#include <algorithm>
#include <cstring>

#include "support/test_support.h"

namespace vizido::test {

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The same size and seed give the same bytes: each byte is the top eight bits of a 32-bit state
// after three shift-and-xor steps.
Bytes RandomBytes(size_t size, uint32_t seed) {
  Bytes bytes(size);
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

// Copies the four bytes of value as the host stores them; at + 4 must not pass the end of bytes.
void PutU32(Bytes& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A 16-byte header with the count, 32 bytes per entry (offset, size, up to 24 name bytes), then
// data; with two entries the table ends at 80, so 5 data bytes sit at 80 and pad to 96, where the
// second starts.
Bytes MakeContainer(const std::vector<NamedBytes>& entries, TableScramble scramble) {
  static const uint8_t kKey[7] = {0x6B, 0x2E, 0x19, 0x47, 0x0C, 0x75, 0x3A};
  size_t table_end = 16 + 32 * entries.size();
  Bytes file(table_end, 0);
  PutU32(file, 0, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, data] = entries[i];
    size_t record = 16 + 32 * i;
    PutU32(file, record, static_cast<uint32_t>(file.size()));
    PutU32(file, record + 4, static_cast<uint32_t>(data.size()));
    std::memcpy(file.data() + record + 8, name.data(), std::min<size_t>(name.size(), 24));
    file.insert(file.end(), data.begin(), data.end());
    file.resize((file.size() + 15) / 16 * 16, 0);
  }
  if (scramble == TableScramble::Scrambled) {
    // Only the table is scrambled, never the header, with the key bytes taken in turn.
    for (size_t k = 0; k < table_end - 16; ++k) file[16 + k] ^= kKey[k % 7];
  }
  return file;
}

void WriteContainer(const std::string& path, const std::vector<NamedBytes>& entries,
                    TableScramble scramble) {
  WriteFile(path, MakeContainer(entries, scramble));
}

}  // namespace vizido::test
