// pcm_queue.h -- a bounded queue of output-rate stereo sound that the main thread
// fills and a mixer voice drains
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace vizido::audio {

// Samples are 16-bit stereo at the mixer's output rate. The queue holds at most its
// capacity: a push that does not fit drops the oldest frames, so a queue that
// nobody drains (no sound device) neither grows nor holds its producer back.
// Rendering past the queued sound gives silence.
class PcmQueue : public platform::AudioSource {
 public:
  explicit PcmQueue(size_t capacity_frames);

  // Appends frames (interleaved left, right); returns how many old frames were dropped.
  size_t Push(std::span<const int16_t> samples);
  size_t QueuedFrames() const;
  size_t FreeFrames() const;
  void Clear();

  void Render(int16_t* out, size_t frames) override;

 private:
  mutable std::mutex m_lock;
  std::vector<int16_t> m_ring;  // capacity x 2 samples
  size_t m_capacity;
  size_t m_read = 0;  // in frames
  size_t m_size = 0;  // in frames
};

}  // namespace vizido::audio
