// scene_module.h -- the shape every command family plugs in with: it binds its
// commands, owns its state and takes part in the interpreter's ordered hooks
#pragma once

#include <string_view>

#include "script/command.h"

namespace vizido {

class Faces;
class ScriptEngine;

// A command family as the interpreter sees it. The application owns the
// modules; the interpreter calls each hook on every module in the order the
// modules were added.
class SceneModule {
 public:
  virtual ~SceneModule() = default;

  virtual std::string_view Name() const = 0;
  // Binds the module's command families.
  virtual void Bind(CommandBinder& binder) = 0;
  // Offers the narrow interfaces other modules need of this one (script/faces.h).
  virtual void Offer(Faces&) {}

  // Before a command that lifts novel mode's darkening.
  virtual void BeforeSceneChange(ScriptEngine&) {}
  // Every Pump: fades, streaming, anything that moves with the frames.
  virtual void StepFrame(ScriptEngine&) {}
  // StepFrame has nothing to do until something else happens (no fade, no streaming,
  // nothing timed); the loop may then wait for input between frames.
  virtual bool Idle(ScriptEngine&) { return true; }
  // A voice line (vo, vol, vor, vox) was read: the scene as it stands belongs to it.
  virtual void VoiceLineReached(ScriptEngine&) {}
  // A script is being loaded (a change, a title restart, a recollection).
  virtual void ScriptLoading(ScriptEngine&) {}
  // A recollection starts on `second`, an interpreter of its own on a copy of
  // the state record (loaded when its script was found): state that belongs to
  // one run starts afresh for it.
  virtual void BeginRecollection(ScriptEngine& /*second*/) {}
  // The stage is drawn again from the state record: fast-forward ended, a
  // game was loaded.
  virtual void RebuildFromState(ScriptEngine&) {}
  // A saved game was loaded into the state record, before the rebuild.
  virtual void AfterLoad(ScriptEngine&) {}
  // The player returned to the title: what must not outlive the game.
  virtual void TitleRestart(ScriptEngine&) {}
  // The program is ending.
  virtual void Shutdown(ScriptEngine&) {}
};

}  // namespace vizido
