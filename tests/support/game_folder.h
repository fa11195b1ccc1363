// game_folder.h -- a temporary game folder and the files tests put in it
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace vizido::test {

enum class ScriptForm : uint8_t { Plain, Scrambled };

// A script file as the engine reads it: the marker byte ('N' plain, 'X' scrambled)
// and the text, given in UTF-8, in Shift-JIS.
std::string ScriptFile(std::string_view utf8, ScriptForm form = ScriptForm::Plain);

// A temporary folder (see TempDir) with helpers for the files of a game. Names are
// relative to the folder with '/' between components.
class GameFolder : public TempDir {
 public:
  using TempDir::TempDir;

  // Writes the file, making its folders first.
  void Write(const std::string& name, std::string_view bytes) const;
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // scr/NAME.scr from UTF-8 text.
  void WriteScript(const std::string& name, std::string_view utf8,
                   ScriptForm form = ScriptForm::Plain) const;
  // A container with no entries: its 16-byte header alone.
  void WriteEmptyContainer(const std::string& name) const;
  // The whole file; empty when it is missing.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
};

}  // namespace vizido::test
