// check.cpp -- the authoring check: scripts read as the engine reads them, statements
// walked by the command table's argument shapes, nothing run
#include "script/check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "base/closest_name.h"
#include "base/script_text.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "data/file_handle.h"
#include "data/packed_picture.h"
#include "data/resources.h"
#include "data/scramble.h"
#include "platform/platform.h"
#include "render/glyph_source.h"
#include "render/text_layout.h"
#include "script/command_table.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/text_lines.h"

namespace vizido {

namespace {

namespace fs = std::filesystem;

// Caps one script at 64 MiB. Both ReadFileBytes and Load refuse files that are empty or larger
// than this.
constexpr size_t kMaxScriptBytes = 64u << 20;
using platform::kStageHeight;
// CheckText measures pages against window 3 while in novel mode, and against window 0 otherwise.
constexpr int kMessageWindow = 0, kNovelWindow = 3;
// Positions of the columns and rows among the window command's arguments. A window is recorded
// only when the statement gives more than eight arguments.
constexpr size_t kWindowColumnsArgument = 7, kWindowRowsArgument = 8;

std::string Utf8(std::string_view sjis) { return SjisToUtf8(sjis); }
std::string Quoted(std::string_view sjis) { return "'" + Utf8(sjis) + "'"; }

// "; did you mean 'NAME'?" when a known name is close to `word`, else nothing.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& known) {
  std::string closest = ClosestName(word, known);
  // An empty result from ClosestName means no suggestion is added to the problem line.
  return closest.empty() ? std::string() : "; did you mean " + Quoted(closest) + "?";
}

std::string WithoutEnding(std::string name) {
  // Only the last ending is removed: "a.b.bmp" gives "a.b", and a name without a dot is returned
  // unchanged.
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// The words an author writes as commands (not the label row or the text escapes).
const std::vector<std::string>& CommandWords() {
  // The list is built once, on the first call. It skips empty words and rows whose word begins
  // with '@' or '\\'.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
    for (const CommandRow& row : CommandTable())
      if (!row.word.empty() && row.word[0] != '@' && row.word[0] != '\\')
        list.emplace_back(row.word);
    return list;
  }();
  return words;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
// A lead byte starts a two-byte Shift-JIS character, so the scanners step over the byte after it
// instead of reading it as ASCII.
bool Lead(char c) { return IsLeadByte(static_cast<uint8_t>(c)); }
bool EndsWithIgnoreCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         EqualsIgnoreCase(text.substr(text.size() - ending.size()), ending);
}

// Backgrounds stand at x = -100 on the 800-pixel stage so that they can pan both ways.
constexpr int kBackgroundWidth = 1000;

// Folds ASCII letters only. The folded form is the key of m_scriptNames, so script lookups ignore
// case.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The operand delimiters of the expression language.
bool IsDelimiter(char c) {
  // A NUL byte also ends an operand, so a scan that runs into the end of a buffer stops there.
  return std::strchr("+-*/%=!<>&|[]{}\t\r\n ", c) != nullptr || c == '\0';
}

// An "=" outside two-byte characters makes a statement an assignment.
bool HasAssignmentSign(std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    // Skips the trail byte, so a byte that is part of a two-byte character is never taken for '='.
    if (Lead(word[i]))
      ++i;
    else if (word[i] == '=')
      return true;
  }
  return false;
}

// One script as the engine would load it.
struct Script {
  std::string name;  // without folder and ending, as written
  std::string file;  // where it came from, for the problem lines (UTF-8)
  std::string text;  // Shift-JIS from byte 1 on
  // Lines where UTF-8 conversion found characters with no Shift-JIS form. Walk reports each one
  // before walking the script.
  std::vector<int> unmappedLines;
};

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  FileHandle file;
  // Returns false when the file won't open, when it is empty or over the cap, or when the read
  // comes up short.
  if (!file.Open(path, FileHandle::Access::Read)) return false;
  int32_t size = file.Size();
  if (size <= 0 || static_cast<size_t>(size) > kMaxScriptBytes) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  return file.Read(bytes.data(), size) == size;
}

// Reads every script as the engine would and walks its statements. Defines, window geometry, novel
// mode and the indent sets carry over from one script to the next in walk order.
class GameChecker {
 public:
  GameChecker(const std::string& game_dir, const ScriptReplacement* replacement)
      : m_gameDir(game_dir), m_resources(game_dir), m_replacement(replacement) {
    auto open = [&](Archive& archive, const char* main, const char* patch, TableScramble form) {
      // A patch archive is attached only when its main archive opened.
      if (archive.Open(ResolveGamePath(game_dir, main), form))
        archive.AttachPatch(ResolveGamePath(game_dir, patch), form);
    };
    open(m_scripts, "scr.dat", "arc2.scr", TableScramble::Scrambled);
    open(m_pictures, "cg.dat", "cg2.dat", TableScramble::Scrambled);
    open(m_sounds, "wav.dat", "wav2.dat", TableScramble::Plain);
    m_resources.SetArchives(&m_scripts, &m_pictures, &m_sounds);
    // Whether text lines carry the text mark depends on the game data. This decides how Walk and
    // CheckText recognise text.
    m_marked = MarkedTextOf(ReadGameData(ResolveGamePath(game_dir, kGameDataFile)));
  }

  // Meant to be called once: it fills the name lists, loads, walks and then moves the problems
  // out.
  CheckResult Run();

 private:
  // Script discovery and loading.
  void CollectScriptNames();
  void CollectPictureNames();
  std::optional<Script> Load(const std::string& name);
  std::vector<std::string> WalkOrder();

  // The walk of one script.
  void Walk(const Script& script);
  // One line each: control characters in a message are written as escapes.
  void Problem(int line, const std::string& message) {
    std::string text;
    for (char c : message) {
      if (c == '\n')
        text += "\\n";
      else if (c == '\r')
        text += "\\r";
      else if (c == '\t')
        text += "\\t";
      else
        text += c;
    }
    // Reads m_current, so it can only be called while Walk is running. Run pushes the
    // missing-'open' problem directly because no script is current then.
    m_problems.push_back({m_current->file, line, std::move(text)});
  }

  // The readers, as the engine's: words start after line breaks and blanks, a
  // quoted word runs to the next quote.
  char At(size_t p) const { return p < m_text.size() ? m_text[p] : '\0'; }
  std::string ReadWord();
  std::string NextWord() {
    std::string word = ReadWord();
    // ReadWord has already stepped past the blanks and any opening quote. This also steps past the
    // word and its closing quote.
    m_pos += word.size() + (m_quoted ? 1 : 0);
    return word;
  }
  bool HasWordOnLine() const;
  void SkipToLineEnd();
  void CollectLabels();

  // Statements.
  void CheckCommand(const std::string& word, int line);
  void CheckArgument(char kind, const std::string& argument, int line);
  void CheckCondition(int line);
  void CheckAssignment(const std::string& word, int line);
  void CheckText(int line);
  void CheckExpression(std::string_view text, int line);
  // A defined name (it begins with a lead byte): its value, or nullopt after a
  // problem is recorded; `context` says where it stood.
  std::optional<std::string> DefinedValue(const std::string& name, int line);
  std::string PictureName(const std::string& word, int line, bool& known);
  void CheckBackgroundWidth(const std::string& argument, int line);

  std::string m_gameDir;
  Archive m_scripts, m_pictures, m_sounds;
  Resources m_resources;
  const ScriptReplacement* m_replacement = nullptr;
  MarkedText m_marked = MarkedText::No;
  std::unique_ptr<GlyphSource> m_face;               // made at the first page of a game in words
  // Keys are lowercase. emplace keeps the first spelling found: loose files first, then the main
  // archive, then the patch.
  std::map<std::string, std::string> m_scriptNames;  // folded -> as found
  std::vector<std::string> m_pictureNames;           // loose and packed, without ending
  int m_statements = 0;
  // Filled by Run's prescan before any walk, so DefinedValue can tell "defined later" from "never
  // defined".
  std::set<std::string> m_everDefined;  // every name any script defines
  std::set<std::string> m_backgroundsMeasured;
  // Not cleared between scripts, so a define made in a script walked earlier is known in every
  // later one.
  std::unordered_map<std::string, std::string> m_defines;
  std::vector<CheckProblem> m_problems;

  const Script* m_current = nullptr;
  // "N" is prepended, so the first real byte sits at position 1.
  std::string m_text;  // with a leading byte, so positions count as the engine's do
  size_t m_pos = 1;
  int m_line = 1;
  bool m_quoted = false;
  std::set<std::string> m_labels;
  // The line each '{' ended up on. Whatever is left at the end of a script is reported as
  // unclosed.
  std::vector<int> m_openBlocks;  // lines of the blocks entered

  // Message window geometry and the page being filled.
  struct Window {
    int columns = 0, rows = 0;
  };
  std::map<int, Window> m_windows;
  bool m_novel = false;
  // Text collected since the last ret, cls or novel command. It is laid out again as a whole each
  // time it grows.
  std::string m_page;
  // Keeps a page that overflows to a single report.
  bool m_pageReported = false;
  std::string m_indentSet, m_hangingSet;
};

void GameChecker::CollectScriptNames() {
  auto add = [&](std::string_view file_name) {
    std::string name(file_name);
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    if (!name.empty()) m_scriptNames.emplace(Lower(name), name);
  };
  std::error_code error;
  fs::path folder = ResolveGamePath(m_gameDir, "scr");
  // A directory that can't be read just leaves the loop, so a missing scr folder adds no names.
  for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    // File names on disk are UTF-8; the engine names scripts in Shift-JIS.
    std::string file = Utf8ToSjis(it->path().filename().string());
    // Loose scripts count with either ending. Archive entries count only as .scr.
    if (EndsWithIgnoreCase(file, ".scr") || EndsWithIgnoreCase(file, ".txt")) add(file);
  }
  for (const Archive* archive : {static_cast<const Archive*>(&m_scripts), m_scripts.Patch()}) {
    if (!archive || !archive->IsOpen()) continue;
    for (int32_t i = 0; i < archive->Count(); ++i)
      if (const char* entry = archive->NameAt(i); entry && EndsWithIgnoreCase(entry, ".scr"))
        add(entry);
  }
}

void GameChecker::CollectPictureNames() {
  // The set removes duplicates and sorts. Every file in cg counts, whatever its ending.
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(ResolveGamePath(m_gameDir, "cg"), error);
       !error && it != fs::directory_iterator(); it.increment(error))
    names.insert(WithoutEnding(Utf8ToSjis(it->path().filename().string())));
  for (const Archive* archive : {static_cast<const Archive*>(&m_pictures), m_pictures.Patch()}) {
    if (!archive || !archive->IsOpen()) continue;
    for (int32_t i = 0; i < archive->Count(); ++i)
      if (const char* entry = archive->NameAt(i)) names.insert(WithoutEnding(entry));
  }
  m_pictureNames.assign(names.begin(), names.end());
}

std::optional<Script> GameChecker::Load(const std::string& name) {
  Script script;
  script.name = name;
  const std::string path = "scr\\" + name + ".scr";
  std::string bytes;
  // Looks for the loose .scr file first, then the authoring alternative. Only a file found that
  // way is treated as UTF-8.
  std::string loose = m_resources.FindLooseFile(path);
  bool utf8 = false;
  if (loose.empty()) {
    loose = m_resources.FindLooseFile(AuthoringAlternative(path));
    utf8 = !loose.empty();
  }
  if (!loose.empty()) {
    if (!ReadFileBytes(loose, bytes)) return std::nullopt;
    script.file = fs::relative(loose, m_gameDir).generic_string();
  } else {
    // The patch wins, as when playing.
    const Archive* patch = m_scripts.Patch();
    // Only chooses the archive name shown in problem lines.
    const bool in_patch = patch && patch->IsOpen() && patch->IndexOf(path) >= 0;
    if (!m_scripts.Find(path)) return std::nullopt;
    const uint32_t size = m_scripts.Size();
    if (size == 0 || size > kMaxScriptBytes) return std::nullopt;
    bytes.assign(size, '\0');
    const bool read = m_scripts.Read(bytes.data(), size) == static_cast<int32_t>(size);
    // The read is closed whether or not it came back complete.
    m_scripts.EndRead();
    if (!read) return std::nullopt;
    script.file = std::string(in_patch ? "arc2.scr/" : "scr.dat/") + Utf8(name) + ".scr";
  }
  // The replacement text is used only for a script whose file was found, so a replacement for a
  // script with no file is never walked.
  if (m_replacement && Lower(name) == Lower(m_replacement->name)) {
    script.text = m_replacement->sjis;
  } else if (utf8) {
    ConvertedScript converted = Utf8ScriptToSjis(bytes);
    script.text = std::move(converted.sjis);
    script.unmappedLines = std::move(converted.unmappedLines);
  } else {
    // Descrambled in place. Byte 0 is then dropped, which is why Walk adds its own leading byte.
    DescrambleScript(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    script.text = bytes.substr(1);
  }
  return script;
}

// "open" first, then depth-first along the scripts each one changes to, in the
// order it names them; then the scripts nothing reaches, by name.
std::vector<std::string> GameChecker::WalkOrder() {
  std::vector<std::string> order;
  std::set<std::string> seen;
  std::vector<std::string> stack{"open"};
  std::map<std::string, std::vector<std::string>> targets;
  // Memoizes per name, failed loads included, so each script is scanned for targets at most once.
  auto targets_of = [&](const std::string& folded) -> const std::vector<std::string>& {
    auto [it, added] = targets.try_emplace(folded);
    if (!added) return it->second;
    auto script = Load(m_scriptNames[folded]);
    if (!script) return it->second;
    // The words after "change" and "change_kaisou", in the order they stand.
    const std::string& t = script->text;
    // A plain scan split at blanks and line ends. A "change" inside a comment or a text line is
    // counted as well.
    for (size_t p = 0; p < t.size();) {
      size_t end = t.find_first_of(" \t\r\n", p);
      if (end == std::string::npos) end = t.size();
      std::string_view word(t.data() + p, end - p);
      if (word == "change" || word == "change_kaisou") {
        size_t q = t.find_first_not_of(" \t", end);
        if (q != std::string::npos) {
          size_t r = t.find_first_of(" \t\r\n", q);
          // When r is npos, substr takes the rest of the text. The target is lowercased to match
          // the keys of m_scriptNames.
          it->second.push_back(Lower(t.substr(q, r == std::string::npos ? r : r - q)));
        }
      }
      p = end == t.size() ? end : end + 1;
    }
    return it->second;
  };
  while (!stack.empty()) {
    std::string folded = stack.back();
    stack.pop_back();
    if (!m_scriptNames.count(folded) || !seen.insert(folded).second) continue;
    order.push_back(folded);
    const std::vector<std::string>& next = targets_of(folded);
    // Pushed in reverse, so the first target named is popped next. If open changes to a and then
    // b, all of a's chain comes before b.
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
  }
  // Scripts nothing reaches follow in lowercase-name order.
  for (const auto& [folded, name] : m_scriptNames)
    if (seen.insert(folded).second) order.push_back(folded);
  return order;
}

CheckResult GameChecker::Run() {
  CollectScriptNames();
  CollectPictureNames();
  std::vector<Script> scripts;
  for (const std::string& folded : WalkOrder()) {
    auto script = Load(m_scriptNames[folded]);
    if (!script) continue;
    scripts.push_back(std::move(*script));
  }
  // Every name some script defines, to tell "defined later" from "never defined".
  for (const Script& script : scripts) {
    const std::string& t = script.text;
    for (size_t p = t.find("define"); p != std::string::npos; p = t.find("define", p + 1)) {
      // "define" must start the text or follow a blank, tab or LF, so "undefine X" is skipped.
      if (p > 0 && t[p - 1] != ' ' && t[p - 1] != '\t' && t[p - 1] != '\n') continue;
      // It must also be followed by a blank or tab, which rules out a "define" at the very end of
      // the text.
      if (p + 6 >= t.size() || (t[p + 6] != ' ' && t[p + 6] != '\t')) continue;
      size_t q = t.find_first_not_of(" \t", p + 6);
      if (q == std::string::npos) continue;
      size_t r = t.find_first_of(" \t\r\n", q);
      m_everDefined.insert(t.substr(q, r == std::string::npos ? r : r - q));
    }
  }
  // Walk order matters here: a define counts as known only after the script that holds it has been
  // walked.
  for (const Script& script : scripts) Walk(script);
  if (!m_scriptNames.count("open"))
    m_problems.push_back({"scr/open.txt", 1,
                          "the top script 'open' is missing (scr/open.txt, scr/open.scr or an "
                          "entry open.scr in scr.dat)"});
  // The stable sort keeps problems on the same file and line in the order they were found.
  std::stable_sort(m_problems.begin(), m_problems.end(),
                   [](const CheckProblem& a, const CheckProblem& b) {
                     return a.file != b.file ? a.file < b.file : a.line < b.line;
                   });
  // The script count is the number of scripts loaded, not the number of names found.
  return {std::move(m_problems), static_cast<int>(scripts.size()), m_statements};
}

// Moves m_pos past the leading blanks and line feeds, counting lines, but not past the word
// itself. It returns empty at the end of the text.
std::string GameChecker::ReadWord() {
  m_quoted = false;
  for (;;) {
    char c = At(m_pos);
    if (m_pos >= m_text.size()) return {};
    if (c == '\n') {
      ++m_line;
      ++m_pos;
    } else if (c == '\r' || c == ' ' || c == '\t') {
      ++m_pos;
    } else {
      break;
    }
  }
  if (At(m_pos) == '"') {
    ++m_pos;
    m_quoted = true;
  }
  size_t k = 0;
  while (m_pos + k < m_text.size()) {
    char c = m_text[m_pos + k];
    // An unquoted word ends at NUL, tab, CR or blank but not at LF. This is why Walk insists on CR
    // LF.
    if (m_quoted ? c == '"' : (c == '\0' || c == '\t' || c == '\r' || c == ' ')) break;
    ++k;
  }
  // Line feeds inside a quoted word are not counted, as the engine's reader does not.
  return m_text.substr(m_pos, k);
}

bool GameChecker::HasWordOnLine() const {
  size_t p = m_pos;
  while (At(p) == ' ' || At(p) == '\t') ++p;
  char c = At(p);
  // Looks ahead without moving m_pos. A ';' comment counts as the end of the line.
  return c != '\0' && c != '\r' && c != '\n' && c != ';';
}

void GameChecker::SkipToLineEnd() {
  while (m_pos < m_text.size() && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
}

// Every word beginning with "@" names a label, wherever it stands (goto searches
// comments and text as well).
void GameChecker::CollectLabels() {
  m_labels.clear();
  const std::string& t = m_text;
  for (size_t p = 1; p < t.size(); ++p) {
    if (t[p] != '@') continue;
    char before = t[p - 1];
    // The check on p > 1 lets an '@' at position 1 count even though the leading "N" comes before
    // it.
    if (p > 1 && before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
    size_t end = t.find_first_of(" \t\r", p);
    // The label is stored without its '@' and ends at a blank, tab or CR, so "@start" CR LF gives
    // "start".
    m_labels.insert(t.substr(p + 1, end == std::string::npos ? end : end - p - 1));
  }
}

void GameChecker::Walk(const Script& script) {
  m_current = &script;
  // Per-script reader state is reset here. Defines, windows, novel mode and the indent sets are
  // not.
  m_text = "N" + script.text;
  m_pos = 1;
  m_line = 1;
  m_openBlocks.clear();
  m_page.clear();
  m_pageReported = false;
  for (int line : script.unmappedLines) Problem(line, "a character has no Shift-JIS form");
  // A Shift-JIS script must end its lines with CR LF: the engine ends a word at CR, not
  // at LF, so "bg1 room" LF "sp1 girl" reads "room", LF and "sp1" as one word.
  for (size_t p = 0, line = 1; p < script.text.size(); ++p) {
    if (script.text[p] != '\n') continue;
    if (p == 0 || script.text[p - 1] != '\r') {
      Problem(static_cast<int>(line),
              "the line ends without CR: Shift-JIS scripts need CR LF (UTF-8 .txt scripts "
              "take any line ends)");
      // Only the first bare LF is reported, since every line after it would fail the same way.
      break;
    }
    ++line;
  }
  CollectLabels();
  for (;;) {
    std::string word = ReadWord();
    if (word.empty()) break;  // the end of the text, as the dispatcher sees it
    const int line = m_line;
    const char first = word.empty() ? '\0' : word[0];
    // Comments and closing braces are not counted as statements.
    if (first != ';' && first != '}') ++m_statements;
    // The mark is tested before ';' and the rest, so a marked line is always text.
    const bool marked_line = first == kTextLineMark && BeginsText(kTextLineMark, m_marked);
    if (marked_line) {
      CheckText(line);
    } else if (first == ';') {
      SkipToLineEnd();
    } else if (first == '}') {
      ++m_pos;
      if (m_openBlocks.empty())
        Problem(line, "'}' closes no block");
      else
        m_openBlocks.pop_back();
    } else if (first == '[') {
      CheckCondition(line);
    } else if (HasAssignmentSign(word)) {
      m_pos += word.size();
      CheckAssignment(word, line);
    } else if (BeginsText(static_cast<uint8_t>(first), m_marked)) {
      CheckText(line);
    } else {
      CheckCommand(word, line);
    }
  }
  for (int line : m_openBlocks) Problem(line, "the block opened here is never closed");
}

void GameChecker::CheckCommand(const std::string& word, int line) {
  const CommandRow* row = FindCommand(word);
  if (!row) {
    // An unknown command gets no further checks; the closest command word is suggested.
    Problem(line, "undefined command " + Quoted(word) + DidYouMean(word, CommandWords()));
    // The rest of the line was meant as its arguments.
    SkipToLineEnd();
    return;
  }
  m_pos += word.size();
  const std::string_view shape = row->args;
  std::vector<std::string> arguments;
  // Each character of the shape is one argument kind, checked by CheckArgument.
  for (char kind : shape) {
    if (!HasWordOnLine()) {
      Problem(line, Quoted(word) + " takes " + std::to_string(shape.size()) + " argument" +
                        (shape.size() == 1 ? "" : "s") + ", the line gives " +
                        std::to_string(arguments.size()));
      // Returning here also skips the state the family would record, such as a define or a window.
      return;
    }
    arguments.push_back(NextWord());
    CheckArgument(kind, arguments.back(), line);
    if (kind == 'p' &&
        (row->family == CommandFamily::Background || row->family == CommandFamily::BackgroundLayer))
      CheckBackgroundWidth(arguments.back(), line);
  }
  if (HasWordOnLine()) {
    // Several statements may share a line; a word that starts none is one too many.
    size_t pos = m_pos;
    int at_line = m_line;
    std::string next = ReadWord();
    // Only a peek: the position and line are restored, so the next statement is read again
    // normally.
    m_pos = pos;
    m_line = at_line;
    // A word that starts a comment, block, condition, label or text, holds '=', or names a command
    // begins a new statement and is allowed on the same line.
    bool statement =
        !next.empty() && (std::strchr(";}[@", next[0]) != nullptr ||
                          BeginsText(static_cast<uint8_t>(next[0]), m_marked) ||
                          next.find('=') != std::string::npos || FindCommand(next) != nullptr);
    if (!statement) {
      Problem(line, Quoted(word) + " takes " + std::to_string(shape.size()) + " argument" +
                        (shape.size() == 1 ? "" : "s") + "; " + Quoted(next) + " is one too many");
      SkipToLineEnd();
    }
  }
  // What the walk must remember from the statement.
  switch (row->family) {
    case CommandFamily::Define:
      // A later define of the same name overwrites the earlier one, in walk order.
      if (row->variant == 0 && arguments.size() == 2) m_defines[arguments[0]] = arguments[1];
      break;
    case CommandFamily::Window:
      if (arguments.size() > kWindowRowsArgument) {
        // atoi turns a non-number into 0, so such a window is recorded as window 0.
        int number = std::atoi(arguments[0].c_str());
        m_windows[number] = {std::atoi(arguments[kWindowColumnsArgument].c_str()),
                             std::atoi(arguments[kWindowRowsArgument].c_str())};
      }
      break;
    case CommandFamily::Novel:
      // Variant 1 turns novel mode on and any other variant turns it off. All three families start
      // a new page.
      m_novel = row->variant == 1;
      [[fallthrough]];
    case CommandFamily::Ret:
    case CommandFamily::Cls:
      m_page.clear();
      m_pageReported = false;
      break;
    case CommandFamily::DefineText:
      // Variant 0 sets the indent set and any other variant sets the hanging set.
      if (!arguments.empty()) (row->variant == 0 ? m_indentSet : m_hangingSet) = arguments[0];
      break;
    default:
      break;
  }
}

std::optional<std::string> GameChecker::DefinedValue(const std::string& name, int line) {
  // m_defines holds only the defines walked so far. m_everDefined from the prescan decides which
  // problem is recorded.
  if (auto found = m_defines.find(name); found != m_defines.end()) return found->second;
  if (m_everDefined.count(name))
    Problem(line, Quoted(name) + " is used before its define");
  else
    Problem(line, Quoted(name) + " is not defined");
  return std::nullopt;
}

// A picture argument as the layer commands take it: a defined name stands for
// its value; a name not (yet) defined may still be a file of that name.
std::string GameChecker::PictureName(const std::string& word, int line, bool& known) {
  // Names that don't start with a lead byte are returned as they are. known becomes false only for
  // a name that is neither defined nor a cg file; the problem is then already recorded.
  known = true;
  if (word.empty() || !Lead(word[0])) return word;
  if (auto found = m_defines.find(word); found != m_defines.end()) return found->second;
  if (!m_resources.Choose({"cg\\" + word + ".bmp", "cg\\" + word + ".psd"}).empty()) return word;
  known = false;
  DefinedValue(word, line);
  return word;
}

// Backgrounds stand at x = -100, 1000 pixels wide so that they can pan: a narrower one
// leaves a black band at the stage's right. Said once per picture.
void GameChecker::CheckBackgroundWidth(const std::string& argument, int line) {
  std::string name = argument;
  if (!name.empty() && Lead(name[0]))
    if (auto found = m_defines.find(name); found != m_defines.end()) name = found->second;
  // Keyed by the lowercased name, so each picture is measured once across all scripts.
  if (!m_backgroundsMeasured.insert(Lower(name)).second) return;
  const std::string path = m_resources.Choose({"cg\\" + name + ".bmp", "cg\\" + name + ".psd"});
  // Missing or unreadable pictures are skipped silently; CheckArgument reports missing ones.
  if (path.empty()) return;
  Result<std::vector<uint8_t>> picture = LoadPicture(m_resources, path);
  if (!picture) return;
  const std::optional<int> width = PictureWidth(*picture);
  // For example, an 800-pixel background is reported, while one 1000 pixels wide or wider is not.
  if (width && *width < kBackgroundWidth)
    Problem(line, "background " + Quoted(name) + " is " + std::to_string(*width) +
                      " pixels wide: backgrounds stand at x = -100 and need " +
                      std::to_string(kBackgroundWidth) + " to reach the stage's right edge");
}

void GameChecker::CheckArgument(char kind, const std::string& argument, int line) {
  // Kinds: 'n' expression, 'o' picture or NULL, 'p' picture, 's' sound, 'l' label, 'c' script, 'm'
  // movie, 'i' MIDI. Any other kind goes unchecked.
  switch (kind) {
    case 'n':
      CheckExpression(argument, line);
      break;
    case 'o':
      if (argument == "NULL") break;
      [[fallthrough]];
    case 'p': {
      // "&F<n>": text kept in the flag area, known only while playing.
      if (argument.size() > 2 && argument[0] == '&' && argument[1] == 'F') break;
      bool known = true;
      std::string name = PictureName(argument, line, known);
      // When known is false, the undefined-name problem has already been recorded, so no second
      // "not found" is added.
      if (known && m_resources.Choose({"cg\\" + name + ".bmp", "cg\\" + name + ".psd"}).empty())
        Problem(line, "picture " + Quoted(name) + " not found (cg\\" + Utf8(name) +
                          ".bmp, .psd or .png)" + DidYouMean(name, m_pictureNames));
      break;
    }
    case 's': {
      std::string name = argument;
      if (!name.empty() && Lead(name[0]))
        if (auto found = m_defines.find(name); found != m_defines.end()) name = found->second;
      if (m_resources.Choose({"wav\\" + name + ".wav"}).empty())
        Problem(line, "sound " + Quoted(name) + " not found (wav\\" + Utf8(name) + ".wav or .ogg)");
      break;
    }
    case 'l':
      // Only labels of the current script are searched.
      if (!m_labels.count(argument))
        Problem(line, "label " + Quoted(argument) + " is not in " + m_current->file +
                          DidYouMean(argument, {m_labels.begin(), m_labels.end()}));
      break;
    case 'c':
      if (!m_scriptNames.count(Lower(argument))) {
        std::vector<std::string> known;
        for (const auto& [folded, name] : m_scriptNames) known.push_back(name);
        Problem(line, "script " + Quoted(argument) + " not found (scr\\" + Utf8(argument) +
                          ".scr or .txt)" + DidYouMean(argument, known));
      }
      break;
    case 'm':
    case 'i': {
      // Played from the game folder only, never from a container.
      std::string file = argument;
      // 'i' always gets ".mid". 'm' gets ".mpg" only without a dot, so "op" becomes "op.mpg" while
      // "op.avi" is kept.
      if (kind == 'i')
        file += ".mid";
      else if (file.find('.') == std::string::npos)
        file += ".mpg";
      if (m_resources.FindLooseFile(file).empty())
        Problem(line,
                std::string(kind == 'm' ? "movie " : "MIDI file ") + Quoted(file) + " not found");
      break;
    }
    default:
      break;
  }
}

// The evaluator's grammar: operands (numbers, F<n>, registers) joined by operators,
// strictly left to right, nothing else.
void GameChecker::CheckExpression(std::string_view text, int line) {
  // pending is set by an operator and cleared by an operand. A leading operator and two operators
  // in a row both pass.
  bool pending = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (IsDigit(c) || IsUpper(c)) {
      size_t end = i;
      while (end < text.size() && !IsDelimiter(text[end])) end += Lead(text[end]) ? 2 : 1;
      if (c == 'F' && i + 1 < text.size() && IsDigit(text[i + 1])) {
        // The index is the digits after 'F' up to the delimiter. "F2048" is reported as beyond
        // F2047.
        long index = std::strtol(std::string(text.substr(i + 1, end - i - 1)).c_str(), nullptr, 10);
        if (index >= kFlagCount)
          Problem(line, "flag " + Quoted(text.substr(i, end - i)) + " is beyond F2047");
      }
      pending = false;
      i = end;
    } else if (std::strchr("+-*/%&|^", c) != nullptr) {
      pending = true;
      ++i;
    } else {
      // Comparison signs, lowercase letters and brackets are not part of this grammar, so any of
      // them fails here.
      Problem(line, Quoted(text) + " is not a number or expression");
      return;
    }
  }
  if (pending) Problem(line, "expression " + Quoted(text) + " ends in an operator");
}

void GameChecker::CheckCondition(int line) {
  ++m_pos;  // "["
  // compare and connect remember an operator still waiting for its operand. blank_reported keeps
  // the blank problem to one per condition.
  bool compare = false, connect = false, blank_reported = false;
  for (;;) {
    if (m_pos >= m_text.size()) {
      Problem(line, "the condition runs to the end of the script (no ']')");
      return;
    }
    char c = m_text[m_pos];
    if (c == ']') {
      ++m_pos;
      break;
    }
    if (c == ' ' || c == '\t') {
      if (!blank_reported) Problem(line, "blank inside the condition");
      blank_reported = true;
      ++m_pos;
    } else if (c == '\r' || c == '\n') {
      Problem(line, "the condition has no ']' on its line");
      // The engine reads on across lines; the walk goes on with the next line.
      return;
    } else if (IsDigit(c) || IsUpper(c)) {
      size_t end = m_pos;
      while (end < m_text.size() && !IsDelimiter(m_text[end])) ++end;
      if (c == 'F') {
        // strtol reads the digits after 'F'. An 'F' followed by a non-digit gives 0.
        long index = std::strtol(m_text.c_str() + m_pos + 1, nullptr, 10);
        if (index < 0 || index >= kFlagCount)
          Problem(line, "flag " + Quoted(m_text.substr(m_pos, end - m_pos)) + " is beyond F2047");
      }
      compare = connect = false;
      m_pos = end;
    } else if (c == '=' || c == '!' || c == '<' || c == '>') {
      compare = true;
      ++m_pos;
    } else if (c == '&' || c == '|') {
      connect = true;
      ++m_pos;
    } else {
      size_t end = m_pos;
      while (end < m_text.size() && !IsDelimiter(m_text[end])) end += Lead(m_text[end]) ? 2 : 1;
      // The max with 1 always consumes at least one byte. A stray '+' is a delimiter, so end
      // equals m_pos and the token becomes "+".
      std::string token = m_text.substr(m_pos, std::max<size_t>(end - m_pos, 1));
      m_pos = std::max(end, m_pos + 1);
      if (!Lead(token[0])) {
        Problem(line, Quoted(token) + " cannot stand in a condition");
        SkipToLineEnd();
        return;
      }
      auto value = DefinedValue(token, line);
      // The value must look like F followed by a digit; "F10" passes and "5" is reported.
      if (value && !(value->size() > 1 && (*value)[0] == 'F' && IsDigit((*value)[1])))
        Problem(line, Quoted(token) + " is defined as " + Quoted(*value) + ", not as a flag");
      compare = connect = false;
    }
  }
  if (compare || connect) Problem(line, "the condition ends in an operator");
  // The block: "{" after blanks, line breaks and comments.
  for (;;) {
    // Line feeds are counted here, so the block is recorded on the line where '{' stands.
    char c = At(m_pos);
    if (m_pos >= m_text.size()) break;
    if (c == '\n') {
      ++m_line;
      ++m_pos;
    } else if (c == '\r' || c == ' ' || c == '\t') {
      ++m_pos;
    } else if (c == ';') {
      SkipToLineEnd();
    } else {
      break;
    }
  }
  if (At(m_pos) != '{') {
    Problem(line, "the condition is not followed by '{'");
    return;
  }
  ++m_pos;
  m_openBlocks.push_back(m_line);
}

void GameChecker::CheckAssignment(const std::string& word, int line) {
  // Defined names stand for their values.
  std::string text;
  // Splits at operator characters and ']'. With "define 好感 F10", "好感+=2" becomes "F10+=2". An
  // unknown name ends the check after its problem.
  for (size_t i = 0; i < word.size();) {
    size_t end = i;
    while (end < word.size() && std::strchr("!%&*+-/=]|", word[end]) == nullptr)
      end += Lead(word[end]) ? 2 : 1;
    end = std::min(end, word.size());
    std::string piece = word.substr(i, end - i);
    if (!piece.empty() && Lead(piece[0])) {
      auto value = DefinedValue(piece, line);
      if (!value) return;
      piece = *value;
    }
    text += piece;
    // The separator character is kept, so the rebuilt text keeps its operators in place.
    if (end < word.size()) text += word[end];
    i = end + 1;
  }
  size_t op = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lead(text[i])) {
      ++i;
      continue;
    }
    // The first plain '=' or compound "+=", "-=", "*=" or "/=" marks the assignment. Two-byte
    // characters are stepped over.
    if (text[i] == '=' ||
        (std::strchr("+-*/", text[i]) != nullptr && i + 1 < text.size() && text[i + 1] == '=')) {
      op = i;
      break;
    }
  }
  if (op == std::string::npos) {
    Problem(line, Quoted(word) + " is not an assignment");
    return;
  }
  std::string target = text.substr(0, op);
  size_t equals = text.find('=', op);
  // A flag target has its index checked as an expression, so "F[A+1]" style indexes go through
  // CheckExpression. Any other target must begin with an uppercase letter.
  if (target.size() > 1 && target[0] == 'F' && IsDigit(target[1])) {
    CheckExpression(target.substr(1), line);
    if (std::strtol(target.c_str() + 1, nullptr, 10) >= kFlagCount)
      Problem(line, "flag " + Quoted(target) + " is beyond F2047");
  } else if (target.empty() || !IsUpper(target[0])) {
    Problem(line, "cannot assign to " + Quoted(target));
    return;
  }
  // For a compound sign, equals lies one byte after op, so only the right-hand side is checked.
  CheckExpression(std::string_view(text).substr(equals + 1), line);
}

void GameChecker::CheckText(int line) {
  // The line, and the lines right after it that begin with a two-byte character (or
  // the mark), make one message (a line break between them).
  // A marked line's mark is not part of its text.
  auto unmarked = [&](size_t p) {
    return At(p) == kTextLineMark && m_marked == MarkedText::Yes ? p + 1 : p;
  };
  size_t start = unmarked(m_pos);
  SkipToLineEnd();
  std::string text = m_text.substr(start, m_pos - start);
  for (;;) {
    size_t p = m_pos;
    if (At(p) == '\r') ++p;
    if (At(p) != '\n') break;
    const size_t from = unmarked(p + 1);
    // With nothing stripped, a following line continues the message only if it starts with a
    // two-byte character.
    if (from == p + 1 && !Lead(At(p + 1))) break;
    size_t end = from;
    while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n') ++end;
    text += '\n';
    text += m_text.substr(from, end - from);
    m_pos = end;
    ++m_line;
  }
  m_page += text;
  // No layout is done until a window command has given this window a positive size.
  auto window = m_windows.find(m_novel ? kNovelWindow : kMessageWindow);
  if (m_pageReported || window == m_windows.end() || window->second.columns <= 0 ||
      window->second.rows <= 0)
    return;
  TextHolder holder;
  holder.text = m_page;
  holder.columns = window->second.columns;
  holder.rows = window->second.rows;
  holder.isMessageText = true;
  LayoutRules rules;
  rules.indentSet = m_indentSet;
  rules.hangingSet = m_hangingSet;
  rules.reportOverflow = true;
  // A game in another language wraps its text between words, by the advances of the face
  // that stands in for the stock one.
  if (m_marked == MarkedText::Yes && !m_face)
    m_face = GlyphSource::Create(text::kDefaultFontFace, FontStyle::Normal, holder.fontSize,
                                 platform::Pitch::Proportional);
  if (m_marked == MarkedText::Yes) rules.proportional = m_face.get();
  TextLayout layout = LayOutText(holder, kStageHeight, -1, AtLineStart::Yes, rules);
  bool overflow = std::any_of(layout.steps.begin(), layout.steps.end(), [](const LayoutStep& s) {
    return s.kind == LayoutStep::Kind::Overflow;
  });
  // The page is reported once; later text on the same page adds nothing until a ret, cls or novel
  // command clears it.
  if (overflow) {
    Problem(line, std::string(rules.proportional ? "the text, wrapped between words, is longer "
                                                 : "the text is longer ") +
                      "than the window shows (" + std::to_string(window->second.columns) +
                      " characters x " + std::to_string(window->second.rows) + " rows)");
    m_pageReported = true;
  }
}

}  // namespace

// Each call builds a fresh checker, so no state survives between checks.
CheckResult CheckGame(const std::string& game_dir) { return GameChecker(game_dir, nullptr).Run(); }

CheckResult CheckGame(const std::string& game_dir, const ScriptReplacement& replacement) {
  // The replacement's text stands in for the script whose name matches, ignoring case.
  return GameChecker(game_dir, &replacement).Run();
}

std::string FormatProblem(const CheckProblem& problem) {
  // Produces "file:line: message" ending in a line feed.
  return problem.file + ":" + std::to_string(problem.line) + ": " + problem.message + "\n";
}

std::string FormatSummary(const CheckResult& result) {
  // For example, "3 scripts, 120 statements, no problems" or "1 script, 1 statement, 1 problem",
  // each followed by a line feed.
  auto count = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return count(static_cast<size_t>(result.scripts), "script", "scripts") + ", " +
         count(static_cast<size_t>(result.statements), "statement", "statements") + ", " +
         (result.problems.empty() ? std::string("no problems")
                                  : count(result.problems.size(), "problem", "problems")) +
         "\n";
}

}  // namespace vizido
