// backlog_screen.h -- the backlog screen, offered to the page and choice waits as their
// BacklogOpener (scene/backlog.h)
#pragma once

#include <memory>
#include <string_view>

#include "scene/backlog.h"
#include "script/scene_module.h"

namespace vizido {

class BacklogScreenModule : public SceneModule, public BacklogOpener {
 public:
  std::string_view Name() const override { return "backlog screen"; }
  void Bind(CommandBinder&) override {}
  void Offer(Faces& faces) override;
  BacklogEnd RunBacklog(ScriptEngine& engine) override;
};

std::unique_ptr<SceneModule> MakeBacklogScreenModule();

}  // namespace vizido
