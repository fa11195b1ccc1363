// sprite.cpp -- sprite loading, drawing and picture edits
#include "render/sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/sjis.h"
#include "base/texts.h"
#include "render/display.h"
#include "render/pixel_ops.h"

namespace vizido {

namespace {

// The default pivot for rotation and scaling in DrawPictureAt is this point, measured in stage
// coordinates.
constexpr int kStageCentreX = 400, kStageCentreY = 300;
constexpr double kRadiansPerDegree = 0.017453292;

namespace location {
// These are the locations shown in the system error text as "(location)".
constexpr int kNoMemory = 359;
constexpr int kCannotOpen = 365;
constexpr int kCannotMakeBox = 442;
}  // namespace location

// This is the fallback for a sprite that has no display. Every pointer in it is null, so reports
// are dropped, reads fail and Ticks gives 0.
const RenderServices kNoServices;

}  // namespace

Sprite::Sprite(DisplayDevice* display, int slot) : m_display(display), m_slot(slot) {}

Sprite::~Sprite() = default;

const RenderServices& Sprite::Services() const {
  return m_display ? m_display->Services() : kNoServices;
}

// Bumping m_pictureCount gives each held picture its own number, which Prepare copies into
// look.picture. The holder is rebuilt, then its font, colour and size are set to 0 explicitly.
void Sprite::Unload() {
  m_picture.reset();
  ++m_pictureCount;
  m_particles.Clear();
  m_width = m_height = 0;
  m_modified = false;
  m_isText = false;
  m_holder = TextHolder{};
  m_holder.font = 0;
  m_holder.colour = 0;
  m_holder.fontSize = 0;
  m_motion.Restart();
  m_motion.SetWrap(false);
  m_fade.Restart();
  m_animation.Restart(1);
  Show(false);
  m_angle = 0;
  m_scaleX = m_scaleY = 1;
  m_centreOnSelf = false;
  m_level = 0;
}

bool Sprite::LoadPicture(std::string_view file_name) {
  // The same file, unmodified and still held, is restarted without reading it again.
  bool reload = m_modified || !m_picture || !EqualsIgnoreCase(file_name, m_fileName);
  if (reload) {
    Unload();
    // The stored name is cut to at most kSpriteFileNameSize - 1 bytes, at the point
    // FitWithoutSplitting returns.
    m_fileName.assign(file_name.substr(0, FitWithoutSplitting(file_name, kSpriteFileNameSize - 1)));
    // With nothrow, an allocation failure gives null here, which is reported at 359 instead of
    // throwing. The name is already stored, but with no picture held the next call still reads the
    // file.
    m_picture.reset(new (std::nothrow) Texture(&Services()));
    ++m_pictureCount;
    if (!m_picture) {
      Services().SystemError(location::kNoMemory, text::kSpriteNoMemory, file_name);
      return false;
    }
    if (!m_picture->Load(file_name)) {
      Services().SystemError(location::kCannotOpen, text::kSpriteCannotOpen, file_name);
      // Unloading after a failed load drops the unusable texture and hides the sprite.
      Unload();
      return false;
    }
    m_width = m_picture->Width();
    m_height = m_picture->Height();
  }
  Show(true);
  m_motion.Restart();
  m_fade.Restart();
  // The animation restarts over the picture's frame count. For a flat PSD that count is 1.
  m_animation.Restart(m_picture->FrameCount());
  m_level = 0;
  m_angle = 0;
  return true;
}

bool Sprite::CreateBlank(int width, int height, int frames, TextureUsage usage) {
  // The new picture is built in a local first, so a failure keeps the current picture and its
  // state.
  auto picture = std::make_unique<Texture>(&Services());
  if (!picture->CreateBlank(width, height, frames, usage)) {
    Services().SystemError(location::kCannotMakeBox, text::kSpriteCannotMakeBox, "");
    return false;
  }
  m_picture = std::move(picture);
  ++m_pictureCount;
  // The blank replaces whatever file was shown; loading that file again must read it.
  m_fileName.clear();
  Show(true);
  m_fade.SetAlpha(255);
  m_fade.SetBrightness(255);
  m_width = width;
  m_height = height;
  m_motion.ToOrigin();
  m_animation.Rewind(frames);
  return true;
}

void Sprite::SetLevel(int value) {
  // The level changes only for a loaded sprite and is clamped to 0..255. For example, 300 becomes
  // 255 and -4 becomes 0.
  if (IsLoaded()) m_level = std::clamp(value, 0, 255);
}

bool Sprite::HitTest(int px, int py) const {
  if (!IsLoaded() || !m_visible || m_isText || !m_picture) return false;
  // The point is made sprite-local by subtracting the motion position. A sprite at (100, 50)
  // tested at (110, 60) reads pixel (10, 10). The 64-bit arithmetic keeps the subtraction from
  // overflowing.
  int64_t x = int64_t(px) - m_motion.X(), y = int64_t(py) - m_motion.Y();
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  const uint32_t* pixels = m_picture->FramePixels(m_animation.Frame());
  if (!pixels || x >= m_picture->Width() || y >= m_picture->Height()) return false;
  // The point is a hit when the pixel's top byte (alpha) is nonzero.
  return (pixels[size_t(y) * size_t(m_picture->Pitch()) + size_t(x)] >> 24) != 0;
}

bool Sprite::CopyFrom(const Texture& source, int sx, int sy, int source_frame, int frame, int w,
                      int h) {
  if (!IsLoaded() || !m_picture || !source.IsLoaded()) return false;
  // A size of -1 means the sprite's own width or height.
  if (w == -1) w = m_width;
  if (h == -1) h = m_height;
  const uint32_t* from = source.FramePixels(source_frame);
  // A source frame without pixels counts as success, and nothing is copied.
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
  // Marking the sprite modified makes the next LoadPicture of the same name read the file again,
  // and the same holds for the other edits.
  m_modified = true;
  return true;
}

bool Sprite::AdjustRgb(int red, int green, int blue) {
  if (!IsLoaded() || !m_picture) return false;
  uint32_t* pixels = m_picture->LockFrame(0);
  if (!pixels) return false;
  // Only frame 0 is changed. Rows are stepped by Pitch, and each row passes Width pixels with the
  // three percentages.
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
  // Only frame 0 is changed, as one run of Width * Height pixels.
  pixel::AdjustHsvPixels(pixels, m_picture->Width() * m_picture->Height(), hue, saturation, value);
  m_modified = true;
  return true;
}

void Sprite::StartParticles(int kind) {
  // kNone unloads and returns before SetKind. The prepared kinds unload, then prepare the
  // particles with the services. The running kinds only show the sprite. Any other value only
  // records the kind.
  switch (kind) {
    case particles::kNone:
      Unload();
      return;
    case particles::kPetalsPrepared:
    case particles::kOneBatPrepared:
    case particles::kThreeBatsPrepared:
      Unload();
      m_particles.Prepare(kind, Services());
      break;
    case particles::kPetals:
    case particles::kOneBat:
    case particles::kThreeBats:
      Show(true);
      break;
    default:
      break;
  }
  m_particles.SetKind(kind);
}

bool Sprite::CaptureStage() {
  // This fails without a display or when the display cannot capture. On success the sprite is
  // marked modified, so the captured pixels are not mistaken for the loaded file.
  if (!m_display || !m_display->CaptureStage(*this)) return false;
  m_modified = true;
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
  // A text sprite starts hidden, at full alpha and brightness, at position (0, 0), with
  // carriedIndent -1.
  m_holder.revealLimit = kDefaultRevealLimit;
  m_holder.carriedIndent = -1;
  Show(false);
  m_fade.SetAlpha(255);
  m_fade.SetBrightness(255);
  SetPosition(0, 0);
}

bool Sprite::Draw(const Surface& target, int offset_x, int offset_y, Advance advance) {
  SpriteLook look;
  // A false Prepare skips both painting and advancing. Finish runs after Paint, so the frame
  // painted is the one Prepare chose.
  if (!Prepare(offset_x, offset_y, advance, look)) return false;
  Paint(target, look);
  Finish(look, advance);
  return true;
}

bool Sprite::Prepare(int offset_x, int offset_y, Advance advance, SpriteLook& look) {
  // The look is reset first. Hidden sprites and text sprites return true with it, and Paint and
  // Finish act only on the Particles and Picture kinds.
  look = SpriteLook{};
  if (!m_visible) return true;
  if (m_particles.Kind() != particles::kNone) {
    // Particles move before their look is taken, but only when advancing.
    if (advance == Advance::Yes) m_particles.Move(Services());
    look.kind = SpriteLook::Kind::Particles;
    look.x = offset_x;
    look.y = offset_y;
    look.alpha = m_fade.Alpha();
    look.brightness = m_fade.Brightness();
    return true;
  }
  if (m_isText) return true;
  if (!IsLoaded() || !m_picture) return false;
  Move(advance);
  const int frame = m_animation.Frame();
  if (!m_picture->FramePixels(frame)) return false;
  // C++ % keeps the sign, so -370 becomes -10 rather than 350.
  m_angle %= 360;
  look.kind = SpriteLook::Kind::Picture;
  look.picture = m_pictureCount;
  look.version = m_picture->Version();
  look.frame = frame;
  look.motionX = m_motion.X();
  look.motionY = m_motion.Y();
  look.x = offset_x + look.motionX;
  look.y = offset_y + look.motionY;
  look.width = m_picture->Width();
  look.height = m_picture->Height();
  look.tileWidth = m_width;
  look.tileHeight = m_height;
  // The tiles that fill the gap a scrolled picture leaves.
  look.tilesAcross = m_motion.Wraps() && m_motion.VelocityX() != 0;
  look.tilesDown = m_motion.Wraps() && m_motion.VelocityY() != 0;
  look.alpha = m_fade.Alpha();
  look.brightness = m_fade.Brightness();
  look.angle = m_angle;
  look.scaleX = m_scaleX;
  look.scaleY = m_scaleY;
  look.centreOnSelf = m_centreOnSelf;
  return true;
}

void Sprite::Paint(const Surface& target, const SpriteLook& look) {
  if (look.kind == SpriteLook::Kind::Particles) {
    m_particles.Draw(target, look.x, look.y, look.alpha, look.brightness);
    return;
  }
  if (look.kind != SpriteLook::Kind::Picture || !m_picture) return;
  const uint32_t* pixels = m_picture->FramePixels(look.frame);
  if (!pixels) return;
  PictureView view{pixels,
                   m_picture->Width(),
                   m_picture->Height(),
                   m_picture->Pitch(),
                   m_picture->FrameOpaque(look.frame),
                   m_picture->RowSpans(look.frame)};
  DrawPictureAt(target, view, look.x, look.y, look);
  if (look.tilesAcross) DrawPictureAt(target, view, look.x + look.tileWidth, look.y, look);
  if (look.tilesDown) DrawPictureAt(target, view, look.x, look.y + look.tileHeight, look);
  if (look.tilesAcross && look.tilesDown)
    DrawPictureAt(target, view, look.x + look.tileWidth, look.y + look.tileHeight, look);
}

void Sprite::Finish(const SpriteLook& look, Advance advance) {
  if (advance != Advance::Yes) return;
  // Particles animate, or the picture steps to its next frame, only when advancing.
  if (look.kind == SpriteLook::Kind::Particles)
    m_particles.Animate();
  else if (look.kind == SpriteLook::Kind::Picture)
    m_animation.Step();
}

void Sprite::Move(Advance advance) {
  if (advance == Advance::Yes) {
    m_motion.Step();
    m_fade.Step();
  }
  // The wrap is applied on every call, whether or not motion and fade were stepped.
  m_motion.WrapAround(m_width, m_height);
}

void Sprite::DrawPictureAt(const Surface& target, const PictureView& view, int px, int py,
                           const SpriteLook& look) const {
  const int alpha = look.alpha, brightness = look.brightness;
  // A plain look takes the untransformed path.
  if (look.Plain()) {
    DrawPicture(target, view, px, py, alpha, brightness);
    return;
  }
  // Scale, then rotate about the centre, then translate so that scaling is about
  // the same centre: the stage centre as seen from the sprite, or its own bottom centre.
  double cx, cy;
  if (look.centreOnSelf) {
    // The own-centre pivot is the bottom centre of the tile. Integer division gives cx = 50 for a
    // tile 101 wide.
    cx = look.tileWidth / 2;
    cy = look.tileHeight - 1;
  } else {
    // Subtracting the motion position expresses the stage centre in the sprite's own coordinates.
    cx = kStageCentreX - look.motionX;
    cy = kStageCentreY - look.motionY;
  }
  const double scale_x = look.scaleX, scale_y = look.scaleY;
  double radians = look.angle * kRadiansPerDegree;
  double cos = std::cos(radians), sin = std::sin(radians);
  double tx = cx - cx * scale_x + px, ty = cy - cy * scale_y + py;
  Affine m;
  m.a = cos * scale_x;
  m.b = -sin * scale_y;
  m.c = sin * scale_x;
  m.d = cos * scale_y;
  // The matrix maps sprite-local (x, y) to x' = a·x + b·y + tx. Take angle 0, scale 2, cx = 400
  // and px = 0. Then tx = 400 - 800 = -400 and m.tx = -400, so local x = 400 maps to 2·400 - 400 =
  // 400 and the pivot stays put.
  m.tx = cx - (cos * cx - sin * cy) + tx;
  m.ty = cy - (sin * cx + cos * cy) + ty;
  DrawPictureTransformed(target, view, m, alpha, brightness);
}

}  // namespace vizido
