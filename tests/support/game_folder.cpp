// game_folder.cpp -- game folders and script files for tests
#include "support/game_folder.h"

#include <filesystem>
#include <span>

#include "base/sjis.h"
#include "data/scramble.h"

namespace vizido::test {

// The text is converted to Shift-JIS before anything else, so scrambling works on the encoded
// bytes, and the marker is prepended first but kept out of the scrambled span.
std::string ScriptFile(std::string_view utf8, ScriptForm form) {
  std::string bytes = (form == ScriptForm::Scrambled ? "X" : "N") + Utf8ToSjis(utf8);
  if (form == ScriptForm::Scrambled) {
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    // The span starts one byte in to skip the marker; an empty text gives an empty span.
    Scramble(std::span<uint8_t>(data + 1, bytes.size() - 1));
  }
  return bytes;
}

void GameFolder::Write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path path = Path() / name;
  // Folders named in `name` are made first, so "scr/a.scr" creates scr; folders that already exist
  // are left alone.
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path.string(), bytes);
}

void GameFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void GameFolder::WriteScript(const std::string& name, std::string_view utf8,
                             ScriptForm form) const {
  // Goes through Write, so the scr folder is made on first use.
  Write("scr/" + name + ".scr", ScriptFile(utf8, form));
}

void GameFolder::WriteEmptyContainer(const std::string& name) const {
  Write(name, std::string(16, '\0'));
}

std::string GameFolder::Read(const std::string& name) const { return ReadFile(*this / name); }

bool GameFolder::Exists(const std::string& name) const { return FileExists(*this / name); }

}  // namespace vizido::test
