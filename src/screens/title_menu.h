// title_menu.h -- the menu command: the title menu's loop over its screen
#pragma once

#include <memory>
#include <string_view>

#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;

class TitleMenuModule : public SceneModule {
 public:
  std::string_view Name() const override { return "title"; }
  void Bind(CommandBinder& binder) override;

  // The highlighted item while the menu runs (title::kNone for none).
  int highlighted = -1;
  bool extrasUnlocked = false;
};

std::unique_ptr<SceneModule> MakeTitleMenuModule();

// The state a new game starts from: everything from the script name on is
// cleared but the global flags F1024..F2047 (and F1023 when `keep_extras_start`).
void ClearForNewGame(ScriptEngine& engine, bool keep_extras_start);

}  // namespace vizido
