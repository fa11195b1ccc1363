// sprite_animation.cpp -- frame stepping: loops, holds, ping-pong and reverse
#include "render/sprite_animation.h"

#include <algorithm>

namespace vizido {

// With 4 frames, SetFrame(9) shows frame 3; the outer max keeps a count of 0 or less at frame 0.
void SpriteAnimation::SetFrame(int n) {
  if (n > 0) {
    m_frame = std::max(0, std::min(n, m_frameCount - 1));
  } else {
    m_frame = 0;
    m_direction = 1;
  }
}

void SpriteAnimation::SetPingPong(bool on) {
  m_pingPong = on;
  // A swing caught going backwards is set running forwards again.
  if (!on) m_direction = 1;
}

void SpriteAnimation::SetReverse(bool on) {
  m_reverse = on;
  m_direction = on ? -1 : 1;
  if (on) m_frame = std::max(0, m_frameCount - 1);
}

void SpriteAnimation::SetLoopStart(int frame) {
  m_loopStart = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
}

void SpriteAnimation::Step() {
  if (!m_running) return;
  // The countdown starts at the delay, so a delay of 3 steps the frame on every third draw.
  if (--m_frameCountdown >= 1) return;
  m_frameCountdown = m_frameDelay;
  if (m_frameCount <= 1) return;  // nothing to step to, also back and forth
  m_frame += m_direction;
  if (!m_pingPong) {
    if (m_reverse) {
      if (m_frame < 0) m_frame = m_holdAtEnd ? 0 : m_frameCount - 1;
    } else if (m_frame >= m_frameCount) {
      m_frame = m_holdAtEnd ? m_frameCount - 1 : m_loopStart;
    }
  } else if (m_frame <= m_loopStart || m_frame >= m_frameCount - 1) {
    // With 4 frames and loop start 0 the swing runs 0,1,2,3,2,1,0,1: the direction turns on
    // arriving at either end.
    m_direction = m_direction == 1 ? -1 : 1;
  }
  m_frame = std::clamp(m_frame, 0, m_frameCount - 1);
}

}  // namespace vizido
