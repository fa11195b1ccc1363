// payload.h -- files carried at the end of the updater's own program file: the bytes of
// each, then a directory (name, size, checksum per payload) and a fixed-size trailer
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vizido::updater {

struct Payload {
  std::string name;  // "EXE_DATA"
  std::vector<uint8_t> bytes;
};

// The program followed by the payloads, their directory and the trailer.
std::vector<uint8_t> AppendPayloads(std::span<const uint8_t> program,
                                    const std::vector<Payload>& payloads);

enum class PayloadError : uint8_t { None, NotFound, Empty, Unreadable };

struct PayloadLookup {
  PayloadError error = PayloadError::NotFound;
  std::vector<uint8_t> bytes;
};

// The payload `name` carried by the file at `path`. A file without a trailer, or
// without that name, has none; one whose recorded place or checksum does not hold
// is unreadable.
PayloadLookup FindPayload(const std::string& path, std::string_view name);

}  // namespace vizido::updater
