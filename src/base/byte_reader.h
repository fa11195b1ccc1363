// byte_reader.h -- bounds-checked little-endian reading over untrusted bytes
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace vizido {

static_assert(std::endian::native == std::endian::little,
              "the engine's file layouts are little-endian");

// Every read checks the remaining length; a failed read leaves the reader in
// the failed state, and later reads fail too, so a parser can check once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_bytes.size() - m_pos; }
  size_t Size() const { return m_bytes.size(); }
  bool Ok() const { return m_ok; }

  bool Seek(size_t pos) {
    if (!m_ok || pos > m_bytes.size()) return Fail();
    m_pos = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (!m_ok || n > Remaining()) return Fail();
    m_pos += n;
    return true;
  }
  bool ReadBytes(void* out, size_t n) {
    if (!m_ok || n > Remaining()) return Fail();
    if (n) std::memcpy(out, m_bytes.data() + m_pos, n);
    m_pos += n;
    return true;
  }
  // A view of the next n bytes without copying; empty and failed when short.
  std::span<const uint8_t> Take(size_t n) {
    if (!m_ok || n > Remaining()) {
      Fail();
      return {};
    }
    auto view = m_bytes.subspan(m_pos, n);
    m_pos += n;
    return view;
  }
  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  int16_t I16() { return Read<int16_t>(); }
  int32_t I32() { return Read<int32_t>(); }

  // Big-endian variants for formats that use them.
  uint16_t U16BE() { return static_cast<uint16_t>(__builtin_bswap16(U16())); }
  uint32_t U32BE() { return __builtin_bswap32(U32()); }
  int16_t I16BE() { return static_cast<int16_t>(U16BE()); }
  int32_t I32BE() { return static_cast<int32_t>(U32BE()); }

 private:
  template <typename T>
  T Read() {
    T value{};
    ReadBytes(&value, sizeof value);
    return value;
  }
  bool Fail() {
    m_ok = false;
    return false;
  }

  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
  bool m_ok = true;
};

// Little-endian store helpers for writers of the engine's file layouts.
inline void StoreU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }
inline void StoreU16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, 2); }
inline uint32_t LoadU32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

}  // namespace vizido
