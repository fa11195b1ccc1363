// resources.cpp -- loose-file lookup with case folding, and container selection
#include "data/resources.h"

#include <filesystem>

#include "base/sjis.h"
#include "data/file_handle.h"

namespace vizido {

namespace {

namespace fs = std::filesystem;

// Splits a game path at backslashes and slashes; trail bytes of two-byte characters
// (which may be 0x5C) never split.
std::vector<std::string> SplitGamePath(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (IsLeadByte(static_cast<uint8_t>(c)) && i + 1 < path.size()) {
      part += c;
      part += path[++i];
    } else if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

// The name under which `component` exists in `dir`, or empty. When several names differ
// only in case, the byte-wise smallest wins so that the choice does not depend on the
// order in which the folder is listed.
std::string MatchComponent(const fs::path& dir, const std::string& component) {
  std::error_code error;
  if (fs::exists(dir / component, error)) return component;
  std::string utf8 = IsAscii(component) ? std::string() : SjisToUtf8(component);
  if (!utf8.empty() && fs::exists(dir / utf8, error)) return utf8;

  std::string best;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    bool matches = EqualsIgnoreCase(name, component) || (!utf8.empty() && EqualsIgnoreCase(name, utf8));
    if (matches && (best.empty() || name < best)) best = name;
  }
  return best;
}

}  // namespace

std::string ResolveGamePath(const std::string& game_dir, std::string_view relative) {
  std::vector<std::string> parts = SplitGamePath(relative);
  fs::path path(game_dir);
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    std::string name = MatchComponent(path, parts[i]);
    if (name.empty()) break;
    path /= name;
  }
  for (; i < parts.size(); ++i) path /= parts[i];
  return path.string();
}

Resources::Resources(std::string game_dir) : m_game_dir(std::move(game_dir)) {}

void Resources::SetArchives(Archive* scripts, Archive* pictures, Archive* sounds) {
  m_scripts = scripts;
  m_pictures = pictures;
  m_sounds = sounds;
}

std::string Resources::FindLooseFile(std::string_view path) const {
  if (SplitGamePath(path).empty()) return {};
  std::string full = ResolveGamePath(m_game_dir, path);
  std::error_code error;
  return fs::is_regular_file(full, error) ? full : std::string();
}

Archive* Resources::ArchiveFor(std::string_view path) const {
  if (path.size() < 4) return nullptr;
  std::string_view ending = path.substr(path.size() - 4);
  if (EqualsIgnoreCase(ending, ".scr")) return m_scripts;
  if (EqualsIgnoreCase(ending, ".wav")) return m_sounds;
  if (EqualsIgnoreCase(ending, ".bmp") || EqualsIgnoreCase(ending, ".psd")) return m_pictures;
  return nullptr;
}

bool Resources::Load(std::string_view path, std::vector<uint8_t>& bytes) {
  ResourceOrigin origin;
  return Load(path, bytes, origin);
}

bool Resources::Load(std::string_view path, std::vector<uint8_t>& bytes, ResourceOrigin& origin) {
  bytes.clear();
  std::string loose = FindLooseFile(path);
  FileHandle file;
  if (!loose.empty() && file.Open(loose, FileHandle::Access::Read)) {
    int32_t size = file.Size();
    bytes.resize(size_t(size));
    if (file.Read(bytes.data(), size) != size) {
      bytes.clear();
      return false;
    }
    origin = ResourceOrigin::LooseFile;
    return true;
  }

  Archive* archive = ArchiveFor(path);
  if (!archive || !archive->Find(path)) return false;
  uint32_t size = archive->Size();
  bytes.resize(size);
  int32_t got = archive->Read(bytes.data(), size);
  archive->EndRead();
  if (got < 0 || uint32_t(got) != size) {
    bytes.clear();
    return false;
  }
  origin = ResourceOrigin::Container;
  return true;
}

bool Resources::Exists(std::string_view path) {
  if (!FindLooseFile(path).empty()) return true;
  Archive* archive = ArchiveFor(path);
  return archive && archive->Find(path);
}

}  // namespace vizido
