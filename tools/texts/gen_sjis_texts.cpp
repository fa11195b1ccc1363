// gen_sjis_texts.cpp -- turns the system's texts, written in UTF-8, into a source
// file whose string literals hold their Shift-JIS (CP932) bytes as escapes
//
// usage: gen_sjis_texts INPUT.cpp OUTPUT.cpp
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ToCp932(const std::string& utf8, std::string& out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t out_left = out.size();
  size_t result = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - out_left);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_sjis_texts INPUT.cpp OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << "gen_sjis_texts: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream buffer;
  buffer << input.rdbuf();
  const std::string source = buffer.str();

  std::string output = "// Generated from " + std::string(argv[1]) + ": do not edit.\n";
  size_t line = 1;
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\n') ++line;
    // Comments and #include lines pass through unchanged.
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      size_t end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      output.append(source, i, end - i);
      i = end - 1;
      continue;
    }
    if (c == '#') {
      size_t end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      output.append(source, i, end - i);
      i = end - 1;
      continue;
    }
    if (c != '"') {
      output += c;
      continue;
    }
    // A string literal: decode its escapes, convert, write every byte escaped.
    std::string text;
    size_t j = i + 1;
    for (; j < source.size() && source[j] != '"'; ++j) {
      if (source[j] == '\\' && j + 1 < source.size()) {
        char e = source[++j];
        switch (e) {
          case 'n':
            text += '\n';
            break;
          case 't':
            text += '\t';
            break;
          case 'r':
            text += '\r';
            break;
          case '\\':
            text += '\\';
            break;
          case '"':
            text += '"';
            break;
          default:
            std::cerr << argv[1] << ":" << line << ": unsupported escape \\" << e << "\n";
            return 1;
        }
      } else {
        text += source[j];
      }
    }
    if (j >= source.size()) {
      std::cerr << argv[1] << ":" << line << ": unterminated string\n";
      return 1;
    }
    std::string bytes;
    if (!ToCp932(text, bytes)) {
      std::cerr << argv[1] << ":" << line << ": text has no CP932 form: " << text << "\n";
      return 1;
    }
    output += '"';
    char hex[8];
    for (unsigned char b : bytes) {
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      output += hex;
    }
    // Close and reopen so a following hex digit is never read as part of the escape.
    output += '"';
    i = j;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << output;
  return out ? 0 : 1;
}
