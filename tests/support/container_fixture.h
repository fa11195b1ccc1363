// container_fixture.h -- containers written in code for the tests
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/archive.h"

namespace vizido::test {

using Bytes = std::vector<uint8_t>;
using NamedBytes = std::pair<std::string, Bytes>;

Bytes ToBytes(std::string_view text);
// Deterministic pseudo-random bytes.
Bytes RandomBytes(size_t size, uint32_t seed);

// A container laid out the way ours are: header, table, then each entry's data
// padded to 16 bytes. Written independently of the tool so each checks the other.
Bytes MakeContainer(const std::vector<NamedBytes>& entries, TableScramble scramble);
void WriteContainer(const std::string& path, const std::vector<NamedBytes>& entries,
                    TableScramble scramble);

// Little-endian patching of a built container, for damaged cases.
void PutU32(Bytes& bytes, size_t at, uint32_t value);

}  // namespace vizido::test
