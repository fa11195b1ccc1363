// mount_table.cpp -- reading optical discs' mount points from a mounts table
#include <sstream>

#include "platform/host.h"

namespace vizido::platform {

// Each line's first three fields are taken as device, mount point and type, and lines with fewer
// are skipped. Only iso9660 and udf mounts are kept, and each root is given a trailing '/'.
std::vector<std::string> OpticalRootsFromMounts(const std::string& mounts_text) {
  std::vector<std::string> roots;
  std::istringstream lines(mounts_text);
  std::string device, mount_point, type;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    if (!(fields >> device >> mount_point >> type)) continue;
    if (type != "iso9660" && type != "udf") continue;
    // /proc/mounts escapes spaces and tabs as octal sequences.
    std::string decoded;
    for (size_t i = 0; i < mount_point.size(); ++i) {
      // A backslash followed by three octal digits becomes one byte, so "\040" gives 4 * 8 = 32, a
      // space. Otherwise the backslash is copied as it is.
      if (mount_point[i] == '\\' && i + 3 < mount_point.size()) {
        int value = 0;
        bool octal = true;
        for (size_t k = 1; k <= 3; ++k) {
          char c = mount_point[i + k];
          if (c < '0' || c > '7')
            octal = false;
          else
            value = value * 8 + (c - '0');
        }
        if (octal) {
          decoded += static_cast<char>(value);
          i += 3;
          continue;
        }
      }
      decoded += mount_point[i];
    }
    if (decoded.empty() || decoded.back() != '/') decoded += '/';
    roots.push_back(decoded);
  }
  return roots;
}

}  // namespace vizido::platform
