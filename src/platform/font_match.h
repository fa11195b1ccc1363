// font_match.h -- the installed font files with Japanese coverage, found through fontconfig
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vizido::platform {

struct FontFile {
  std::string path;
  int index = 0;       // the face inside a collection file
  std::string family;  // UTF-8
  bool exact = false;  // fontconfig found the family asked for rather than a substitute
};

struct FontRequest {
  std::string family;  // UTF-8
  bool bold = false;
  bool italic = false;
  bool monospace = false;
};

// The best installed file for the request with Japanese coverage: a substitute
// without it is refused, since a Latin face would draw boxes.
std::optional<FontFile> MatchJapaneseFont(const FontRequest& request);

// The families of the installed scalable fonts with Japanese coverage, sorted,
// each once (UTF-8): what the font dialog offers.
std::vector<std::string> JapaneseFontFamilies();

enum class Pitch : uint8_t { Fixed, Proportional };

// The face that stands in when the one a game names is not installed: a Japanese
// monospace face from Debian, else any monospace face with Japanese coverage. A game in
// another language, whose Latin text takes each glyph's own advance, asks for a
// proportional one (Debian's proportional IPA face, else any with Japanese coverage).
std::optional<FontFile> StandInJapaneseFont(bool bold, bool italic, Pitch pitch = Pitch::Fixed);

}  // namespace vizido::platform
