// entry_points.h -- the system screens the title menu opens (each defined beside its
// screen: save_load.cpp, extras.cpp, option_screen.cpp)
#pragma once

namespace vizido {

class ScriptEngine;

// The load screen: true when a saved game was loaded (the script now stands in it).
bool RunLoadScreen(ScriptEngine& engine);
// The extras screens (screens/extras.h); they replay scenes themselves, so F1023
// stays as the game left it.
void RunExtrasScreens(ScriptEngine& engine);
// The option screen: true when the title menu must return at once.
bool RunOptionScreen(ScriptEngine& engine);

}  // namespace vizido
