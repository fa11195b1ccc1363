// live_reload.h -- debug mode: a running script edited on disk is read again and the
// page it stands on starts over, unless the edit broke it
#pragma once

#include <cstdint>

namespace vizido {

class ScriptEngine;

enum class ReloadEnd : uint8_t {
  Kept,     // nothing to read again, or the edit was refused (and reported)
  Resumed,  // the script was read again and stands at the start of its newest page
  Quit,     // the script could not be opened again: the game cannot go on
};

// The running script's loose file read again. The edit is refused, with a script error
// report naming each problem, when the file cannot be read or the authoring check
// finds problems in it that the text running now does not have; play then goes on
// with the text it has. Otherwise the newest page of the backlog starts over (the
// registers, flags and stage as that page began) from the same line of the new text.
ReloadEnd ReloadRunningScript(ScriptEngine& engine);

}  // namespace vizido
