// picture_maps.h -- one bit per picture pixel, kept between frames: where a picture
// is opaque, and where it differs from itself moved by a step
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/texture.h"

namespace vizido {

class PixelBits {
 public:
  PixelBits() = default;
  PixelBits(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void Set(int x, int y) { m_words[Word(x, y)] |= uint64_t(1) << (x & 63); }
  // Rows from..to-1 joined bit by bit with or (and) into `row`, for Any (All) over
  // all of them at once; only the words of columns first_column..end_column-1 are
  // joined, the others are clear.
  void AnyOfRows(int from, int to, std::vector<uint64_t>& row, int first_column = 0,
                 int end_column = INT32_MAX) const;
  void AllOfRows(int from, int to, std::vector<uint64_t>& row, int first_column = 0,
                 int end_column = INT32_MAX) const;
  // Whether any (all) of the bits from..to-1 of a joined row are set.
  static bool Any(const uint64_t* row, int from, int to);
  static bool All(const uint64_t* row, int from, int to);

 private:
  void JoinRows(int from, int to, std::vector<uint64_t>& row, int first_column, int end_column,
                bool all) const;
  const uint64_t* Row(int y) const { return m_words.data() + size_t(y) * size_t(m_rowWords); }
  size_t Word(int x, int y) const { return size_t(y) * size_t(m_rowWords) + size_t(x >> 6); }
  int m_width = 0, m_height = 0, m_rowWords = 0;
  std::vector<uint64_t> m_words;
};

// The last few maps asked for, made again only when their picture changes. A picture
// is known by its holder (a sprite) with the holder's count of pictures and the
// picture's version.
class PictureMaps {
 public:
  // Bit (x, y): the frame's pixel (x, y) has alpha 255.
  const PixelBits& Opaque(const Texture& picture, const void* holder, uint64_t id, uint64_t version,
                          int frame);
  // Bit (x, y): pixel (x, y) differs from pixel (x + dx, y + dy), or that one lies
  // outside the picture. A picture moved by (dx, dy) draws the same pixel at a point
  // of the stage where the bit of its new place is clear.
  const PixelBits& Differs(const Texture& picture, const void* holder, uint64_t id,
                           uint64_t version, int frame, int dx, int dy);
  void Clear() { m_entries.clear(); }
  // Lets the least recently used maps go, down to the few kept. The maps handed out
  // stay where they are until then.
  void Trim();

 private:
  struct Entry {
    const void* holder = nullptr;
    uint64_t id = 0, version = 0;
    int frame = 0;
    bool opaque = false;
    int dx = 0, dy = 0;
    uint64_t used = 0;
    PixelBits bits;
  };
  Entry& Find(const void* holder, uint64_t id, uint64_t version, int frame, bool opaque, int dx,
              int dy, bool& made);
  static constexpr size_t kKept = 8;
  std::vector<std::unique_ptr<Entry>> m_entries;
  uint64_t m_clock = 0;
};

}  // namespace vizido
