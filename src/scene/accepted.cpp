// accepted.cpp -- commands that games may contain and that have no effect here:
// minigame, map, ending, set_ff, macro and the words \n, \i, \k
#include <memory>

#include "script/script_engine.h"

namespace vizido {
namespace {

// Reads the row's words, across line ends as every command's arguments may be.
Flow Accept(ScriptEngine&, Command& command) {
  for (size_t i = 0; i < command.Row().args.size(); ++i) command.Word();
  return Flow::Continue;
}

class AcceptedModule : public SceneModule {
 public:
  std::string_view Name() const override { return "accepted"; }
  void Bind(CommandBinder& binder) override { binder.Bind<&Accept>(CommandFamily::Ignored); }
};

}  // namespace

std::unique_ptr<SceneModule> MakeAcceptedModule() { return std::make_unique<AcceptedModule>(); }

}  // namespace vizido
