// media.cpp -- movie and midi: the movie loop over the stage, and MIDI music on its voice
#include "screens/media.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/channel_roles.h"
#include "audio/midi.h"
#include "audio/midi_sequence.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/file_handle.h"
#include "data/resources.h"
#include "platform/remote_files.h"
#include "render/display.h"
#include "screens/movie_player.h"
#include "screens/title_screen.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace {

// Movie/Play: 0 plays no movie, 1 the player's own rules (once the DirectShow
// player's), anything else the rules of the MCI device.
constexpr int kMoviesOff = 0;
constexpr int kDirectShowRules = 1;
// Channels a movie silences; 1 and 5 keep playing.
constexpr int kMovieReleases[] = {channel::kMusic, channel::kEffect, channel::kSystemEffect,
                                  channel::kVoice, channel::kExtraEffect};

void ReportMediaError(ScriptEngine& e, std::string_view detail) {
  e.ReportScriptError(text::kMediaError, detail, text::kMediaErrorSource, e.LineNumber(),
                      e.LineText());
}

audio::Mixer* MixerOf(ScriptEngine& e) {
  audio::SoundDevice* sound = e.Host().Sound();
  return sound && sound->IsReady() ? &sound->GetMixer() : nullptr;
}

// The movie's picture over the stage and its sound on the movie voice, taken away
// again before the player goes, whichever way the loop ends.
class MovieOutput {
 public:
  MovieOutput(ScriptEngine& e, MoviePlayer& player)
      : m_display(e.Host().Display()), m_mixer(MixerOf(e)), m_player(player) {
    if (m_mixer) {
      m_mixer->SetVolume(channel::kMovieVoice, 0);
      m_mixer->SetSource(channel::kMovieVoice, &player.Sound());
    }
  }
  ~MovieOutput() {
    if (m_display) m_display->SetVideoOverlay(nullptr);
    if (m_mixer) m_mixer->SetSource(channel::kMovieVoice, nullptr);
  }
  MovieOutput(const MovieOutput&) = delete;
  MovieOutput& operator=(const MovieOutput&) = delete;

  // Shows the picture once the first frame is there.
  void Update() {
    if (m_display && m_player.FramesShown() > 0)
      m_display->SetVideoOverlay(&m_player, m_player.FramesShown());
  }

 private:
  DisplayDevice* m_display;
  audio::Mixer* m_mixer;
  MoviePlayer& m_player;
};

bool LeftButtonHeldOnStage(ScriptHost& host) {
  const InputState& input = host.Input();
  return input.IsHeld(input::kDecide) && input.mouseX >= 0 &&
         input.mouseX < platform::kStageWidth && input.mouseY >= 0 &&
         input.mouseY < platform::kStageHeight;
}

Flow PlayMovie(ScriptEngine& e, Command& c) {
  std::string name = c.Word();
  ScriptHost& host = e.Host();
  const int rules = host.GetSettings().moviePlay;
  if (rules == kMoviesOff) return Flow::Continue;
  // The game's opening movie plays once per start, not at every return to the title.
  if (const std::string& opening = host.Data().openingMovie;
      !opening.empty() && EqualsIgnoreCase(name, opening)) {
    auto* media = e.FindModule<MediaModule>();
    if (media && media->openingShown) return Flow::Continue;
    if (media) media->openingShown = true;
    title::PrefetchTitle(e);
  }
  e.EndFastForward();
  e.SetSkipMode(false);
  if (name.find('.') == std::string::npos) name += ".mpg";
  // Movies are files on disk, never container entries.
  std::string path = host.GameResources().FindLooseFile(name);
  if (path.empty()) return Flow::Continue;
  // The decoder reads the file itself: in the page it must have come whole first.
  std::error_code error;
  if (auto size = std::filesystem::file_size(path, error); !error)
    platform::PrepareRead(path, 0, size);
  GameState& state = e.State();
  std::memset(state.musicName, 0, sizeof state.musicName);
  for (int index : kMovieReleases)
    if (audio::SoundChannel* channel = host.Channel(index)) channel->Release();

  MoviePlayer player(host.CodecsPath());
  if (!player.OpenFile(path)) {
    ReportMediaError(e, player.Error());
    return Flow::Continue;
  }
  InputState& input = host.Input();
  // A click from before the movie is not one that ends it.
  input.Consume();
  bool ended = false;
  {
    MovieOutput output(e, player);
    platform::Clock& clock = host.Clock();
    const uint32_t start = clock.Ticks();
    for (;;) {
      player.Advance(clock.Ticks() - start);
      output.Update();
      if (player.PollCompleted()) ended = true;
      if (StepFrame(e, {.cut = CutShort::Decide, .look = CutLook::AfterShow}) != FrameEnd::Go)
        break;
      if (ended) break;
      if (rules == kDirectShowRules && LeftButtonHeldOnStage(host)) break;
    }
  }
  // Either way the click that ended the movie does not also go to the next page.
  input.Consume();
  if (!player.Error().empty()) ReportMediaError(e, player.Error());
  return Flow::Continue;
}

// Reads a loose file of at most `limit` bytes; false when it is missing or larger.
bool ReadLooseFile(ScriptEngine& e, std::string_view name, size_t limit,
                   std::vector<uint8_t>& bytes) {
  std::string path = e.Host().GameResources().FindLooseFile(name);
  FileHandle file;
  if (path.empty() || !file.Open(path, FileHandle::Access::Read)) return false;
  int32_t size = file.Size();
  if (size < 0 || static_cast<size_t>(size) > limit) return false;
  bytes.resize(static_cast<size_t>(size));
  return file.Read(bytes.data(), size) == size;
}

// Without a synthesizer the system's MIDI output plays the piece, when there is one;
// when there is none, that is said once and the game goes on without its MIDI music
// rather than ending where the first piece starts. `no_synthesizer` says why the
// codecs cannot play it.
Flow PlayOnMidiOutput(MediaModule& m, ScriptEngine& e, const std::vector<uint8_t>& bytes,
                      const std::string& no_synthesizer) {
  // The output plays one piece at a time: the old one lets go of it first.
  m.SetMidi(e, nullptr);
  auto output = e.Host().OpenMidiOutput();
  if (!output) {
    if (!m.midiMissingSaid) {
      auto checked = audio::CheckMidi(bytes);
      ReportMediaError(
          e, !checked ? checked.ErrorMessage() : no_synthesizer + "; " + output.ErrorMessage());
    }
    m.midiMissingSaid = true;
    return Flow::Continue;
  }
  auto sequence = audio::MidiSequence::Read(bytes, audio::Mixer::kOutputRate);
  if (!sequence) {
    ReportMediaError(e, sequence.ErrorMessage());
    return Flow::Stop;
  }
  m.SetMidi(e, std::make_unique<audio::MidiOutputPlayer>(std::move(*sequence), std::move(*output)));
  return Flow::Continue;
}

Flow PlayMidi(MediaModule& m, ScriptEngine& e, Command& c) {
  std::string name = c.Word() + ".mid";
  if (e.FastForward()) return Flow::Continue;
  if (!e.TestFile(name, Quiet::No)) return Flow::Continue;
  std::vector<uint8_t> bytes;
  if (!ReadLooseFile(e, name, audio::kMaxMidiBytes, bytes)) {
    ReportMediaError(e, "the MIDI file cannot be read");
    return Flow::Stop;
  }
  auto codecs = platform::MediaCodecs::Open(e.Host().CodecsPath());
  if (!codecs || !(*codecs)->Table().hasMidi)
    return PlayOnMidiOutput(m, e, bytes,
                            codecs ? "no MIDI synthesizer in this build" : codecs.ErrorMessage());
  const Settings& s = e.Host().GetSettings();
  // Without a SoundFont (none installed, or the page's could not be fetched) the
  // synthesizer is as missing as a device; one that is there but refused ends the run.
  auto soundfont = audio::FindSoundFont(s.soundFont, e.Host().GameDir());
  if (!soundfont) return PlayOnMidiOutput(m, e, bytes, soundfont.ErrorMessage());
  auto midi = audio::MidiPlayer::Create(std::move(*codecs), bytes, *soundfont);
  if (!midi) {
    ReportMediaError(e, midi.ErrorMessage());
    return Flow::Stop;
  }
  m.SetMidi(e, std::move(*midi));
  return Flow::Continue;
}

}  // namespace

MediaModule::MediaModule() = default;

MediaModule::~MediaModule() = default;

void MediaModule::Bind(CommandBinder& binder) {
  binder.Bind<&PlayMovie>(CommandFamily::Movie);
  binder.Bind<&PlayMidi>(CommandFamily::Midi, *this);
}

namespace {

// MIDI is music: it follows the music volume and switch, on its voice or, for a MIDI
// output beside the mixer, in the piece.
void SetMidiVolume(ScriptEngine& e, audio::Mixer& mixer, audio::MidiMusic& midi) {
  const Settings& s = e.Host().GetSettings();
  const int32_t volume = audio::VolumeToHundredths(s.bgmOn ? s.volumeBgm : 0);
  mixer.SetVolume(channel::kMidiVoice, volume);
  midi.SetVolume(volume);
}

}  // namespace

void MediaModule::SetMidi(ScriptEngine& e, std::unique_ptr<audio::MidiMusic> midi) {
  audio::Mixer* mixer = MixerOf(e);
  // The voice lets go of the old piece before it is destroyed.
  if (mixer) mixer->SetSource(channel::kMidiVoice, nullptr);
  m_midi = std::move(midi);
  if (!mixer || !m_midi) return;
  SetMidiVolume(e, *mixer, *m_midi);
  mixer->SetSource(channel::kMidiVoice, m_midi.get());
}

void MediaModule::StepFrame(ScriptEngine& e) {
  if (!m_midi) return;
  // A piece that has died away lets go of its synthesizer, and with it of the codecs
  // module when no movie holds it, or of the MIDI output.
  if (m_midi->Silent()) {
    SetMidi(e, nullptr);
    return;
  }
  if (audio::Mixer* mixer = MixerOf(e)) SetMidiVolume(e, *mixer, *m_midi);
}

void MediaModule::Shutdown(ScriptEngine& e) { SetMidi(e, nullptr); }

std::unique_ptr<SceneModule> MakeMediaModule() { return std::make_unique<MediaModule>(); }

}  // namespace vizido
