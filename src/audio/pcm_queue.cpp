// pcm_queue.cpp -- a ring of stereo frames between the decoding thread and the mixer
#include "audio/pcm_queue.h"

#include <algorithm>
#include <cstring>

namespace vizido::audio {

// The capacity is clamped to at least one frame, so the modulo arithmetic below never divides by
// zero.
PcmQueue::PcmQueue(size_t capacity_frames)
    : m_ring(std::max<size_t>(1, capacity_frames) * 2),
      m_capacity(std::max<size_t>(1, capacity_frames)) {}

size_t PcmQueue::Push(std::span<const int16_t> samples) {
  std::lock_guard lock(m_lock);
  size_t frames = samples.size() / 2, skipped = 0;
  // A push larger than the whole ring keeps only its newest frames. With capacity 100 and 150
  // frames pushed, the first 50 are skipped.
  if (frames > m_capacity) {
    skipped = frames - m_capacity;
    samples = samples.subspan(skipped * 2);
    frames = m_capacity;
  }
  // The oldest frames make room. With 80 queued, 30 pushed and capacity 100, 10 are dropped and
  // the read index moves 10 on.
  size_t dropped = m_size + frames > m_capacity ? m_size + frames - m_capacity : 0;
  m_read = (m_read + dropped) % m_capacity;
  m_size -= std::min(dropped, m_size);
  size_t write = (m_read + m_size) % m_capacity;
  for (size_t done = 0; done < frames;) {
    // Each pass copies up to the ring's end, so a wrapping write takes two passes.
    size_t n = std::min(frames - done, m_capacity - write);
    std::memcpy(m_ring.data() + write * 2, samples.data() + done * 2, n * 2 * sizeof(int16_t));
    done += n;
    write = (write + n) % m_capacity;
  }
  m_size += frames;
  return dropped + skipped;
}

size_t PcmQueue::QueuedFrames() const {
  std::lock_guard lock(m_lock);
  return m_size;
}

size_t PcmQueue::FreeFrames() const {
  std::lock_guard lock(m_lock);
  return m_capacity - m_size;
}

void PcmQueue::Clear() {
  std::lock_guard lock(m_lock);
  m_read = 0;
  m_size = 0;
}

void PcmQueue::Render(int16_t* out, size_t frames) {
  std::lock_guard lock(m_lock);
  // Serves what is queued; any frames asked for beyond that are zero-filled as silence.
  size_t served = std::min(frames, m_size);
  for (size_t done = 0; done < served;) {
    size_t n = std::min(served - done, m_capacity - m_read);
    std::memcpy(out + done * 2, m_ring.data() + m_read * 2, n * 2 * sizeof(int16_t));
    done += n;
    m_read = (m_read + n) % m_capacity;
  }
  m_size -= served;
  std::fill(out + served * 2, out + frames * 2, int16_t{0});
}

}  // namespace vizido::audio
