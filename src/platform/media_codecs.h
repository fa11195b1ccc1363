// media_codecs.h -- the movie and MIDI codecs (FFmpeg, FluidSynth) as a module opened
// when a movie or a MIDI piece first plays and closed when nothing uses it
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"

// The module's one entry point hands out a table of plain C functions: no C++ types,
// no engine symbols and no shared state cross the boundary, so the module is built
// and unloaded on its own. A change of any signature or meaning raises the version;
// `version` stays the first field forever.
inline constexpr uint32_t kVizidoMediaCodecsVersion = 2;
inline constexpr const char* kVizidoMediaCodecsEntry = "vizido_media_codecs";
// How a module shows its entry point: exported from a DLL, or visible in a shared object.
#ifdef _WIN32
#define VIZIDO_MEDIA_EXPORT __declspec(dllexport)
#else
#define VIZIDO_MEDIA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

struct VizidoMovie;
struct VizidoMidi;

// Receives decoded sound: `count` samples, interleaved left and right.
typedef void (*VizidoSoundSink)(void* context, const int16_t* samples, size_t count);

struct VizidoMediaCodecs {
  uint32_t version;

  // A movie from a file (`path`) or from `size` bytes that outlive it (`path` null),
  // shown in `width` x `height` pixels and heard at `sample_rate`. Null when it is no
  // movie the codecs can decode; the reason is then written to `error` (terminated,
  // at most `error_size` bytes).
  VizidoMovie* (*movieOpen)(const char* path, const uint8_t* bytes, size_t size, int width,
                            int height, int sample_rate, char* error, size_t error_size);
  void (*movieClose)(VizidoMovie* movie);
  int (*movieHasVideo)(const VizidoMovie* movie);
  int (*movieHasSound)(const VizidoMovie* movie);
  // Decodes what is due `elapsed_ms` after the start: the newest frame whose time has
  // come is scaled into `frame` (B, G, R, A bytes) and 1 returned; with `frame` null it
  // is kept for movieDraw, and 1 says a new one came. Sound is decoded up to
  // `sound_until_ms` and handed to `sink`.
  int (*movieAdvance)(VizidoMovie* movie, uint32_t elapsed_ms, uint32_t sound_until_ms,
                      uint32_t* frame, VizidoSoundSink sink, void* context);
  // Scales the newest frame that came into `pixels` (`width` x `height` as opened,
  // `pitch` pixels from one row to the next); 0 when there is none.
  int (*movieDraw)(VizidoMovie* movie, uint32_t* pixels, int pitch);
  // The movie has played to its end.
  int (*movieEnded)(const VizidoMovie* movie);
  // The first failure met while decoding; empty when there was none.
  const char* (*movieError)(const VizidoMovie* movie);

  // Whether the module has a synthesizer (the Windows build has none).
  int hasMidi;
  // A Standard MIDI File played with a SoundFont at `sample_rate`, stereo. Null with
  // `error` written when the SoundFont or the file is refused.
  VizidoMidi* (*midiOpen)(const uint8_t* smf, size_t size, const char* soundfont, int sample_rate,
                          char* error, size_t error_size);
  void (*midiClose)(VizidoMidi* midi);
  void (*midiRender)(VizidoMidi* midi, int16_t* out, size_t frames);
  // The sequence has played to its end.
  int (*midiFinished)(const VizidoMidi* midi);
  // Finished, and every voice has died away.
  int (*midiSilent)(const VizidoMidi* midi);

  // Libraries the codecs bring in that must stay once loaded (null-terminated): those
  // that register types with GLib's type system, which never forgets them, and those
  // whose worker threads outlive their use. The loader keeps them when it closes the module.
  const char* const* keptLoaded;
};

// The entry point; the same function is linked in where there is no module.
const VizidoMediaCodecs* vizido_media_codecs(void);
}

namespace vizido::platform {

// The module's file: in the library folder beside the program's, in the build tree and
// when installed (bin/../lib/vizido/codecs.so), else codecs.so in the program's own folder
// (a player copied into a game folder); empty where the codecs are linked in.
std::string MediaCodecsPath();

// An opened module. It stays mapped while a handle lives: whoever holds a movie or
// a synthesizer from its table holds the handle too, and closes those first.
#if defined(__SANITIZE_ADDRESS__)
#define VIZIDO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZIDO_ADDRESS_SANITIZER 1
#endif
#endif

class MediaCodecs {
 public:
  // Whether the module goes when its last handle does. Sanitizer builds keep it:
  // LeakSanitizer walks the thread-local storage of every module the process loaded
  // and crashes at exit on what an unloaded one left behind.
#ifdef VIZIDO_ADDRESS_SANITIZER
  static constexpr bool kUnloadsWhenClosed = false;
#else
  static constexpr bool kUnloadsWhenClosed = true;
#endif

  // Opens the module at `path` (ignored where the codecs are linked in); the error
  // names the file and the loader's reason, or both interface versions.
  static Result<std::shared_ptr<const MediaCodecs>> Open(const std::string& path);
  ~MediaCodecs();
  MediaCodecs(const MediaCodecs&) = delete;
  MediaCodecs& operator=(const MediaCodecs&) = delete;

  const VizidoMediaCodecs& Table() const { return *m_table; }

 private:
  MediaCodecs(void* library, const VizidoMediaCodecs* table) : m_library(library), m_table(table) {}
  // The dynamic loader's handle; unused where the codecs are linked in.
  [[maybe_unused]] void* m_library;
  const VizidoMediaCodecs* m_table;
};

}  // namespace vizido::platform
