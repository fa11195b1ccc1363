// game_data.cpp -- the game data file's sections and the empty tables without one
#include "script/game_data.h"

#include <cstdlib>
#include <map>

#include "base/sjis.h"
#include "data/file_handle.h"
#include "script/host.h"

namespace vizido {
namespace {

// A file larger than this (1 MiB), or one reporting zero or negative bytes, is read as if it were
// missing, so the tables take their stock form.
constexpr int32_t kMaxFileBytes = 1 << 20;

// Strips spaces and tabs from both ends, and '\r' only from the end, so a line ending in CR LF
// loses its CR.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Comma-separated names into `out`, trimmed; names beyond its size are passed over.
template <size_t N>
void SplitNames(std::string_view list, std::array<std::string, N>& out) {
  // Positions are kept: "a,,c" fills slots 0 and 2 and leaves slot 1 empty. With N = 3, "a,b,c,d"
  // stops after "c" and "d" is dropped.
  for (size_t i = 0; i < N && !list.empty(); ++i) {
    size_t comma = list.find(',');
    out[i] = std::string(Trim(list.substr(0, comma)));
    // With no comma left, the whole remainder is consumed and the loop ends.
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
}

// "\n" as a line break; a two-byte character's second byte is never taken for the
// backslash.
std::string WithLineBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lead byte copies itself and its trail byte together, so a trail byte equal to '\\' never
    // starts an escape. A lead byte that is the last byte falls through and is copied alone.
    if (IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string_view GuideVoice::Sound(GuideSound kind, int index) const {
  // Gives an empty view for a negative index or one past the table. The quick save and quick load
  // sounds ignore `index`.
  auto at = [index](const auto& names) -> std::string_view {
    return index >= 0 && static_cast<size_t>(index) < names.size()
               ? std::string_view(names[static_cast<size_t>(index)])
               : std::string_view();
  };
  switch (kind) {
    case GuideSound::QuickSave:
      return quickSave;
    case GuideSound::QuickLoad:
      return quickLoad;
    case GuideSound::Title:
      return at(title);
    case GuideSound::Backlog:
      return at(backlog);
    case GuideSound::Window:
      return at(window);
  }
  return {};
}

const GuideVoice* ActiveGuideVoice(const GameData& data, bool guide_on, int guide_number) {
  // The pointer refers into `data.guideVoices` and is only usable while that vector is neither
  // resized nor destroyed.
  if (!guide_on || guide_number < 0 || static_cast<size_t>(guide_number) >= data.guideVoices.size())
    return nullptr;
  return &data.guideVoices[static_cast<size_t>(guide_number)];
}

GameData ParseGameData(std::string_view text) {
  GameData data;
  // Must run before the loop below, which consumes `text` down to nothing.
  data.extras = ParseExtrasTables(text, data.problems);
  // Section name -> key -> value.
  IniSections sections;
  std::string current;
  // Counts every line, blank and comment lines too, so the numbers stored with system texts are
  // the file's own 1-based line numbers.
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.empty() || line.front() == ';') continue;
    // A repeated header merges into the same section. "[]" makes `current` empty, so its keys are
    // skipped until the next header.
    if (line.front() == '[' && line.back() == ']') {
      current = std::string(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t equals = line.find('=');
    // Lines without '=' are skipped, and so are keys before the first header.
    if (equals == std::string_view::npos || current.empty()) continue;
    // A repeated key keeps its last value here. In [SystemText], every occurrence is also pushed
    // in file order.
    sections[current][std::string(Trim(line.substr(0, equals)))] =
        std::string(Trim(line.substr(equals + 1)));
    if (current == "SystemText")
      data.systemTexts.push_back({number, std::string(Trim(line.substr(0, equals))),
                                  WithLineBreaks(Trim(line.substr(equals + 1)))});
  }
  // An empty Title or DefaultName keeps the stock value. An empty OpeningMovie is stored as
  // written, and an empty value means every movie plays.
  if (auto game = sections.find("Game"); game != sections.end()) {
    if (auto title = game->second.find("Title");
        title != game->second.end() && !title->second.empty())
      data.title = title->second;
    if (auto name = game->second.find("DefaultName");
        name != game->second.end() && !name->second.empty())
      data.defaultName =
          name->second.substr(0, FitWithoutSplitting(name->second, GameData::kMaxNameBytes));
    if (auto movie = game->second.find("OpeningMovie"); movie != game->second.end())
      data.openingMovie = movie->second;
  }
  if (auto text_section = sections.find("Text"); text_section != sections.end())
    if (auto language = text_section->second.find("Language");
        language != text_section->second.end())
      data.language = language->second;
  // `operator[]` gives an empty string for an absent key. `prefixes` views the string held in the
  // map node, which stays in place.
  for (size_t i = 0; i < GameData::kMaxCharacterVoices; ++i) {
    auto found = sections.find("CharaVoice" + std::to_string(i));
    if (found == sections.end()) break;
    auto& keys = found->second;
    CharacterVoice voice{keys["Name"], keys["Label1"], keys["Label2"], {}};
    std::string_view prefixes = keys["Prefixes"];
    // Empty pieces are skipped and do not count toward the 20: "abc, ,def" gives "abc" and "def".
    while (!prefixes.empty() && voice.prefixes.size() < GameData::kMaxPrefixes) {
      size_t comma = prefixes.find(',');
      std::string_view prefix = Trim(prefixes.substr(0, comma));
      if (!prefix.empty()) voice.prefixes.emplace_back(prefix);
      prefixes.remove_prefix(comma == std::string_view::npos ? prefixes.size() : comma + 1);
    }
    data.characterVoices.push_back(std::move(voice));
  }
  for (size_t i = 0; i < GameData::kMaxGuideVoices; ++i) {
    auto found = sections.find("GuideVoice" + std::to_string(i));
    if (found == sections.end()) break;
    auto& keys = found->second;
    GuideVoice set{.name = keys["Name"],
                   .voice = keys["Voice"],
                   .quickSave = keys["QuickSave"],
                   .quickLoad = keys["QuickLoad"]};
    SplitNames(keys["Title"], set.title);
    SplitNames(keys["Backlog"], set.backlog);
    SplitNames(keys["Window"], set.window);
    data.guideVoices.push_back(std::move(set));
  }
  // "sky,2" gives {"sky", 2}. Without a comma, or with text that is not a number, the preset is 0.
  if (auto tints = sections.find("BackgroundTint"); tints != sections.end()) {
    for (size_t i = 0; i < GameData::kMaxBackgroundTints; ++i) {
      auto entry = tints->second.find("Entry" + std::to_string(i));
      if (entry == tints->second.end()) break;
      std::string_view value = entry->second;
      size_t comma = value.find(',');
      std::string_view name = Trim(value.substr(0, comma));
      if (name.empty()) break;
      int preset = comma == std::string_view::npos
                       ? 0
                       : std::atoi(std::string(Trim(value.substr(comma + 1))).c_str());
      data.backgroundTints.push_back({std::string(name), preset});
    }
  }
  // These read from the finished `sections` map, so only the last value of each key counts.
  data.optionScreen = ReadOptionLayout(sections);
  data.saveLoadReturn = ReadPosition(sections, "SaveLoad", "Return");
  data.saveLoadFrame = ReadPosition(sections, "SaveLoad", "Frame");
  data.saveLoadNumber = ReadPosition(sections, "SaveLoad", "Number");
  data.resumeEntry = ReadPosition(sections, "SaveLoad", "Resume");
  data.novelButtonBar = ReadPosition(sections, "Window", "NovelButtons");
  return data;
}

bool JapaneseGame(const GameData& data) {
  // The comparison ignores case, so "JA" also counts as Japanese.
  return data.language.empty() || EqualsIgnoreCase(data.language, "ja");
}

text::TextSet TextsOf(GameData& data) {
  // A Japanese game asks for the set named by an empty language. Own texts are applied in file
  // order, and each one refused is reported with its line and as "KEY=TEXT".
  text::TextSet set = text::TextSet::ForLanguage(JapaneseGame(data) ? "" : data.language);
  for (const GameData::OwnText& own : data.systemTexts)
    if (!set.Override(own.key, own.text))
      data.problems.push_back({own.line, text::kDataUnknownText, own.key + "=" + own.text});
  return set;
}

GameData ReadGameData(const std::string& path) {
  FileHandle file;
  // Without the file, the tables that have a stock form take it.
  if (!file.Open(path, FileHandle::Access::Read)) return ParseGameData({});
  int32_t size = file.Size();
  if (size <= 0 || size > kMaxFileBytes) return ParseGameData({});
  std::string text(static_cast<size_t>(size), '\0');
  if (file.Read(text.data(), size) != size) return ParseGameData({});
  return ParseGameData(text);
}

const GameData& ScriptHost::Data() const {
  // Built on the first call and shared afterwards: the stock title and given name, with empty
  // tables.
  static const GameData kEmpty;
  return kEmpty;
}

}  // namespace vizido
