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

void DisplayDevice::DrawSlots(const Surface& target, int first, int last, Advance advance,
                              bool camera, const Sprite* skip) {
  for (int slot = first; slot <= last; ++slot) {
    Sprite* sprite = m_sprites->At(slot);
    if (!sprite || sprite == skip) continue;
    int x = 0, y = 0;
    if (camera && slot < slot::kCameraSlots) {
      x = m_offsetX + (slot < slot::kBackgroundSlots ? m_shakeX / 3 : m_shakeX);
      y = m_offsetY;
    }
    sprite->Draw(target, x, y, advance);
  }
}

bool DisplayDevice::RenderFrame(Advance advance, Wait wait) {
  if (m_suspended) return true;
  if (!m_ready) return false;
  uint32_t elapsed = m_clock.Ticks() - m_lastFrameTime;
  if (m_drawnOnce && elapsed < kFramePeriodMs) {
    if (wait == Wait::No) return true;
    m_clock.Sleep(kFramePeriodMs - elapsed);
  }
  m_lastFrameTime = m_clock.Ticks();
  m_drawnOnce = true;

  std::fill(m_frame.begin(), m_frame.end(), kBlack);
  if (m_sprites) {
    Surface target{m_frame.data(), platform::kStageWidth, platform::kStageHeight,
                   platform::kStageWidth};
    DrawSlots(target, 0, slot::kTop - 1, advance, true, nullptr);
    DrawSlots(target, slot::kTop, slot::kTop, Advance::Yes, false, nullptr);
  }
  if (m_video) std::copy_n(m_video, m_frame.size(), m_frame.begin());
  ++m_framesDrawn;
  m_window.Present(m_frame.data());
  return true;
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
