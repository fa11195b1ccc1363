// choice.h -- choices: the options a script registers, their look, and the wait
// in which the player picks one
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;

// The options registered since the last choice, and the question shown with them.
struct ChoiceList {
  static constexpr size_t kMaxOptions = 10;
  static constexpr size_t kOptionSize = 512;  // bytes of an option's text, with its NUL
  static constexpr size_t kTextSize = 1024;   // bytes of the question and the speaker

  struct Option {
    std::string text;  // Shift-JIS
    int ordinal = 0;   // its place among the def_sel lines, "NULL" ones counted
  };
  std::vector<Option> options;
  int nextOrdinal = 0;
  std::string question;
  std::string speaker;
};

// Where an option stands with `count` options shown: its text's top and its
// bar's top before the look's offsets (the text is centred on x = 400).
struct ChoiceRow {
  int textX;
  int top;
};
ChoiceRow ChoiceRowAt(int index, int count, size_t text_bytes);

class ChoiceModule : public SceneModule {
 public:
  std::string_view Name() const override { return "choice"; }
  void Bind(CommandBinder& binder) override;
  void TitleRestart(ScriptEngine& engine) override;

  ChoiceList& List() { return m_list; }
  // The option under the highlight while a choice waits; -1 for none.
  int Hovered() const { return m_hovered; }
  void SetHovered(int index) { m_hovered = index; }

 private:
  ChoiceList m_list;
  int m_hovered = -1;
};

}  // namespace vizido
