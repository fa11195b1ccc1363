// extras_data.cpp -- reading the extras sections of the game data file, line by line so
// that a broken line is reported with its number
#include "script/extras_data.h"

#include <charconv>
#include <optional>

#include "base/texts.h"
#include "script/game_state.h"

namespace vizido {
namespace {

// A trailing '\r' is removed too, so lines of a CRLF file match keys and headers.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// "a, b,,c" gives "a", "b", "", "c"; an empty value gives one empty field, never none.
std::vector<std::string_view> Fields(std::string_view value) {
  std::vector<std::string_view> fields;
  for (;;) {
    size_t comma = value.find(',');
    fields.push_back(Trim(value.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    value.remove_prefix(comma + 1);
  }
}

// The whole text must be a number, with an optional leading '-': "12 ", "+3" and "" all fail.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "Cell12" with prefix "Cell" and limit 16 -> 12.
std::optional<int> KeyIndex(std::string_view key, std::string_view prefix, int limit) {
  // "Cell" alone has no number and fails; "Cell-1" and "Cell16" fail the range.
  if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::optional<int> index = Number(key.substr(prefix.size()));
  if (!index || *index < 0 || *index >= limit) return std::nullopt;
  return index;
}

enum class Section : uint8_t { Other, Gallery, Recollection, Music, Voice };

// Keeps the current section and gallery page from line to line, so Line must receive the file's
// lines in order.
class Reader {
 public:
  Reader(ExtrasTables& tables, std::vector<DataProblem>& problems)
      : m_tables(tables), m_problems(problems) {}

  void Line(int number, std::string_view line) {
    m_number = number;
    m_line = line;
    // line is never empty here, as ParseExtrasTables drops empty lines before calling.
    if (line.front() == '[' && line.back() == ']')
      return Header(Trim(line.substr(1, line.size() - 2)));
    // Lines in other sections, and any before the first header, are ignored without a report.
    if (m_section == Section::Other) return;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Problem(text::kDataLineBroken);
    std::string_view key = Trim(line.substr(0, equals));
    std::vector<std::string_view> fields = Fields(Trim(line.substr(equals + 1)));
    switch (m_section) {
      case Section::Gallery:
        return GalleryCellLine(key, fields);
      case Section::Recollection:
        return RecollectionLine(key, fields);
      case Section::Music:
        return MusicLine(key, fields);
      case Section::Voice:
        return VoiceLine(key, fields);
      case Section::Other:
        return;
    }
  }

  bool SawVoiceRoom() const { return m_sawVoiceRoom; }

 private:
  void Header(std::string_view name) {
    // Reset first, so an unknown header ends the previous section.
    m_section = Section::Other;
    // "Gallery1" to "Gallery6" map to pages 0 to 5; "Gallery7" or "Gallery10" fall to Other.
    if (name.substr(0, 7) == "Gallery" && name.size() == 8 && name[7] >= '1' &&
        name[7] <= '0' + ExtrasTables::kGalleryPages) {
      m_section = Section::Gallery;
      m_page = name[7] - '1';
    } else if (name == "Recollection") {
      m_section = Section::Recollection;
    } else if (name == "MusicRoom") {
      m_section = Section::Music;
    } else if (name == "VoiceRoom") {
      m_section = Section::Voice;
      m_sawVoiceRoom = true;
    }
  }

  void Problem(text::SystemText message) {
    m_problems.push_back({m_number, message, std::string(m_line)});
  }

  // A flag field: out of range is reported and leaves the entry locked.
  int Flag(std::string_view field) {
    int flag = ParseFlagNumber(field);
    if (flag == kNoFlag) Problem(text::kDataFlagOutOfRange);
    return flag;
  }

  // Numbers of the fields first..last, or nullopt after a report.
  template <size_t N>
  std::optional<std::array<int, N>> Numbers(const std::vector<std::string_view>& fields,
                                            size_t first) {
    std::array<int, N> values{};
    for (size_t i = 0; i < N; ++i) {
      // Callers have already checked the field count, so fields[first + i] exists.
      std::optional<int> value = Number(fields[first + i]);
      if (!value) {
        Problem(text::kDataLineBroken);
        return std::nullopt;
      }
      values[i] = *value;
    }
    return values;
  }

  void GalleryCellLine(std::string_view key, const std::vector<std::string_view>& fields) {
    std::optional<int> cell = KeyIndex(key, "Cell", ExtrasTables::kCellsPerPage);
    if (!cell) return Problem(text::kDataEntryOutOfRange);
    // Fields come in picture and flag pairs; an odd count or an empty first picture rejects the
    // whole line.
    if (fields.size() % 2 != 0 || fields[0].empty()) return Problem(text::kDataLineBroken);
    GalleryCell& target = m_tables.gallery[size_t(m_page)][size_t(*cell)];
    // A repeated key replaces the cell's earlier variants rather than adding to them.
    target.variants.clear();
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
      // Pairs beyond kMaxVariants are dropped with a single report.
      if (target.variants.size() == ExtrasTables::kMaxVariants) {
        Problem(text::kDataEntryOutOfRange);
        break;
      }
      // An empty picture in a later pair skips only that pair.
      if (fields[i].empty()) {
        Problem(text::kDataLineBroken);
        continue;
      }
      // A bad flag is reported but the variant is still added, with kNoFlag, so it stays locked.
      target.variants.push_back({std::string(fields[i]), Flag(fields[i + 1])});
    }
  }

  void RecollectionLine(std::string_view key, const std::vector<std::string_view>& fields) {
    std::optional<int> cell = KeyIndex(key, "Cell", ExtrasTables::kCellsPerPage);
    if (!cell) return Problem(text::kDataEntryOutOfRange);
    // Fields are flag, kind, then script and an optional label.
    if (fields.size() < 2 || fields.size() > 4) return Problem(text::kDataLineBroken);
    std::optional<int> kind = Number(fields[1]);
    if (!kind) return Problem(text::kDataLineBroken);
    RecollectionCell entry;
    entry.kind = *kind;
    // End and Blank cells carry no script; any other kind needs one.
    if (entry.kind != int(RecollectionKind::End) && entry.kind != int(RecollectionKind::Blank)) {
      if (fields.size() < 3 || fields[2].empty()) return Problem(text::kDataLineBroken);
      entry.script = fields[2];
      if (fields.size() == 4) entry.label = fields[3];
    }
    // An End cell never reads its flag field, so a bad flag there goes unreported.
    entry.flag = entry.kind == int(RecollectionKind::End) ? kNoFlag : Flag(fields[0]);
    // Assigns over any earlier line with the same key.
    m_tables.recollection[size_t(*cell)] = std::move(entry);
  }

  void MusicLine(std::string_view key, const std::vector<std::string_view>& fields) {
    std::optional<int> index = KeyIndex(key, "Track", ExtrasTables::kTracks);
    if (!index) return Problem(text::kDataEntryOutOfRange);
    // Fields are left, top, right, bottom, flag and file.
    if (fields.size() != 6 || fields[5].empty()) return Problem(text::kDataLineBroken);
    std::optional<std::array<int, 4>> box = Numbers<4>(fields, 0);
    // Numbers has already reported the problem.
    if (!box) return;
    auto [left, top, right, bottom] = *box;
    // Right and bottom are excluded, so a box needs a width and height of at least 1: "0,0,1,1" is
    // one pixel.
    if (left < 0 || top < 0 || right <= left || bottom <= top)
      return Problem(text::kDataLineBroken);
    MusicTrack& track = m_tables.music[size_t(*index)];
    // present marks the track as given; tracks never named keep present false.
    track = {true, left, top, right, bottom, Flag(fields[4]), std::string(fields[5])};
  }

  void VoiceLine(std::string_view key, const std::vector<std::string_view>& fields) {
    std::optional<int> index = KeyIndex(key, "Button", ExtrasTables::kMaxVoiceButtons);
    if (!index) return Problem(text::kDataEntryOutOfRange);
    // Fields are x, y, flag and file.
    if (fields.size() != 4 || fields[3].empty()) return Problem(text::kDataLineBroken);
    std::optional<std::array<int, 2>> place = Numbers<2>(fields, 0);
    if (!place) return;
    // Grows the list up to the index, so "Button5" alone leaves buttons 0 to 4 empty until
    // ParseExtrasTables removes them.
    if (m_tables.voices.size() <= size_t(*index)) m_tables.voices.resize(size_t(*index) + 1);
    m_tables.voices[size_t(*index)] = {(*place)[0], (*place)[1], Flag(fields[2]),
                                       std::string(fields[3])};
  }

  ExtrasTables& m_tables;
  std::vector<DataProblem>& m_problems;
  Section m_section = Section::Other;
  int m_page = 0;
  // Number of the line being read, counted from 1, for reports.
  int m_number = 0;
  // View into the caller's text, valid only during a call to Line.
  std::string_view m_line;
  bool m_sawVoiceRoom = false;
};

}  // namespace

int ParseFlagNumber(std::string_view text) {
  // "F12", "f12" and "12" all give 12; "F" alone or "-1" give kNoFlag.
  if (!text.empty() && (text.front() == 'F' || text.front() == 'f')) text.remove_prefix(1);
  std::optional<int> flag = Number(text);
  if (!flag || *flag < 0 || *flag >= kFlagCount) return kNoFlag;
  return *flag;
}

ExtrasTables ParseExtrasTables(std::string_view text, std::vector<DataProblem>& problems) {
  ExtrasTables tables;
  Reader reader(tables, problems);
  // Every line is counted, blank and comment lines included, so reported numbers match the file.
  for (int number = 1; !text.empty(); ++number) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline is still read.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    reader.Line(number, line);
  }
  // A button left out between two given ones is no button.
  std::erase_if(tables.voices, [](const VoiceButton& b) { return b.file.empty(); });
  // Even an empty [VoiceRoom] section keeps the parsed, possibly empty, list instead of the stock
  // buttons.
  if (!reader.SawVoiceRoom()) tables.voices = StockVoiceButtons();
  return tables;
}

const std::vector<VoiceButton>& StockVoiceButtons() {
  // A function-local static, built on the first call and returned by reference from then on.
  static const std::vector<VoiceButton> kStock = {
      {385, 113, 1901, "wav\\tha free.wav"},  {531, 113, 1902, "wav\\tma free.wav"},
      {676, 113, 1904, "wav\\tre free.wav"},  {385, 213, 1903, "wav\\tay free.wav"},
      {531, 213, 1905, "wav\\tur free.wav"},  {676, 213, 1900, "wav\\tru free.wav"},
      {385, 313, 1904, "wav\\tra free.wav"},  {531, 313, 1905, "wav\\tku free.wav"},
      {676, 313, 1902, "wav\\tmi free.wav"},  {385, 413, 1903, "wav\\tmo free.wav"},
      {531, 413, 2000, "wav\\tk-a free.wav"}, {676, 413, 2000, "wav\\tk-b free.wav"},
      {385, 513, 2000, "wav\\tk-c free.wav"}, {531, 513, 2000, "wav\\tk-d free.wav"},
      {676, 513, 1905, "wav\\tbi free.wav"},
  };
  return kStock;
}

}  // namespace vizido
