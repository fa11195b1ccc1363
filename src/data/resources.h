// resources.h -- where scripts, pictures and sounds come from: loose files, then containers
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive.h"

namespace vizido {

// Joins `relative` (backslashes or slashes, Shift-JIS) to `game_dir`. Games ship for
// case-insensitive file systems, so each component that does not exist under its exact
// name is matched case-insensitively (also under its UTF-8 spelling, as files unpacked
// on this system are named). When the whole path exists nowhere, the longest existing
// prefix is kept and the remaining components are joined as given.
std::string ResolveGamePath(const std::string& game_dir, std::string_view relative);

enum class ResourceOrigin { LooseFile, Container };

// The authoring form tried after a path's own form: "scr\NAME.txt" (UTF-8) after
// ".scr", ".png" after ".bmp" and ".psd", a plain Ogg Vorbis ".ogg" after ".wav";
// empty for other endings.
std::string AuthoringAlternative(std::string_view path);

class Resources {
 public:
  explicit Resources(std::string game_dir);

  // The containers for ".scr", ".bmp"/".psd" and ".wav" paths; any may be null. They
  // are borrowed and must outlive this object's use.
  void SetArchives(Archive* scripts, Archive* pictures, Archive* sounds);

  // A loose file in the game folder first, then the container chosen by the last four
  // characters of `path`; any other ending has no container. False leaves `bytes` empty.
  // Each step tries `path`, then its authoring alternative (see Choose).
  bool Load(std::string_view path, std::vector<uint8_t>& bytes);
  bool Load(std::string_view path, std::vector<uint8_t>& bytes, ResourceOrigin& origin);
  bool Exists(std::string_view path);
  // The first of `candidates` or their authoring alternatives that exists, as spelt:
  // the loose files (candidates in order, then the alternatives) before the containers
  // (the same order); empty when none does. A loose file thus still overrides the
  // containers, and a game without authoring files finds what it always found.
  std::string Choose(std::initializer_list<std::string_view> candidates);
  // Full path of the loose file for `path`, or empty when there is none.
  std::string FindLooseFile(std::string_view path) const;
  // The container a path's ending selects, or null.
  Archive* ArchiveFor(std::string_view path) const;
  // Asks for the pictures and sounds named `stem` (with any ending) in the containers to
  // be fetched ahead where the containers arrive in pieces.
  void Prefetch(std::string_view stem) const;

  const std::string& GameDir() const { return m_gameDir; }

 private:
  std::string m_gameDir;
  Archive* m_scripts = nullptr;
  Archive* m_pictures = nullptr;
  Archive* m_sounds = nullptr;
};

}  // namespace vizido
