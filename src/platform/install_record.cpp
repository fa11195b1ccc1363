// install_record.cpp -- the installation record's place and its one value
#include "platform/install_record.h"

#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include "platform/win32/wide.h"
#endif

namespace vizido::platform {
namespace {

// A record is a line or two; anything larger is not one.
constexpr std::streamsize kMaxRecordBytes = 64 * 1024;
constexpr std::string_view kDirKey = "Dir";

}  // namespace

#ifdef _WIN32
// %APPDATA%\Vizido: the user's roaming folder, as Windows programs keep their settings.
std::string ConfigFilePath(std::string_view name) {
  // The wide variable keeps non-ASCII folder names, which are then converted to UTF-8.
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  if (!app_data || !*app_data) return {};
  return Utf8(app_data) + "\\Vizido\\" + std::string(name);
}
#else
std::string ConfigFilePath(std::string_view name) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // XDG_CONFIG_HOME is used only when it is an absolute path. When it is relative or empty, the
  // path falls back to HOME/.config.
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') return {};
    folder = std::string(home) + "/.config";
  }
  return folder + "/vizido/" + std::string(name);
}
#endif

std::string InstallRecordPath() { return ConfigFilePath("install.ini"); }

std::string FormatInstallRecord(std::string_view game_dir) {
  std::string dir(game_dir);
  // The folder always ends in '/'. For example, "/games/x" gives "Dir=/games/x/", and an empty
  // folder gives "Dir=/".
  if (dir.empty() || dir.back() != '/') dir += '/';
  return "[Installation]\n" + std::string(kDirKey) + "=" + dir + "\n";
}

std::string ParseInstallDir(std::string_view text) { return ParseRecordValue(text, kDirKey); }

std::string ReadInstallDir(const std::string& path) { return ReadRecordValue(path, kDirKey); }

std::string ParseRecordValue(std::string_view text, std::string_view key) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Dropping a trailing CR lets records with CRLF line endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The key must start the line and be followed directly by '=', matched case-sensitively.
    // "Dir=/a/" gives "/a/", while " Dir=" and "Dirx=" are skipped. "Dir=" gives an empty value.
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
      return std::string(line.substr(key.size() + 1));
    // On a last line without a newline, end is the text size, so start moves past it and the loop
    // ends.
    start = end + 1;
  }
  return {};
}

std::string ReadRecordValue(const std::string& path, std::string_view key) {
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // At most kMaxRecordBytes are read and gcount trims the string to what arrived, so a larger file
  // is parsed from its first 64 KiB only.
  std::string text(static_cast<size_t>(kMaxRecordBytes), '\0');
  file.read(text.data(), kMaxRecordBytes);
  text.resize(static_cast<size_t>(file.gcount()));
  return ParseRecordValue(text, key);
}

}  // namespace vizido::platform
