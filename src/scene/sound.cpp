// sound.cpp -- bgm, se, waits, voice lines, vo2, vo_sel, pan and set_pan; the per-frame
// fades and voice ducking; voice playback, end-of-page clearing and restoring
#include "scene/sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/display.h"
#include "script/define_table.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

using audio::Loop;
using audio::Remember;
using audio::SoundChannel;
using audio::Stream;

namespace {

using namespace channel;

// Fade steps handed to StartFade for music, effects and voice. All are negative, and Fading treats
// any nonzero step as a fade in progress.
constexpr int kMusicFadeStep = -2;
constexpr int kEffectFadeStep = -5;
constexpr int kVoiceFadeStep = -20;
// Volume taken off per step of the player's bgmDownRate while a voice plays: a rate of 3 lowers
// music and ambience by 78, so a music volume of 200 plays at 122.
constexpr int kDuckPerRateStep = 26;
// 44.1 kHz times 2 bytes per sample times 2 channels gives 176400 bytes per second of sound.
constexpr int64_t kBytesPerSecond = 44100 * 2 * 2;
// Size of every recorded name field in the game state. Record keeps at most 63 bytes so a
// terminating zero always remains.
constexpr size_t kNameSize = 64;
// Voices and pictures are matched by this many leading bytes in SpeakerPan and CharacterVoiceOf.
constexpr size_t kPrefixLength = 3;
// set_pan falls back to this when given zero or less, so PanTo never divides by zero.
constexpr int kDefaultPanFrames = 20;
constexpr int kMaxVolume = 255;

const std::string_view kLoop = ModeWord(FixedMode::Loop);
const std::string_view kLoopNone = ModeWord(FixedMode::LoopNone);
constexpr std::string_view kFadeOut = "FADE_OUT";

// Row variants of the table (script/command_table.cpp).
enum BgmVariant : int8_t { kNoName = 0, kNameOnly = 1, kNameAndStart = 2, kNameModeStart = 3 };
// Row variants of the effect command: play, stop or fade, or play and then wait for the channel to
// finish.
enum EffectRow : int8_t { kPlays = 0, kStopOrFade = 1, kPlaysThenWaits = 2 };
// Voice command rows. Only kPan and kVo2 have their own cases in Voice; every other row is a voice
// line.
enum VoiceRow : int8_t { kVo = 0, kVox = 1, kPan = 2, kVol = 3, kVor = 4, kVo2 = 5 };

// Null when the host has no such channel, so every caller checks the result.
SoundChannel* ChannelOf(ScriptEngine& e, int index) { return e.Host().Channel(index); }

std::string SoundPath(std::string_view name) { return "wav\\" + std::string(name) + ".wav"; }

// Zero-fills the whole field first, then copies the name. A 70-byte name keeps its first 63 bytes,
// and an empty name leaves an all-zero field.
void Record(char (&field)[kNameSize], std::string_view name) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
}

// A name that begins with a two-byte character stands for its define value.
std::string DefinedName(ScriptEngine& e, std::string name) {
  // Only a name whose first byte is a double-byte lead byte is looked up. A name with no define is
  // returned unchanged.
  if (!name.empty() && IsLeadByte(static_cast<uint8_t>(name[0])))
    if (auto value = e.Host().Defines().Find(name)) return std::string(*value);
  return name;
}

// A missing channel counts as not fading.
bool Fading(SoundChannel* channel) { return channel && channel->GetFadeStep() != 0; }

// The volume an effect channel plays at: 0 when its class is switched off.
int EffectVolume(const Settings& s, int channel) {
  if (channel == kExtraEffect) return s.seXOn ? s.volumeSeX : 0;
  return s.seOn ? s.volumeSe : 0;
}

// The volume is set and remembered even when music is switched off; the channel is then loaded and
// positioned but not started.
void StartMusic(ScriptEngine& e, std::string_view name, Loop loop, int64_t start) {
  SoundChannel* music = ChannelOf(e, kMusic);
  if (!music) return;
  const Settings& s = e.Host().GetSettings();
  music->LoadStreaming(SoundPath(name));
  // A negative start clamps to 0, and a start beyond 32 bits clamps to UINT32_MAX.
  music->SetPosition(static_cast<uint32_t>(std::clamp<int64_t>(start, 0, UINT32_MAX)));
  music->SetVolume(s.volumeBgm, Remember::Yes);
  if (s.bgmOn) music->Play(loop);
}

// Plays whatever the switches say; a switched-off class still plays, at volume 0 through
// EffectVolume.
void StartEffect(ScriptEngine& e, int channel_index, std::string_view name, Loop loop) {
  SoundChannel* channel = ChannelOf(e, channel_index);
  if (!channel) return;
  channel->Load(SoundPath(name), 0);
  channel->SetVolume(EffectVolume(e.Host().GetSettings(), channel_index), Remember::Yes);
  channel->Play(loop);
}

// Returns at once in fast-forward. Otherwise frames run until StepFrame stops returning Go: when
// the channel is gone or stopped, or the wait is cut short. The music channel takes the music cut,
// every other channel the sound cut.
Flow WaitForChannel(ScriptEngine& e, int channel_index) {
  if (e.FastForward()) return Flow::Continue;
  const WaitFrame wait{.cut = channel_index == kMusic ? CutShort::Music : CutShort::Sound,
                       .look = CutLook::AfterShow,
                       .over = [&] {
                         SoundChannel* channel = ChannelOf(e, channel_index);
                         return !channel || !channel->IsPlaying();
                       }};
  while (StepFrame(e, wait) == FrameEnd::Go) {
  }
  return Flow::Continue;
}

// The stage pan: toward x by (x - current) / frames per frame, ending at x.
void PanTo(SoundModule& m, ScriptEngine& e, int32_t x) {
  DisplayDevice* display = e.Host().Display();
  if (!display) return;
  // In fast-forward the shake offset is set to 0 rather than to x, and no frames pass.
  if (e.FastForward()) {
    display->SetShakeX(0);
    return;
  }
  int frames = m.panFrames;
  int32_t current = display->GetShakeX();
  // Integer division: from 0 toward 100 over 20 frames gives a step of 5. Toward 10 it gives a
  // step of 0, the loop is skipped, and the offset jumps straight to 10.
  int32_t step = (x - current) / frames;
  for (int i = 0; step != 0 && i < frames; ++i) {
    current += step;
    display->SetShakeX(current);
    if (StepFrame(e, CutShort::Held) != FrameEnd::Go) break;
  }
  // Lands exactly on x after truncated steps or an interrupted frame. From 0 toward -50 over 20
  // frames, steps of -2 reach -40, then this sets -50.
  display->SetShakeX(x);
}

// The voice index of the command whose word starts at `position`.
void TakeVoiceIndex(SoundModule& m, ScriptEngine& e, int32_t position) {
  GameState& state = e.State();
  int index = 0;
  // With read tracking off the index stays 0. Otherwise the tracker's -1 is reported once per run
  // through voiceLimitReported and then treated as 0.
  if (Switches(state).readTrackingOff == 0) {
    index = e.Host().Tracker().IndexOfVoice(e.ScriptPath(), position);
    if (index == -1 && !m.voiceLimitReported) {
      m.voiceLimitReported = true;
      e.ReportError(text::kVoiceLimit, "");
    }
    index = std::max(index, 0);
  }
  state.voiceIndex = index;
}

// Minus the x of the first of layers 1-3 whose picture shares the voice's first
// three characters, or 0.
int32_t SpeakerPan(const GameState& state, std::string_view voice) {
  // Voices shorter than three bytes never pan.
  if (voice.size() < kPrefixLength) return 0;
  // Records 1-3 hold the character layers. Voice "abc01" beside picture "abc_2" at x 120 gives
  // -120.
  for (int layer = 1; layer <= 3; ++layer) {
    std::string_view picture = state.layerName[layer];
    if (picture.size() >= kPrefixLength &&
        picture.substr(0, kPrefixLength) == voice.substr(0, kPrefixLength))
      return -state.layerX[layer];
  }
  return 0;
}

Flow VoiceLine(SoundModule& m, ScriptEngine& e, Command& c, int32_t row) {
  // A name of 64 bytes or more is reported and recorded as empty, so no voice plays for that line.
  std::string name = c.Word(ScriptEngine::kLineSize);
  TakeVoiceIndex(m, e, c.Start());
  GameState& state = e.State();
  if (name.size() >= kNameSize) {
    e.ReportError(text::kVoiceNameTooLong, "");
    Record(state.voiceName, "");
  } else {
    Record(state.voiceName, name);
  }
  // The line is checked as read only in a normal run.
  if (e.NormalRun()) e.CheckLineRead(c.Start());
  e.VoiceLineReached();
  // The voice itself starts with the first text of the next page; vol and vor
  // place nothing, as the voice playback does not use their side.
  if (row == kVox) PanTo(m, e, SpeakerPan(state, state.voiceName));
  return Flow::Continue;
}

// The row variant decides which words the script gives. Otherwise the mode is the row's fixed word
// and the start is "0". kNoName reads nothing, so its name is empty and the music stops or fades.
Flow Bgm(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  std::string name, mode(ModeWord(row.mode)), start = "0";
  if (row.variant == kNameModeStart) {
    name = c.Word();
    mode = c.Word();
    start = c.Word();
  } else if (row.variant == kNameOnly) {
    name = c.Word();
  } else if (row.variant == kNameAndStart) {
    name = c.Word();
    start = c.Word();
  }
  GameState& state = e.State();
  // In fast-forward the name is recorded whatever the mode and nothing plays. RestoreSound sets
  // the channel from the record afterwards.
  if (e.FastForward()) {
    Record(state.musicName, name);
    return Flow::Continue;
  }
  SoundChannel* music = ChannelOf(e, kMusic);
  if (name.empty()) {
    Record(state.musicName, "");
    // FADE_OUT fades from the player's music volume. Any other mode releases the channel at once.
    if (mode == kFadeOut) {
      if (music) music->StartFade(e.Host().GetSettings().volumeBgm, kMusicFadeStep);
    } else if (music) {
      music->Release();
    }
    return Flow::Continue;
  }
  // Music played once is not restored by a load.
  Record(state.musicName, mode == kLoop ? name : "");
  if (!e.TestFile(SoundPath(name), Quiet::No)) return Flow::Continue;
  // The mode is checked only after the file test, so a missing file is reported before a bad mode
  // word.
  if (mode != kLoop && mode != kLoopNone) {
    e.ReportParameterError(mode);
    return Flow::Continue;
  }
  e.RegisterSeen(name);
  // "1.5" starts 264600 bytes in; see StartPositionBytes.
  StartMusic(e, name, mode == kLoop ? Loop::Yes : Loop::No, StartPositionBytes(e, start));
  return Flow::Continue;
}

Flow SoundEffect(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  const int index = row.channel;
  GameState& state = e.State();
  // Ambience records into the channel 5 fields, the extra effect into channel 6, and every other
  // channel into channel 2.
  char(&name_field)[kNameSize] = index == kAmbience      ? state.channel5Name
                                 : index == kExtraEffect ? state.channel6Name
                                                         : state.channel2Name;
  int32_t& loop_field = index == kAmbience      ? state.channel5Loop
                        : index == kExtraEffect ? state.channel6Loop
                                                : state.channel2Loop;
  SoundChannel* channel = ChannelOf(e, index);
  // Stopping clears the name but keeps the loop flag. The fade depends on seOn and starts from
  // volumeSe for every channel, the extra effect included.
  if (row.variant == kStopOrFade) {
    Record(name_field, "");
    if (row.mode == FixedMode::FadeOut) {
      const Settings& s = e.Host().GetSettings();
      if (s.seOn && channel) channel->StartFade(s.volumeSe, kEffectFadeStep);
    } else if (channel) {
      channel->Release();
    }
    return Flow::Continue;
  }
  std::string name = c.Word();
  // Rows without a fixed mode take it from the script.
  std::string mode = row.mode == FixedMode::None ? c.Word() : std::string(ModeWord(row.mode));
  name = DefinedName(e, name);
  // Name and loop flag are recorded before the fast-forward return, so RestoreSound can replay a
  // looping effect skipped past.
  Record(name_field, name);
  loop_field = mode == kLoop ? 1 : 0;
  if (e.FastForward()) return Flow::Continue;
  if (!e.TestFile(SoundPath(name), Quiet::No)) return Flow::Continue;
  if (mode != kLoop && mode != kLoopNone) {
    e.ReportParameterError(mode);
    return Flow::Continue;
  }
  StartEffect(e, index, name, mode == kLoop ? Loop::Yes : Loop::No);
  if (row.variant == kPlaysThenWaits) return WaitForChannel(e, kEffect);
  return Flow::Continue;
}

Flow WaitChannel(ScriptEngine& e, Command& c) { return WaitForChannel(e, c.Row().channel); }

// Pan rows move the stage at once by the given x. vo2 plays a named voice right away, or releases
// the voice channel when the name is empty; PlayVoice's result is ignored.
Flow Voice(SoundModule& m, ScriptEngine& e, Command& c) {
  const int8_t variant = c.Row().variant;
  switch (variant) {
    case kPan: {
      PanTo(m, e, c.Number());
      return Flow::Continue;
    }
    case kVo2: {
      std::string name = c.Word();
      if (e.FastForward()) return Flow::Continue;
      if (name.empty()) {
        if (SoundChannel* voice = ChannelOf(e, kVoice)) voice->Release();
        return Flow::Continue;
      }
      PlayVoice(e, name, VoiceOrigin::Given);
      return Flow::Continue;
    }
    default:
      return VoiceLine(m, e, c, variant);
  }
}

Flow SetPan(SoundModule& m, ScriptEngine&, Command& c) {
  int32_t frames = c.Number();
  // set_pan 0 or -5 gives 20 frames; set_pan 8 gives 8.
  m.panFrames = frames <= 0 ? kDefaultPanFrames : frames;
  return Flow::Continue;
}

// Takes a voice index like a voice line and clears the recorded voice name, so no voice is left to
// start with the next page.
Flow VoiceSelect(SoundModule& m, ScriptEngine& e, Command& c) {
  std::string count = c.Word(ScriptEngine::kLineSize);
  TakeVoiceIndex(m, e, c.Start());
  if (count.size() >= kNameSize) e.ReportError(text::kParameterTooLong, "");
  Record(e.State().voiceName, "");
  return Flow::Continue;
}

// The character voice table decides whether a voice plays and how loud.
void CharacterVoiceOf(ScriptEngine& e, std::string_view voice, bool& enabled, int& volume) {
  const auto& table = e.Host().Data().characterVoices;
  const Settings& s = e.Host().GetSettings();
  enabled = true;
  volume = kMaxVolume;
  if (table.empty()) return;
  // With four entries, a voice matching no prefix uses entry 3. So does any voice shorter than
  // three bytes, since the lambda rejects it for every prefix.
  size_t entry = table.size() - 1;  // the last one stands for every other speaker
  std::string_view prefix = voice.substr(0, std::min(voice.size(), kPrefixLength));
  for (size_t i = 0; i < table.size(); ++i) {
    if (std::any_of(table[i].prefixes.begin(), table[i].prefixes.end(), [&](const std::string& p) {
          return voice.size() >= kPrefixLength && p == prefix;
        })) {
      entry = i;
      break;
    }
  }
  if (entry < s.characterVoiceOn.size()) {
    enabled = s.characterVoiceOn[entry];
    volume = s.characterVolume[entry];
  }
}

}  // namespace

int64_t StartPositionBytes(ScriptEngine& e, std::string_view start) {
  // Text with a dot is read as seconds: "0.5" gives 88200. Any other text is evaluated as an
  // expression in whole seconds: "2" gives 352800.
  if (start.find('.') != std::string_view::npos)
    return static_cast<int64_t>(std::strtod(std::string(start).c_str(), nullptr) * kBytesPerSecond);
  return static_cast<int64_t>(e.Evaluate(start)) * kBytesPerSecond;
}

bool PlayVoice(ScriptEngine& e, std::string_view name, VoiceOrigin origin) {
  ScriptHost& host = e.Host();
  const Settings& s = host.GetSettings();
  std::string path = SoundPath(name);
  // In debug mode a missing file for the current voice line is reported. The result is ignored,
  // and the checks below still decide.
  if (host.DebugMode() && origin == VoiceOrigin::Current) e.TestFile(path, Quiet::No);
  // Held Ctrl, skip mode, auto mode with autoNoVoice, zero voice volume, or voices off all refuse
  // playback. Backlog replays are refused when logVoice is off.
  if (host.Input().IsHeld(input::kCtrl) || e.SkipMode() || (e.AutoMode() && s.autoNoVoice) ||
      s.volumeVoice == 0 || !s.voiceOn || (origin == VoiceOrigin::Backlog && !s.logVoice))
    return false;
  bool enabled = true;
  int character_volume = kMaxVolume;
  CharacterVoiceOf(e, name, enabled, character_volume);
  if (!enabled) return false;
  SoundChannel* voice = ChannelOf(e, kVoice);
  if (!voice || !host.GameResources().Exists(path)) return false;
  // Backlog replays load at rate 0; every other origin loads at the player's voice rate.
  if (!voice->Load(path, origin == VoiceOrigin::Backlog ? 0 : s.voiceRate)) return false;
  // A character volume of 255 keeps volumeVoice as is, while 127 halves it: 200 becomes 100.
  voice->SetVolume((character_volume + 1) * s.volumeVoice / 256, Remember::Yes);
  // Audio pan is always centred; SpeakerPan moves the display, not the sound.
  voice->SetPan(0);
  return voice->Play(Loop::No);
}

void StepSound(ScriptEngine& e) {
  SoundChannel* channels[channel::kCount];
  for (int i = 0; i < channel::kCount; ++i) channels[i] = ChannelOf(e, i);
  // Channels 1 and 3 are never stepped, so they never fade.
  if (channels[kMusic]) channels[kMusic]->Tick(Stream::Yes);
  for (int i : {kEffect, kVoice, kAmbience, kExtraEffect})
    if (channels[i]) channels[i]->Tick(Stream::No);

  const Settings& s = e.Host().GetSettings();
  bool speaking = channels[kVoice] && channels[kVoice]->IsPlaying();
  // Skips switched-off classes and fading channels, so a running fade is not overwritten by this
  // frame's volume.
  auto set = [&](int i, bool on, int volume) {
    if (on && channels[i] && !Fading(channels[i])) channels[i]->SetVolume(volume, Remember::Yes);
  };
  // While a voice plays the extra effect is muted. With bgmDown on, music and ambience drop by
  // duck: rate 2 takes 52 off. Once the voice stops, all three return to the player's volumes,
  // frame after frame. Channel 2 is never ducked.
  int duck = s.bgmDownRate * kDuckPerRateStep;
  if (speaking) {
    set(kExtraEffect, s.seXOn, 0);
    if (s.bgmDown) {
      set(kMusic, s.bgmOn, s.volumeBgm - duck);
      set(kAmbience, s.seOn, s.volumeSe - duck);
    }
  } else {
    set(kExtraEffect, s.seXOn, s.volumeSeX);
    set(kMusic, s.bgmOn, s.volumeBgm);
    set(kAmbience, s.seOn, s.volumeSe);
  }
}

void PlayGuideSound(ScriptEngine& e, GuideSound kind, int index) {
  ScriptHost& host = e.Host();
  const Settings& s = host.GetSettings();
  const GuideVoice* set = ActiveGuideVoice(host.Data(), s.voiceGuide, s.voiceGuideNo);
  // Nothing plays without an active guide set, or with effects switched off.
  if (!set || !s.seOn) return;
  const std::string_view name = set->Sound(kind, index);
  SoundChannel* channel = ChannelOf(e, kSystemEffect);
  if (name.empty() || !channel || !channel->Load(SoundPath(name), 0)) return;
  // Rewinds the channel so a repeated guide sound starts from the beginning.
  channel->SetPosition(0);
  channel->SetVolume(s.volumeSe, Remember::Yes);
  channel->Play(Loop::No);
}

void ClearOneShotEffects(GameState& state) {
  // The loop flags decide which names a later RestoreSound replays. Channel 6 names are kept
  // whatever their loop flag.
  if (state.channel2Loop == 0) Record(state.channel2Name, "");
  if (state.channel5Loop == 0) Record(state.channel5Name, "");
}

void FadeVoiceOnAdvance(ScriptEngine& e) {
  const Settings& s = e.Host().GetSettings();
  // With voiceNext on, the voice keeps playing past the page.
  if (s.voiceNext) return;
  if (SoundChannel* voice = ChannelOf(e, kVoice)) voice->StartFade(s.volumeVoice, kVoiceFadeStep);
}

void RestoreSound(ScriptEngine& e, SoundSet which) {
  GameState& state = e.State();
  const Settings& s = e.Host().GetSettings();
  const bool all = which == SoundSet::All;
  // Music is restored only for All or Music. Its record holds only looped names outside
  // fast-forward, so it always restarts looped from 0.
  SoundChannel* music = all || which == SoundSet::Music ? ChannelOf(e, kMusic) : nullptr;
  if (music) {
    if (state.musicName[0] == '\0')
      music->Release();
    else
      StartMusic(e, state.musicName, Loop::Yes, 0);
  }
  struct Recorded {
    int channel;
    const char* name;
    int32_t loop;
    bool on;
    SoundSet set;
  } effects[] = {
      {kEffect, state.channel2Name, state.channel2Loop, s.seOn, SoundSet::Effects},
      {kAmbience, state.channel5Name, state.channel5Loop, s.seOn, SoundSet::Effects},
      {kExtraEffect, state.channel6Name, state.channel6Loop, s.seXOn, SoundSet::ExtraEffect}};
  for (const Recorded& r : effects) {
    // SoundSet::Effects restores channels 2 and 5 only; the music and channel 6 are left as they
    // are.
    if (!all && r.set != which) continue;
    SoundChannel* channel = ChannelOf(e, r.channel);
    if (!channel) continue;
    // An empty record or a switched-off class releases the channel instead of playing.
    if (r.name[0] == '\0' || !r.on) {
      channel->Release();
      continue;
    }
    StartEffect(e, r.channel, r.name, r.loop != 0 ? Loop::Yes : Loop::No);
  }
}

// The three commands that read or write panFrames or voiceLimitReported are bound with this
// module.
void SoundModule::Bind(CommandBinder& binder) {
  using F = CommandFamily;
  binder.Bind<&Bgm>(F::Bgm);
  binder.Bind<&SoundEffect>(F::SoundEffect);
  binder.Bind<&WaitChannel>(F::WaitChannel);
  binder.Bind<&Voice>(F::Voice, *this);
  binder.Bind<&SetPan>(F::SetPan, *this);
  binder.Bind<&VoiceSelect>(F::VoiceSelect, *this);
}

void SoundModule::StepFrame(ScriptEngine& e) { StepSound(e); }

// A voice's end changes the ducking, so a voice that plays keeps the frames coming.
bool SoundModule::Idle(ScriptEngine& e) {
  // Any busy channel keeps the module from being idle.
  for (int i = 0; i < channel::kCount; ++i)
    if (SoundChannel* channel = ChannelOf(e, i); channel && channel->Busy()) return false;
  SoundChannel* voice = ChannelOf(e, kVoice);
  return !voice || !voice->IsPlaying();
}

// Restores every set: music and all three effect channels.
void SoundModule::RebuildFromState(ScriptEngine& e) { RestoreSound(e); }

std::unique_ptr<SceneModule> MakeSoundModule() { return std::make_unique<SoundModule>(); }

}  // namespace vizido
