// script_text.cpp -- converting an author's UTF-8 script in one pass
#include "base/script_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/sjis.h"

namespace vizido {
namespace {

constexpr uint64_t kHigh = 0x8080808080808080u, kSpaces = 0x2020202020202020u;

// A mark in the top bit of each byte of `word` below a space (a line end, a tab) or
// above ASCII; the lowest mark is always right (a borrow can only add marks above it).
inline uint64_t SpecialBytes(uint64_t word) { return ((word - kSpaces) | word) & kHigh; }

}  // namespace

size_t Utf8ScriptToSjis(std::string_view utf8, char* out, std::vector<int>& unmapped_lines) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  Utf8ToSjisConverter converter;
  const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t size = utf8.size();
  char* write = out;
  // The start of the line being written (in and out), its number, and whether a
  // character in it had no CP932 form.
  size_t line_start = 0;
  char* line_out = write;
  int number = 1;
  bool mapped = true;
  size_t at = 0;
  while (at < size) {
    // Plain ASCII is copied eight bytes at a time, up to the next byte that is not.
    // The room has space for the whole word: what was written is at most twice what
    // was read.
    if (at + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, text + at, 8);
      std::memcpy(write, &word, 8);
      const uint64_t special = SpecialBytes(word);
      if (special == 0) {
        at += 8;
        write += 8;
        continue;
      }
      const size_t plain = size_t(std::countr_zero(special)) / 8;
      at += plain;
      write += plain;
    }
    const uint8_t c = text[at];
    if (c == '\n' || c == '\r') {
      at += c == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
      if (!mapped) unmapped_lines.push_back(number);
      write[0] = '\r';
      write[1] = '\n';
      write += 2;
      ++number;
      mapped = true;
      line_start = at;
      line_out = write;
      continue;
    }
    if (c < 0x80) {
      *write++ = static_cast<char>(c);
      ++at;
      continue;
    }
    bool whole_line = false;
    at = converter.NonAsciiRun(utf8, at, write, mapped, whole_line);
    if (!whole_line) continue;
    // The whole line through the converter.
    const void* lf = std::memchr(text + line_start, '\n', size - line_start);
    size_t end = lf ? size_t(static_cast<const uint8_t*>(lf) - text) : size;
    if (const void* cr = std::memchr(text + line_start, '\r', end - line_start))
      end = size_t(static_cast<const uint8_t*>(cr) - text);
    write = line_out;
    mapped = true;
    write += converter.ConvertLine(utf8.substr(line_start, end - line_start), write, mapped);
    at = end;
  }
  // The last line ends as every other does, also without a line end of its own; an
  // empty text, or one that ends at a line end, has no line after it.
  if (line_start < size) {
    if (!mapped) unmapped_lines.push_back(number);
    *write++ = '\r';
    *write++ = '\n';
  }
  return size_t(write - out);
}

ConvertedScript Utf8ScriptToSjis(std::string_view utf8) {
  ConvertedScript out;
  const std::unique_ptr<char[]> buffer(
      new char[SjisRoom(utf8.size())]);  // left unset: written before read
  out.sjis.assign(buffer.get(), Utf8ScriptToSjis(utf8, buffer.get(), out.unmappedLines));
  return out;
}

}  // namespace vizido
