// engine_options.h -- the engine's side of the options dialog
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/forms/options_form.h"

namespace vizido {

class Engine;

// What the options dialog changes at once on the stage and in the channels, and
// what OK and Cancel ask of the engine.
class EngineOptionsHost : public forms::OptionsHost {
 public:
  explicit EngineOptionsHost(Engine& engine) : m_engine(engine) {}

  int AffectionMode() const override;
  bool InRecollection() const override;
  bool FullScreen() const override;
  const std::vector<CharacterVoice>& CharacterVoices() const override;
  const std::vector<GuideVoice>& GuideVoices() const override;
  bool ChannelPlaying(int channel) const override;
  const SettingsContext& ReadingContext() const override;
  std::string ExecutableFolder() const override;

  void ApplyWindowOpacity(int alpha) override;
  void ApplyAffectionOpacity(int alpha) override;
  void SetChannelVolume(int channel, int volume) override;
  void ReplaySound(forms::SoundGroup group) override;
  void PresentFrame() override;
  void ResetWindowPosition() override;
  void PlayTestSound(int channel, std::string_view name_sjis, int volume) override;
  void StopChannel(int channel) override;

  bool RunNameDialog(forms::NameForm& form) override;
  std::optional<std::string> ChooseFile(const forms::FileChoice& choice) override;

  void ApplyCursor() override;
  void WriteSettings() override;
  void SetWindowed(bool windowed) override;

 private:
  Engine& m_engine;
};

}  // namespace vizido
