// font_match.cpp -- face matching on Windows: GDI tells which families cover Japanese,
// the registry's font list where their files are; the faces shipped beside the program
// (fonts\ipag.ttf, fonts\ipagp.ttf) stand in when the system has none.
#include "platform/font_match.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>

#include "base/sjis.h"
#include "platform/host.h"
#include "platform/win32/wide.h"

namespace vizido::platform {
namespace {

// Windows lists its Japanese faces under their English names; games ask for them in
// Japanese.
constexpr std::pair<const char*, const char*> kJapaneseNames[] = {
    {"ＭＳ ゴシック", "MS Gothic"}, {"ＭＳ Ｐゴシック", "MS PGothic"},
    {"ＭＳ 明朝", "MS Mincho"},     {"ＭＳ Ｐ明朝", "MS PMincho"},
    {"メイリオ", "Meiryo"},         {"游ゴシック", "Yu Gothic"},
    {"游明朝", "Yu Mincho"},        {"IPAゴシック", "IPAGothic"},
    {"IPAPゴシック", "IPAPGothic"},
};

struct Face {
  std::string family;  // UTF-8, as the font list names it
  std::string path;
  int index = 0;
  bool japanese = false;
  bool monospace = false;
};

std::string EnglishName(const std::string& family) {
  for (const auto& [japanese, english] : kJapaneseNames)
    if (family == japanese) return english;
  return family;
}

// Families GDI reports with the Shift-JIS character set, under any of their names.
std::set<std::string> JapaneseFamiliesOfGdi() {
  std::set<std::string> families;
  HDC dc = GetDC(nullptr);
  if (!dc) return families;
  LOGFONTW wanted{};
  wanted.lfCharSet = SHIFTJIS_CHARSET;
  EnumFontFamiliesExW(
      dc, &wanted,
      [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        std::string name = Utf8(font->lfFaceName);
        if (!name.empty() && name[0] != '@') {
          auto& found = *reinterpret_cast<std::set<std::string>*>(data);
          found.insert(EnglishName(name));
        }
        return 1;
      },
      reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, dc);
  return families;
}

// "MS Gothic & MS UI Gothic & MS PGothic (TrueType)" = "msgothic.ttc": one face of the
// collection per name, in that order.
void ReadFontList(HKEY root, const std::wstring& fonts_folder, std::vector<Face>& faces) {
  HKEY key;
  if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD name_size = 512;
    BYTE data[2048];
    DWORD data_size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status = RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &data_size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[data_size] = data[data_size + 1] = 0;
    std::wstring file(reinterpret_cast<const wchar_t*>(data));
    std::filesystem::path path(file);
    if (path.is_relative()) path = std::filesystem::path(fonts_folder) / path;
    std::string names = Utf8(std::wstring(name, name_size));
    if (const size_t paren = names.rfind(" ("); paren != std::string::npos) names.resize(paren);
    int index = 0;
    for (size_t start = 0; start <= names.size(); ++index) {
      size_t end = names.find(" & ", start);
      if (end == std::string::npos) end = names.size();
      faces.push_back({names.substr(start, end - start), Utf8(path.wstring()), index});
      start = end + 3;
    }
  }
  RegCloseKey(key);
}

std::vector<Face> LoadFaces() {
  std::vector<Face> faces;
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring fonts_folder = std::wstring(windows, length) + L"\\Fonts";
  ReadFontList(HKEY_LOCAL_MACHINE, fonts_folder, faces);
  ReadFontList(HKEY_CURRENT_USER, fonts_folder, faces);
  const std::set<std::string> japanese = JapaneseFamiliesOfGdi();
  for (Face& face : faces) {
    face.japanese = japanese.contains(face.family);
    face.monospace =
        face.family.find('P') == std::string::npos || face.family.find("UI") != std::string::npos;
  }
  // The faces shipped beside the program come last: the system's own are preferred.
  const std::filesystem::path own = std::filesystem::path(Wide(ExecutablePath())).parent_path();
  for (const auto& [family, file, monospace] : {std::tuple{"IPAGothic", L"ipag.ttf", true},
                                                std::tuple{"IPAPGothic", L"ipagp.ttf", false}}) {
    std::error_code error;
    const std::filesystem::path path = own / L"fonts" / file;
    if (std::filesystem::is_regular_file(path, error))
      faces.push_back({family, Utf8(path.wstring()), 0, true, monospace});
  }
  std::erase_if(faces, [](const Face& face) { return !face.japanese; });
  return faces;
}

const std::vector<Face>& Faces() {
  static std::once_flag once;
  static std::vector<Face> faces;
  std::call_once(once, [] { faces = LoadFaces(); });
  return faces;
}

FontFile FileOf(const Face& face, bool exact) {
  return FontFile{.path = face.path, .index = face.index, .family = face.family, .exact = exact};
}

const Face* Find(const std::string& family) {
  const std::string english = EnglishName(family);
  for (const Face& face : Faces())
    if (EqualsIgnoreCase(face.family, english)) return &face;
  return nullptr;
}

}  // namespace

std::optional<FontFile> MatchJapaneseFont(const FontRequest& request) {
  if (const Face* face = Find(request.family)) return FileOf(*face, true);
  // As fontconfig does, a family that is not there gets a substitute with Japanese coverage.
  if (request.monospace) return StandInJapaneseFont(request.bold, request.italic);
  for (const char* family : {"MS PGothic", "IPAPGothic"})
    if (const Face* face = Find(family)) return FileOf(*face, false);
  return StandInJapaneseFont(request.bold, request.italic);
}

std::optional<FontFile> StandInJapaneseFont(bool /*bold*/, bool /*italic*/, Pitch pitch) {
  if (pitch == Pitch::Proportional)
    for (const char* family : {"MS PGothic", "IPAPGothic"})
      if (const Face* face = Find(family)) return FileOf(*face, false);
  for (const char* family : {"MS Gothic", "IPAGothic"})
    if (const Face* face = Find(family)) return FileOf(*face, false);
  for (const Face& face : Faces())
    if (face.monospace) return FileOf(face, false);
  if (!Faces().empty()) return FileOf(Faces().front(), false);
  return std::nullopt;
}

std::vector<std::string> JapaneseFontFamilies() {
  std::vector<std::string> families;
  for (const Face& face : Faces()) families.push_back(face.family);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace vizido::platform
