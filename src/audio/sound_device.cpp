// sound_device.cpp -- device start-up, whole and streamed loading, volume, pan, fades
#include "audio/sound_device.h"

#include <algorithm>

#include "base/sjis.h"

namespace vizido::audio {
namespace {

// Locations in the "DirectSound Error" box.
constexpr int kLocCreate = 76, kLocFormat = 101;
constexpr int kLocBuffer = 122, kLocNotPcm = 196, kLocEmptyLock = 222;
constexpr int kLocStreamNotPcm = 476, kLocNoTotal = 484, kLocStreamBuffer = 514,
              kLocFirstChunk = 538;

// Attenuations at or below -3800 hundredths become full silence.
constexpr int32_t kSilenceFrom = -3800;
constexpr int kHundredthsPerStep = 15;
constexpr int kMaxVolume = 255;

// The value a buffer of not yet decoded sound holds: silence in its sample format.
uint8_t SilenceByte(const PcmFormat& format) { return format.bits == 8 ? 0x80 : 0x00; }

}  // namespace

// Each volume step below 255 adds 0.15 dB of attenuation. For example, 255 gives 0 and 200 gives
// -825. Volume 1 gives -3810 and 0 gives -3825, both silence, while 2 gives -3795.
int32_t VolumeToHundredths(int volume) {
  volume = std::clamp(volume, 0, kMaxVolume);
  int32_t a = -(kMaxVolume - volume) * kHundredthsPerStep;
  return a <= kSilenceFrom ? kSilence : a;
}

// Uses the same 15 hundredths per step. Pans of -254 and below become left only, pans of 254 and
// above become right only, and -253 stays -3795.
int32_t PanToHundredths(int pan) {
  pan = std::clamp(pan, -kMaxVolume, kMaxVolume);
  int32_t b = pan * kHundredthsPerStep;
  if (b <= kSilenceFrom) return kPanLeft;
  if (b >= -kSilenceFrom) return kPanRight;
  return b;
}

// Any previous output is stopped first, so a failed call leaves no output at all. Only the
// output's own channel count, rate and bit depth are accepted, and the mixer becomes the source it
// renders.
bool SoundDevice::Initialize(platform::AudioOutput* output, int channels, int rate, int bits) {
  Release();
  if (!output) {
    m_services.DeviceError(kLocCreate, code::kNoDriver);
    return false;
  }
  if (channels != platform::AudioOutput::kChannels || rate != platform::AudioOutput::kRate ||
      bits != platform::AudioOutput::kBits) {
    m_services.DeviceError(kLocFormat, code::kBadFormat);
    return false;
  }
  if (!output->Start(m_mixer)) {
    m_services.DeviceError(kLocCreate, code::kNoDriver);
    return false;
  }
  m_output = output;
  return true;
}

void SoundDevice::Release() {
  if (m_output) m_output->Stop();
  m_output = nullptr;
}

bool SoundChannel::SameFile(std::string_view file_name) const {
  return m_loaded && !m_fileName.empty() && EqualsIgnoreCase(m_fileName, file_name);
}

void SoundChannel::KeepName(std::string_view file_name) {
  // Only names that fit the 32-byte field are kept; longer ones always reload.
  if (file_name.size() < kFileNameSize)
    m_fileName = file_name;
  else
    m_fileName.clear();
}

// Reports the error, then releases the channel, so a failed load leaves nothing loaded.
bool SoundChannel::Fail(int location, uint32_t error_code) {
  m_device.Services().DeviceError(location, error_code);
  Release();
  return false;
}

bool SoundChannel::Load(std::string_view file_name, int voice_mode) {
  if (!Ready()) return false;
  // A channel that already holds this file keeps it, with no decoding.
  if (SameFile(file_name)) return true;
  Release();
  m_fadeStep = 0;
  SoundFile file(m_device.Services());
  PcmFormat format;
  if (!file.Open(file_name) || !file.ReadFormat(format)) return false;
  if (format.bits != 8 && format.bits != 16) return Fail(kLocNotPcm, code::kInternal);
  std::vector<uint8_t> pcm;
  if (!file.DecodeAll(pcm) || pcm.empty()) return false;
  // A nonzero voice_mode sizes the buffer at half the decoded bytes, which CopyOut fills.
  size_t size = voice_mode != 0 ? pcm.size() / 2 : pcm.size();
  // Trimmed to whole frames. For 16-bit stereo (4 bytes a frame), 1003 bytes become 1000.
  size -= size % format.BlockAlign();
  if (size > kMaxBufferBytes) return Fail(kLocBuffer, code::kInvalidParam);
  if (size == 0) return Fail(kLocEmptyLock, code::kInternal);
  std::vector<uint8_t> buffer(size, SilenceByte(format));
  CopyOut(pcm, buffer, voice_mode);
  // The decoded copy is freed before the buffer goes to the mixer.
  pcm = {};
  // After the swap, `buffer` holds the channel's previous buffer, which is freed on return,
  // outside the mixer's lock.
  m_device.GetMixer().SwapBuffer(m_index, format, buffer);
  m_loaded = true;
  // Zero totals mark the buffer as complete, with nothing left to stream.
  m_decodedBytes = m_totalBytes = 0;
  KeepName(file_name);
  ResetControls();
  return true;
}

bool SoundChannel::LoadStreaming(std::string_view file_name) {
  const SoundServices& services = m_device.Services();
  // With the whole-music setting on, streamed loads decode everything up front.
  if (services.loadMusicWhole && *services.loadMusicWhole) return Load(file_name, 0);
  if (!Ready()) return false;
  if (SameFile(file_name)) return true;
  m_fadeStep = 0;
  Release();
  m_decoder = std::make_unique<SoundFile>(services);
  PcmFormat format;
  if (!m_decoder->Open(file_name) || !m_decoder->ReadFormat(format)) {
    m_decoder.reset();
    return false;
  }
  if (format.bits != 8 && format.bits != 16) return Fail(kLocStreamNotPcm, code::kInternal);
  // The buffer is sized from the stream's total and starts silent. Chunks are written in as they
  // decode, so playing can start before decoding ends.
  uint32_t total = m_decoder->TotalPcmBytes();
  if (total == 0) return Fail(kLocNoTotal, code::kInternal);
  total -= total % format.BlockAlign();
  if (total > kMaxBufferBytes || total == 0) return Fail(kLocStreamBuffer, code::kInvalidParam);
  std::vector<uint8_t> buffer(total, SilenceByte(format));
  m_device.GetMixer().SwapBuffer(m_index, format, buffer);
  m_loaded = true;
  m_totalBytes = total;
  if (!m_decoder->SetChunk(kStreamChunkBytes) || !m_decoder->OpenStream()) {
    // m_loaded is already set here, so Release also takes the silent buffer back out of the mixer.
    Release();
    return false;
  }
  m_streaming = true;
  m_decodedBytes = 0;
  WriteChunk();
  // The first chunk is written at load time; if it brings nothing, the load fails.
  if (m_decodedBytes == 0) return Fail(kLocFirstChunk, code::kInternal);
  KeepName(file_name);
  ResetControls();
  return true;
}

void SoundChannel::ResetControls() {
  // A new buffer plays at full volume in the centre until told otherwise.
  Mixer& mixer = m_device.GetMixer();
  // Kept equal to the mixer's volume just set.
  m_appliedVolume = 0;
  mixer.SetVolume(m_index, 0);
  mixer.SetPan(m_index, 0);
}

void SoundChannel::WriteChunk() {
  if (!m_decoder || !m_decoder->DecodeChunk(m_chunk)) {
    // A stream that broke leaves the rest of the buffer silent.
    m_decodedBytes = m_totalBytes;
    return;
  }
  // Capped to the bytes the buffer still lacks.
  size_t n = std::min<size_t>(m_chunk.size(), m_totalBytes - m_decodedBytes);
  m_device.GetMixer().Write(m_index, m_decodedBytes, std::span<const uint8_t>(m_chunk).first(n));
  m_decodedBytes += static_cast<uint32_t>(n);
  // A stream shorter than its fact chunk said is finished; the rest stays silent.
  if (!m_decoder->StreamOpen()) m_decodedBytes = m_totalBytes;
}

bool SoundChannel::Play(Loop loop) {
  if (!Ready() || !m_loaded) return false;
  Mixer& mixer = m_device.GetMixer();
  // A voice already playing is left alone, keeping the loop setting it was started with.
  if (mixer.IsPlaying(m_index)) return true;
  m_looping = loop == Loop::Yes;
  mixer.Play(m_index, m_looping);
  return true;
}

bool SoundChannel::Stop() {
  if (!Ready() || !m_loaded) return false;
  m_device.GetMixer().Stop(m_index);
  return true;
}

bool SoundChannel::SetPosition(uint32_t bytes) {
  if (!Ready() || !m_loaded) return false;
  Mixer& mixer = m_device.GetMixer();
  // A position past the end leaves the cursor where it is.
  if (!mixer.IsPlaying(m_index)) mixer.SetPosition(m_index, bytes);
  return true;
}

bool SoundChannel::SetVolume(int volume, Remember remember) {
  if (!Ready() || !m_loaded) return false;
  volume = std::clamp(volume, 0, kMaxVolume);
  if (remember == Remember::Yes) m_volume = volume;
  m_appliedVolume = VolumeToHundredths(volume);
  m_device.GetMixer().SetVolume(m_index, m_appliedVolume);
  return true;
}

bool SoundChannel::SetPan(int pan) {
  if (!Ready() || !m_loaded) return false;
  m_device.GetMixer().SetPan(m_index, PanToHundredths(pan));
  return true;
}

bool SoundChannel::IsPlaying() const {
  if (!Ready() || !m_loaded) return false;
  return m_device.GetMixer().IsPlaying(m_index);
}

// Clearing the name makes a later Load of the same file decode it afresh instead of reusing the
// fading channel.
void SoundChannel::StartFade(int from, int step) {
  m_fadeVolume = from;
  m_fadeStep = step;
  m_fileName.clear();
}

bool SoundChannel::Tick(Stream stream) {
  if (!m_loaded) return false;
  // A fade volume of -1 means no fade is running. Example: from 100 with step -30, the volume goes
  // 70, 40, 10, then 0, which releases the channel. A rising fade stops at the remembered volume
  // and ends the fade.
  if (m_fadeVolume != -1) {
    m_fadeVolume += m_fadeStep;
    bool rising = m_fadeStep > 0;
    if (rising && m_fadeVolume >= m_volume) m_fadeVolume = m_volume;
    if (m_fadeVolume < 0) m_fadeVolume = 0;
    int now = m_fadeVolume;
    SetVolume(now, Remember::No);
    if (rising && now == m_volume) m_fadeVolume = -1;
    if (now == 0) {
      Release();
      return true;
    }
  }
  // Stream::No runs only the fade step.
  if (stream == Stream::No || !m_streaming) return true;
  // Each tick decodes at most one chunk. The tick after the buffer is full closes the decoder and
  // clears the totals.
  if (m_decodedBytes < m_totalBytes) {
    WriteChunk();
  } else {
    // Everything is in the buffer: the conversion is closed.
    m_decoder.reset();
    m_streaming = false;
    m_decodedBytes = m_totalBytes = 0;
  }
  return true;
}

void SoundChannel::Release() {
  // Receives the old buffer from SwapBuffer.
  std::vector<uint8_t> none;
  if (m_loaded) {
    Mixer& mixer = m_device.GetMixer();
    mixer.Stop(m_index);
    mixer.SwapBuffer(m_index, PcmFormat{}, none);
  }
  // The old buffer (now in `none`) is freed here, outside the mixer's lock.
  m_decoder.reset();
  m_loaded = false;
  m_streaming = false;
  m_decodedBytes = m_totalBytes = 0;
  m_fadeVolume = -1;
  m_fadeStep = 0;
  m_looping = false;
  // Forgetting the name lets the next load of the same file read it again.
  m_fileName.clear();
}

}  // namespace vizido::audio
