// font_match.cpp -- face matching through fontconfig
#include "platform/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>

#include "base/sjis.h"

namespace vizido::platform {
namespace {

constexpr const char* kStandInFamily = "IPAGothic";
constexpr const char* kProportionalStandInFamily = "IPAPGothic";

// A matched font can carry several family names. This walks indices 0, 1, 2… until
// FcPatternGetString stops answering FcResultMatch, so a face whose second name equals the
// request, ignoring case, still counts as exact.
bool FamilyMatches(FcPattern* font, const std::string& wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (EqualsIgnoreCase(reinterpret_cast<const char*>(family), wanted)) return true;
  return false;
}

}  // namespace

std::optional<FontFile> MatchJapaneseFont(const FontRequest& request) {
  static std::once_flag init;
  // FcInit runs once per process, even when several threads match at the same moment; later calls
  // skip it.
  std::call_once(init, [] { FcInit(); });
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Spacing is constrained only for monospace requests; a proportional request leaves it free
  // rather than demanding proportional faces.
  if (request.monospace) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  // Configuration substitution (aliases such as "monospace") must run before the defaults fill
  // unset fields, and both before FcFontMatch.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return std::nullopt;
  FontFile file;
  FcChar8* path = nullptr;
  FcChar8* found_family = nullptr;
  // A match without a file path is useless to the caller, so it ends as nullopt after the font is
  // freed below.
  bool ok = FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch;
  if (ok) {
    file.path = reinterpret_cast<const char*>(path);
    // The result is ignored: without an FC_INDEX entry, file.index keeps its default 0.
    FcPatternGetInteger(font, FC_INDEX, 0, &file.index);
    file.family = FcPatternGetString(font, FC_FAMILY, 0, &found_family) == FcResultMatch
                      ? reinterpret_cast<const char*>(found_family)
                      : "";
    file.exact = FamilyMatches(font, request.family);
    // Refuses a face that reports no Japanese at all (FcLangDifferentLang) unless it is exactly
    // the family asked for. A Latin-only substitute for an unknown name yields nullopt, while the
    // same face named by the caller is returned. A face without an FC_LANG entry passes.
    FcLangSet* coverage = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &coverage) == FcResultMatch &&
        FcLangSetHasLang(coverage, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
      ok = file.exact;
  }
  FcPatternDestroy(font);
  if (!ok) return std::nullopt;
  return file;
}

std::optional<FontFile> StandInJapaneseFont(bool bold, bool italic, Pitch pitch) {
  const bool fixed = pitch == Pitch::Fixed;
  // Fixed pitch tries kStandInFamily, then "monospace"; proportional tries
  // kProportionalStandInFamily, then "sans-serif". The generic names never equal a real family, so
  // their matches must have Japanese coverage.
  for (const char* family :
       {fixed ? kStandInFamily : kProportionalStandInFamily, fixed ? "monospace" : "sans-serif"}) {
    auto file =
        MatchJapaneseFont({.family = family, .bold = bold, .italic = italic, .monospace = fixed});
    if (file) {
      file->exact = false;
      return file;
    }
  }
  return std::nullopt;
}

std::vector<std::string> JapaneseFontFamilies() {
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Only family names are fetched, with no substitution: the list holds exactly the installed
  // scalable faces reporting Japanese, and each contributes its first family name.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<std::string> families;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
        families.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(fonts);
  }
  // Each weight or style of a family is its own font, so duplicates are common; sorting (byte
  // order, case-sensitive) lets unique collapse, for example, three entries of one family into
  // one.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace vizido::platform
