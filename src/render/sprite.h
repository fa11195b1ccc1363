// sprite.h -- one drawable item of the stage: a picture, a text holder or particles
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/blend.h"
#include "render/particle_system.h"
#include "render/sprite_animation.h"
#include "render/sprite_motion.h"
#include "render/text_renderer.h"
#include "render/texture.h"

namespace vizido {

class DisplayDevice;

// Whether a draw steps movement, fades and animation.
enum class Advance : uint8_t { No, Yes };

inline constexpr int kDefaultRevealLimit = 10000;

// What one draw of a sprite puts on the stage. Two equal looks of the same sprite
// draw the same pixels, so a compositor may keep what it drew last time.
struct SpriteLook {
  enum class Kind : uint8_t { Nothing, Picture, Particles };
  Kind kind = Kind::Nothing;
  uint64_t picture = 0;  // which picture the sprite holds (a new one counts up)
  uint64_t version = 0;  // the picture's Texture::Version
  int frame = 0;
  int x = 0, y = 0;              // where the picture's corner lands, offsets included
  int motionX = 0, motionY = 0;  // the sprite's own position (the centre of turning)
  int width = 0, height = 0;     // the picture's size
  int tileWidth = 0, tileHeight = 0;
  bool tilesAcross = false, tilesDown = false;
  int alpha = 0, brightness = 0, angle = 0;
  float scaleX = 1, scaleY = 1;
  bool centreOnSelf = false;
  bool operator==(const SpriteLook&) const = default;

  // Drawn without turning or scaling: it covers only Bounds and draws the same
  // pixels into any part of the stage.
  bool Plain() const { return angle == 0 && scaleX == 1.0f && scaleY == 1.0f; }
};
inline constexpr size_t kSpriteFileNameSize = 256;

// What a sprite shows is one of a picture (with its frames), a text holder or a
// particle system; how it moves, fades and animates lives in SpriteMotion, SpriteFade
// and SpriteAnimation, which the setters here forward to. Setters of movement, fades,
// animation, turn, scale, level and visibility are ignored while nothing is loaded;
// the position, wrapping, the centre of turning and the font are always taken.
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
  bool IsLoaded() const { return m_display && (m_picture || m_particles.HasPictures()); }

  // Movement. The position is always taken, in whole pixels, and becomes the target.
  void SetPosition(int x, int y) { m_motion.SetPosition(x, y); }
  // Whole pixels; 800 and 600 without a picture.
  int GetX() const { return m_picture ? m_motion.X() : 800; }
  int GetY() const { return m_picture ? m_motion.Y() : 600; }
  void SetVelocity(int32_t vx, int32_t vy) {  // 16.16 per frame
    if (IsLoaded()) m_motion.SetVelocity(vx, vy);
  }
  int32_t GetVelocityX() const { return m_motion.VelocityX(); }
  int32_t GetVelocityY() const { return m_motion.VelocityY(); }
  void SetTarget(int16_t x, int16_t y) {  // whole pixels
    if (IsLoaded()) m_motion.SetTarget(x, y);
  }
  int GetTargetX() const { return m_motion.TargetX(); }
  int GetTargetY() const { return m_motion.TargetY(); }
  // Scrolling pictures wrap around and are drawn tiled.
  void SetWrap(bool wrap) { m_motion.SetWrap(wrap); }
  bool GetWrap() const { return m_motion.Wraps(); }

  // Fades; values are clamped to 0..255.
  void SetAlphaStep(int step) {
    if (IsLoaded()) m_fade.SetAlphaStep(step);
  }
  void SetBrightnessStep(int step) {
    if (IsLoaded()) m_fade.SetBrightnessStep(step);
  }
  int GetAlphaStep() const { return m_fade.AlphaStep(); }
  int GetBrightnessStep() const { return m_fade.BrightnessStep(); }
  void SetBrightness(int value) {
    if (IsLoaded()) m_fade.SetBrightness(value);
  }
  void SetAlpha(int value) {
    if (IsLoaded()) m_fade.SetAlpha(value);
  }
  int GetAlpha() const { return m_fade.Alpha(); }
  int GetBrightness() const { return m_fade.Brightness(); }

  // How the picture is drawn: the mosaic level (0..255), turn and scale.
  void SetLevel(int value);
  int GetLevel() const { return m_level; }
  void SetAngle(int degrees) {
    if (IsLoaded()) m_angle = degrees;
  }
  int GetAngle() const { return m_angle; }
  void SetScale(float sx, float sy) {
    if (IsLoaded()) m_scaleX = sx, m_scaleY = sy;
  }
  float GetScaleX() const { return m_picture ? m_scaleX : 1.0f; }
  float GetScaleY() const { return m_picture ? m_scaleY : 1.0f; }
  // Rotation and scaling about the sprite's own bottom centre instead of the stage centre.
  void SetCentreOnSelf(bool on) { m_centreOnSelf = on; }
  void SetVisible(bool visible) {
    if (IsLoaded()) Show(visible);
  }
  // The table the sprite stands in keeps its visibility at `flag` too: a frame asks
  // it of all 300 slots, and reaching into each sprite would cost a cache miss.
  void MirrorVisibility(bool* flag) {
    m_visibleMirror = flag;
    if (flag) *flag = m_visible;
  }
  bool IsVisible() const { return m_visible; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // Animation of a picture with several frames (SpriteAnimation).
  void SetHoldAtEnd(bool hold) {
    if (IsLoaded()) m_animation.SetHoldAtEnd(hold);
  }
  // n > 0: frame min(n, count - 1); n <= 0: frame 0 running forwards.
  void SetFrame(int n) {
    if (IsLoaded()) m_animation.SetFrame(n);
  }
  int GetFrame() const { return m_visible && IsLoaded() ? m_animation.Frame() : -1; }
  // The frames hold still, or step again.
  void StopAnimation() {
    if (IsLoaded()) m_animation.SetRunning(false);
  }
  void RunAnimation() {
    if (IsLoaded()) m_animation.SetRunning(true);
  }
  void SetPingPong(bool on) {
    if (IsLoaded()) m_animation.SetPingPong(on);
  }
  void SetFrameDelay(int frames) {
    if (IsLoaded()) m_animation.SetFrameDelay(frames);
  }
  // Runs backwards from the last frame, wrapping (or holding) at frame 0.
  void SetReverse(bool on) {
    if (IsLoaded()) m_animation.SetReverse(on);
  }
  // The frame an ordinary loop returns to, clamped to the frames there are.
  void SetLoopStart(int frame) {
    if (IsLoaded()) m_animation.SetLoopStart(frame);
  }
  bool IsAtLastFrame() const { return IsLoaded() && m_animation.AtLastFrame(); }
  int GetFrameCount() const { return m_picture ? m_animation.FrameCount() : -1; }

  // The picture's ready mark (transitions save, set and restore it).
  void SetPictureFlag(bool ready) {
    if (IsLoaded() && m_picture) m_picture->SetReady(ready);
  }
  bool GetPictureFlag() const { return m_picture && m_picture->IsReady(); }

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
  // The stage's slots 0..29 into this sprite's picture.
  bool CaptureStage();

  // Draws into `target` at the offset and, with Advance::Yes, steps movement, fades
  // and animation. Hidden and text sprites draw nothing and succeed.
  bool Draw(const Surface& target, int offset_x, int offset_y, Advance advance);
  // Draw in three steps, for a compositor that draws only what changed: Prepare
  // steps movement and fades and says what the draw shows (false where Draw fails),
  // Paint draws that look, Finish steps the animation. Prepare and Finish run once
  // per frame in slot order; Paint may run any number of times in between.
  bool Prepare(int offset_x, int offset_y, Advance advance, SpriteLook& look);
  void Paint(const Surface& target, const SpriteLook& look);
  void Finish(const SpriteLook& look, Advance advance);
  // Frames that advance it draw it as it is now: nothing moves, fades, animates or flies.
  bool Still() const {
    return !m_visible || m_isText ||
           (m_particles.Kind() == particles::kNone && m_motion.Still() && m_fade.Still() &&
            m_animation.Still());
  }

  int Slot() const { return m_slot; }
  const std::string& FileName() const { return m_fileName; }
  bool Modified() const { return m_modified; }
  Texture* Picture() { return m_picture.get(); }
  const Texture* Picture() const { return m_picture.get(); }

  // A text holder keeps a string for the text layout, which writes its glyphs
  // into another sprite's picture; the holder itself draws nothing.
  // Unloads, then keeps the text, hidden, at 0, 0, full brightness and alpha.
  void CreateText(std::string_view text_sjis, uint32_t font, uint32_t colour, int columns, int rows,
                  int font_size, bool is_message_text);
  bool IsText() const { return m_isText; }
  void SetFont(uint32_t font) { m_holder.font = font; }
  const std::string& Text() const { return m_holder.text; }
  uint32_t TextColour() const { return m_holder.colour; }
  // The layout's view: the text, box, colour, and what a layout leaves behind.
  TextHolder& Holder() { return m_holder; }

 private:
  const RenderServices& Services() const;
  void Move(Advance advance);
  void Show(bool visible) {
    m_visible = visible;
    if (m_visibleMirror) *m_visibleMirror = visible;
  }
  void DrawPictureAt(const Surface& target, const PictureView& view, int px, int py,
                     const SpriteLook& look) const;

  DisplayDevice* m_display;
  int m_slot;
  bool m_visible = false;
  bool* m_visibleMirror = nullptr;  // the sprite table's copy of m_visible

  // What it shows: a picture, a text holder, or particles.
  std::unique_ptr<Texture> m_picture;
  uint64_t m_pictureCount = 0;  // pictures held so far, for SpriteLook::picture
  std::string m_fileName;
  int m_width = 0, m_height = 0;
  bool m_modified = false;
  bool m_isText = false;
  TextHolder m_holder;
  ParticleSystem m_particles;

  // How it moves, fades and animates.
  SpriteMotion m_motion;
  SpriteFade m_fade;
  SpriteAnimation m_animation;

  // How it is drawn.
  int m_angle = 0;
  float m_scaleX = 1, m_scaleY = 1;
  bool m_centreOnSelf = false;
  int m_level = 0;
};

}  // namespace vizido
