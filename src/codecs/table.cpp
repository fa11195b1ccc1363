// table.cpp -- the codecs module's entry point: its table of functions over Movie and Midi
#include <algorithm>
#include <cstring>
#include <new>

#include "codecs/codecs.h"

struct VizidoMovie : vizido::codecs::Movie {
  using Movie::Movie;
};

#ifdef VIZIDO_HAVE_FLUIDSYNTH
struct VizidoMidi {
  std::unique_ptr<vizido::codecs::Midi> midi;
};
#endif

namespace {

void WriteError(const std::string& text, char* error, size_t error_size) {
  if (!error || error_size == 0) return;
  size_t n = std::min(text.size(), error_size - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

VizidoMovie* MovieOpen(const char* path, const uint8_t* bytes, size_t size, int width, int height,
                       int sample_rate, char* error, size_t error_size) {
  auto* movie = new (std::nothrow) VizidoMovie(width, height, sample_rate);
  if (!movie) {
    WriteError("out of memory", error, error_size);
    return nullptr;
  }
  bool opened = path ? movie->OpenFile(path)
                     : movie->OpenMemory(std::span<const uint8_t>(bytes, bytes ? size : 0));
  if (!opened) {
    WriteError(movie->Error(), error, error_size);
    delete movie;
    return nullptr;
  }
  return movie;
}

void MovieClose(VizidoMovie* movie) { delete movie; }
int MovieHasVideo(const VizidoMovie* movie) { return movie->HasVideo(); }
int MovieHasSound(const VizidoMovie* movie) { return movie->HasSound(); }

int MovieAdvance(VizidoMovie* movie, uint32_t elapsed_ms, uint32_t sound_until_ms, uint32_t* frame,
                 VizidoSoundSink sink, void* context) {
  return movie->Advance(elapsed_ms, sound_until_ms, frame, sink, context);
}

int MovieDraw(VizidoMovie* movie, uint32_t* pixels, int pitch) {
  return movie->Draw(pixels, pitch);
}

int MovieEnded(const VizidoMovie* movie) { return movie->Ended(); }
const char* MovieError(const VizidoMovie* movie) { return movie->Error().c_str(); }

#ifdef VIZIDO_HAVE_FLUIDSYNTH
constexpr int kHasMidi = 1;

VizidoMidi* MidiOpen(const uint8_t* smf, size_t size, const char* soundfont, int sample_rate,
                     char* error, size_t error_size) {
  std::string reason;
  auto midi = vizido::codecs::Midi::Open(std::span<const uint8_t>(smf, smf ? size : 0), soundfont,
                                         sample_rate, reason);
  if (!midi) {
    WriteError(reason, error, error_size);
    return nullptr;
  }
  return new (std::nothrow) VizidoMidi{std::move(midi)};
}

void MidiClose(VizidoMidi* midi) { delete midi; }
void MidiRender(VizidoMidi* midi, int16_t* out, size_t frames) { midi->midi->Render(out, frames); }
int MidiFinished(const VizidoMidi* midi) { return midi->midi->Finished(); }
int MidiSilent(const VizidoMidi* midi) { return midi->midi->Silent(); }
#else
// A build without a synthesizer (Windows'): the table says so and refuses
// every file. The engine then plays MIDI through the system's MIDI output where there is one
// (Windows), and reports a missing device where there is none.
constexpr int kHasMidi = 0;

VizidoMidi* MidiOpen(const uint8_t*, size_t, const char*, int, char* error, size_t error_size) {
  WriteError("no MIDI synthesizer in this build", error, error_size);
  return nullptr;
}

void MidiClose(VizidoMidi*) {}
void MidiRender(VizidoMidi*, int16_t* out, size_t frames) { std::memset(out, 0, 4 * frames); }
int MidiFinished(const VizidoMidi*) { return 1; }
int MidiSilent(const VizidoMidi*) { return 1; }
#endif

// libinstpatch (FluidSynth's SoundFont reader) registers GObject types once per load:
// loaded a second time it waits forever for a registration GLib refuses. libgomp
// keeps a pool of worker threads that would run on in unmapped code. libpixman (under
// cairo, under librsvg, under libavcodec) allocates its tables when loaded and never
// frees them: 12 KB lost at every unload.
constexpr const char* kKeptLoaded[] = {"libinstpatch-1.0.so.2", "libgomp.so.1", "libpixman-1.so.0",
                                       nullptr};

constexpr VizidoMediaCodecs kTable = {
    .version = kVizidoMediaCodecsVersion,
    .movieOpen = &MovieOpen,
    .movieClose = &MovieClose,
    .movieHasVideo = &MovieHasVideo,
    .movieHasSound = &MovieHasSound,
    .movieAdvance = &MovieAdvance,
    .movieDraw = &MovieDraw,
    .movieEnded = &MovieEnded,
    .movieError = &MovieError,
    .hasMidi = kHasMidi,
    .midiOpen = &MidiOpen,
    .midiClose = &MidiClose,
    .midiRender = &MidiRender,
    .midiFinished = &MidiFinished,
    .midiSilent = &MidiSilent,
    .keptLoaded = kKeptLoaded,
};

}  // namespace

extern "C" VIZIDO_MEDIA_EXPORT const VizidoMediaCodecs* vizido_media_codecs() { return &kTable; }
