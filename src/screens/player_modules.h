// player_modules.h -- every module of the player: the scene modules, then the screens
#pragma once

#include "scene/modules.h"

namespace vizido {

// One of each module listed in scene/module_list.h, then in screens/screen_list.h.
SceneModules CreatePlayerModules();

}  // namespace vizido
