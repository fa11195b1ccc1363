// player_modules.cpp -- the player's modules made from their two one-line lists
#include "screens/player_modules.h"

namespace vizido {

#define VIZIDO_SCREEN_MODULE(name) std::unique_ptr<SceneModule> Make##name##Module();
#include "screens/screen_list.h"
#undef VIZIDO_SCREEN_MODULE

SceneModules CreatePlayerModules() {
  SceneModules modules = CreateSceneModules();
#define VIZIDO_SCREEN_MODULE(name) modules.push_back(Make##name##Module());
#include "screens/screen_list.h"
#undef VIZIDO_SCREEN_MODULE
  return modules;
}

}  // namespace vizido
