// picture_maps.cpp -- bit maps of pictures for the compositor's changed parts
#include "render/picture_maps.h"

#include <algorithm>

namespace vizido {

// Negative sizes become 0, and each row is rounded up to whole 64-bit words with all bits clear:
// width 65 gives (65 + 63) / 64 = 2 words per row.
PixelBits::PixelBits(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_rowWords((m_width + 63) / 64),
      m_words(size_t(m_rowWords) * size_t(m_height), 0) {}

namespace {

// The bits from..to-1 of a word (from < to <= from + 64, within one word).
uint64_t Mask(int from, int to) {
  const int count = to - from;
  // A count of 64 is handled on its own because shifting a 64-bit one by 64 is undefined. Example:
  // from 70, to 75 gives count 5, low 0b11111, shifted by 70 & 63 = 6, so bits 6..10 of word 1.
  const uint64_t low = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  return low << (from & 63);
}

}  // namespace

// Walks the range one word at a time, each step ending at the next multiple of 64 or at `to`.
// Example: 60..130 checks word 0 (60..63), word 1 (64..127) and word 2 (128..129). An empty range
// gives false.
bool PixelBits::Any(const uint64_t* row, int from, int to) {
  while (from < to) {
    const int end = std::min(to, (from & ~63) + 64);
    if (row[from >> 6] & Mask(from, end)) return true;
    from = end;
  }
  return false;
}

// Uses the same word-by-word walk as Any, but fails on the first masked bit that is clear; an
// empty range gives true.
bool PixelBits::All(const uint64_t* row, int from, int to) {
  while (from < to) {
    const int end = std::min(to, (from & ~63) + 64);
    const uint64_t mask = Mask(from, end);
    if ((row[from >> 6] & mask) != mask) return false;
    from = end;
  }
  return true;
}

void PixelBits::AnyOfRows(int from, int to, std::vector<uint64_t>& row, int first_column,
                          int end_column) const {
  JoinRows(from, to, row, first_column, end_column, false);
}

void PixelBits::AllOfRows(int from, int to, std::vector<uint64_t>& row, int first_column,
                          int end_column) const {
  JoinRows(from, to, row, first_column, end_column, true);
}

void PixelBits::JoinRows(int from, int to, std::vector<uint64_t>& row, int first_column,
                         int end_column, bool all) const {
  // The row is resized and cleared first, so words outside first..end stay zero for both kinds of
  // join.
  row.assign(size_t(m_rowWords), 0);
  end_column = std::min(end_column, m_width);
  if (first_column >= end_column) return;
  // Columns are joined in whole words, so bits beside first_column and end_column in the same
  // words are joined too. Example: columns 70..130 join words 1 and 2 (end 3).
  const size_t first = size_t(std::max(first_column, 0) >> 6);
  const size_t end = size_t((end_column + 63) >> 6);
  // For an and-join only the joined words start as all ones; with no rows (from >= to) they stay
  // all ones.
  if (all) std::fill(row.begin() + ptrdiff_t(first), row.begin() + ptrdiff_t(end), ~uint64_t(0));
  for (int y = from; y < to; ++y) {
    const uint64_t* words = Row(y);
    if (all)
      for (size_t i = first; i < end; ++i) row[i] &= words[i];
    else
      for (size_t i = first; i < end; ++i) row[i] |= words[i];
  }
}

// Linear search on all seven keys. The clock ticks on every call, so a hit or a new entry gets the
// newest stamp for Trim. `made` tells the caller that the bits of a new entry are still empty and
// must be filled. Entries sit behind unique_ptr, so their references survive growth of the vector.
PictureMaps::Entry& PictureMaps::Find(const void* holder, uint64_t id, uint64_t version, int frame,
                                      bool opaque, int dx, int dy, bool& made) {
  ++m_clock;
  for (const auto& entry : m_entries)
    if (entry->holder == holder && entry->id == id && entry->version == version &&
        entry->frame == frame && entry->opaque == opaque && entry->dx == dx && entry->dy == dy) {
      entry->used = m_clock;
      made = false;
      return *entry;
    }
  made = true;
  return *m_entries.emplace_back(
      std::make_unique<Entry>(Entry{holder, id, version, frame, opaque, dx, dy, m_clock, {}}));
}

void PictureMaps::Trim() {
  // Each pass erases the entry with the smallest stamp, the first one on ties, until kKept remain;
  // references to erased entries become dangling.
  while (m_entries.size() > kKept)
    m_entries.erase(
        std::min_element(m_entries.begin(), m_entries.end(),
                         [](const auto& a, const auto& b) { return a->used < b->used; }));
}

const PixelBits& PictureMaps::Opaque(const Texture& picture, const void* holder, uint64_t id,
                                     uint64_t version, int frame) {
  bool made = false;
  // The key uses opaque = true and a (0, 0) step, so Opaque never shares an entry with Differs.
  Entry& entry = Find(holder, id, version, frame, true, 0, 0, made);
  if (!made) return entry.bits;
  const int width = picture.Width(), height = picture.Height();
  entry.bits = PixelBits(width, height);
  // Without frame pixels the map stays all clear. The pitch is counted in pixels here.
  if (const uint32_t* pixels = picture.FramePixels(frame))
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[size_t(y) * size_t(picture.Pitch()) + size_t(x)] >> 24 == 0xFF)
          entry.bits.Set(x, y);
  return entry.bits;
}

const PixelBits& PictureMaps::Differs(const Texture& picture, const void* holder, uint64_t id,
                                      uint64_t version, int frame, int dx, int dy) {
  bool made = false;
  Entry& entry = Find(holder, id, version, frame, false, dx, dy, made);
  if (!made) return entry.bits;
  const int width = picture.Width(), height = picture.Height();
  entry.bits = PixelBits(width, height);
  const uint32_t* pixels = picture.FramePixels(frame);
  const size_t pitch = size_t(picture.Pitch());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Widened to 64 bits so a large dx or dy cannot overflow the sum.
      const int64_t ox = int64_t(x) + dx, oy = int64_t(y) + dy;
      // Without pixels every bit is set. A partner outside the picture also counts as different.
      if (!pixels || ox < 0 || oy < 0 || ox >= width || oy >= height) {
        entry.bits.Set(x, y);
        continue;
      }
      // Clear pixels draw nothing, whatever their colour.
      const uint32_t here = pixels[size_t(y) * pitch + size_t(x)];
      const uint32_t there = pixels[size_t(oy) * pitch + size_t(ox)];
      // Pixels differ only if their values differ and at least one is not fully clear. Example:
      // 0x00FF0000 against 0x0000FF00 leaves the bit clear.
      if (here != there && (here >> 24 != 0 || there >> 24 != 0)) entry.bits.Set(x, y);
    }
  return entry.bits;
}

}  // namespace vizido
