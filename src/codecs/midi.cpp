// midi.cpp -- FluidSynth playback of one MIDI file, for the codecs module's table
#include <fluidsynth.h>

#include <algorithm>

#include "codecs/codecs.h"

namespace vizido::codecs {

struct Midi::Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;

  ~Synth() {
    // The player holds timers on the synthesizer, so it goes first.
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

Midi::Midi(std::unique_ptr<Synth> synth) : m_synth(std::move(synth)) {}

Midi::~Midi() = default;

std::unique_ptr<Midi> Midi::Open(std::span<const uint8_t> smf, const char* soundfont,
                                 int sample_rate, std::string& error) {
  // The library's own messages would go to the terminal; failures are reported by
  // the caller. Set at every open: the module may have been loaded afresh.
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG, FLUID_ERR})
    fluid_set_log_function(level, nullptr, nullptr);
  auto s = std::make_unique<Synth>();
  s->settings = new_fluid_settings();
  if (!s->settings) {
    error = "FluidSynth settings could not be made";
    return nullptr;
  }
  fluid_settings_setnum(s->settings, "synth.sample-rate", sample_rate);
  fluid_settings_setstr(s->settings, "player.timing-source", "sample");
  // Everything is rendered on the caller's thread: no threads to outlive the module.
  fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) {
    error = "FluidSynth could not be started";
    return nullptr;
  }
  if (fluid_synth_sfload(s->synth, soundfont, 1) == FLUID_FAILED) {
    error = std::string("SoundFont unusable: ") + soundfont;
    return nullptr;
  }
  s->player = new_fluid_player(s->synth);
  if (!s->player || fluid_player_add_mem(s->player, smf.data(), smf.size()) != FLUID_OK ||
      fluid_player_play(s->player) != FLUID_OK) {
    error = "FluidSynth refused the MIDI file";
    return nullptr;
  }
  return std::unique_ptr<Midi>(new Midi(std::move(s)));
}

void Midi::Render(int16_t* out, size_t frames) {
  // FluidSynth counts in int; the mixer asks for a few thousand frames at a time.
  constexpr size_t kPiece = 4096;
  while (frames > 0) {
    int n = static_cast<int>(std::min(frames, kPiece));
    fluid_synth_write_s16(m_synth->synth, n, out, 0, 2, out, 1, 2);
    out += 2 * static_cast<size_t>(n);
    frames -= static_cast<size_t>(n);
  }
}

bool Midi::Finished() const {
  return fluid_player_get_status(m_synth->player) == FLUID_PLAYER_DONE;
}

bool Midi::Silent() const {
  return Finished() && fluid_synth_get_active_voice_count(m_synth->synth) == 0;
}

}  // namespace vizido::codecs
