// sprite_motion.cpp -- sprite movement, wrapping and fades
#include "render/sprite_motion.h"

#include <algorithm>
#include <limits>

namespace vizido {

namespace {

// Clamps a 64-bit sum into int32, so a huge position or velocity stops at the limit instead of
// overflowing.
int32_t Saturate(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Moves `value` by `step`; leaving 0..255 clamps the value and ends the step.
void StepLevel(int& value, int& step) {
  if (step == 0) return;
  // From 250 with step 10 the value stops at 255; landing exactly on 255 keeps the step until the
  // next one overshoots.
  value += step;
  if (value > 255 || value < 0) {
    value = std::clamp(value, 0, 255);
    step = 0;
  }
}

}  // namespace

void SpriteMotion::Restart() {
  m_x = m_y = m_vx = m_vy = 0;
  m_targetX = m_targetY = kUnsetTarget;
}

void SpriteMotion::SetPosition(int x, int y) {
  // Pixels become 16.16, e.g. 100 becomes 6553600. Because the target is set to the same place, a
  // velocity given afterwards without SetTarget stops on the first Step.
  m_x = Saturate(int64_t(x) * kFixedOne);
  m_y = Saturate(int64_t(y) * kFixedOne);
  m_targetX = m_x;
  m_targetY = m_y;
}

void SpriteMotion::SetTarget(int16_t x, int16_t y) {
  m_targetX = int32_t(x) * kFixedOne;
  m_targetY = int32_t(y) * kFixedOne;
}

void SpriteMotion::Step() {
  m_x = Saturate(int64_t(m_x) + m_vx);
  m_y = Saturate(int64_t(m_y) + m_vy);
  if (m_wrap) return;
  // Passing the target snaps back onto it and zeroes that velocity: from 10 px at 1.5 px per frame
  // towards 12, the second step reaches 13 and is set to 12.
  if ((m_vx > 0 && m_x > m_targetX) || (m_vx < 0 && m_x < m_targetX)) m_x = m_targetX, m_vx = 0;
  if ((m_vy > 0 && m_y > m_targetY) || (m_vy < 0 && m_y < m_targetY)) m_y = m_targetY, m_vy = 0;
}

void SpriteMotion::WrapAround(int width, int height) {
  if (!m_wrap) return;
  int64_t w = int64_t(width) * kFixedOne, h = int64_t(height) * kFixedOne;
  // Moving left, the picture jumps right by its width once its right edge passes 0. Moving right,
  // it jumps left as soon as x reaches 0. With width 640, x stays within -640..-1.
  if (m_vx < 0 && (m_x >> 16) + int64_t(width) < 0) m_x = Saturate(m_x + w);
  if (m_vx > 0 && (m_x >> 16) >= 0) m_x = Saturate(m_x - w);
  if (m_vy < 0 && (m_y >> 16) + int64_t(height) < 0) m_y = Saturate(m_y + h);
  if (m_vy > 0 && (m_y >> 16) >= 0) m_y = Saturate(m_y - h);
}

void SpriteFade::SetAlpha(int value) { m_alpha = std::clamp(value, 0, 255); }

void SpriteFade::SetBrightness(int value) { m_brightness = std::clamp(value, 0, 255); }

void SpriteFade::Step() {
  StepLevel(m_brightness, m_brightnessStep);
  StepLevel(m_alpha, m_alphaStep);
}

}  // namespace vizido
