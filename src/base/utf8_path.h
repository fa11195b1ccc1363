// utf8_path.h -- file system paths from and to the UTF-8 the engine keeps names in. On
// Windows a path made from a narrow string reads it in the C library's code page, not as
// UTF-8: names that may hold more than ASCII go through these.
#pragma once

#include <filesystem>
#include <string>

namespace vizido {

inline std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace vizido
