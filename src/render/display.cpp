// display.cpp -- frame pacing, slot drawing with camera, shake and zoom, stage capture
#include "render/display.h"

#include <algorithm>

namespace vizido {

namespace {
constexpr uint32_t kBlack = 0xFF000000u;
// Never colour-key black, so a capture can be told from an empty picture.
constexpr uint32_t kCaptureBackground = 0xFF010101u;
}  // namespace

DisplayDevice::DisplayDevice(platform::Window& window, platform::Clock& clock)
    : m_window(window),
      m_clock(clock),
      m_frame(size_t(platform::kStageWidth) * platform::kStageHeight, kBlack) {
  m_services.clock = &clock;
}

bool DisplayDevice::Initialize() {
  m_ready = true;
  return true;
}

void DisplayDevice::SlotOffset(int slot, int& x, int& y) const {
  x = y = 0;
  if (slot < slot::kCameraSlots) {
    x = m_offsetX + (slot < slot::kBackgroundSlots ? m_shakeX / 3 : m_shakeX);
    y = m_offsetY;
  }
}

void DisplayDevice::DrawSlots(const Surface& target, int first, int last, Advance advance,
                              bool camera, const Sprite* skip) {
  for (int slot = first; slot <= last; ++slot) {
    Sprite* sprite = m_sprites->At(slot);
    if (!sprite || sprite == skip) continue;
    int x = 0, y = 0;
    if (camera) SlotOffset(slot, x, y);
    sprite->Draw(target, x, y, advance);
  }
}

namespace {

using platform::FrameRect;
constexpr FrameRect kWholeStage{0, 0, platform::kStageWidth, platform::kStageHeight};

// Where a look's pixels land: the shown part of the picture at each tile it is
// drawn at. Turned, scaled and particle looks may cover any of the stage.
FrameRect Bounds(const SpriteLook& look, const Texture* picture) {
  if (look.kind == SpriteLook::Kind::Nothing) return {};
  if (look.kind != SpriteLook::Kind::Picture || !look.Plain() || !picture) return kWholeStage;
  const PixelRect shown = picture->ContentBounds(look.frame);
  if (shown.Empty()) return {};
  int64_t left = int64_t(look.x) + shown.x, top = int64_t(look.y) + shown.y;
  int64_t right = left + shown.width + (look.tilesAcross ? look.tileWidth : 0);
  int64_t bottom = top + shown.height + (look.tilesDown ? look.tileHeight : 0);
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, platform::kStageWidth);
  bottom = std::min<int64_t>(bottom, platform::kStageHeight);
  if (left >= right || top >= bottom) return {};
  return {int(left), int(top), int(right - left), int(bottom - top)};
}

FrameRect Union(const FrameRect& a, const FrameRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  int right = std::max(a.x + a.width, b.x + b.width);
  int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// Beyond this share of the stage a partial composition saves little.
constexpr int64_t kPartialLimit = int64_t(platform::kStageWidth) * platform::kStageHeight / 2;

}  // namespace

// The rectangle around everything that draws differently from the frame held, and
// the lowest slot that does (kCount when none). Each slot's bounds are kept with
// its look, so a slot that changes is compared with where it was drawn.
FrameRect DisplayDevice::Changed(int& lowest) {
  lowest = slot::kCount;
  FrameRect changed;
  bool anywhere = false;  // a look whose pixels depend on where in the stage they land
  for (size_t slot = 0; slot < m_next.size(); ++slot) {
    SlotLook& now = m_next[slot];
    const SlotLook& was = m_drawn[slot];
    const SpriteLook::Kind kind = now.look.kind;
    if (kind == SpriteLook::Kind::Particles ||
        (kind == SpriteLook::Kind::Picture && !now.look.Plain()))
      anywhere = true;
    if (m_composed && now.sprite == was.sprite && now.look == was.look &&
        kind != SpriteLook::Kind::Particles) {
      now.bounds = was.bounds;
      continue;
    }
    now.bounds = Bounds(now.look, now.sprite ? now.sprite->Picture() : nullptr);
    lowest = std::min(lowest, int(slot));
    changed = Union(changed, Union(was.bounds, now.bounds));
  }
  if (!m_composed) {
    lowest = 0;
    return kWholeStage;
  }
  if (changed.Empty()) return {};
  if (anywhere || int64_t(changed.width) * changed.height > kPartialLimit) return kWholeStage;
  return changed;
}

// The highest slot whose opaque picture covers all of `area` (what lies under it
// never shows there), or -1.
int DisplayDevice::CoveringSlot(const FrameRect& area, int below) const {
  for (int slot = below - 1; slot >= 0; --slot) {
    const SlotLook& entry = m_next[size_t(slot)];
    const SpriteLook& look = entry.look;
    if (look.kind != SpriteLook::Kind::Picture || !look.Plain() || look.alpha < 255 ||
        look.brightness < 255 || look.x > area.x || look.y > area.y ||
        int64_t(look.x) + look.width < int64_t(area.x) + area.width ||
        int64_t(look.y) + look.height < int64_t(area.y) + area.height)
      continue;
    const Texture* picture = entry.sprite->Picture();
    if (picture && picture->FrameOpaque(look.frame)) return slot;
  }
  return -1;
}

// Draws slots first..last-1 of m_next into `area` of `frame`, over black unless an
// opaque picture among them covers the area, when drawing starts from it.
void DisplayDevice::ComposeSlots(std::vector<uint32_t>& frame, const FrameRect& area, int first,
                                 int last) {
  const int stride = platform::kStageWidth;
  Surface target{frame.data() + ptrdiff_t(area.y) * stride + area.x, area.width, area.height,
                 stride};
  const int cover = CoveringSlot(area, last);
  if (cover >= first) {
    first = cover;
  } else if (first == 0) {
    for (int row = 0; row < area.height; ++row)
      std::fill_n(target.pixels + ptrdiff_t(row) * stride, area.width, kBlack);
  }
  for (int slot = first; slot < last; ++slot) {
    const SlotLook& entry = m_next[size_t(slot)];
    if (entry.look.kind == SpriteLook::Kind::Nothing) continue;
    SpriteLook look = entry.look;
    look.x -= area.x;
    look.y -= area.y;
    entry.sprite->Paint(target, look);
  }
}

// Composes `area`, where nothing below slot `lowest` has changed. When the same
// slots change frame after frame (a layer drifting over a still scene), what lies
// under them is composed once into m_below and copied from there.
void DisplayDevice::Compose(const FrameRect& area, int lowest) {
  if (m_belowSlot > lowest) m_belowSlot = 0;  // something under the kept part changed
  const bool again = lowest == m_lastLowest;
  m_lastLowest = lowest;
  int first = 0;
  if (m_belowSlot == 0 && again && lowest < slot::kCount &&
      CoveringSlot(area, slot::kCount) < lowest) {
    // Worth keeping only when more than one picture lies under the changing slots.
    int under = 0;
    const int cover = std::max(CoveringSlot(kWholeStage, lowest), 0);
    for (int slot = cover; slot < lowest; ++slot)
      if (m_next[size_t(slot)].look.kind != SpriteLook::Kind::Nothing) ++under;
    if (under > 1) {
      m_below.resize(m_frame.size());
      ComposeSlots(m_below, kWholeStage, 0, lowest);
      m_belowSlot = lowest;
    }
  }
  if (m_belowSlot > 0 && CoveringSlot(area, slot::kCount) < m_belowSlot) {
    const int stride = platform::kStageWidth;
    for (int row = area.y; row < area.y + area.height; ++row) {
      const ptrdiff_t at = ptrdiff_t(row) * stride + area.x;
      std::copy_n(m_below.data() + at, area.width, m_frame.data() + at);
    }
    first = m_belowSlot;
  }
  ComposeSlots(m_frame, area, first, slot::kCount);
}

bool DisplayDevice::StageStill() const {
  if (!m_sprites) return true;
  for (int slot = 0; slot < slot::kCount; ++slot)
    if (const Sprite* sprite = m_sprites->At(slot); sprite && !sprite->Still()) return false;
  return true;
}

bool DisplayDevice::RenderFrame(Advance advance, Wait wait, Rest rest) {
  if (m_suspended) return true;
  if (!m_ready) return false;
  uint32_t elapsed = m_clock.Ticks() - m_lastFrameTime;
  if (m_drawnOnce && elapsed < kFramePeriodMs) {
    if (wait == Wait::No) return true;
    m_clock.Sleep(kFramePeriodMs - elapsed);
  }
  m_lastFrameTime = m_clock.Ticks();
  m_drawnOnce = true;

  // Movement, fades and particles step in slot order, as whole draws would.
  for (int slot = 0; slot < slot::kCount; ++slot) {
    SlotLook& next = m_next[size_t(slot)];
    next = SlotLook{};
    next.sprite = m_sprites ? m_sprites->At(slot) : nullptr;
    if (!next.sprite) continue;
    int x = 0, y = 0;
    SlotOffset(slot, x, y);
    if (!next.sprite->Prepare(x, y, slot == slot::kTop ? Advance::Yes : advance, next.look))
      next.look = SpriteLook{};
  }
  int lowest = slot::kCount;
  // A movie covers every slot: what lies under it is composed again once it is gone.
  FrameRect area = m_video ? FrameRect{} : Changed(lowest);
  if (!area.Empty()) {
    Compose(area, lowest);
    ++m_framesComposed;
    m_lastComposed = area;
  }
  for (int slot = 0; slot < slot::kCount; ++slot) {
    SlotLook& next = m_next[size_t(slot)];
    if (next.sprite) next.sprite->Finish(next.look, slot == slot::kTop ? Advance::Yes : advance);
  }
  m_drawn = m_next;
  m_composed = true;
  // A movie's picture goes to the window as it is; only a new one is presented whole.
  const uint32_t* shown = m_frame.data();
  if (m_video) {
    m_composed = false;
    shown = m_video;
    if (!m_videoShown) area = kWholeStage;
    m_videoShown = true;
  } else {
    m_videoShown = false;
  }
  ++m_framesDrawn;
  if (area.width == kWholeStage.width && area.height == kWholeStage.height)
    m_window.Present(shown);
  else
    m_window.PresentChanged(shown, area);
  if (rest == Rest::Allowed && area.Empty() && advance == Advance::Yes && StageStill())
    m_window.WaitForEvent(kRestLimitMs);
  return true;
}

void DisplayDevice::DrawStillWithout(std::vector<uint32_t>& out, int skip_first, int skip_last) {
  out.assign(size_t(platform::kStageWidth) * platform::kStageHeight, kBlack);
  if (!m_sprites) return;
  Surface target{out.data(), platform::kStageWidth, platform::kStageHeight, platform::kStageWidth};
  DrawSlots(target, 0, std::min(skip_first, slot::kCount) - 1, Advance::No, true, nullptr);
  DrawSlots(target, std::max(skip_last + 1, 0), slot::kCount - 1, Advance::No, true, nullptr);
}

bool DisplayDevice::SetZoom(int level) {
  if (!m_ready) return false;
  m_zoom = std::clamp(level, 0, 255);
  float scale = float(m_zoom * 0.0625 + 1.0);
  if (m_sprites) {
    for (int slot = 0; slot < slot::kStageSlots; ++slot)
      m_sprites->At(slot)->SetScale(scale, scale);
  }
  return true;
}

bool DisplayDevice::CaptureStage(Sprite& target) {
  Texture* picture = target.Picture();
  if (!picture) return false;
  uint32_t* pixels = picture->LockFrame(0);
  if (!pixels) return false;
  std::fill_n(pixels, size_t(picture->Width()) * size_t(picture->Height()), kCaptureBackground);
  if (m_sprites) {
    Surface surface{pixels, picture->Width(), picture->Height(), picture->Pitch()};
    DrawSlots(surface, 0, slot::kStageSlots - 1, Advance::No, false, &target);
  }
  picture->UnlockFrame(0);
  return true;
}

SpriteTable::SpriteTable(DisplayDevice& display) {
  for (int slot = 0; slot < slot::kCount; ++slot)
    m_sprites[size_t(slot)] = std::make_unique<Sprite>(&display, slot);
}

}  // namespace vizido
