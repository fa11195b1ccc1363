// wide.cpp -- conversions between UTF-8 and UTF-16 through the system
#include "platform/win32/wide.h"

#include <windows.h>

#include <cwchar>

namespace vizido::platform {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace vizido::platform

// The C library's conversions of single characters, which the C++ library's narrow paths
// go through (std::filesystem::path from a std::string and back), read and write UTF-8:
// the code page the programs' manifest gives the process. Without them a narrow path is read
// in the "C" locale, byte by byte, and a Japanese folder name turns into Latin-1 letters.
// The linker takes these over the C library's own, as this file is linked first. Characters
// beyond the Basic Multilingual Plane, which one wchar_t cannot hold, read as U+FFFD.
extern "C" size_t mbrtowc(wchar_t* out, const char* in, size_t size, mbstate_t* /*state*/) {
  if (!in) return 0;
  if (size == 0) return static_cast<size_t>(-2);
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x06 ? 2
                        : (lead >> 4) == 0x0E ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0) return static_cast<size_t>(-1);
  if (size < length) return static_cast<size_t>(-2);
  char32_t cp = length == 1   ? lead
                : length == 2 ? lead & 0x1Fu
                : length == 3 ? lead & 0x0Fu
                              : lead & 0x07u;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(in[k]);
    if ((next & 0xC0) != 0x80) return static_cast<size_t>(-1);
    cp = cp << 6 | (next & 0x3Fu);
  }
  if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (out) *out = static_cast<wchar_t>(cp);
  return cp == 0 ? 0 : length;
}

// A high surrogate waits in the state for its low half; the pair is written as one character.
extern "C" size_t wcrtomb(char* out, wchar_t wide, mbstate_t* state) {
  static mbstate_t own_state = 0;
  if (!state) state = &own_state;
  if (!out) {
    *state = 0;
    return 1;
  }
  char32_t cp = static_cast<char16_t>(wide);
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    *state = static_cast<mbstate_t>(cp);
    return 0;
  }
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    const auto high = static_cast<char32_t>(*state);
    *state = 0;
    if (high < 0xD800 || high > 0xDBFF) return static_cast<size_t>(-1);
    cp = 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00);
  }
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | cp >> 6);
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | cp >> 12);
    out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | cp >> 18);
  out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The rest of what the C library defines beside those two, so that none of its own is
// linked in beside them.
extern "C" size_t mbrlen(const char* in, size_t size, mbstate_t* state) {
  return mbrtowc(nullptr, in, size, state);
}

extern "C" size_t mbsrtowcs(wchar_t* out, const char** in, size_t size, mbstate_t* state) {
  size_t done = 0;
  const char* from = *in;
  while (!out || done < size) {
    wchar_t wide = 0;
    const size_t used = mbrtowc(&wide, from, 4, state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
      if (out) *in = from;
      return static_cast<size_t>(-1);
    }
    if (out) out[done] = wide;
    if (used == 0) {
      if (out) *in = nullptr;
      return done;
    }
    from += used;
    ++done;
  }
  *in = from;
  return done;
}

extern "C" size_t wcsrtombs(char* out, const wchar_t** in, size_t size, mbstate_t* state) {
  size_t done = 0;
  const wchar_t* from = *in;
  for (;; ++from) {
    char bytes[4];
    const size_t made = wcrtomb(bytes, *from, state);
    if (made == static_cast<size_t>(-1)) {
      if (out) *in = from;
      return static_cast<size_t>(-1);
    }
    if (out && done + made > size) break;
    if (out)
      for (size_t k = 0; k < made; ++k) out[done + k] = bytes[k];
    if (*from == L'\0') {
      if (out) *in = nullptr;
      return done;
    }
    done += made;
  }
  *in = from;
  return done;
}
