// sprite.h -- one drawable item of the stage: a picture, a text holder or particles
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/blend.h"
#include "render/text_renderer.h"
#include "render/texture.h"

namespace vizido {

class DisplayDevice;

// Whether a draw steps movement, fades and animation.
enum class Advance : uint8_t { No, Yes };

// Positions and velocities are 16.16 fixed point: whole pixels in the upper 16 bits.
inline constexpr int32_t kFixedOne = 1 << 16;
// Where movement stops before a target is set: the raw value 10000, a fraction of a pixel.
inline constexpr int32_t kUnsetTarget = 10000;
inline constexpr int kMaxParticles = 50;
inline constexpr int kMaxParticleTextures = 10;
inline constexpr int kDefaultRevealLimit = 10000;
inline constexpr size_t kSpriteFileNameSize = 256;

// Particle kinds handed to StartParticles.
namespace particles {
constexpr int kNone = 0;
constexpr int kPetalsPrepared = 1, kPetals = 2;
constexpr int kOneBatPrepared = 8, kOneBat = 9;
constexpr int kThreeBatsPrepared = 10, kThreeBats = 11;
}  // namespace particles

class Sprite {
 public:
  // `display` lends its services (reports, pictures, clock, random numbers).
  Sprite(DisplayDevice* display, int slot);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Releases the picture, text and particles and resets every field but the slot
  // and the file name.
  void Unload();
  // Loads the picture unless the same file (any case) is already shown unmodified,
  // then restarts it: visible at 0, 0, no movement, full brightness and alpha,
  // frame 0. The scale is kept.
  bool LoadPicture(std::string_view file_name);
  // A blank picture of transparent frames, shown at 0, 0.
  bool CreateBlank(int width, int height, int frames, TextureUsage usage = TextureUsage::Picture);
  bool IsLoaded() const;

  // Always allowed: position, target and end point in whole pixels.
  void SetPosition(int x, int y);
  // Whole pixels; 800 and 600 without a picture.
  int GetX() const;
  int GetY() const;
  bool SetVelocity(int32_t vx, int32_t vy);  // 16.16 per frame
  int32_t GetVelocityX() const { return m_vx; }
  int32_t GetVelocityY() const { return m_vy; }
  bool SetTarget(int16_t x, int16_t y);  // whole pixels
  int GetTargetX() const { return m_targetX >> 16; }
  int GetTargetY() const { return m_targetY >> 16; }
  bool SetAlphaStep(int step);
  bool SetBrightnessStep(int step);
  int GetAlphaStep() const { return m_alphaStep; }
  int GetBrightnessStep() const { return m_brightnessStep; }
  // Clamped to 0..255.
  bool SetBrightness(int value);
  bool SetAlpha(int value);
  bool SetLevel(int value);
  int GetAlpha() const { return m_alpha; }
  int GetBrightness() const { return m_brightness; }
  int GetLevel() const { return m_level; }
  bool SetAngle(int degrees);
  int GetAngle() const { return m_angle; }
  bool SetScale(float sx, float sy);
  float GetScaleX() const;  // 1.0 without a picture
  float GetScaleY() const;
  // Rotation and scaling about the sprite's own bottom centre instead of the stage centre.
  void SetCentreOnSelf(bool on) { m_centreOnSelf = on; }
  bool SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetEndX() const { return m_endX; }
  int GetEndY() const { return m_endY; }
  void SetEnd(int x, int y) { m_endX = x, m_endY = y; }

  // Animation of a picture with several frames.
  bool SetHoldAtEnd(bool hold);
  // n > 0: frame min(n, count - 1); n <= 0: frame 0 running forwards.
  bool SetFrame(int n);
  int GetFrame() const;  // -1 when hidden or empty
  bool StopAnimation(bool stop);
  bool SetPingPong(bool on);
  bool SetFrameDelay(int frames);
  // Runs backwards from the last frame, wrapping (or holding) at frame 0.
  bool SetReverse(bool on);
  // The frame an ordinary loop returns to, clamped to the frames there are.
  bool SetLoopStart(int frame);
  bool IsAtLastFrame() const;
  int GetFrameCount() const;  // -1 without a picture

  // Scrolling pictures wrap around and are drawn tiled.
  void SetWrap(bool wrap) { m_wrap = wrap; }
  bool GetWrap() const { return m_wrap; }
  bool SetStateFlag(bool flag);
  bool GetStateFlag() const { return m_stateFlag; }
  void SetFont(uint32_t font) { m_holder.font = font; }
  uint32_t GetFont() const { return m_holder.font; }
  // The picture's ready mark (transitions save, set and restore it).
  bool SetPictureFlag(bool ready);
  bool GetPictureFlag() const;

  // Whether the picture is opaque (alpha not 0) at a stage point.
  bool HitTest(int px, int py) const;
  // Copies h rows of w pixels from `source` at (sx, sy) to this picture's top-left
  // corner; -1 means this sprite's width or height. Clipped to both pictures.
  bool CopyFrom(const Texture& source, int sx, int sy, int source_frame, int frame, int w = -1,
                int h = -1);
  // Percentages of red, green and blue on frame 0 (-100 black, 0 unchanged, 100 double).
  bool AdjustRgb(int red, int green, int blue);
  // Hue shift in degrees, saturation and value in percent, on frame 0.
  bool AdjustHsv(int hue, int saturation, int value);
  // Petals (1 prepares, 2 runs) and bats (8 / 10 prepare one / three, 9 / 11 run);
  // 0 unloads.
  void StartParticles(int kind);
  int GetParticleKind() const { return m_particleKind; }
  // The stage's slots 0..29 into this sprite's picture.
  bool CaptureStage();

  // Draws into `target` at the offset and, with Advance::Yes, steps movement, fades
  // and animation. Hidden and text sprites draw nothing and succeed.
  bool Draw(const Surface& target, int offset_x, int offset_y, Advance advance);

  int Slot() const { return m_slot; }
  const std::string& FileName() const { return m_fileName; }
  uint32_t LoadTime() const { return m_loadTime; }
  bool Modified() const { return m_modified; }
  Texture* Picture() { return m_picture.get(); }
  const Texture* Picture() const { return m_picture.get(); }

  // A text holder keeps a string for the text layout, which writes its glyphs
  // into another sprite's picture; the holder itself draws nothing.
  // Unloads, then keeps the text, hidden, at 0, 0, full brightness and alpha.
  void CreateText(std::string_view text_sjis, uint32_t font, uint32_t colour, int columns, int rows,
                  int font_size, bool is_message_text);
  bool IsText() const { return m_isText; }
  const std::string& Text() const { return m_holder.text; }
  uint32_t TextColour() const { return m_holder.colour; }
  int RevealLimit() const { return m_holder.revealLimit; }
  int FontSize() const { return m_holder.fontSize; }
  bool IsMessageText() const { return m_holder.isMessageText; }
  // The layout's view: the text, box, colour, and what a layout leaves behind.
  TextHolder& Holder() { return m_holder; }

 private:
  struct Particle {
    int texture = 0;
    int frame = -1;  // -1: hidden
    int direction = 0;
    int countdown = 0;
    float state = 0, x = 0, y = 0, speed = 0, angle = 0, angle_step = 0, amplitude = 0;
  };

  const RenderServices& Services() const;
  void ResetFields();
  void Move(Advance advance);
  void Animate();
  void DrawPictureAt(const Surface& target, const PictureView& view, int px, int py) const;
  void SetUpPetals();
  void SetUpBats(int count);
  void ResetPetal(Particle& petal);
  void ResetBat(Particle& bat);
  void DrawParticles(const Surface& target, int offset_x, int offset_y, Advance advance);

  DisplayDevice* m_display;
  int m_slot;
  std::unique_ptr<Texture> m_picture;
  std::string m_fileName;

  bool m_isText = false;
  TextHolder m_holder;

  bool m_visible = false;
  int32_t m_x = 0, m_y = 0;
  int32_t m_vx = 0, m_vy = 0;
  int32_t m_targetX = kUnsetTarget, m_targetY = kUnsetTarget;
  int m_alphaStep = 0, m_brightnessStep = 0;
  int m_brightness = 255, m_alpha = 255;
  int m_angle = 0;
  float m_scaleX = 1, m_scaleY = 1;
  int m_level = 0;
  int m_width = 0, m_height = 0;
  int m_frameCount = 1, m_frame = 0;
  bool m_holdAtEnd = false;
  bool m_animating = true;
  bool m_pingPong = false;
  int m_direction = 1;
  int m_frameDelay = 1, m_frameCountdown = 1;
  int m_loopStart = 0;
  bool m_reverse = false;
  uint32_t m_loadTime = 0;
  bool m_stateFlag = false;
  int m_endX = 0, m_endY = 0;
  bool m_modified = false;
  bool m_wrap = false;
  bool m_centreOnSelf = false;

  int m_particleKind = particles::kNone;
  std::array<std::unique_ptr<Texture>, kMaxParticleTextures> m_particleTextures;
  std::array<Particle, kMaxParticles> m_particles;
  int m_particleCount = 0;
};

}  // namespace vizido
