// display.cpp -- frame pacing, slot drawing with camera, shake and zoom, stage capture
#include "render/display.h"

#include <algorithm>
#include <array>
#include <bit>

namespace vizido {

namespace {
constexpr uint32_t kBlack = 0xFF000000u;
// Never colour-key black, so a capture can be told from an empty picture.
constexpr uint32_t kCaptureBackground = 0xFF010101u;
}  // namespace

DisplayDevice::DisplayDevice(platform::Window& window, platform::Clock& clock)
    : m_window(window), m_clock(clock) {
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

// The bands of rows a moved picture is compared in, to find the columns where it
// draws other pixels than before (not inside a cloud of one colour, say).
constexpr int kTile = 16;

// Two looks of one sprite that differ only in where the picture lands.
bool OnlyMoved(const SpriteLook& was, const SpriteLook& now) {
  if (now.kind != SpriteLook::Kind::Picture || !now.Plain() || !was.Plain()) return false;
  SpriteLook placed = was;
  placed.x = now.x;
  placed.y = now.y;
  placed.motionX = now.motionX;
  placed.motionY = now.motionY;
  placed.centreOnSelf = now.centreOnSelf;
  return placed == now;
}

bool Overlap(const FrameRect& a, const FrameRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// One bit per column of the stage.
constexpr int kStageWords = (platform::kStageWidth + 63) / 64;
using StageColumns = std::array<uint64_t, kStageWords>;
// Gaps up to this wide between changed columns are composed with them; runs are widened
// to whole vectors of pixels.
constexpr int kBridgedPixels = 32;
constexpr int kVector = 8;

// 64 bits of a row of bits from bit `at` on; none past its end.
uint64_t BitsAt(const std::vector<uint64_t>& row, int64_t at) {
  const size_t word = size_t(at >> 6);
  const int shift = int(at & 63);
  const uint64_t low = word < row.size() ? row[word] >> shift : 0;
  const uint64_t high = shift && word + 1 < row.size() ? row[word + 1] << (64 - shift) : 0;
  return low | high;
}

enum class Join : uint8_t { Or, AndNot };

// Columns from..to-1 joined with bits `at`.. of `bits` (all set when null).
void Columns(StageColumns& columns, int from, int to, const std::vector<uint64_t>* bits, int64_t at,
             Join join) {
  for (int x = from; x < to;) {
    const int bit = x & 63, count = std::min(64 - bit, to - x);
    const uint64_t mask = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    const uint64_t taken = (bits ? BitsAt(*bits, at + (x - from)) : ~uint64_t(0)) & mask;
    if (join == Join::Or)
      columns[size_t(x >> 6)] |= taken << bit;
    else
      columns[size_t(x >> 6)] &= ~(taken << bit);
    x += count;
  }
}

// The first column from `x` on (before `end`) whose bit is `set`; `end` when none.
int NextColumn(const StageColumns& columns, int x, int end, bool set) {
  while (x < end) {
    uint64_t word = columns[size_t(x >> 6)];
    if (!set) word = ~word;
    word &= ~uint64_t(0) << (x & 63);
    if (word) return std::min(end, (x & ~63) + std::countr_zero(word));
    x = (x & ~63) + 64;
  }
  return end;
}

}  // namespace

// The rectangle around everything that draws differently from the frame held, and
// the lowest slot that does (kCount when none). Each slot's bounds are kept with
// its look, so a slot that changes is compared with where it was drawn.
FrameRect DisplayDevice::Changed(int& lowest) {
  lowest = slot::kCount;
  FrameRect changed;
  m_changed.clear();
  m_shown.clear();
  bool anywhere = false;  // a look whose pixels depend on where in the stage they land
  for (size_t slot = 0; slot < m_next.size(); ++slot) {
    SlotLook& now = m_next[slot];
    const SlotLook& was = m_drawn[slot];
    const SpriteLook::Kind kind = now.look.kind;
    if (kind != SpriteLook::Kind::Nothing) m_shown.push_back(int(slot));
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
    m_changed.push_back({int(slot), now.sprite == was.sprite && OnlyMoved(was.look, now.look)});
  }
  if (!m_composed || anywhere) m_changed.clear();  // composed whole: no parts to find
  if (!m_composed) {
    lowest = 0;
    return kWholeStage;
  }
  if (changed.Empty()) return {};
  const bool moved = std::any_of(m_changed.begin(), m_changed.end(),
                                 [](const SlotChange& change) { return change.moved; });
  if (anywhere || (!moved && int64_t(changed.width) * changed.height > kPartialLimit))
    return kWholeStage;
  return changed;
}

// The parts of `area` to compose again. A slot that moved by the same step as in
// the frame before is compared with itself through its Differs map, so that only
// the columns of each band of rows where it draws other pixels count (inside a cloud
// of one colour, the picture drawn a pixel further on is the same); any other change
// counts where it lies. Columns under an opaque part of a picture above every change
// stay.
void DisplayDevice::ChangedParts(const FrameRect& area) {
  m_parts.clear();
  m_maps.Trim();
  struct Moved {
    int slot;
    const PixelBits* differs;
  };
  std::vector<Moved> moved;
  std::vector<FrameRect> repainted;
  const int highest = m_changed.empty() ? -1 : m_changed.back().slot;
  for (const SlotChange& change : m_changed) {
    const size_t slot = size_t(change.slot);
    const SlotLook& now = m_next[slot];
    const SlotLook& was = m_drawn[slot];
    const std::pair<int, int> step{now.look.x - was.look.x, now.look.y - was.look.y};
    const bool steady = change.moved && step == m_steps[slot] && now.sprite->Picture();
    m_steps[slot] = step;
    if (steady) {
      moved.push_back({change.slot,
                       &m_maps.Differs(*now.sprite->Picture(), now.sprite, now.look.picture,
                                       now.look.version, now.look.frame, step.first, step.second)});
      continue;
    }
    for (const FrameRect& rect : {was.bounds, now.bounds})
      if (!rect.Empty()) repainted.push_back(rect);
  }
  if (moved.empty()) {
    m_parts.push_back(area);
    return;
  }
  // Opaque pictures above every change, which hide it where they are opaque.
  struct Cover {
    FrameRect rect;
    const PixelBits* opaque;
  };
  std::vector<Cover> covers;
  for (const int slot : m_shown) {
    const SlotLook& entry = m_next[size_t(slot)];
    const SpriteLook& look = entry.look;
    if (slot <= highest || look.kind != SpriteLook::Kind::Picture || !look.Plain() ||
        look.alpha < 255 || !entry.sprite->Picture() || !Overlap(entry.bounds, area))
      continue;
    covers.push_back({{look.x, look.y, look.width, look.height},
                      &m_maps.Opaque(*entry.sprite->Picture(), entry.sprite, look.picture,
                                     look.version, look.frame)});
  }
  // Along each band of kTile rows, the columns where something changed, to the pixel;
  // runs of them (nearby ones joined, widened to whole vectors of pixels) are the
  // parts, and a run under one of the band above with the same columns lengthens it.
  int64_t covered = 0;
  std::vector<size_t> above, ending;  // parts that reach the bottom of the band above, this band
  const int first_row = area.y / kTile, last_row = (area.y + area.height - 1) / kTile;
  const int area_end = area.x + area.width;
  for (int row = first_row; row <= last_row; ++row) {
    const int top = std::max(row * kTile, area.y);
    const int bottom = std::min((row + 1) * kTile, area.y + area.height);
    StageColumns differs{};
    // Columns from..to-1 of the stage.
    auto mark = [&](int64_t from, int64_t to) {
      from = std::max<int64_t>(from, area.x);
      to = std::min<int64_t>(to, area_end);
      if (from < to) Columns(differs, int(from), int(to), nullptr, 0, Join::Or);
    };
    const FrameRect band{area.x, top, area.width, bottom - top};
    for (const FrameRect& rect : repainted)
      if (Overlap(rect, band)) mark(rect.x, int64_t(rect.x) + rect.width);
    for (const Moved& m : moved) {
      const SpriteLook& now = m_next[size_t(m.slot)].look;
      const SpriteLook& was = m_drawn[size_t(m.slot)].look;
      const int64_t width = m.differs->Width(), height = m.differs->Height();
      int64_t offsets[4][2] = {{0, 0}};
      int draws = 1;
      if (now.tilesAcross) offsets[draws][0] = now.tileWidth, ++draws;
      if (now.tilesDown) offsets[draws][1] = now.tileHeight, ++draws;
      if (now.tilesAcross && now.tilesDown)
        offsets[draws][0] = now.tileWidth, offsets[draws][1] = now.tileHeight, ++draws;
      for (int draw = 0; draw < draws; ++draw) {
        const int64_t old_x = was.x + offsets[draw][0], old_y = was.y + offsets[draw][1];
        const int64_t new_x = now.x + offsets[draw][0], new_y = now.y + offsets[draw][1];
        const int64_t old_top = std::clamp<int64_t>(old_y, top, bottom);
        const int64_t old_bottom = std::clamp<int64_t>(old_y + height, top, bottom);
        const int64_t new_top = std::clamp<int64_t>(new_y, top, bottom);
        const int64_t new_bottom = std::clamp<int64_t>(new_y + height, top, bottom);
        const bool old_in = old_top < old_bottom, new_in = new_top < new_bottom;
        if (!old_in && !new_in) continue;
        if (old_top != new_top || old_bottom != new_bottom) {
          // The draw enters or leaves these rows: all it covered or covers counts.
          if (old_in) mark(old_x, old_x + width);
          if (new_in) mark(new_x, new_x + width);
          continue;
        }
        // Columns only one of the two covers count; where both do, the map tells.
        const int64_t both_from = std::max(old_x, new_x);
        const int64_t both_to = std::min(old_x, new_x) + width;
        if (both_from >= both_to) {
          mark(old_x, old_x + width);
          mark(new_x, new_x + width);
          continue;
        }
        mark(std::min(old_x, new_x), both_from);
        mark(both_to, std::max(old_x, new_x) + width);
        const int64_t from = std::max<int64_t>(both_from, area.x);
        const int64_t to = std::min<int64_t>(both_to, area_end);
        if (from >= to) continue;
        m.differs->AnyOfRows(int(new_top - new_y), int(new_bottom - new_y), m_bitRow,
                             int(from - new_x), int(to - new_x));
        Columns(differs, int(from), int(to), &m_bitRow, from - new_x, Join::Or);
      }
    }
    for (const Cover& cover : covers) {
      const FrameRect& r = cover.rect;
      if (top < r.y || bottom > r.y + r.height) continue;
      const int from = std::max(r.x, area.x),
                to = int(std::min<int64_t>(int64_t(r.x) + r.width, area_end));
      if (from >= to) continue;
      cover.opaque->AllOfRows(top - r.y, bottom - r.y, m_bitRow, from - r.x, to - r.x);
      Columns(differs, from, to, &m_bitRow, from - r.x, Join::AndNot);
    }
    ending.clear();
    for (int x = NextColumn(differs, area.x, area_end, true); x < area_end;) {
      int end = NextColumn(differs, x, area_end, false);
      // Composing a few pixels more costs less than another part.
      for (int next; (next = NextColumn(differs, end, area_end, true)) < area_end &&
                     next - end <= kBridgedPixels;)
        end = NextColumn(differs, next, area_end, false);
      const int from = std::max(area.x, x & ~(kVector - 1));
      const int to = std::min(area_end, (end + kVector - 1) & ~(kVector - 1));
      x = NextColumn(differs, end, area_end, true);
      const FrameRect run{from, top, to - from, bottom - top};
      covered += int64_t(run.width) * run.height;
      auto joins = std::find_if(above.begin(), above.end(), [&](size_t i) {
        return m_parts[i].x == run.x && m_parts[i].width == run.width;
      });
      if (joins != above.end()) {
        m_parts[*joins].height += run.height;
        ending.push_back(*joins);
      } else {
        ending.push_back(m_parts.size());
        m_parts.push_back(run);
      }
    }
    std::swap(above, ending);
  }
  if (covered > kPartialLimit) m_parts.assign(1, kWholeStage);
}

// The highest slot whose opaque picture covers all of `area` (what lies under it
// never shows there), or -1.
int DisplayDevice::CoveringSlot(const FrameRect& area, int below) const {
  for (auto at = m_shown.rbegin(); at != m_shown.rend(); ++at) {
    const int slot = *at;
    if (slot >= below) continue;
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
// opaque picture among them covers the area (`cover`, CoveringSlot's answer for
// `last`), when drawing starts from it.
void DisplayDevice::ComposeSlots(const Target& frame, const FrameRect& area, int first, int last,
                                 int cover) {
  const int stride = frame.pitch;
  Surface target{frame.pixels + ptrdiff_t(area.y) * stride + area.x, area.width, area.height,
                 stride};
  if (cover >= first) {
    first = cover;
  } else if (first == 0) {
    for (int row = 0; row < area.height; ++row)
      std::fill_n(target.pixels + ptrdiff_t(row) * stride, area.width, kBlack);
  }
  for (const int slot : m_shown) {
    if (slot < first || slot >= last) continue;
    const SlotLook& entry = m_next[size_t(slot)];
    if (!Overlap(entry.bounds, area)) continue;  // nothing of it shows here
    SpriteLook look = entry.look;
    look.x -= area.x;
    look.y -= area.y;
    entry.sprite->Paint(target, look);
  }
}

// Composes `area`, where nothing below slot `lowest` has changed. When the same
// slots change frame after frame (a layer drifting over a still scene), what lies
// under them is composed once into m_below and copied from there.
void DisplayDevice::Compose(const Target& frame, const FrameRect& area, int lowest) {
  if (m_belowSlot > lowest) m_belowSlot = 0;  // something under the kept part changed
  const bool again = lowest == m_lastLowest;
  m_lastLowest = lowest;
  const int cover = CoveringSlot(area, slot::kCount);
  if (m_belowSlot == 0 && again && lowest < slot::kCount && cover < lowest) {
    // Worth keeping only when more than one picture lies under the changing slots
    // (counted once a frame).
    if (m_under < 0) {
      m_under = 0;
      const int bottom = std::max(CoveringSlot(kWholeStage, lowest), 0);
      for (const int slot : m_shown)
        if (slot >= bottom && slot < lowest) ++m_under;
    }
    if (m_under > 1) {
      m_below.resize(size_t(platform::kStageWidth) * platform::kStageHeight);
      ComposeSlots({m_below.data(), platform::kStageWidth}, kWholeStage, 0, lowest,
                   CoveringSlot(kWholeStage, lowest));
      m_belowSlot = lowest;
    }
  }
  int first = 0;
  if (m_belowSlot > 0 && cover < m_belowSlot) {
    const int stride = platform::kStageWidth;
    for (int row = area.y; row < area.y + area.height; ++row)
      std::copy_n(m_below.data() + ptrdiff_t(row) * stride + area.x, area.width,
                  frame.pixels + ptrdiff_t(row) * frame.pitch + area.x);
    first = m_belowSlot;
  }
  ComposeSlots(frame, area, first, slot::kCount, cover);
}

bool DisplayDevice::StageStill() const {
  if (!m_sprites) return true;
  for (int slot = 0; slot < slot::kCount; ++slot)
    if (m_sprites->Visible(slot) && !m_sprites->At(slot)->Still()) return false;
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

  // Movement, fades and particles step in slot order, as whole draws would. Hidden
  // sprites neither draw nor step.
  for (int slot = 0; slot < slot::kCount; ++slot) {
    SlotLook& next = m_next[size_t(slot)];
    next = SlotLook{};
    if (!m_sprites || !m_sprites->Visible(slot)) continue;
    next.sprite = m_sprites->At(slot);
    int x = 0, y = 0;
    SlotOffset(slot, x, y);
    if (!next.sprite->Prepare(x, y, slot == slot::kTop ? Advance::Yes : advance, next.look))
      next.look = SpriteLook{};
  }
  int lowest = slot::kCount;
  // A movie covers every slot: what lies under it is composed again once it is gone.
  FrameRect area = m_video ? FrameRect{} : Changed(lowest);
  m_parts.clear();
  if (!area.Empty()) ChangedParts(area);
  // The frame is composed where the window keeps it, when it has such pixels, else in
  // the device's own; pixels that do not hold the frame shown last get a whole one.
  const platform::StagePixels stage = m_window.LockStage();
  Target target{stage.pixels, stage.pitch};
  bool whole = !stage.kept;
  if (!stage.pixels) {
    if (m_frame.empty())
      m_frame.assign(size_t(platform::kStageWidth) * platform::kStageHeight, kBlack);
    target = {m_frame.data(), platform::kStageWidth};
    whole = m_frameInWindow;
  }
  m_frameInWindow = stage.pixels != nullptr;
  if (whole && !m_video) m_parts.assign(1, kWholeStage);
  area = {};
  m_under = -1;
  for (const FrameRect& part : m_parts) {
    Compose(target, part, lowest);
    area = Union(area, part);
    m_pixelsComposed += int64_t(part.width) * part.height;
  }
  if (!m_parts.empty()) {
    ++m_framesComposed;
    m_lastComposed = area;
  }
  for (int slot = 0; slot < slot::kCount; ++slot) {
    SlotLook& next = m_next[size_t(slot)];
    if (next.sprite) next.sprite->Finish(next.look, slot == slot::kTop ? Advance::Yes : advance);
  }
  m_drawn = m_next;
  m_composed = true;
  // A movie's picture is drawn over everything, only when a new one has come.
  if (m_video) {
    m_composed = false;
    m_parts.clear();
    if (!m_videoShown || whole) {
      area = kWholeStage;
      m_parts.push_back(kWholeStage);
      m_video->DrawPicture(target.pixels, target.pitch);
    }
    m_videoShown = true;
  } else {
    m_videoShown = false;
  }
  ++m_framesDrawn;
  if (stage.pixels)
    m_window.PresentStage(m_parts);
  else if (area.width == kWholeStage.width && area.height == kWholeStage.height)
    m_window.Present(m_frame.data());
  else
    m_window.PresentChanged(m_frame.data(), m_parts);
  if (rest == Rest::Allowed && area.Empty() && advance == Advance::Yes && StageStill()) {
    m_maps.Clear();  // nothing drifts while the stage is still
    m_window.WaitForEvent(kRestLimitMs);
  }
  return true;
}

const std::vector<uint32_t>& DisplayDevice::Frame() {
  if (m_frame.empty())
    m_frame.assign(size_t(platform::kStageWidth) * platform::kStageHeight, kBlack);
  if (!m_frameInWindow) return m_frame;
  // Composed in the window's pixels: read back from there.
  const platform::StagePixels stage = m_window.LockStage();
  if (stage.pixels && stage.kept) {
    for (int row = 0; row < platform::kStageHeight; ++row)
      std::copy_n(stage.pixels + ptrdiff_t(row) * stage.pitch, platform::kStageWidth,
                  m_frame.data() + ptrdiff_t(row) * platform::kStageWidth);
  } else {
    DrawStillWithout(m_frame, slot::kCount, slot::kCount);
  }
  m_window.PresentStage({});
  return m_frame;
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
  for (int slot = 0; slot < slot::kCount; ++slot) {
    m_sprites[size_t(slot)] = std::make_unique<Sprite>(&display, slot);
    m_sprites[size_t(slot)]->MirrorVisibility(&m_visible[size_t(slot)]);
  }
}

}  // namespace vizido
