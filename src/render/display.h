// display.h -- the display device: a software compositor that draws the 300 sprite
// slots into an 800 x 600 frame, paces frames and presents them through the window
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "render/picture_maps.h"
#include "render/render_services.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/video_pictures.h"

namespace vizido {

// At most one frame per this many milliseconds.
inline constexpr uint32_t kFramePeriodMs = 17;

// Whether a frame asked for too early waits for its time or is skipped.
enum class Wait : uint8_t { No, Yes };
// The longest wait for input after a frame that may rest; the loop then looks again.
inline constexpr uint32_t kRestLimitMs = 500;

class SpriteTable;

class DisplayDevice {
 public:
  // The window must stay open while the device draws; both are borrowed.
  DisplayDevice(platform::Window& window, platform::Clock& clock);
  DisplayDevice(const DisplayDevice&) = delete;
  DisplayDevice& operator=(const DisplayDevice&) = delete;

  // Nothing here can refuse (there is no adapter to ask), so this only makes the
  // device ready; pictures beyond kMaxTextureSide are refused when they load.
  bool Initialize();
  bool IsReady() const { return m_ready; }

  // Services every texture and sprite of this device uses; set by the owner.
  RenderServices& Services() { return m_services; }
  const RenderServices& Services() const { return m_services; }
  // The slot table drawn each frame (null: an empty stage).
  void AttachSprites(SpriteTable* sprites) {
    m_sprites = sprites;
    m_composed = false;
  }
  SpriteTable* Sprites() { return m_sprites; }

  // Camera offset of slots 0..28 and the horizontal shake (slots 0..9 move a third).
  void SetShakeX(int shake) { m_shakeX = shake; }
  int GetShakeX() const { return m_shakeX; }
  void SetOffsetX(int x) { m_offsetX = x; }
  void SetOffsetY(int y) { m_offsetY = y; }
  int GetOffsetY() const { return m_offsetY; }

  // Draws every slot over opaque black and presents the frame, at most once per
  // kFramePeriodMs: called early it sleeps the rest (Wait::Yes) or returns without
  // drawing (Wait::No). Slot 299 always advances. True unless the device is not ready.
  // Only what changed since the last frame is composed again: nothing when no slot
  // draws differently, else the rectangle the changed slots cover (or the whole
  // stage); the window is told which part changed.
  // With Rest::Allowed, a frame that changed nothing on a still stage is followed by
  // a wait for input (Window::WaitForEvent, at most kRestLimitMs) instead of the
  // next frame 17 ms later.
  bool RenderFrame(Advance advance, Wait wait, Rest rest = Rest::No);
  // No slot moves, fades, animates or flies: frames that advance draw the same.
  bool StageStill() const;
  // The next frame is composed whole.
  void Invalidate() { m_composed = false; }
  // Frames that composed something, and the part of the stage the last one composed.
  int FramesComposed() const { return m_framesComposed; }
  platform::FrameRect LastComposed() const { return m_lastComposed; }
  int64_t PixelsComposed() const { return m_pixelsComposed; }

  // Level clamped to 0..255; slots 0..29 get the scale 1 + level / 16 on both axes.
  bool SetZoom(int level);
  int GetZoom() const { return m_zoom; }

  // A movie's 800 x 600 pictures shown over every slot, as the original's video
  // window lay over the stage; null removes them. They are borrowed; `picture`
  // counts the movie's pictures, so a frame is drawn and presented whole only when a
  // new one has come (the others present as unchanged).
  void SetVideoOverlay(const VideoPictures* video, int picture = 0) {
    if (video != m_video || picture != m_videoPicture) m_videoShown = false;
    m_video = video;
    m_videoPicture = picture;
  }

  // While suspended, frames are neither drawn nor presented.
  void SetSuspended(bool suspended) { m_suspended = suspended; }

  // Slots 0..29 at offset (0, 0) without advancing, over opaque near-black
  // (0xFF010101), into frame 0 of the target's picture. The target itself is not
  // drawn into its own picture. False when the target has no picture.
  bool CaptureStage(Sprite& target);

  // The frame as RenderFrame would draw it now, without slots skip_first..skip_last,
  // into `out`; nothing advances and nothing is presented (save thumbnails without
  // the message window).
  void DrawStillWithout(std::vector<uint32_t>& out, int skip_first, int skip_last);

  // The last frame composed or movie picture drawn (800 x 600, bytes B, G, R, A); read
  // back from the window when frames are composed in its pixels.
  const std::vector<uint32_t>& Frame();
  int FramesDrawn() const { return m_framesDrawn; }

 private:
  // Pixels a frame is composed in: the device's own frame or the window's.
  struct Target {
    uint32_t* pixels;
    int pitch;
  };
  void DrawSlots(const Surface& target, int first, int last, Advance advance, bool camera,
                 const Sprite* skip);
  void SlotOffset(int slot, int& x, int& y) const;
  platform::FrameRect Changed(int& lowest);
  void ChangedParts(const platform::FrameRect& area);
  int CoveringSlot(const platform::FrameRect& area, int below) const;
  void ComposeSlots(const Target& frame, const platform::FrameRect& area, int first, int last,
                    int cover);
  void Compose(const Target& frame, const platform::FrameRect& area, int lowest);

  platform::Window& m_window;
  platform::Clock& m_clock;
  RenderServices m_services;
  SpriteTable* m_sprites = nullptr;
  const VideoPictures* m_video = nullptr;
  int m_videoPicture = 0;
  bool m_videoShown = false;      // the window shows the movie's current picture
  std::vector<uint32_t> m_frame;  // made at the first frame composed in it
  bool m_frameInWindow = false;   // the last frame was composed in the window's pixels
  bool m_ready = false;
  int m_offsetX = 0, m_offsetY = 0;
  int m_shakeX = 0;
  int m_zoom = 0;
  bool m_suspended = false;
  bool m_drawnOnce = false;
  uint32_t m_lastFrameTime = 0;
  int m_framesDrawn = 0;
  // What every slot showed in the frame held (m_drawn) and shows in the one being made.
  struct SlotLook {
    Sprite* sprite = nullptr;
    SpriteLook look;
    platform::FrameRect bounds;  // where the look's pixels land
  };
  std::array<SlotLook, slot::kCount> m_drawn{}, m_next{};
  bool m_composed = false;  // m_frame holds the slots of m_drawn
  int m_framesComposed = 0;
  platform::FrameRect m_lastComposed;  // around the parts last composed
  int64_t m_pixelsComposed = 0;
  // The slots that draw differently from the frame held, bottom up (none when the
  // frame is composed whole), each with whether only its place changed; and the
  // parts of the stage composed for the frame being made.
  struct SlotChange {
    int slot;
    bool moved;
  };
  std::vector<SlotChange> m_changed;
  std::vector<int> m_shown;  // slots that draw anything, bottom up
  // The step each slot last changed by, and the maps that compare a steadily moving
  // picture with itself.
  std::array<std::pair<int, int>, slot::kCount> m_steps{};
  PictureMaps m_maps;
  std::vector<uint64_t> m_bitRow;  // rows of a map joined
  std::vector<platform::FrameRect> m_parts;
  // Slots 0..m_belowSlot-1 composed over the whole stage (0: nothing kept), and the
  // lowest slot that changed in the last frame composed.
  std::vector<uint32_t> m_below;
  int m_belowSlot = 0;
  int m_lastLowest = -1;
  int m_under = -1;  // pictures under the lowest changed slot, this frame (-1: not counted)
};

// The 300 sprites of the stage, one per slot, created with the device they draw for.
class SpriteTable {
 public:
  explicit SpriteTable(DisplayDevice& display);
  SpriteTable(const SpriteTable&) = delete;
  SpriteTable& operator=(const SpriteTable&) = delete;
  // Null outside 0..299.
  Sprite* At(int slot) {
    return slot >= 0 && slot < slot::kCount ? m_sprites[size_t(slot)].get() : nullptr;
  }
  Sprite& operator[](int slot) { return *m_sprites[size_t(slot)]; }
  // Whether the sprite at `slot` (0..299) is visible, without reaching into it.
  bool Visible(int slot) const { return m_visible[size_t(slot)]; }
  // Exchanges what two slots draw (a cross-fade's spare, the exchange command).
  // The sprites keep the slot numbers they were made with.
  void Swap(int a, int b) {
    if (!At(a) || !At(b)) return;
    std::swap(m_sprites[size_t(a)], m_sprites[size_t(b)]);
    m_sprites[size_t(a)]->MirrorVisibility(&m_visible[size_t(a)]);
    m_sprites[size_t(b)]->MirrorVisibility(&m_visible[size_t(b)]);
  }

 private:
  std::array<bool, slot::kCount> m_visible{};  // outlives the sprites, which write it
  std::array<std::unique_ptr<Sprite>, slot::kCount> m_sprites;
};

}  // namespace vizido
