// sprite_animation.h -- which frame of its picture a sprite shows, stepped draw by draw
#pragma once

namespace vizido {

// Frames run forwards and loop back to the loop start, or backwards (reverse) and wrap
// to the last frame, or back and forth (ping-pong) between the loop start and the last
// frame. Holding at the end stops on the last frame (frame 0 backwards). With a delay
// of n each frame shows for n draws.
class SpriteAnimation {
 public:
  // Frame 0 of `frame_count`, running forwards, every draw, looping from frame 0.
  void Restart(int frame_count) {
    *this = SpriteAnimation{};
    m_frameCount = frame_count;
  }
  // A new picture of `frame_count` frames, shown from frame 0; the way it runs is kept.
  void Rewind(int frame_count) {
    m_frameCount = frame_count;
    m_frame = 0;
  }

  int Frame() const { return m_frame; }
  int FrameCount() const { return m_frameCount; }
  bool AtLastFrame() const { return m_frame == m_frameCount - 1; }
  // No draw will show another frame.
  bool Still() const {
    return !m_running || m_frameCount <= 1 ||
           (m_holdAtEnd && !m_pingPong && m_frame == (m_reverse ? 0 : m_frameCount - 1));
  }

  // n > 0: frame min(n, count - 1); n <= 0: frame 0 running forwards.
  void SetFrame(int n);
  void SetHoldAtEnd(bool hold) { m_holdAtEnd = hold; }
  void SetRunning(bool running) { m_running = running; }
  void SetPingPong(bool on);
  void SetFrameDelay(int draws) { m_frameDelay = m_frameCountdown = draws; }
  // Backwards from the last frame.
  void SetReverse(bool on);
  // Clamped to the frames there are.
  void SetLoopStart(int frame);

  // One draw: the next frame once the delay has passed, while running.
  void Step();

 private:
  int m_frameCount = 1, m_frame = 0;
  bool m_running = true;
  bool m_holdAtEnd = false;
  bool m_pingPong = false;
  bool m_reverse = false;
  int m_direction = 1;
  int m_frameDelay = 1, m_frameCountdown = 1;
  int m_loopStart = 0;
};

}  // namespace vizido
