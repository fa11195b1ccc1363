// midi_web.cpp -- FluidSynth in the page: the page's libfluidsynth (a separate file, so
// that it can be replaced) loaded when the first MIDI piece plays, and called through its
// exported C interface
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "codecs/codecs.h"

namespace vizido::codecs {
namespace {

// FluidSynth is an emscripten program of its own: its own memory, file system and
// `Module`. Its script expects a global `Module`, which is the player's; it is run in a
// function of its own that hands it a fresh one. Loaded once per page.
EM_JS(void, StartLoadingFluidSynth, (), {
  if (Module.vizidoFluid) return;
  const url = Module.vizidoFluidSynthUrl || "libfluidsynth-2.4.6.js";
  const run = function(text, resolve, reject) {
    const fluid = {};
    fluid.print = fluid.printErr = function(line){};
    fluid.onAbort = function(what) { reject(new Error(url + ": " + what)); };
    fluid.onRuntimeInitialized = function() { resolve(fluid); };
    new Function("Module", text)(fluid);
  };
  const started = fetch(url).then(function(response) {
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    return response.text();
  });
  Module.vizidoFluid = started.then(function(text) {
    return new Promise(function(resolve, reject) { run(text, resolve, reject); });
  });
});

// Waits for the loading: 1 when FluidSynth is there. A failure is kept on the page, and
// the next piece tries again.
EM_ASYNC_JS(int, LoadFluidSynth, (), {
  try {
    const fluid = await Module.vizidoFluid;
    Module.vizidoFluidReady = fluid;
    // The library's messages would go to the console; failures are reported by the caller.
    for (let level = 0; level < 5; ++level) fluid._fluid_set_log_function(level, 0, 0);
    return 1;
  } catch (e) {
    Module.vizidoFluid = null;
    Module.vizidoFluidError = "the page's MIDI synthesizer could not be loaded: " + e.message;
    return 0;
  }
});

EM_JS(char*, FluidError, (), { return stringToNewUTF8(Module.vizidoFluidError || ""); });

// A synthesizer with the SoundFont at `soundfont` (in the player's files) and the piece
// playing; its handle (the index of its record), or -1 with the reason kept.
EM_JS(int, OpenFluid, (const uint8_t* smf, size_t size, const char* soundfont, int rate), {
  const fluid = Module.vizidoFluidReady;
  const fail = function(why) {
    Module.vizidoFluidError = why;
    return -1;
  };
  const text = function(value) {
    const bytes = new TextEncoder().encode(value);
    const at = fluid._malloc(bytes.length + 1);
    fluid.HEAPU8.set(bytes, at);
    fluid.HEAPU8[at + bytes.length] = 0;
    return at;
  };
  const setStr = function(settings, key, value) {
    const k = text(key), v = text(value);
    fluid._fluid_settings_setstr(settings, k, v);
    fluid._free(k);
    fluid._free(v);
  };
  const setNum = function(settings, key, value, asInt) {
    const k = text(key);
    if (asInt)
      fluid._fluid_settings_setint(settings, k, value);
    else
      fluid._fluid_settings_setnum(settings, k, value);
    fluid._free(k);
  };
  // Each SoundFont is copied into FluidSynth's files once; the player's copy stays.
  const path = UTF8ToString(soundfont);
  fluid.vizidoSoundFonts = fluid.vizidoSoundFonts || {};
  let inside = fluid.vizidoSoundFonts[path];
  if (!inside) {
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return fail("SoundFont unreadable: " + path);
    }
    inside = "/soundfont" + Object.keys(fluid.vizidoSoundFonts).length + ".sf2";
    fluid.FS.writeFile(inside, bytes);
    fluid.vizidoSoundFonts[path] = inside;
  }
  const r = {settings : fluid._new_fluid_settings(), synth : 0, player : 0, smf : 0, buffer : 0};
  const close = function() {
    if (r.buffer) fluid._free(r.buffer);
    if (r.player) fluid._delete_fluid_player(r.player);
    if (r.synth) fluid._delete_fluid_synth(r.synth);
    if (r.settings) fluid._delete_fluid_settings(r.settings);
    if (r.smf) fluid._free(r.smf);
  };
  if (!r.settings) return fail("FluidSynth settings could not be made");
  setNum(r.settings, "synth.sample-rate", rate, false);
  // The sequence advances with the samples rendered, that is on the engine's clock.
  setStr(r.settings, "player.timing-source", "sample");
  setNum(r.settings, "synth.cpu-cores", 1, true);
  r.synth = fluid._new_fluid_synth(r.settings);
  if (!r.synth) {
    close();
    return fail("FluidSynth could not be started");
  }
  const sfPath = text(inside);
  const loaded = fluid._fluid_synth_sfload(r.synth, sfPath, 1);
  fluid._free(sfPath);
  if (loaded < 0) {
    close();
    return fail("SoundFont unusable: " + path);
  }
  r.player = fluid._new_fluid_player(r.synth);
  r.smf = fluid._malloc(Math.max(size, 1));
  fluid.HEAPU8.set(HEAPU8.subarray(smf, smf + size), r.smf);
  if (!r.player || fluid._fluid_player_add_mem(r.player, r.smf, size) != 0 ||
      fluid._fluid_player_play(r.player) != 0) {
    close();
    return fail("FluidSynth refused the MIDI file");
  }
  r.close = close;
  fluid.vizidoSynths = fluid.vizidoSynths || [];
  let handle = fluid.vizidoSynths.indexOf(null);
  if (handle < 0) handle = fluid.vizidoSynths.length;
  fluid.vizidoSynths[handle] = r;
  return handle;
});

EM_JS(void, CloseFluid, (int handle), {
  const fluid = Module.vizidoFluidReady;
  fluid.vizidoSynths[handle].close();
  fluid.vizidoSynths[handle] = null;
});

// `frames` stereo frames into `out`, through a buffer in FluidSynth's memory.
EM_JS(void, RenderFluid, (int handle, int16_t* out, int frames), {
  const fluid = Module.vizidoFluidReady;
  const r = fluid.vizidoSynths[handle];
  const bytes = frames * 4;
  if (!r.buffer || r.bufferBytes < bytes) {
    if (r.buffer) fluid._free(r.buffer);
    r.buffer = fluid._malloc(bytes);
    r.bufferBytes = bytes;
  }
  fluid._fluid_synth_write_s16(r.synth, frames, r.buffer, 0, 2, r.buffer, 1, 2);
  // FluidSynth's memory may have grown: its views are taken afresh.
  HEAP16.set(fluid.HEAP16.subarray(r.buffer >> 1, (r.buffer >> 1) + frames * 2), out >> 1);
});

EM_JS(int, FluidStatus, (int handle), {
  const fluid = Module.vizidoFluidReady;
  return fluid._fluid_player_get_status(fluid.vizidoSynths[handle].player);
});

EM_JS(int, FluidVoices, (int handle), {
  const fluid = Module.vizidoFluidReady;
  return fluid._fluid_synth_get_active_voice_count(fluid.vizidoSynths[handle].synth);
});

// FluidSynth's player status when the sequence is over (FLUID_PLAYER_DONE).
constexpr int kDone = 3;

std::string TakeError() {
  char* text = FluidError();
  std::string error = text ? text : "the page's MIDI synthesizer failed";
  std::free(text);
  return error;
}

}  // namespace

struct Midi::Synth {
  int handle = -1;
  ~Synth() {
    if (handle >= 0) CloseFluid(handle);
  }
};

Midi::Midi(std::unique_ptr<Synth> synth) : m_synth(std::move(synth)) {}

Midi::~Midi() = default;

std::unique_ptr<Midi> Midi::Open(std::span<const uint8_t> smf, const char* soundfont,
                                 int sample_rate, std::string& error) {
  StartLoadingFluidSynth();
  if (!LoadFluidSynth()) {
    error = TakeError();
    return nullptr;
  }
  auto s = std::make_unique<Synth>();
  s->handle = OpenFluid(smf.data(), smf.size(), soundfont, sample_rate);
  if (s->handle < 0) {
    error = TakeError();
    return nullptr;
  }
  return std::unique_ptr<Midi>(new Midi(std::move(s)));
}

void Midi::Render(int16_t* out, size_t frames) {
  constexpr size_t kPiece = 4096;
  while (frames > 0) {
    size_t n = std::min(frames, kPiece);
    RenderFluid(m_synth->handle, out, static_cast<int>(n));
    out += 2 * n;
    frames -= n;
  }
}

bool Midi::Finished() const { return FluidStatus(m_synth->handle) == kDone; }

bool Midi::Silent() const { return Finished() && FluidVoices(m_synth->handle) == 0; }

}  // namespace vizido::codecs
