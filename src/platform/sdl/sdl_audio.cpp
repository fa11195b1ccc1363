// sdl_audio.cpp -- a 44100 Hz 16-bit stereo SDL audio device whose callback renders the source
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

namespace vizido::platform {
namespace {

// About 23 ms per callback: short enough for prompt volume changes, long enough
// that a busy main thread does not starve the device.
constexpr Uint16 kCallbackFrames = 1024;

class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Stop(); }

  bool Start(AudioSource& source) override {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      m_error = SDL_GetError();
      return false;
    }
    m_initialised = true;
    m_source = &source;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kCallbackFrames;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
      m_error = SDL_GetError();
      Stop();
      return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
  }

  void Stop() override {
    // Closing waits for a running callback, so the source is not used afterwards.
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_source = nullptr;
    if (m_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_initialised = false;
  }

  std::string LastError() const override { return m_error; }

 private:
  static void Callback(void* self, Uint8* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    size_t frames = static_cast<size_t>(length) / (kChannels * sizeof(int16_t));
    output->m_source->Render(reinterpret_cast<int16_t*>(stream), frames);
  }

  SDL_AudioDeviceID m_device = 0;
  AudioSource* m_source = nullptr;
  bool m_initialised = false;
  std::string m_error;
};

}  // namespace

std::unique_ptr<AudioOutput> CreateSdlAudioOutput() { return std::make_unique<SdlAudioOutput>(); }

}  // namespace vizido::platform
