// codecs.h -- inside the codecs module: one movie (FFmpeg) and one MIDI synthesizer
// (FluidSynth), as the module's table hands them out
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/media_codecs.h"

namespace vizido::codecs {

class Movie {
 public:
  Movie(int width, int height, int sample_rate);
  ~Movie();
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  // False with Error() set when the file is no movie FFmpeg can decode.
  bool OpenFile(const char* path);
  bool OpenMemory(std::span<const uint8_t> bytes);
  bool HasVideo() const;
  bool HasSound() const;
  // True when a new frame was scaled into `frame`, or with `frame` null, when a new
  // one is due (Draw scales it).
  bool Advance(uint32_t elapsed_ms, uint32_t sound_until_ms, uint32_t* frame, VizidoSoundSink sink,
               void* context);
  // Scales the newest due frame into `pixels`, `pitch` pixels from row to row; false
  // when there is none.
  bool Draw(uint32_t* pixels, int pitch);
  bool Ended() const { return m_ended; }
  const std::string& Error() const { return m_error; }

 private:
  struct Media;
  bool Open();
  bool OpenStreams();
  void Fail(const std::string& what, int code);
  bool ShowDueFrames(uint32_t elapsed_ms, uint32_t* frame);
  void QueueSound(uint32_t until_ms, VizidoSoundSink sink, void* context);
  void CheckEnd(uint32_t elapsed_ms);

  int m_width, m_height, m_sampleRate;
  std::unique_ptr<Media> m_media;
  bool m_ended = false;
  std::string m_error;
};

#ifdef VIZIDO_HAVE_FLUIDSYNTH
// A MIDI file played by FluidSynth, rendered by whoever calls Render (the mixer's
// voice, on the audio thread): the synthesizer makes no thread of its own.
class Midi {
 public:
  // Null with `error` set when the SoundFont or the file is refused.
  static std::unique_ptr<Midi> Open(std::span<const uint8_t> smf, const char* soundfont,
                                    int sample_rate, std::string& error);
  ~Midi();
  Midi(const Midi&) = delete;
  Midi& operator=(const Midi&) = delete;

  void Render(int16_t* out, size_t frames);
  bool Finished() const;
  bool Silent() const;

 private:
  struct Synth;
  explicit Midi(std::unique_ptr<Synth> synth);
  std::unique_ptr<Synth> m_synth;
};
#endif

}  // namespace vizido::codecs
