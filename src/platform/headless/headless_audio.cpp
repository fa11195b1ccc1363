// headless_audio.cpp -- rendering on virtual time and the --audio-out WAVE file
#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cstring>

namespace vizido::platform {
namespace {

// Render is called with at most this many frames at a time, so a buffer of kPieceFrames * 2
// samples holds one stereo piece.
constexpr size_t kPieceFrames = 4096;
constexpr size_t kHeaderBytes = 44;
// These are the bytes of one frame, that is one sample per channel; for 16-bit stereo that is 4.
constexpr uint32_t kBytesPerFrame = AudioOutput::kChannels * AudioOutput::kBits / 8;
// A WAVE file holds at most 4 GiB; a longer run stops writing, it does not wrap.
constexpr uint64_t kMaxFileFrames = (0xFFFFFFFFull - kHeaderBytes) / kBytesPerFrame;

void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
void Put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }

// The 44-byte header of a 16-bit stereo PCM WAVE at the output rate.
void WaveHeader(uint8_t* h, uint64_t frames) {
  // The cast cannot overflow, because CatchUp stops counting file frames at kMaxFileFrames, so
  // this value plus 36 stays below 2^32.
  uint32_t data = static_cast<uint32_t>(frames * kBytesPerFrame);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after its own first 8 bytes: the other 36 header bytes plus
  // the data.
  Put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, AudioOutput::kChannels);
  Put32(h + 24, AudioOutput::kRate);
  Put32(h + 28, AudioOutput::kRate * kBytesPerFrame);
  Put16(h + 32, static_cast<uint16_t>(kBytesPerFrame));
  Put16(h + 34, AudioOutput::kBits);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

}  // namespace

HeadlessAudioOutput::HeadlessAudioOutput(VirtualClock& clock, std::string wav_path)
    : m_clock(clock), m_path(std::move(wav_path)), m_buffer(kPieceFrames * 2) {
  // When the file cannot be opened, m_error is set and the sound is still rendered, then dropped.
  OpenFile();
}

HeadlessAudioOutput::~HeadlessAudioOutput() {
  // Stop renders up to the clock's present time before the header is rewritten, so the header
  // counts the last frames.
  Stop();
  FinishFile();
}

void HeadlessAudioOutput::OpenFile() {
  if (m_path.empty()) return;
  m_file = std::fopen(m_path.c_str(), "wb");
  if (!m_file) {
    m_error = "cannot write " + m_path;
    std::fprintf(stderr, "Vizido: cannot write the audio file %s\n", m_path.c_str());
    return;
  }
  uint8_t header[kHeaderBytes];
  // This header has zero lengths and holds the place; FinishFile writes the real one over it.
  WaveHeader(header, 0);
  std::fwrite(header, 1, sizeof header, m_file);
}

void HeadlessAudioOutput::FinishFile() {
  if (!m_file) return;
  uint8_t header[kHeaderBytes];
  WaveHeader(header, m_fileFrames);
  std::fseek(m_file, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, m_file);
  std::fclose(m_file);
  m_file = nullptr;
}

bool HeadlessAudioOutput::Start(AudioSource& source) {
  // Any earlier source is caught up and its clock hook cleared before the new source takes over.
  Stop();
  m_source = &source;
  m_startMs = m_clock.Ticks();
  m_frames = 0;
  // Time moves only through the clock, so the clock says when to render.
  m_clock.SetAdvanceHook([this] { CatchUp(); });
  return true;
}

void HeadlessAudioOutput::Stop() {
  if (!m_source) return;
  CatchUp();
  m_clock.SetAdvanceHook(nullptr);
  m_source = nullptr;
}

void HeadlessAudioOutput::CatchUp() {
  if (!m_source) return;
  // The 32-bit subtraction keeps the elapsed time right even if the tick count wraps around. The
  // target is computed from the whole elapsed time, not added step by step, so rounding never
  // drifts. With a rate of 48000, 10 ms gives 480 frames.
  uint64_t elapsed = static_cast<uint32_t>(m_clock.Ticks() - m_startMs);
  uint64_t target = elapsed * kRate / 1000;
  while (m_frames < target) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kPieceFrames, target - m_frames));
    m_source->Render(m_buffer.data(), n);
    m_frames += n;
    // Past the WAVE size limit, frames are still rendered so the source keeps time, but they are
    // no longer written.
    if (m_file && m_fileFrames + n <= kMaxFileFrames) {
      std::fwrite(m_buffer.data(), kBytesPerFrame, n, m_file);
      m_fileFrames += n;
    }
  }
}

}  // namespace vizido::platform
