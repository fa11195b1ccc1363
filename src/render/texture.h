// texture.h -- a picture of the stage: up to 200 frames of 32-bit pixels in memory
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pages.h"
#include "render/blend.h"
#include "render/render_services.h"

namespace vizido {

inline constexpr int kMaxTextureFrames = 200;
// The largest side a picture may have, the texture limit an adapter had to offer.
inline constexpr int kMaxTextureSide = 4096;
static_assert(kMaxTextureSide >= 2048, "the stage's pictures need 2048-pixel textures");
// All frames of one picture together; a damaged header must not claim more.
inline constexpr int64_t kMaxTextureBytes = int64_t(256) << 20;

// A rectangle of a picture's pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// A blank picture may be marked as a render target (the stage capture draws into one).
enum class TextureUsage : uint8_t { Picture, RenderTarget };

// Location numbers of the reports a texture load makes.
namespace texture_location {
constexpr int kBmpUnreadable = 518;  // neither loose nor in the container, or no memory
constexpr int kBmpDamaged = 530;     // a BMP (or its compressed form) that does not decode
constexpr int kPsdNotFound = 284;
constexpr int kPsdBadSize = 291;
constexpr int kPsdNoMemory = 312;
constexpr int kPsdReadIncomplete = 319;
}  // namespace texture_location

// Frames take their memory straight from the system above this size: a layer's
// frame is canvas-sized but mostly transparent, and pages that stay zero then cost
// neither the time to clear them nor memory.
inline constexpr size_t kPagedFrameBytes = size_t(256) << 10;

// An allocator whose value-initialised elements are left as the zeroed memory gives them.
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kPagedFrameBytes) {
      // Small frames come from the heap, where freed ones are reused.
      void* memory = ::operator new(bytes);
      std::memset(memory, 0, bytes);
      return static_cast<T*>(memory);
    }
    void* memory = platform::AllocateZeroedPages(bytes);
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kPagedFrameBytes)
      ::operator delete(memory);
    else
      platform::FreePages(memory, bytes);
  }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const {
    return true;
  }
};
using FramePixelsStore = std::vector<uint32_t, ZeroedAllocator<uint32_t>>;

class Texture {
 public:
  explicit Texture(const RenderServices* services = nullptr) : m_services(services) {}
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  void Unload();
  // Frame 0 exists.
  bool IsLoaded() const { return !m_frames.empty() && !m_frames[0].empty(); }

  // Frames of transparent black. A size beyond kMaxTextureSide or more than
  // kMaxTextureBytes in all shows the texture box and keeps the frames made so far;
  // the result is still true. No frames (0 or fewer) leaves the picture not loaded.
  bool CreateBlank(int width, int height, int frames, TextureUsage usage = TextureUsage::Picture);

  // A name ending in ".bmp" (any case) loads as BMP, every other name as PSD. Either
  // takes a PNG in place of the file (an author's "cg\NAME.png", found when the
  // BMP or PSD is missing): one frame.
  bool Load(std::string_view name);
  bool LoadBmp(std::string_view name);
  bool LoadPsd(std::string_view name);
  // The same from a file already read (a loose file's bytes, or a container entry
  // whose head is descrambled); it may still be LZSS-compressed.
  bool LoadBmpBytes(std::vector<uint8_t> bytes, std::string_view name);
  bool LoadPsdBytes(std::vector<uint8_t> bytes, std::string_view name);

  // Every pixel of the frame set to `argb` (0xAARRGGBB). False when the frame is missing.
  bool FillFrame(uint32_t argb, int frame);

  int Width() const { return m_width; }
  int Height() const { return m_height < 0 ? -m_height : m_height; }
  int StoredHeight() const { return m_height; }  // negative for a top-down BMP
  int FrameCount() const { return m_frameCount; }
  // Pixels per row of every frame.
  int Pitch() const { return m_width; }

  // Direct access to a frame's pixels, rows top-down, null when the frame is missing.
  // Locking forgets what is known about the frame's opacity; unlocking is for symmetry.
  uint32_t* LockFrame(int frame);
  void UnlockFrame(int) {}
  const uint32_t* FramePixels(int frame) const;
  // Every pixel of the frame has alpha 255 (worked out once after each lock).
  bool FrameOpaque(int frame) const;
  // The smallest rectangle holding every pixel whose alpha is not 0 (worked out
  // once after each lock); empty when nothing in the frame shows.
  PixelRect ContentBounds(int frame) const;
  // For each row of the frame, where its pixels whose alpha is not 0 lie (worked out
  // once after each lock, with the bounds); null when the frame is missing.
  const RowSpan* RowSpans(int frame) const;
  // Grows whenever the pixels may have changed (a lock, a load, new frames), so that
  // the compositor can tell an unchanged picture without looking at its pixels.
  uint64_t Version() const { return m_version; }

  // A smaller budget than kMaxTextureBytes for this picture (tools and tests).
  void SetMemoryBudget(int64_t bytes) { m_budget = bytes; }

  bool IsReady() const { return m_ready; }
  void SetReady(bool ready) { m_ready = ready; }
  TextureUsage Usage() const { return m_usage; }

 private:
  enum class Opacity : int8_t { Unknown, Opaque, Translucent };
  bool LoadPngBytes(std::span<const uint8_t> bytes, std::string_view name);
  bool AllocateFrames(int width, int height, int frames);

  const RenderServices* m_services;
  int m_width = 0;
  int m_height = 0;
  int m_frameCount = 0;
  bool m_ready = false;
  TextureUsage m_usage = TextureUsage::Picture;
  int64_t m_budget = kMaxTextureBytes;
  uint64_t m_version = 0;
  std::vector<FramePixelsStore> m_frames;
  // What is known of each frame's pixels since its last lock.
  struct FrameFacts {
    Opacity opacity = Opacity::Unknown;
    bool boundsKnown = false;
    PixelRect bounds;
    std::vector<RowSpan> rows;
  };
  mutable std::vector<FrameFacts> m_facts;
  // Frames that show frame 0's pixels until they are locked (a flat PSD's frames are
  // all its merged image); their own pages stay untouched until then.
  std::vector<uint8_t> m_sharesFirst;
  void Unshare(int frame);
};

}  // namespace vizido
