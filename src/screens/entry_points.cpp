// entry_points.cpp -- the title's load item opens the save/load screen in load mode
#include "screens/entry_points.h"

#include "scene/save_slots.h"

namespace vizido {

bool RunLoadScreen(ScriptEngine& e) { return OpenSaveLoadScreen(e, SaveLoadMode::Load); }

}  // namespace vizido
