// modules.h -- every scene module of the player, made in hook order
#pragma once

#include <memory>
#include <vector>

#include "base/result.h"
#include "script/scene_module.h"

namespace vizido {

using SceneModules = std::vector<std::unique_ptr<SceneModule>>;

// One of each module listed in scene/module_list.h, in its order.
SceneModules CreateSceneModules();

// Adds every module to an interpreter; the modules must outlive it. An error when
// two of them bind one command family.
Result<bool> AddSceneModules(ScriptEngine& engine, const SceneModules& modules);

}  // namespace vizido
