// system_screens.h -- the system screens a waiting scene opens: they live above the
// scene modules, which reach them through this face (script/faces.h)
#pragma once

namespace vizido {

class ScriptEngine;

class OptionScreenOpener {
 public:
  virtual ~OptionScreenOpener() = default;
  // Runs the option screen over the stage; true when the player asked for a return to
  // the title from it.
  virtual bool RunOptionScreen(ScriptEngine& engine) = 0;
};

}  // namespace vizido
