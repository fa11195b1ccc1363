// profile.h -- INI ("profile") files with the semantics players' files rely on
//
// Sections and keys match case-insensitively; a write keeps every other
// section, key, comment and their order; values are raw Shift-JIS bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vizido {

class ProfileFile {
 public:
  // A missing or unreadable file gives an empty profile; false tells which.
  bool Load(const std::string& path);
  bool Save(const std::string& path) const;
  void Parse(std::string_view text);
  std::string Text() const;

  // The value with surrounding blanks removed (and one pair of matching quotes).
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string raw;  // the line as read; rebuilt when the value is set
    std::string key;  // empty for comments, blanks and lines without '='
  };
  struct Section {
    std::string name;  // empty for lines before the first header
    std::string header;
    std::vector<Line> lines;
  };

  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> m_sections;
};

// Files larger than this are not settings files; they are treated as unreadable.
constexpr size_t kMaxProfileFileSize = 4 << 20;

}  // namespace vizido
