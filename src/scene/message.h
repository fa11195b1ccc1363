// message.h -- the message window: window definitions, text pages, the speaker's
// name box, the end-of-page wait with auto and skip modes, novel mode
#pragma once

#include <string_view>

namespace vizido {

class ScriptEngine;

// Binds the message window's command families, the text lines, the lifting of
// novel mode's darkening and the rebuilding of the stage at the end of fast-forward.
void BindMessageCommands(ScriptEngine& engine);

// The stage, sounds and window drawn again from the state record (fast-forward
// ends, a game is loaded).
void RebuildStage(ScriptEngine& engine);

// Starts skipping to the next choice: the script runs without drawing.
void StartFastForward(ScriptEngine& engine);

// The captions the context menu shows for the two modes.
std::string_view AutoMenuCaption(bool on);
std::string_view SkipMenuCaption(bool on);

}  // namespace vizido
