// sound.h -- the music, effect and voice commands, and the sound steps other scene
// work calls: voice playback, end-of-page clearing, restoring after a load
#pragma once

#include <cstdint>
#include <string_view>

namespace vizido {

class ScriptEngine;
struct GameState;

// Binds the sound command families and the per-frame sound step (fades,
// streaming, voice ducking) on an engine.
void BindSoundCommands(ScriptEngine& engine);

// The per-frame sound step that Pump runs.
void StepSound(ScriptEngine& engine);

// Where a voice to play comes from: the current voice line (started with the first
// text of a new page), a name given by a command, or a backlog record's replay.
enum class VoiceOrigin : uint8_t { Current, Given, Backlog };
// Plays "wav\NAME.wav" on the voice channel by the player's settings and the
// character voice table. False when it does not play.
bool PlayVoice(ScriptEngine& engine, std::string_view name, VoiceOrigin origin);

// At the end of every page: one-shot effects of channels 2 and 5 are forgotten, so
// that a later load does not play them again.
void ClearOneShotEffects(GameState& state);
// When the player leaves a page: the voice fades out unless voices are kept.
void FadeVoiceOnAdvance(ScriptEngine& engine);
// After a load or fast-forward: every channel is set from the recorded names.
void RestoreSound(ScriptEngine& engine);

// Bytes into 44.1 kHz 16-bit stereo sound for a start text: seconds with a
// fraction when it holds ".", else the value of the expression.
int64_t StartPositionBytes(ScriptEngine& engine, std::string_view start);

}  // namespace vizido
