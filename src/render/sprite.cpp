// sprite.cpp -- sprite loading, movement, fades, animation, drawing and picture edits
#include "render/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "base/sjis.h"
#include "base/texts.h"
#include "render/display.h"
#include "render/pixel_ops.h"

namespace vizido {

namespace {

constexpr int kStageCentreX = 400, kStageCentreY = 300;
constexpr double kRadiansPerDegree = 0.017453292;

namespace location {
constexpr int kNoMemory = 359;
constexpr int kCannotOpen = 365;
constexpr int kCannotMakeBox = 442;
}  // namespace location

int32_t Saturate(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

const RenderServices kNoServices;

}  // namespace

Sprite::Sprite(DisplayDevice* display, int slot) : m_display(display), m_slot(slot) {}

Sprite::~Sprite() = default;

const RenderServices& Sprite::Services() const {
  return m_display ? m_display->Services() : kNoServices;
}

void Sprite::ResetFields() {
  m_isText = false;
  m_holder = TextHolder{};
  m_holder.font = 0;
  m_holder.colour = 0;
  m_holder.fontSize = 0;
  m_visible = false;
  m_x = m_y = m_vx = m_vy = 0;
  m_targetX = m_targetY = kUnsetTarget;
  m_alphaStep = m_brightnessStep = 0;
  m_brightness = m_alpha = 255;
  m_angle = 0;
  m_scaleX = m_scaleY = 1;
  m_level = 0;
  m_width = m_height = 0;
  m_frameCount = 1;
  m_frame = 0;
  m_holdAtEnd = false;
  m_animating = true;
  m_pingPong = false;
  m_direction = 1;
  m_frameDelay = m_frameCountdown = 1;
  m_loopStart = 0;
  m_reverse = false;
  m_loadTime = 0;
  m_stateFlag = false;
  m_endX = m_endY = 0;
  m_modified = false;
  m_wrap = false;
  m_centreOnSelf = false;
  m_particleKind = particles::kNone;
  m_particleCount = 0;
  m_particles = {};
}

void Sprite::Unload() {
  m_picture.reset();
  for (auto& texture : m_particleTextures) texture.reset();
  ResetFields();
}

bool Sprite::IsLoaded() const { return m_display && (m_picture || m_particleTextures[0]); }

bool Sprite::LoadPicture(std::string_view file_name) {
  // The same file, unmodified and still held, is restarted without reading it again.
  bool reload = m_modified || !m_picture || !EqualsIgnoreCase(file_name, m_fileName);
  if (reload) {
    Unload();
    m_fileName.assign(file_name.substr(0, FitWithoutSplitting(file_name, kSpriteFileNameSize - 1)));
    m_picture.reset(new (std::nothrow) Texture(&Services()));
    if (!m_picture) {
      Services().SystemError(location::kNoMemory, text::kSpriteNoMemory, file_name);
      return false;
    }
    if (!m_picture->Load(file_name)) {
      Services().SystemError(location::kCannotOpen, text::kSpriteCannotOpen, file_name);
      Unload();
      return false;
    }
    m_width = m_picture->Width();
    m_height = m_picture->Height();
  }
  m_frameCount = m_picture->FrameCount();
  m_loadTime = Services().Ticks();
  m_visible = true;
  m_x = m_y = m_vx = m_vy = 0;
  m_targetX = m_targetY = kUnsetTarget;
  m_alphaStep = m_brightnessStep = 0;
  m_brightness = m_alpha = 255;
  m_level = 0;
  m_frame = 0;
  m_holdAtEnd = false;
  m_animating = true;
  m_pingPong = false;
  m_direction = 1;
  m_frameDelay = m_frameCountdown = 1;
  m_loopStart = 0;
  m_reverse = false;
  m_stateFlag = false;
  m_angle = 0;
  return true;
}

bool Sprite::CreateBlank(int width, int height, int frames, TextureUsage usage) {
  auto picture = std::make_unique<Texture>(&Services());
  if (!picture->CreateBlank(width, height, frames, usage)) {
    Services().SystemError(location::kCannotMakeBox, text::kSpriteCannotMakeBox, "");
    return false;
  }
  m_picture = std::move(picture);
  // The blank replaces whatever file was shown; loading that file again must read it.
  m_fileName.clear();
  m_visible = true;
  m_brightness = m_alpha = 255;
  m_width = width;
  m_height = height;
  m_x = m_y = 0;
  m_frameCount = frames;
  m_frame = 0;
  return true;
}

void Sprite::SetPosition(int x, int y) {
  m_x = Saturate(int64_t(x) * kFixedOne);
  m_y = Saturate(int64_t(y) * kFixedOne);
  m_targetX = m_x;
  m_targetY = m_y;
  m_endX = x;
  m_endY = y;
}

int Sprite::GetX() const { return m_picture ? m_x >> 16 : 800; }
int Sprite::GetY() const { return m_picture ? m_y >> 16 : 600; }

bool Sprite::SetVelocity(int32_t vx, int32_t vy) {
  if (!IsLoaded()) return false;
  m_vx = vx;
  m_vy = vy;
  return true;
}

bool Sprite::SetTarget(int16_t x, int16_t y) {
  if (!IsLoaded()) return false;
  m_targetX = int32_t(x) * kFixedOne;
  m_targetY = int32_t(y) * kFixedOne;
  return true;
}

bool Sprite::SetAlphaStep(int step) {
  if (!IsLoaded()) return false;
  m_alphaStep = step;
  return true;
}

bool Sprite::SetBrightnessStep(int step) {
  if (!IsLoaded()) return false;
  m_brightnessStep = step;
  return true;
}

bool Sprite::SetBrightness(int value) {
  if (!IsLoaded()) return false;
  m_brightness = std::clamp(value, 0, 255);
  return true;
}

bool Sprite::SetAlpha(int value) {
  if (!IsLoaded()) return false;
  m_alpha = std::clamp(value, 0, 255);
  return true;
}

bool Sprite::SetLevel(int value) {
  if (!IsLoaded()) return false;
  m_level = std::clamp(value, 0, 255);
  return true;
}

bool Sprite::SetAngle(int degrees) {
  if (!IsLoaded()) return false;
  m_angle = degrees;
  return true;
}

bool Sprite::SetScale(float sx, float sy) {
  if (!IsLoaded()) return false;
  m_scaleX = sx;
  m_scaleY = sy;
  return true;
}

float Sprite::GetScaleX() const { return m_picture ? m_scaleX : 1.0f; }
float Sprite::GetScaleY() const { return m_picture ? m_scaleY : 1.0f; }

bool Sprite::SetVisible(bool visible) {
  if (!IsLoaded()) return false;
  m_visible = visible;
  return true;
}

bool Sprite::SetHoldAtEnd(bool hold) {
  if (!IsLoaded()) return false;
  m_holdAtEnd = hold;
  return true;
}

bool Sprite::SetFrame(int n) {
  if (!IsLoaded()) return false;
  if (n > 0) {
    m_frame = std::max(0, std::min(n, m_frameCount - 1));
  } else {
    m_frame = 0;
    m_direction = 1;
  }
  return true;
}

int Sprite::GetFrame() const { return m_visible && IsLoaded() ? m_frame : -1; }

bool Sprite::StopAnimation(bool stop) {
  if (!IsLoaded()) return false;
  m_animating = !stop;
  return true;
}

bool Sprite::SetPingPong(bool on) {
  if (!IsLoaded()) return false;
  m_pingPong = on;
  if (!on) m_direction = 1;
  return true;
}

bool Sprite::SetFrameDelay(int frames) {
  if (!IsLoaded()) return false;
  m_frameDelay = m_frameCountdown = frames;
  return true;
}

bool Sprite::SetReverse(bool on) {
  if (!IsLoaded()) return false;
  m_reverse = on;
  m_direction = on ? -1 : 1;
  if (on) m_frame = std::max(0, m_frameCount - 1);
  return true;
}

bool Sprite::SetLoopStart(int frame) {
  if (!IsLoaded()) return false;
  m_loopStart = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
  return true;
}

bool Sprite::IsAtLastFrame() const { return IsLoaded() && m_frame == m_frameCount - 1; }

int Sprite::GetFrameCount() const { return m_picture ? m_frameCount : -1; }

bool Sprite::SetStateFlag(bool flag) {
  if (!IsLoaded()) return false;
  m_stateFlag = flag;
  return true;
}

bool Sprite::SetPictureFlag(bool ready) {
  if (!IsLoaded() || !m_picture) return false;
  m_picture->SetReady(ready);
  return true;
}

bool Sprite::GetPictureFlag() const { return m_picture && m_picture->IsReady(); }

bool Sprite::HitTest(int px, int py) const {
  if (!IsLoaded() || !m_visible || m_isText || !m_picture) return false;
  int64_t x = int64_t(px) - (m_x >> 16), y = int64_t(py) - (m_y >> 16);
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  const uint32_t* pixels = m_picture->FramePixels(m_frame);
  if (!pixels || x >= m_picture->Width() || y >= m_picture->Height()) return false;
  return (pixels[size_t(y) * size_t(m_picture->Pitch()) + size_t(x)] >> 24) != 0;
}

bool Sprite::CopyFrom(const Texture& source, int sx, int sy, int source_frame, int frame, int w,
                      int h) {
  if (!IsLoaded() || !m_picture || !source.IsLoaded()) return false;
  if (w == -1) w = m_width;
  if (h == -1) h = m_height;
  const uint32_t* from = source.FramePixels(source_frame);
  if (!from) return true;
  uint32_t* to = m_picture->LockFrame(frame);
  if (!to) return false;
  // Only the part inside both pictures is copied.
  int64_t first_column = std::max<int64_t>(0, -int64_t(sx));
  int64_t end_column = std::min<int64_t>({w, m_picture->Width(), int64_t(source.Width()) - sx});
  int64_t first_row = std::max<int64_t>(0, -int64_t(sy));
  int64_t end_row = std::min<int64_t>({h, m_picture->Height(), int64_t(source.Height()) - sy});
  for (int64_t row = first_row; row < end_row && first_column < end_column; ++row) {
    const uint32_t* in = from + (sy + row) * source.Pitch() + sx + first_column;
    std::copy(in, in + (end_column - first_column), to + row * m_picture->Pitch() + first_column);
  }
  m_picture->UnlockFrame(frame);
  m_modified = true;
  return true;
}

bool Sprite::AdjustRgb(int red, int green, int blue) {
  if (!IsLoaded() || !m_picture) return false;
  uint32_t* pixels = m_picture->LockFrame(0);
  if (!pixels) return false;
  for (int y = 0; y < m_picture->Height(); ++y)
    pixel::ScaleRgbPercent(pixels + size_t(y) * size_t(m_picture->Pitch()), red, green, blue,
                           m_picture->Width());
  m_modified = true;
  return true;
}

bool Sprite::AdjustHsv(int hue, int saturation, int value) {
  if (!IsLoaded() || !m_picture) return false;
  uint32_t* pixels = m_picture->LockFrame(0);
  if (!pixels) return false;
  pixel::AdjustHsvPixels(pixels, m_picture->Width() * m_picture->Height(), hue, saturation, value);
  m_modified = true;
  return true;
}

bool Sprite::CaptureStage() {
  if (!m_display || !m_display->CaptureStage(*this)) return false;
  m_modified = true;
  return true;
}

void Sprite::Move(Advance advance) {
  if (advance == Advance::Yes) {
    m_x = Saturate(int64_t(m_x) + m_vx);
    m_y = Saturate(int64_t(m_y) + m_vy);
    if (!m_wrap) {
      // A moving coordinate stops once it has passed its target.
      if ((m_vx > 0 && m_x > m_targetX) || (m_vx < 0 && m_x < m_targetX)) m_x = m_targetX, m_vx = 0;
      if ((m_vy > 0 && m_y > m_targetY) || (m_vy < 0 && m_y < m_targetY)) m_y = m_targetY, m_vy = 0;
    }
    auto step = [](int& value, int& step) {
      if (step == 0) return;
      value += step;
      if (value > 255 || value < 0) {
        value = std::clamp(value, 0, 255);
        step = 0;
      }
    };
    step(m_brightness, m_brightnessStep);
    step(m_alpha, m_alphaStep);
  }
  if (m_wrap) {
    int64_t width = int64_t(m_width) * kFixedOne, height = int64_t(m_height) * kFixedOne;
    if (m_vx < 0 && (m_x >> 16) + int64_t(m_width) < 0) m_x = Saturate(m_x + width);
    if (m_vx > 0 && (m_x >> 16) >= 0) m_x = Saturate(m_x - width);
    if (m_vy < 0 && (m_y >> 16) + int64_t(m_height) < 0) m_y = Saturate(m_y + height);
    if (m_vy > 0 && (m_y >> 16) >= 0) m_y = Saturate(m_y - height);
  }
}

void Sprite::Animate() {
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
    m_direction = m_direction == 1 ? -1 : 1;
  }
  m_frame = std::clamp(m_frame, 0, m_frameCount - 1);
}

void Sprite::DrawPictureAt(const Surface& target, const PictureView& view, int px, int py) const {
  bool plain = m_angle == 0 && m_scaleX == 1.0f && m_scaleY == 1.0f;
  if (plain) {
    DrawPicture(target, view, px, py, m_alpha, m_brightness);
    return;
  }
  // Scale, then rotate about the centre, then translate so that scaling is about
  // the same centre: the stage centre as seen from the sprite, or its own bottom centre.
  double cx, cy;
  if (m_centreOnSelf) {
    cx = m_width / 2;
    cy = m_height - 1;
  } else {
    cx = kStageCentreX - (m_x >> 16);
    cy = kStageCentreY - (m_y >> 16);
  }
  double radians = m_angle * kRadiansPerDegree;
  double cos = std::cos(radians), sin = std::sin(radians);
  double tx = cx - cx * m_scaleX + px, ty = cy - cy * m_scaleY + py;
  Affine m;
  m.a = cos * m_scaleX;
  m.b = -sin * m_scaleY;
  m.c = sin * m_scaleX;
  m.d = cos * m_scaleY;
  m.tx = cx - (cos * cx - sin * cy) + tx;
  m.ty = cy - (sin * cx + cos * cy) + ty;
  DrawPictureTransformed(target, view, m, m_alpha, m_brightness);
}

bool Sprite::Draw(const Surface& target, int offset_x, int offset_y, Advance advance) {
  if (!m_visible) return true;
  if (m_particleKind != particles::kNone) {
    DrawParticles(target, offset_x, offset_y, advance);
    return true;
  }
  if (m_isText) return true;
  if (!IsLoaded() || !m_picture) return false;
  Move(advance);
  const uint32_t* pixels = m_picture->FramePixels(m_frame);
  if (!pixels) return false;
  m_angle %= 360;
  PictureView view{pixels, m_picture->Width(), m_picture->Height(), m_picture->Pitch(),
                   m_picture->FrameOpaque(m_frame)};
  int px = offset_x + (m_x >> 16), py = offset_y + (m_y >> 16);
  DrawPictureAt(target, view, px, py);
  if (m_wrap) {
    // The tiles that fill the gap a scrolled picture leaves.
    if (m_vx != 0) DrawPictureAt(target, view, px + m_width, py);
    if (m_vy != 0) DrawPictureAt(target, view, px, py + m_height);
    if (m_vx != 0 && m_vy != 0) DrawPictureAt(target, view, px + m_width, py + m_height);
  }
  if (advance == Advance::Yes && m_animating) Animate();
  return true;
}

void Sprite::CreateText(std::string_view text_sjis, uint32_t font, uint32_t colour, int columns,
                        int rows, int font_size, bool is_message_text) {
  Unload();
  m_isText = true;
  m_holder.text = std::string(text_sjis);
  m_holder.font = font;
  m_holder.colour = colour;
  m_holder.columns = columns;
  m_holder.rows = rows;
  m_holder.fontSize = font_size;
  m_holder.isMessageText = is_message_text;
  m_holder.revealLimit = kDefaultRevealLimit;
  m_holder.carriedIndent = -1;
  m_visible = false;
  m_brightness = m_alpha = 255;
  SetPosition(0, 0);
}

}  // namespace vizido
