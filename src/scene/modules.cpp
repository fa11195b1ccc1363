// modules.cpp -- the scene modules made from their one-line list
#include "scene/modules.h"

#include "script/script_engine.h"

namespace vizido {

// Each list line declares its module's factory here; the list is included again below with the
// macro redefined.
#define VIZIDO_SCENE_MODULE(name) std::unique_ptr<SceneModule> Make##name##Module();
#include "scene/module_list.h"
#undef VIZIDO_SCENE_MODULE

SceneModules CreateSceneModules() {
  SceneModules modules;
// Modules are pushed in list order, which is the order their hooks later run.
#define VIZIDO_SCENE_MODULE(name) modules.push_back(Make##name##Module());
#include "scene/module_list.h"
#undef VIZIDO_SCENE_MODULE
  return modules;
}

Result<bool> AddSceneModules(ScriptEngine& engine, const SceneModules& modules) {
  // Each module is added by reference, so the vector must outlive the engine.
  for (const auto& module : modules) VIZIDO_TRY(engine.AddModule(*module));
  return true;
}

}  // namespace vizido
