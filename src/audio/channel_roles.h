// channel_roles.h -- the seven sound channels by what they are used for
#pragma once

namespace vizido::channel {

inline constexpr int kCount = 7;

inline constexpr int kMusic = 0;         // background music, streamed
inline constexpr int kCommandOnly = 1;   // played by command only
inline constexpr int kEffect = 2;        // se, se1-se3, se_stop, se_fo
inline constexpr int kSystemEffect = 3;  // system voices and the quick-save sound
inline constexpr int kVoice = 4;         // voice lines and their replay
inline constexpr int kAmbience = 5;      // looping ambience (se_bgm1, se_bgm2)
inline constexpr int kExtraEffect = 6;   // the separate effect class (sex)

static_assert(kExtraEffect == kCount - 1);

// The mixer voices after the seven channels, which pull their sound from a source.
inline constexpr int kMidiVoice = kCount;
inline constexpr int kMovieVoice = kCount + 1;

}  // namespace vizido::channel
