// script_text.cpp -- converting an author's UTF-8 script line by line
#include "base/script_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/sjis.h"

namespace vizido {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;

// A mark in the top bit of each byte of `word` that is not plain ASCII or is a line
// end; the lowest mark is always right (a borrow can only add marks above it).
inline uint64_t SpecialBytes(uint64_t word) {
  auto equal = [word](uint64_t b) {
    const uint64_t x = word ^ (b * kOnes);
    return (x - kOnes) & ~x & kHigh;
  };
  return (word & kHigh) | equal('\n') | equal('\r');
}

}  // namespace

ConvertedScript Utf8ScriptToSjis(std::string_view utf8) {
  ConvertedScript out;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  // Each line's CP932 form is at most as long as its UTF-8, and its end grows from one
  // byte to two at most: written straight into one buffer, copied once at the end.
  // Uninitialised on purpose: every byte is written before it is read.
  const std::unique_ptr<char[]> buffer(new char[utf8.size() * 2 + 2]);
  char* write = buffer.get();
  Utf8ToSjisConverter converter;
  const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t size = utf8.size();
  // One pass over the text: the start of the line being written (in and out), its
  // number, and whether a character in it had no CP932 form.
  size_t line_start = 0;
  char* line_out = write;
  int number = 1;
  bool mapped = true;
  auto end_line = [&](size_t next) {
    if (!mapped) out.unmappedLines.push_back(number);
    *write++ = '\r';
    *write++ = '\n';
    ++number;
    mapped = true;
    line_start = next;
    line_out = write;
  };
  size_t at = 0;
  while (at < size) {
    // Plain ASCII is copied eight bytes at a time, up to the next byte that is not.
    // The buffer has room for the whole word: the text written so far is at most
    // twice what was read.
    if (at + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, text + at, 8);
      std::memcpy(write, &word, 8);
      const uint64_t special = SpecialBytes(word);
      const size_t plain = special ? size_t(std::countr_zero(special)) / 8 : 8;
      write += plain;
      at += plain;
      if (plain != 0) continue;
    }
    const uint8_t c = text[at];
    if (c == '\n' || c == '\r') {
      const size_t next = at + (c == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1);
      end_line(next);
      at = next;
      continue;
    }
    if (c < 0x80) {
      *write++ = static_cast<char>(c);
      ++at;
      continue;
    }
    const size_t length = converter.Character(utf8.substr(at), write, mapped);
    if (length != 0) {
      at += length;
      continue;
    }
    // The whole line through the converter.
    const void* lf = std::memchr(text + line_start, '\n', size - line_start);
    size_t end = lf ? size_t(static_cast<const uint8_t*>(lf) - text) : size;
    if (const void* cr = std::memchr(text + line_start, '\r', end - line_start))
      end = size_t(static_cast<const uint8_t*>(cr) - text);
    write = line_out;
    mapped = true;
    write += converter.ConvertLine(utf8.substr(line_start, end - line_start), write, mapped);
    at = end;
    if (at == size) break;
  }
  // The last line ends as every other does, also without a line end of its own; an
  // empty text, or one that ends at a line end, has no line after it.
  if (line_start < size || at > line_start) end_line(size);
  out.sjis.assign(buffer.get(), write);
  return out;
}

}  // namespace vizido
