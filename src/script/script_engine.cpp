// script_engine.cpp -- loading a script, the word and line readers, reports
#include "script/script_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/script_text.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "data/file_handle.h"
#include "data/resources.h"
#include "data/scramble.h"
#include "platform/remote_files.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/text_lines.h"

namespace vizido {

namespace {

constexpr const char* kLoaderName = "SCRIPT";
constexpr int kCannotOpenNumber = 487;
constexpr int kBadSizeNumber = 494;
constexpr int kBadReadNumber = 508;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The errors that came again are summed up in the report, without a box: the
// player saw each once, and the run is over.
ScriptEngine::~ScriptEngine() {
  for (const auto& [place, errors] : m_errorsByPlace) {
    if (errors.notShown == 0) continue;
    char count[160];
    std::snprintf(count, sizeof count, std::string(text::kScriptErrorRepeatedFormat).c_str(),
                  errors.notShown);
    m_host.Reporter().Record(platform::ReportKind::ScriptError, place,
                             std::string(text::kScriptErrorTitle) + "\n" + count);
  }
}

bool ScriptEngine::FirstErrorOfItsKind(const std::string& place, std::string_view message,
                                       std::string_view detail) {
  auto found = m_errorsByPlace.find(place);
  if (found == m_errorsByPlace.end()) {
    // Past the bound every error is shown, as before there was one.
    if (m_errorsByPlace.size() >= kMaxErrorPlaces) return true;
    found = m_errorsByPlace.emplace(place, PlaceErrors{}).first;
  }
  PlaceErrors& errors = found->second;
  std::string kind = std::string(message) + " " + std::string(detail);
  if (errors.shown.size() < kMaxErrorsShownAtAPlace && errors.shown.insert(std::move(kind)).second)
    return true;
  ++errors.notShown;
  return false;
}

bool ScriptEngine::IsLeadByte(uint8_t byte) { return vizido::IsLeadByte(byte); }

void ScriptEngine::Reset() {
  m_text.clear();
  m_size = 0;
  m_lineText[0] = '\0';
  m_word[0] = '\0';
  m_lineNumber = 1;
  m_pos = 1;
  m_column = 0;
  m_labels.clear();
  ForEachModule([this](SceneModule& m) { m.ScriptLoading(*this); });
}

void ScriptEngine::MoveTo(int32_t pos) {
  m_column = 0;
  if (m_size <= 1) {
    m_pos = 1;
    m_lineNumber = 1;
    return;
  }
  m_pos = std::clamp<int32_t>(pos, 1, std::max<int32_t>(m_size, 1));
  m_lineNumber =
      1 + static_cast<int32_t>(std::count(m_text.begin() + 1, m_text.begin() + m_pos, '\n'));
}

std::string_view ScriptEngine::Text() const {
  if (m_size <= 1) return {};
  return std::string_view(m_text.data() + 1, static_cast<size_t>(m_size - 1));
}

std::string_view ScriptEngine::ScriptName() const {
  return m_state ? NameOf(m_state->scriptName) : std::string_view();
}

void ScriptEngine::SetScriptName(std::string_view name) {
  if (m_state) CopyName(m_state->scriptName, name);
}

bool ScriptEngine::ReuseLastScript(std::string_view path) {
  if (m_lastScript.bytes.empty() || m_lastScript.path != path) return false;
  // A loose file may be edited while the game runs: looked at again once a second.
  const uint32_t now = m_host.Clock().Ticks();
  if (now - m_lastScript.checkedAt >= kScriptRecheckMs) {
    bool utf8 = false;
    std::string loose = LooseScriptFile(path, utf8);
    std::error_code error;
    auto written = loose.empty() ? std::filesystem::file_time_type()
                                 : std::filesystem::last_write_time(loose, error);
    if (loose != m_lastScript.loose || written != m_lastScript.written) return false;
    m_lastScript.checkedAt = now;
  }
  m_text = m_lastScript.bytes;
  m_size = static_cast<int32_t>(m_text.size() - kScriptPadding);
  return true;
}

std::string ScriptEngine::RunningScriptFile() const {
  return m_lastScript.path == m_scriptPath ? m_lastScript.loose : std::string();
}

bool ScriptEngine::RunningScriptWritten() {
  const uint32_t now = m_host.Clock().Ticks();
  if (now - m_reloadCheckedAt < kScriptRecheckMs) return false;
  m_reloadCheckedAt = now;
  const std::string file = RunningScriptFile();
  if (file.empty()) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(file, error);
  const uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
  if (error) return false;
  // An editor that saves twice within the clock's step still changes the size or the
  // time; what was seen once is not announced again.
  if (written == m_reloadSeen && size == m_reloadSeenSize) return false;
  m_reloadSeen = written;
  m_reloadSeenSize = size;
  return true;
}

bool ScriptEngine::ScriptExists(std::string_view path) {
  if (!m_host.GameResources().FindLooseFile(path).empty()) return true;
  if (!m_host.GameResources().FindLooseFile(AuthoringAlternative(path)).empty()) return true;
  Archive* archive = m_host.ScriptArchive();
  return archive && archive->IndexOf(path) >= 0;
}

std::string ScriptEngine::LooseScriptFile(std::string_view path, bool& utf8) const {
  Resources& resources = m_host.GameResources();
  utf8 = false;
  std::string loose = resources.FindLooseFile(path);
  if (loose.empty()) {
    // An author's UTF-8 "scr\NAME.txt", read when no "scr\NAME.scr" lies beside it.
    loose = resources.FindLooseFile(AuthoringAlternative(path));
    utf8 = !loose.empty();
  }
  return loose;
}

bool ScriptEngine::ConvertUtf8Script(std::string_view path, std::string_view utf8, int64_t& size) {
  // The marker byte a Shift-JIS script carries: "N", plain; then the text, converted
  // where it is to stay.
  const std::unique_ptr<char[]> room(
      new char[1 + SjisRoom(utf8.size())]);  // left unset: written before read
  room[0] = 'N';
  std::vector<int> unmapped_lines;
  const size_t converted = 1 + Utf8ScriptToSjis(utf8, room.get() + 1, unmapped_lines);
  std::string name(path.substr(path.find_last_of('\\') + 1));
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  for (int line : unmapped_lines)
    ReportScriptError(text::kNoShiftJisForm, "", name, line, AuthoringAlternative(path));
  if (converted > kMaxScriptSize) return false;
  std::vector<char> text;
  text.reserve(converted + kScriptPadding);
  text.assign(room.get(), room.get() + converted);
  text.resize(converted + kScriptPadding, '\0');
  m_text.swap(text);
  size = static_cast<int64_t>(converted);
  return true;
}

bool ScriptEngine::ReadScriptBytes(std::string_view path) {
  if (ReuseLastScript(path)) return true;
  m_lastScript = {};
  const std::string path_text(path);
  bool utf8 = false;
  std::string loose = LooseScriptFile(path, utf8);
  std::error_code written_error;
  const auto written = loose.empty() ? std::filesystem::file_time_type()
                                     : std::filesystem::last_write_time(loose, written_error);
  int64_t size = 0;
  int64_t read = 0;
  if (!loose.empty()) {
    FileHandle file;
    if (file.Open(loose, FileHandle::Access::Read)) {
      size = file.Size();
      if (size > 0 && static_cast<uint64_t>(size) <= kMaxScriptSize && utf8) {
        // The UTF-8 text is needed only until it is converted.
        const std::unique_ptr<char[]> bytes(
            new char[static_cast<size_t>(size)]);  // left unset: written before read
        read = file.Read(bytes.get(), static_cast<int32_t>(size));
        if (read == size) {
          if (!ConvertUtf8Script(path, std::string_view(bytes.get(), size_t(size)), size)) size = 0;
          read = size;
        }
      } else if (size > 0 && static_cast<uint64_t>(size) <= kMaxScriptSize) {
        m_text.assign(static_cast<size_t>(size) + kScriptPadding, '\0');
        read = file.Read(m_text.data(), static_cast<int32_t>(size));
      }
    } else {
      loose.clear();
    }
  }
  if (loose.empty()) {
    Archive* archive = m_host.ScriptArchive();
    if (!archive || !archive->Find(path)) {
      ReportScriptError(text::kCannotOpen, "", kLoaderName, kCannotOpenNumber, path_text);
      return false;
    }
    size = archive->Size();
    if (size > 0 && static_cast<uint64_t>(size) <= kMaxScriptSize) {
      m_text.assign(static_cast<size_t>(size) + kScriptPadding, '\0');
      read = archive->Read(m_text.data(), static_cast<uint32_t>(size));
    }
    archive->EndRead();
  }
  if (size <= 0 || static_cast<uint64_t>(size) > kMaxScriptSize) {
    m_text.clear();
    ReportScriptError(text::kBadSize, "", kLoaderName, kBadSizeNumber, path_text);
    return false;
  }
  if (read != size) {
    m_text.clear();
    ReportScriptError(text::kBadReadSize, "", kLoaderName, kBadReadNumber, path_text);
    return false;
  }
  m_size = static_cast<int32_t>(size);
  m_lastScript = {std::string(path), loose, written, m_host.Clock().Ticks(), m_text};
  m_reloadSeen = written;
  std::error_code size_error;
  m_reloadSeenSize = loose.empty() ? 0 : std::filesystem::file_size(loose, size_error);
  return true;
}

bool ScriptEngine::LoadScript(std::string_view path, GameState* state, RunKind run) {
  ++m_loads;
  Reset();
  // A reload asked for the script that ran until now is void.
  if (run == RunKind::Normal) m_host.Requests().Take(Request::ReloadScript);
  m_run = run;
  m_state = state;
  if (!ReadScriptBytes(path)) return false;

  // A marked script is stored scrambled from byte 1 on.
  if (m_text[0] == 'X') {
    Scramble(std::span<uint8_t>(reinterpret_cast<uint8_t*>(m_text.data()) + 1, m_size - 1));
    m_text[0] = 'N';
  }
  m_scriptPath = std::string(path.substr(0, kPathSize - 1));
  // Auto and skip mode belong to the player, not to the script: they carry on
  // into the next script.
  if (m_state && Switches(*m_state).readTrackingOff == 0) PrescanVoices();
  BuildLabelIndex();
  // The first script's own pictures come as it shows them: at the start the network
  // belongs to the title.
  if (m_loads > 1 && platform::ReadsFetch()) PrefetchNamedFiles();
  return true;
}

// Every word of the script (outside comments) that could name a container's entry is
// asked for; the containers keep those that do. A word is what lies between spaces, tabs,
// commas and line ends (the second byte of a Shift-JIS character is never one of them).
void ScriptEngine::PrefetchNamedFiles() {
  Resources& resources = m_host.GameResources();
  std::unordered_set<std::string_view> asked;
  const std::string_view text(m_text.data(), static_cast<size_t>(m_size));
  auto ends_word = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == ';' || c == '\0';
  };
  size_t p = 1;
  while (p < text.size()) {
    if (text[p] == ';') {
      p = text.find('\n', p);
      if (p == std::string_view::npos) break;
    } else if (ends_word(text[p])) {
      ++p;
    } else {
      const size_t start = p;
      while (p < text.size() && !ends_word(text[p]))
        p += IsLeadByte(static_cast<uint8_t>(text[p])) ? 2 : 1;
      const std::string_view word = text.substr(start, std::min(p, text.size()) - start);
      if (word.size() <= kArchiveNameSize && asked.insert(word).second) resources.Prefetch(word);
    }
  }
}

// The length of "ret", "ret_noskip" or "key" standing as a word at `p`, else 0.
int ScriptEngine::EndOfPageWordAt(int32_t p) const {
  for (std::string_view word : {"ret_noskip", "ret", "key"}) {
    const auto length = static_cast<int32_t>(word.size());
    if (p + length > m_size || std::memcmp(m_text.data() + p, word.data(), word.size()) != 0)
      continue;
    char after = ByteAt(p + length);
    if (after == '\0' || after == ' ' || after == '\t' || after == '\r' || after == '\n' ||
        after == ';')
      return length;
  }
  return 0;
}

void ScriptEngine::PrescanVoices() {
  ReadTracker& tracker = m_host.Tracker();
  tracker.BeginScript(m_scriptPath);
  const std::string pages = PageMarksName(m_scriptPath);
  tracker.BeginScript(pages);
  int page = 0;
  const char* text = m_text.data();
  auto at = [&](int32_t p, std::string_view what) {
    return p + static_cast<int32_t>(what.size()) <= m_size &&
           std::memcmp(text + p, what.data(), what.size()) == 0;
  };
  auto separated = [&](int32_t p) {
    char before = text[p - 1];
    return before == ' ' || before == '\t' || before == '\r' || before == '\n';
  };
  const MarkedText marked = MarkedTextOf(m_host.Data());
  const std::string_view whole(text, static_cast<size_t>(m_size));
  int32_t p = 1;
  int index = 0;
  while (p < m_size) {
    uint8_t c = static_cast<uint8_t>(text[p]);
    // Words of a marked text line ("the key", "vo ...") are what it says, not commands.
    if (const auto end =
            static_cast<int32_t>(EndOfMarkedLine(whole, static_cast<size_t>(p), marked));
        end != p) {
      p = end;
    } else if (IsLeadByte(c)) {
      p += 2;
    } else if (c == ';') {
      while (p < m_size && text[p] != '\n') ++p;
    } else if (c != 'v' && c != 'r' && c != 'k') {
      // Only the words looked for below start with these letters.
      ++p;
    } else if (at(p, "vo_sel ")) {
      tracker.RegisterVoice(m_scriptPath, index, p);
      p += 7;
      // The options of the choice that follows share the position behind "vo_sel ".
      int count = 0;
      for (int32_t q = p; q < m_size && text[q] >= '0' && text[q] <= '9'; ++q)
        count = std::min(count * 10 + (text[q] - '0'), ReadTracker::kMaxVoices);
      for (int k = 1; k <= count; ++k) tracker.RegisterVoice(m_scriptPath, index + k, p);
      index += count + 1;
      p += 1;
    } else if ((at(p, "vo ") || at(p, "vo\t")) && separated(p)) {
      tracker.RegisterVoice(m_scriptPath, index++, p);
      p += 3;
    } else if ((at(p, "vox ") || at(p, "vox\t")) && separated(p)) {
      tracker.RegisterVoice(m_scriptPath, index++, p);
      p += 3;
    } else if (int length = EndOfPageWordAt(p); length > 0 && separated(p)) {
      tracker.RegisterVoice(pages, page++, p);
      p += length;
    } else {
      ++p;
    }
  }
}

uint8_t ScriptEngine::SkipLineBreaks() {
  while (m_pos < m_size) {
    char c = m_text[m_pos];
    if (c == '\r') {
      ++m_pos;
    } else if (c == '\n') {
      ++m_lineNumber;
      m_column = 0;
      ++m_pos;
    } else {
      return static_cast<uint8_t>(c);
    }
  }
  return 0;
}

void ScriptEngine::ReadWord(char* dst, size_t max) {
  bool quoted = false;
  for (;;) {
    uint8_t c = SkipLineBreaks();
    if (c == '\t' || c == ' ') {
      ++m_pos;
      continue;
    }
    if (c == '"') {
      ++m_pos;
      quoted = true;
    }
    break;
  }
  size_t k = 0;
  while (k < max && m_pos + static_cast<int32_t>(k) < m_size) {
    char c = m_text[m_pos + k];
    if (quoted ? c == '"' : (c == '\0' || c == '\t' || c == '\r' || c == ' ')) break;
    dst[k++] = c;
  }
  if (k >= max) {
    ReportError(text::kTokenTooLong, "");
    k = max - 1;
  }
  dst[k] = '\0';
  if (quoted) ++m_pos;
}

std::string ScriptEngine::NextWord(size_t max) {
  char buffer[kLineSize];
  ReadWord(buffer, std::min(max, kLineSize));
  size_t length = std::strlen(buffer);
  m_pos += static_cast<int32_t>(length);
  return std::string(buffer, length);
}

void ScriptEngine::StepOverWord() { m_pos += static_cast<int32_t>(std::strlen(m_word)); }

void ScriptEngine::ReadLine() {
  m_column = 0;
  while (m_column < static_cast<int32_t>(kLineSize) && m_pos + m_column < m_size) {
    char c = m_text[m_pos + m_column];
    if (c == '\r' || c == '\n') break;
    m_lineText[m_column++] = c;
  }
  if (m_column >= static_cast<int32_t>(kLineSize)) {
    m_lineText[kLineSize - 1] = '\0';
    ReportError(text::kLineTooLong, "");
    m_column = kLineSize - 1;
  }
  m_lineText[m_column] = '\0';
}

bool ScriptEngine::TestFile(std::string_view path, Quiet quiet) {
  if (m_host.GameResources().Exists(path)) return true;
  if (quiet == Quiet::No) ReportError(text::kFileMissing, path);
  return false;
}

void ScriptEngine::ReportScriptError(std::string_view message, std::string_view detail,
                                     std::string_view name, int number,
                                     std::string_view line_text) {
  std::string caption = std::string(name) + " (" + std::to_string(number) + ")";
  // The end notice is no statement's error: it comes once for each run to the end.
  if (message != text::kRanToEnd && !FirstErrorOfItsKind(caption, message, detail)) return;
  std::string body = std::string(text::kScriptErrorTitle) + "\n" + std::string(message) + " " +
                     std::string(detail) + "\n" + std::string(line_text);
  m_host.ShowScriptError(caption, body);
}

void ScriptHost::ShowScriptError(std::string_view caption_sjis, std::string_view text_sjis) {
  Reporter().Report(platform::ReportKind::ScriptError, caption_sjis, text_sjis);
}

void ScriptEngine::ReportError(std::string_view message, std::string_view detail) {
  ReportScriptError(message, detail, ScriptName(), m_lineNumber, m_lineText);
}

void ScriptEngine::ReportParameterError(std::string_view detail) {
  ReportError(text::kBadParameter, detail);
}

void ScriptEngine::ShowSystemError(std::string_view name, int number, std::string_view message,
                                   std::string_view detail) {
  size_t slash = name.find_last_of('\\');
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  std::string body = std::string(name) + " (" + std::to_string(number) + ")\n" +
                     std::string(message) + " " + std::string(detail);
  m_host.Reporter().Report(platform::ReportKind::SystemError, text::kSystemErrorCaption, body);
}

void ScriptEngine::BuildLabelIndex() {
  // The same word scan a label search from the top makes, so that exactly the
  // labels it would meet are found, the first of each name winning.
  int32_t pos = 1, line = 1;
  char word[kLineSize];
  while (pos < m_size) {
    bool quoted = false;
    while (pos < m_size) {
      char c = m_text[pos];
      if (c == '\n') ++line;
      if (c == '\r' || c == '\n' || IsBlank(c)) {
        ++pos;
        continue;
      }
      if (c == '"') {
        ++pos;
        quoted = true;
      }
      break;
    }
    size_t k = 0;
    while (k < kLineSize && pos + static_cast<int32_t>(k) < m_size) {
      char c = m_text[pos + k];
      if (quoted ? c == '"' : (c == '\0' || c == '\t' || c == '\r' || c == ' ')) break;
      word[k++] = c;
    }
    if (k >= kLineSize) k = kLineSize - 1;
    if (quoted) ++pos;
    pos += static_cast<int32_t>(k);
    if (k == 0 && !quoted) ++pos;  // a NUL byte: step over it rather than stand still
    // Line feeds inside a word are not counted, as the dispatcher does not count them.
    if (k > 0 && word[0] == '@')
      m_labels.try_emplace(std::string(word + 1, k - 1), LabelTarget{pos, line});
  }
}

}  // namespace vizido
