// entry_points.cpp -- the screens the title menu opens; those not built yet open as
// nothing and return at once
#include "screens/entry_points.h"

#include "scene/save_slots.h"

namespace vizido {

bool RunLoadScreen(ScriptEngine& e) { return OpenSaveLoadScreen(e, SaveLoadMode::Load); }

}  // namespace vizido
