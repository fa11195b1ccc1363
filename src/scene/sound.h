// sound.h -- the music, effect and voice commands, and the sound steps other scene
// work calls: voice playback, end-of-page clearing, restoring after a load
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "script/game_data.h"
#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;
struct GameState;

// The music, effect and voice commands; every frame the channels' fades,
// streaming and the voice ducking; after fast-forward or a load, every channel
// set again from the recorded names.
class SoundModule : public SceneModule {
 public:
  std::string_view Name() const override { return "sound"; }
  void Bind(CommandBinder& binder) override;
  void StepFrame(ScriptEngine& engine) override;
  bool Idle(ScriptEngine& engine) override;
  void RebuildFromState(ScriptEngine& engine) override;

  // Scene settings that scripts change for the rest of the program run; never saved.
  int panFrames = 20;               // set_pan: frames of a stage pan movement
  bool voiceLimitReported = false;  // the 4096-voice-lines report is shown once per run
};

// The per-frame sound step.
void StepSound(ScriptEngine& engine);

// Where a voice to play comes from: the current voice line (started with the first
// text of a new page), a name given by a command, or a backlog record's replay.
enum class VoiceOrigin : uint8_t { Current, Given, Backlog };
// Plays "wav\NAME.wav" on the voice channel by the player's settings and the
// character voice table. False when it does not play.
bool PlayVoice(ScriptEngine& engine, std::string_view name, VoiceOrigin origin);

// The active system-voice set's sound of that kind (`index`: the button) once on
// channel 3 at the effect volume; nothing without a set, a sound, or effects on.
void PlayGuideSound(ScriptEngine& engine, GuideSound kind, int index = 0);

// At the end of every page: one-shot effects of channels 2 and 5 are forgotten, so
// that a later load does not play them again.
void ClearOneShotEffects(GameState& state);
// When the player leaves a page: the voice fades out unless voices are kept.
void FadeVoiceOnAdvance(ScriptEngine& engine);
// Which recorded sounds RestoreSound sets again.
enum class SoundSet : uint8_t { All, Music, Effects, ExtraEffect };
// After a load or fast-forward, or when a sound switch changes: the channels are set
// from the recorded names, playing what the switches allow.
void RestoreSound(ScriptEngine& engine, SoundSet which = SoundSet::All);

// Bytes into 44.1 kHz 16-bit stereo sound for a start text: seconds with a
// fraction when it holds ".", else the value of the expression.
int64_t StartPositionBytes(ScriptEngine& engine, std::string_view start);

}  // namespace vizido
