// font_match_web.cpp -- face matching in the browser, where there is no fontconfig: the
// page ships its fonts under /fonts, and those are all the faces there are.
#include <filesystem>
#include <span>
#include <string>

#include "base/sjis.h"
#include "platform/font_match.h"

namespace vizido::platform {
namespace {

struct ShippedFont {
  const char* family;
  const char* path;
};

// What scripts/web puts into the page: Debian's IPA fonts cut down to the characters the
// game uses and renamed, as their licence asks of a derived font; the first is monospace,
// the second proportional. Where they are absent (the suites run under node with the
// machine's files) Debian's own are used.
constexpr ShippedFont kPageFonts[] = {
    {"Vizido Gothic", "/fonts/vizido-gothic.ttf"},
    {"Vizido PGothic", "/fonts/vizido-pgothic.ttf"},
};
constexpr ShippedFont kMachineFonts[] = {
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
};

bool Present(const ShippedFont& font) {
  std::error_code error;
  return std::filesystem::is_regular_file(font.path, error);
}

// The page's fonts when the page has them, else the machine's.
std::span<const ShippedFont> Shipped() {
  if (Present(kPageFonts[0])) return kPageFonts;
  return kMachineFonts;
}

FontFile FileOf(const ShippedFont& font, bool exact) {
  return FontFile{.path = font.path, .index = 0, .family = font.family, .exact = exact};
}

}  // namespace

std::optional<FontFile> MatchJapaneseFont(const FontRequest& request) {
  const std::span<const ShippedFont> shipped = Shipped();
  for (const ShippedFont& font : shipped)
    if (EqualsIgnoreCase(font.family, request.family) && Present(font)) return FileOf(font, true);
  // As fontconfig does, a family that is not there gets a substitute with Japanese coverage.
  for (const ShippedFont& font : shipped)
    if (Present(font) && (!request.monospace || &font == &shipped[0])) return FileOf(font, false);
  return std::nullopt;
}

std::optional<FontFile> StandInJapaneseFont(bool /*bold*/, bool /*italic*/, Pitch pitch) {
  const std::span<const ShippedFont> shipped = Shipped();
  if (pitch == Pitch::Proportional && Present(shipped[1])) return FileOf(shipped[1], false);
  const ShippedFont& font = shipped[0];
  if (!Present(font)) return std::nullopt;
  return FileOf(font, false);
}

std::vector<std::string> JapaneseFontFamilies() {
  std::vector<std::string> families;
  for (const ShippedFont& font : Shipped())
    if (Present(font)) families.emplace_back(font.family);
  return families;
}

}  // namespace vizido::platform
