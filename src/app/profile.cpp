// profile.cpp -- parsing and rewriting INI files line by line
#include "app/profile.h"

#include <fstream>
#include <sstream>

#include "base/sjis.h"
#include "data/file_write.h"

namespace vizido {
namespace {

// Spaces and tabs are stripped at both ends, and '\r' is also stripped at the end.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
    --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool ProfileFile::Load(const std::string& path) {
  // The list is cleared before opening the file, so a failed load leaves an empty profile rather
  // than the old one.
  m_sections.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  // tellg gives -1 on failure. A file over kMaxProfileFileSize (4 MiB) fails just like a missing
  // one.
  if (size < 0 || static_cast<size_t>(size) > kMaxProfileFileSize) return false;
  file.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  file.read(text.data(), size);
  Parse(text);
  return true;
}

void ProfileFile::Parse(std::string_view text) {
  m_sections.clear();
  // Slot 0 is the unnamed, headerless section that holds lines before any header. Text writes no
  // header for it, and FindSection skips it.
  m_sections.push_back({});
  size_t pos = 0;
  while (pos < text.size()) {
    // The last line may lack '\n'. A final newline adds no empty line, because the loop stops once
    // pos passes the end.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;

    std::string_view trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // A header without ']' takes the rest of the line as its name: "[Sound" gives "Sound". Text
      // after ']' survives only in the raw header.
      size_t close = trimmed.find(']');
      std::string_view name =
          trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      m_sections.push_back({std::string(Trim(name)), std::string(raw), {}});
      continue;
    }
    Line line{std::string(raw), {}};
    size_t equals = trimmed.find('=');
    // A line starting with ';' is a comment even if it holds '='. Its key stays empty, so Get and
    // Set skip it.
    if (equals != std::string_view::npos && trimmed.front() != ';')
      line.key = std::string(Trim(trimmed.substr(0, equals)));
    m_sections.back().lines.push_back(std::move(line));
  }
}

std::string ProfileFile::Text() const {
  std::string text;
  for (const Section& section : m_sections) {
    // Lines are always written with CRLF, whatever the file used.
    if (!section.header.empty()) text += section.header + "\r\n";
    for (const Line& line : section.lines) text += line.raw + "\r\n";
  }
  return text;
}

bool ProfileFile::Save(const std::string& path) const { return WriteWholeFile(path, Text()); }

ProfileFile::Section* ProfileFile::FindSection(std::string_view name) {
  for (size_t i = 1; i < m_sections.size(); ++i)
    if (EqualsIgnoreCase(m_sections[i].name, name)) return &m_sections[i];
  return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
  return const_cast<ProfileFile*>(this)->FindSection(name);
}

std::optional<std::string> ProfileFile::Get(std::string_view section_name,
                                            std::string_view key) const {
  const Section* section = FindSection(section_name);
  if (!section) return std::nullopt;
  for (const Line& line : section->lines) {
    if (line.key.empty() || !EqualsIgnoreCase(line.key, key)) continue;
    // The value starts after the first '=' of the raw line. Example: `Name = "abc" ` gives abc.
    // Quotes are stripped only when both ends match.
    std::string_view value = Trim(std::string_view(line.raw).substr(line.raw.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

void ProfileFile::Set(std::string_view section_name, std::string_view key, std::string_view value) {
  std::string raw = std::string(key) + "=" + std::string(value);
  Section* section = FindSection(section_name);
  if (!section) {
    // A profile never parsed has no slot 0. Adding it keeps the new section from landing at index
    // 0, where FindSection would never see it.
    if (m_sections.empty()) m_sections.push_back({});
    m_sections.push_back({std::string(section_name), "[" + std::string(section_name) + "]", {}});
    section = &m_sections.back();
  }
  for (Line& line : section->lines) {
    if (!line.key.empty() && EqualsIgnoreCase(line.key, key)) {
      // The whole raw line is replaced by key=value with no blanks, so anything else on that line
      // is dropped.
      line.raw = raw;
      return;
    }
  }
  // New keys go after the section's last key, before trailing blank lines.
  size_t insert_at = section->lines.size();
  while (insert_at > 0 && Trim(section->lines[insert_at - 1].raw).empty()) --insert_at;
  section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(insert_at),
                        Line{raw, std::string(key)});
}

}  // namespace vizido
