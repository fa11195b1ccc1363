// gen_cp932_table.cpp -- writes CP932 as tables, asked of this machine's converter, for
// a build whose C library does not know CP932 (the browser's)
//
// usage: gen_cp932_table OUTPUT.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One conversion of `in`; false when the converter has no form for it.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* in_ptr = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_ptr = buffer;
  size_t out_left = sizeof buffer;
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left)
    return false;
  out.assign(buffer, sizeof buffer - out_left);
  return true;
}

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The code point of a UTF-32LE form, 0 when it is not one character of the plane.
uint32_t CodeOf(const std::string& utf32) {
  if (utf32.size() != 4) return 0;
  uint32_t cp = 0;
  for (int i = 3; i >= 0; --i) cp = cp << 8 | static_cast<uint8_t>(utf32[static_cast<size_t>(i)]);
  return cp <= 0xFFFF ? cp : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen_cp932_table OUTPUT.cpp\n";
    return 2;
  }
  iconv_t decode = iconv_open("UTF-32LE", "CP932");
  iconv_t encode = iconv_open("CP932", "UTF-8");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "gen_cp932_table: this machine's converter does not know CP932\n";
    return 1;
  }
  std::vector<uint16_t> single(256, 0), pairs(60 * 189, 0);
  std::string form;
  for (int byte = 1; byte < 256; ++byte)
    if (Convert(decode, std::string(1, static_cast<char>(byte)), form))
      single[static_cast<size_t>(byte)] = static_cast<uint16_t>(CodeOf(form));
  for (int row = 0; row < 60; ++row) {
    const int lead = row < 31 ? 0x81 + row : 0xE0 + (row - 31);
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      if (Convert(decode, code, form))
        pairs[static_cast<size_t>(row * 189 + trail - 0x40)] = static_cast<uint16_t>(CodeOf(form));
    }
  }
  // Each character's form as the converter chooses it where several codes share it.
  std::vector<std::pair<uint16_t, uint16_t>> reverse;
  for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (!Convert(encode, Utf8Of(cp), form) || form.empty() || form.size() > 2) continue;
    uint16_t code = static_cast<uint8_t>(form[0]);
    if (form.size() == 2) code = static_cast<uint16_t>(code << 8 | static_cast<uint8_t>(form[1]));
    reverse.emplace_back(static_cast<uint16_t>(cp), code);
  }
  iconv_close(decode);
  iconv_close(encode);

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by gen_cp932_table from this machine's CP932 converter; do not edit.\n"
         "#include \"base/cp932_table.h\"\n\nnamespace vizido::cp932 {\n\n";
  auto write = [&](const char* name, const std::vector<uint16_t>& values) {
    out << "const uint16_t " << name << "[" << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i) out << (i % 16 ? " " : "\n    ") << values[i] << ",";
    out << "\n};\n\n";
  };
  write("kSingle", single);
  write("kDouble", pairs);
  out << "const uint16_t kReverse[" << reverse.size() << "][2] = {";
  for (size_t i = 0; i < reverse.size(); ++i)
    out << (i % 8 ? " " : "\n    ") << "{" << reverse[i].first << ", " << reverse[i].second << "},";
  out << "\n};\nconst size_t kReverseCount = " << reverse.size()
      << ";\n\n}  // namespace vizido::cp932\n";
  if (!out) {
    std::cerr << "gen_cp932_table: " << argv[1] << " could not be written\n";
    return 1;
  }
  return 0;
}
