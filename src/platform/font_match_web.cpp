// font_match_web.cpp -- face matching in the browser, where there is no fontconfig: the
// page ships its fonts under /fonts, and those are all the faces there are.
#include <filesystem>
#include <string>

#include "base/sjis.h"
#include "platform/font_match.h"

namespace vizido::platform {
namespace {

struct ShippedFont {
  const char* family;
  const char* file;
};

// What scripts/web puts into the page (Debian's IPA fonts, cut down to the characters
// the game uses); IPAGothic is monospace, IPAPGothic proportional.
constexpr ShippedFont kShipped[] = {
    {"IPAGothic", "ipag.ttf"},
    {"IPAPGothic", "ipagp.ttf"},
};

// The page's folder; then Debian's, for the suites that run under node with the
// machine's files.
constexpr const char* kFolders[] = {"/fonts/", "/usr/share/fonts/opentype/ipafont-gothic/"};

std::string PathOf(const ShippedFont& font) {
  for (const char* folder : kFolders) {
    std::string path = std::string(folder) + font.file;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return {};
}

bool Present(const ShippedFont& font) { return !PathOf(font).empty(); }

FontFile FileOf(const ShippedFont& font, bool exact) {
  return FontFile{.path = PathOf(font), .index = 0, .family = font.family, .exact = exact};
}

}  // namespace

std::optional<FontFile> MatchJapaneseFont(const FontRequest& request) {
  for (const ShippedFont& font : kShipped)
    if (EqualsIgnoreCase(font.family, request.family) && Present(font)) return FileOf(font, true);
  // As fontconfig does, a family that is not there gets a substitute with Japanese coverage.
  for (const ShippedFont& font : kShipped)
    if (Present(font) && (!request.monospace || &font == &kShipped[0])) return FileOf(font, false);
  return std::nullopt;
}

std::optional<FontFile> StandInJapaneseFont(bool /*bold*/, bool /*italic*/) {
  if (!Present(kShipped[0])) return std::nullopt;
  return FileOf(kShipped[0], false);
}

std::vector<std::string> JapaneseFontFamilies() {
  std::vector<std::string> families;
  for (const ShippedFont& font : kShipped)
    if (Present(font)) families.emplace_back(font.family);
  return families;
}

}  // namespace vizido::platform
