// sprite_motion.h -- how a sprite moves and fades, a frame at a time
#pragma once

#include <cstdint>

namespace vizido {

// Positions and velocities are 16.16 fixed point: whole pixels in the upper 16 bits.
inline constexpr int32_t kFixedOne = 1 << 16;
// Where movement stops before a target is set: the raw value 10000, a fraction of a pixel.
inline constexpr int32_t kUnsetTarget = 10000;

// Position, velocity and target. A moving coordinate stops once it has passed its
// target; a wrapping sprite (a scrolling picture) never stops and jumps back by its
// size instead.
class SpriteMotion {
 public:
  // Still at 0, 0 with no target; wrapping is kept.
  void Restart();
  // At 0, 0; velocity and target kept.
  void ToOrigin() { m_x = m_y = 0; }
  // Whole pixels; the target moves along, so a still sprite stays where it is put.
  void SetPosition(int x, int y);
  void SetVelocity(int32_t vx, int32_t vy) { m_vx = vx, m_vy = vy; }  // 16.16 per frame
  void SetTarget(int16_t x, int16_t y);                               // whole pixels
  void SetWrap(bool wrap) { m_wrap = wrap; }

  // Whole pixels.
  int X() const { return m_x >> 16; }
  int Y() const { return m_y >> 16; }
  int TargetX() const { return m_targetX >> 16; }
  int TargetY() const { return m_targetY >> 16; }
  int32_t VelocityX() const { return m_vx; }
  int32_t VelocityY() const { return m_vy; }
  bool Wraps() const { return m_wrap; }
  // A step changes nothing.
  bool Still() const { return m_vx == 0 && m_vy == 0; }

  // One frame: the velocity added, stopping at the target unless wrapping.
  void Step();
  // A wrapping picture of width x height that has scrolled its size out of place
  // jumps back by that size, so that it and its tiles keep covering the same ground.
  void WrapAround(int width, int height);

 private:
  int32_t m_x = 0, m_y = 0;
  int32_t m_vx = 0, m_vy = 0;
  int32_t m_targetX = kUnsetTarget, m_targetY = kUnsetTarget;
  bool m_wrap = false;
};

// Alpha and brightness, each 0..255, and the step each moves by per frame. A step that
// would leave 0..255 clamps its value and stops.
class SpriteFade {
 public:
  // Full alpha and brightness, no steps.
  void Restart() { *this = SpriteFade{}; }
  // Clamped to 0..255.
  void SetAlpha(int value);
  void SetBrightness(int value);
  void SetAlphaStep(int step) { m_alphaStep = step; }
  void SetBrightnessStep(int step) { m_brightnessStep = step; }

  int Alpha() const { return m_alpha; }
  int Brightness() const { return m_brightness; }
  int AlphaStep() const { return m_alphaStep; }
  int BrightnessStep() const { return m_brightnessStep; }
  bool Still() const { return m_alphaStep == 0 && m_brightnessStep == 0; }

  void Step();

 private:
  int m_alpha = 255, m_brightness = 255;
  int m_alphaStep = 0, m_brightnessStep = 0;
};

}  // namespace vizido
