// setting_changes.h -- the settings that act at once when they change, changed the
// same way by the options dialog and the option screen
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "script/settings.h"

namespace vizido {

// The sounds a switch restarts or silences.
enum class SoundGroup : uint8_t {
  Music,        // channel 0
  Effects,      // channels 2 and 5
  ExtraEffect,  // channel 6
};

// The four volume settings.
enum class VolumeSetting : uint8_t { Bgm, Se, Voice, SeX };

// What a changed setting does to the stage, the channels and the window. The
// application implements it.
class SettingEffects {
 public:
  virtual ~SettingEffects() = default;

  virtual bool InRecollection() const = 0;
  virtual bool FullScreen() const = 0;
  virtual void ApplyWindowOpacity(int alpha) = 0;  // message window sprites
  virtual void SetChannelVolume(int channel, int volume) = 0;
  // Plays the group's current sounds again by the settings' switches, or silences them.
  virtual void ReplaySound(SoundGroup group) = 0;
  // Plays "wav\NAME.wav" once on `channel` at `volume`.
  virtual void PlayTestSound(int channel, std::string_view name_sjis, int volume) = 0;
  virtual void StopChannel(int channel) = 0;
  // The display-mode switch.
  virtual void SetWindowed(bool windowed) = 0;
};

// Stores the volume; its channels follow while its switch is on.
void ChangeVolume(Settings& settings, SettingEffects& effects, VolumeSetting which, int volume);
// Stores the message window's opacity and applies it to the window's pictures.
void ChangeWindowAlpha(Settings& settings, SettingEffects& effects, int alpha);
// The guide voice: off (nothing), or on with entry `number`.
void ChooseGuideVoice(Settings& settings, std::optional<int> number);

}  // namespace vizido
