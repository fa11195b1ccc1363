// media.h -- the movie and midi commands: a movie over the stage until it ends or
// the player clicks, through the codecs module; MIDI music through the codecs' synthesizer
// or the system's MIDI output
#pragma once

#include <memory>
#include <string_view>

#include "script/scene_module.h"

namespace vizido {

namespace audio {
class MidiMusic;
}

class MediaModule : public SceneModule {
 public:
  MediaModule();
  ~MediaModule() override;

  std::string_view Name() const override { return "media"; }
  void Bind(CommandBinder& binder) override;
  // The MIDI music follows the music volume as the player changes it.
  void StepFrame(ScriptEngine& engine) override;
  void Shutdown(ScriptEngine& engine) override;

  // Replaces the MIDI music on its voice (null stops it).
  void SetMidi(ScriptEngine& engine, std::unique_ptr<audio::MidiMusic> midi);
  const audio::MidiMusic* Midi() const { return m_midi.get(); }

  // Whether the game's opening movie has played since the program started.
  bool openingShown = false;
  // Whether a run without a synthesizer (a build without one, or without the codecs
  // module) and without a MIDI output has said so (once a run).
  bool midiMissingSaid = false;

 private:
  std::unique_ptr<audio::MidiMusic> m_midi;
};

std::unique_ptr<SceneModule> MakeMediaModule();

}  // namespace vizido
