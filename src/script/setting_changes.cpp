// setting_changes.cpp -- the settings that act at once, and the channels they reach
#include "script/setting_changes.h"

#include <array>

#include "audio/channel_roles.h"

namespace vizido {
namespace {

struct VolumeBinding {
  int Settings::*volume;
  bool Settings::*switchedOn;
  std::array<int, 3> channels;  // -1: unused
};

// Rows are indexed by VolumeSetting, so their order must match that enum's order: Bgm, Se, Voice,
// SeX.
constexpr VolumeBinding kVolumes[] = {
    {&Settings::volumeBgm, &Settings::bgmOn, {channel::kMusic, -1, -1}},
    {&Settings::volumeSe,
     &Settings::seOn,
     {channel::kEffect, channel::kSystemEffect, channel::kAmbience}},
    {&Settings::volumeVoice, &Settings::voiceOn, {channel::kVoice, -1, -1}},
    {&Settings::volumeSeX, &Settings::seXOn, {channel::kExtraEffect, -1, -1}},
};

}  // namespace

// The value is stored even while its switch is off, but the channels change only while it is on.
// For example, Se set to 80 with seOn sets the effect, system-effect and ambience channels to 80.
void ChangeVolume(Settings& s, SettingEffects& effects, VolumeSetting which, int volume) {
  const VolumeBinding& binding = kVolumes[static_cast<size_t>(which)];
  s.*binding.volume = volume;
  if (!(s.*binding.switchedOn)) return;
  for (int channel : binding.channels)
    if (channel >= 0) effects.SetChannelVolume(channel, volume);
}

void ChangeWindowAlpha(Settings& s, SettingEffects& effects, int alpha) {
  s.windowAlpha = alpha;
  effects.ApplyWindowOpacity(alpha);
}

// With nullopt the guide voice is switched off and voiceGuideNo keeps its earlier entry.
void ChooseGuideVoice(Settings& s, std::optional<int> number) {
  s.voiceGuide = number.has_value();
  if (number) s.voiceGuideNo = *number;
}

}  // namespace vizido
