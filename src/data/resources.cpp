// resources.cpp -- loose-file lookup with case folding, and container selection
#include "data/resources.h"

#include <algorithm>
#include <filesystem>

#include "base/sjis.h"
#include "base/utf8_path.h"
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

// The spellings of `component` to try as they are: itself, and its UTF-8 form.
std::vector<std::string> ExactNames(const std::string& component) {
  std::vector<std::string> names{component};
  if (!IsAscii(component)) names.push_back(SjisToUtf8(component));
  return names;
}

// The names in `dir` equal to a spelling ignoring case, byte-wise ascending so that the
// choice does not depend on the order in which the folder is listed.
std::vector<std::string> FoldedNames(const fs::path& dir,
                                     const std::vector<std::string>& spellings) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = Utf8OfPath(it->path().filename());
    for (const std::string& spelling : spellings) {
      if (name != spelling && EqualsIgnoreCase(name, spelling)) {
        names.push_back(name);
        break;
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Depth-first: exact spellings first, and only when they lead nowhere a scan of the
// folder, so that the common case costs no listing and "cg" and "CG" side by side
// are both searched.
bool ResolveFrom(const fs::path& dir, const std::vector<std::string>& parts, size_t index,
                 fs::path& found) {
  if (index == parts.size()) {
    std::error_code error;
    if (!fs::exists(dir, error)) return false;
    found = dir;
    return true;
  }
  std::error_code error;
  if (!dir.empty() && !fs::is_directory(dir, error)) return false;
  std::vector<std::string> spellings = ExactNames(parts[index]);
  for (const std::string& name : spellings) {
    if (ResolveFrom(dir / PathOfUtf8(name), parts, index + 1, found)) return true;
  }
  for (const std::string& name : FoldedNames(dir, spellings)) {
    if (ResolveFrom(dir / PathOfUtf8(name), parts, index + 1, found)) return true;
  }
  return false;
}

bool EndsWith(std::string_view path, std::string_view ending) {
  return path.size() >= ending.size() &&
         EqualsIgnoreCase(path.substr(path.size() - ending.size()), ending);
}

// Whether the container or its patch holds `path`, without changing the selection.
bool Holds(const Archive* archive, std::string_view path) {
  if (!archive || !archive->IsOpen()) return false;
  const Archive* patch = archive->Patch();
  return archive->IndexOf(path) >= 0 || (patch && patch->IndexOf(path) >= 0);
}

}  // namespace

std::string AuthoringAlternative(std::string_view path) {
  std::string_view stem = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
  if (EndsWith(path, ".scr")) return std::string(stem) + ".txt";
  if (EndsWith(path, ".bmp") || EndsWith(path, ".psd")) return std::string(stem) + ".png";
  if (EndsWith(path, ".wav")) return std::string(stem) + ".ogg";
  return {};
}

std::string ResolveGamePath(const std::string& game_dir, std::string_view relative) {
  std::vector<std::string> parts = SplitGamePath(relative);
  fs::path found;
  if (ResolveFrom(PathOfUtf8(game_dir), parts, 0, found)) return Utf8OfPath(found);
  // Nothing complete exists: keep the existing folders of the longest matching prefix
  // (a file about to be written lands in the folder that is there) and join the rest as given.
  fs::path joined = PathOfUtf8(game_dir);
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    std::error_code error;
    std::vector<std::string> spellings = ExactNames(parts[i]);
    auto existing = std::find_if(spellings.begin(), spellings.end(), [&](const std::string& name) {
      return fs::exists(joined / PathOfUtf8(name), error);
    });
    if (existing != spellings.end()) {
      joined /= PathOfUtf8(*existing);
      continue;
    }
    std::vector<std::string> folded = FoldedNames(joined, spellings);
    if (folded.empty()) break;
    joined /= PathOfUtf8(folded.front());
  }
  for (; i < parts.size(); ++i) joined /= PathOfUtf8(parts[i]);
  return Utf8OfPath(joined);
}

Resources::Resources(std::string game_dir) : m_gameDir(std::move(game_dir)) {}

void Resources::SetArchives(Archive* scripts, Archive* pictures, Archive* sounds) {
  m_scripts = scripts;
  m_pictures = pictures;
  m_sounds = sounds;
}

std::string Resources::FindLooseFile(std::string_view path) const {
  if (SplitGamePath(path).empty()) return {};
  std::string full = ResolveGamePath(m_gameDir, path);
  std::error_code error;
  return fs::is_regular_file(PathOfUtf8(full), error) ? full : std::string();
}

Archive* Resources::ArchiveFor(std::string_view path) const {
  if (path.size() < 4) return nullptr;
  std::string_view ending = path.substr(path.size() - 4);
  if (EqualsIgnoreCase(ending, ".scr")) return m_scripts;
  if (EqualsIgnoreCase(ending, ".wav")) return m_sounds;
  if (EqualsIgnoreCase(ending, ".bmp") || EqualsIgnoreCase(ending, ".psd") ||
      EqualsIgnoreCase(ending, ".png"))
    return m_pictures;
  if (EqualsIgnoreCase(ending, ".ogg")) return m_sounds;
  return nullptr;
}

bool Resources::Load(std::string_view path, std::vector<uint8_t>& bytes) {
  ResourceOrigin origin;
  return Load(path, bytes, origin);
}

std::string Resources::Choose(std::initializer_list<std::string_view> candidates) {
  std::vector<std::string> spellings;
  for (std::string_view candidate : candidates) spellings.emplace_back(candidate);
  for (std::string_view candidate : candidates)
    if (std::string alternative = AuthoringAlternative(candidate); !alternative.empty())
      spellings.push_back(std::move(alternative));
  for (const std::string& spelling : spellings)
    if (!FindLooseFile(spelling).empty()) return spelling;
  for (const std::string& spelling : spellings) {
    if (Holds(ArchiveFor(spelling), spelling)) return spelling;
  }
  return {};
}

bool Resources::Load(std::string_view path, std::vector<uint8_t>& bytes, ResourceOrigin& origin) {
  bytes.clear();
  const std::string alternative = AuthoringAlternative(path);
  std::string loose = FindLooseFile(path);
  if (loose.empty() && !alternative.empty()) loose = FindLooseFile(alternative);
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
  bool found = archive && archive->Find(path);
  if (!found && !alternative.empty()) {
    archive = ArchiveFor(alternative);
    found = archive && archive->Find(alternative);
  }
  if (!found) return false;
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
  if (archive && archive->Find(path)) return true;
  return !Choose({path}).empty();
}

void Resources::Prefetch(std::string_view stem) const {
  for (const Archive* archive : {m_pictures, m_sounds})
    if (archive) archive->Prefetch(stem);
}

}  // namespace vizido
