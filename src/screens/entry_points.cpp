// entry_points.cpp -- the screens not built yet open as nothing and return at once
#include "screens/entry_points.h"

namespace vizido {

bool RunLoadScreen(ScriptEngine&) { return false; }
bool RunOptionScreen(ScriptEngine&) { return false; }

}  // namespace vizido
