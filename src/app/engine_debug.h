// engine_debug.h -- the engine's side of the script authors' forms
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/forms/debug_forms.h"

namespace vizido {

class Engine;

// What the running-line form and the flag viewer read from the game and ask of it.
class EngineDebugHost : public forms::DebugFormHost, public forms::FlagSource {
 public:
  explicit EngineDebugHost(Engine& engine) : m_engine(engine) {}

  void OpenEditor() override;
  std::string UnreadSearch() override;
  void EditorSettingsChanged(std::string_view path_sjis, std::string_view scripts_sjis,
                             std::string_view jump_option_sjis) override;

  int FlagValue(int number) const override;
  int32_t RegisterValue(int index) const override;
  std::optional<std::string> Definition(std::string_view name_sjis) const override;

 private:
  Engine& m_engine;
};

}  // namespace vizido
