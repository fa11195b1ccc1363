// debug_tools.cpp -- recent lines, clipboard text, editor arguments, unread search
#include "app/debug_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "data/file_handle.h"
#include "data/resources.h"
#include "data/scramble.h"
#include "script/read_tracker.h"

namespace vizido::debug {

namespace {

// Scripts larger than this are passed over, as the loader refuses them.
constexpr size_t kMaxScriptBytes = 64u << 20;
// The number of script lines UnreadReport copies after the found position, fewer when the text
// ends first.
constexpr int kReportedLines = 3;

// Keeps only the leading bytes that FitWithoutSplitting allows under `limit`, so every cut in this
// file goes through the same measure.
std::string_view Fit(std::string_view text, size_t limit) {
  return text.substr(0, FitWithoutSplitting(text, limit));
}

// Appends `line` and CR LF when the line, cut to its own limit, still fits the whole.
void AppendLine(std::string& out, std::string_view line) {
  // The line is cut to leave room for its CR LF. If line and CR LF together would pass
  // kClipboardBytes, only what still fits is added, without CR LF. For example, with 4090 bytes
  // already held and a 10-byte line, at most 6 bytes are added; the total then reaches 4096, and
  // ClipboardText's loop stops.
  constexpr std::string_view kCrLf = "\r\n";
  line = Fit(line, kClipboardLineBytes - kCrLf.size());
  if (out.size() + line.size() + kCrLf.size() > kClipboardBytes) {
    out += Fit(line, kClipboardBytes - out.size());
    return;
  }
  out += line;
  out += kCrLf;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks outside double quotes. The quote marks are dropped, so `-n%l "%s"` gives "-n%l"
// and "%s".
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    // A lead byte and the byte after it are copied as one pair, so the second byte is never read
    // as a quote or a blank.
    if (IsLeadByte(static_cast<uint8_t>(c)) && at + 1 < text.size()) {
      word.append(text.substr(at, 2));
      in_word = true;
      ++at;
    } else if (c == '"') {
      quoted = !quoted;
      in_word = true;  // "" is an empty argument
    } else if (IsBlank(c) && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  // The last word has no blank after it, so it is added here.
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::string Expand(std::string_view word, std::string_view script_path, std::string_view line) {
  std::string out;
  for (size_t at = 0; at < word.size(); ++at) {
    if (word[at] == '%' && at + 1 < word.size()) {
      out += word[at + 1] == 's' ? script_path : line;
      ++at;
    } else {
      out += word[at];
    }
  }
  return out;
}

// substr stops at the end of the text, so a match that runs past the end compares unequal. `p`
// must not be past the end.
bool At(std::string_view text, size_t p, std::string_view what) {
  return text.substr(p, what.size()) == what;
}

// The name must be longer than four bytes, so a bare ".scr" is not counted.
bool HasScriptEnding(const std::string& name) {
  return name.size() > 4 &&
         EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".scr");
}

// A name on disk as the scripts spell it: files unpacked here carry UTF-8 names.
std::string NameAsScriptsSpellIt(const std::string& native) {
  // A non-ASCII name is turned into Shift JIS only when converting back gives the same UTF-8;
  // otherwise the name on disk is kept.
  bool ascii = std::all_of(native.begin(), native.end(),
                           [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (ascii) return native;
  std::string sjis = Utf8ToSjis(native);
  return SjisToUtf8(sjis) == native ? sjis : native;
}

bool ReadLoose(const std::string& path, std::string& text) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return false;
  int32_t size = file.Size();
  // Empty files and files over kMaxScriptBytes are skipped. The read must return every byte, or
  // the file is passed over.
  if (size <= 0 || static_cast<size_t>(size) > kMaxScriptBytes) return false;
  text.assign(static_cast<size_t>(size), '\0');
  return file.Read(text.data(), size) == size;
}

bool ReadEntry(Archive& container, std::string_view name, std::string& text) {
  // Find selects the entry that Size and Read then act on. EndRead is called whether or not the
  // read was whole.
  if (!container.Find(name)) return false;
  uint32_t size = container.Size();
  if (size == 0 || size > kMaxScriptBytes) return false;
  text.assign(size, '\0');
  bool whole = container.Read(text.data(), size) == static_cast<int32_t>(size);
  container.EndRead();
  return whole;
}

// Descrambles the text in place, over all of its bytes.
void Descramble(std::string& text) {
  DescrambleScript(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()));
}

}  // namespace

void RecentLines::Add(std::string_view script, int32_t line, std::string_view text_sjis) {
  // Only the last script and line are compared, so a line is recorded once however many statements
  // run on it. A line that comes back later is added again.
  if (line == m_lastLine && script == m_lastScript) return;
  m_lastScript = std::string(script);
  m_lastLine = line;
  m_lines.emplace_back(Fit(text_sjis, kLineBytes));
  // The oldest line is dropped, so at most kCount lines are held.
  if (m_lines.size() > kCount) m_lines.pop_front();
}

void RecentLines::Clear() {
  m_lines.clear();
  m_lastScript.clear();
  // Set back to -1, as at construction, so that no earlier line is taken for a repeat.
  m_lastLine = -1;
}

std::string RecentLines::Text() const {
  std::string text;
  for (const std::string& line : m_lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string ClipboardText(std::string_view script, int32_t line, std::string_view recent_lines) {
  std::string out;
  AppendLine(out, std::string(script) + " (" + std::to_string(line) + ")");
  size_t start = 0;
  // A trailing line feed leaves `start` at the end of the text, so no empty line is added. The
  // loop also stops once the text is full.
  while (start < recent_lines.size() && out.size() < kClipboardBytes) {
    size_t end = recent_lines.find('\n', start);
    if (end == std::string_view::npos) end = recent_lines.size();
    AppendLine(out, recent_lines.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> EditorArguments(std::string_view jump_option, std::string_view script_path,
                                         int32_t line) {
  const std::string number = std::to_string(line);
  std::vector<std::string> words =
      jump_option.empty() ? std::vector<std::string>{"%s"} : SplitWords(jump_option);
  std::vector<std::string> arguments;
  size_t used = 0;
  for (const std::string& word : words) {
    // `used` counts each argument plus one blank. A word that comes after the budget is spent is
    // left out, and the word that reaches it is cut to what remains.
    if (used >= kArgumentBytes) break;
    std::string argument = Expand(word, script_path, number);
    argument.resize(FitWithoutSplitting(argument, kArgumentBytes - used));
    used += argument.size() + 1;  // and the blank between arguments
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::optional<int32_t> FirstUnreadVoice(std::string_view text,
                                        const std::function<bool(int index)>& is_read,
                                        MarkedText marked) {
  const size_t size = text.size();
  auto separated = [&](size_t p) {
    char before = text[p - 1];
    return before == ' ' || before == '\t' || before == '\r' || before == '\n';
  };
  int index = 0;
  // Starts at byte 1, since byte 0 is the marker. The index counts voice lines in the order the
  // loader's scan counts them.
  for (size_t p = 1; p < size;) {
    const auto c = static_cast<uint8_t>(text[p]);
    // Marked text lines and double-byte characters are skipped whole, and a ';' comment is skipped
    // to its line feed, so nothing inside them counts as a command.
    if (const size_t end = EndOfMarkedLine(text, p, marked); end != p) {
      p = end;
    } else if (IsLeadByte(c)) {
      p += 2;
    } else if (c == ';') {
      while (p < size && text[p] != '\n') ++p;
    } else if (At(text, p, "vo_sel ")) {
      // Its own index and one for each option of the choice that follows.
      p += 7;
      int count = 0;
      // The count is capped at kMaxVoices at each digit, so long digit runs cannot overflow. For
      // example, "vo_sel 3" moves the index on by 4.
      for (size_t q = p; q < size && text[q] >= '0' && text[q] <= '9'; ++q)
        count = std::min(count * 10 + (text[q] - '0'), ReadTracker::kMaxVoices);
      index += count + 1;
      p += 1;
    } else if ((At(text, p, "vo ") || At(text, p, "vo\t")) && separated(p)) {
      // Only "vo" with a blank or line break before it is reported, and only while the index is
      // below kMaxVoices. "vox" moves the index on but is never reported.
      if (index < ReadTracker::kMaxVoices && !is_read(index)) return static_cast<int32_t>(p);
      ++index;
      p += 3;
    } else if ((At(text, p, "vox ") || At(text, p, "vox\t")) && separated(p)) {
      ++index;
      p += 3;
    } else {
      ++p;
    }
  }
  return std::nullopt;
}

std::string UnreadReport(std::string_view name, std::string_view text, int32_t position) {
  std::string report = std::string(text::kUnreadHere) + "\n" + std::string(name) + " ";
  char offset[64];
  std::snprintf(offset, sizeof offset, std::string(text::kUnreadOffsetFormat).c_str(),
                static_cast<unsigned>(position), position);
  report += offset;
  report += '\n';
  // A negative position starts at 0, and one past the end copies no lines. A CR before each line
  // feed is dropped.
  size_t at = std::min(static_cast<size_t>(std::max(position, 0)), text.size());
  for (int line = 0; line < kReportedLines && at < text.size(); ++line) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(at, end - at);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    report += content;
    report += '\n';
    at = end + 1;
  }
  return report;
}

void ForEachScript(const std::string& game_dir, Archive* container,
                   const std::function<bool(std::string_view name, std::string_view text)>& visit) {
  std::vector<std::filesystem::path> loose;
  std::error_code error;
  const std::filesystem::path folder = ResolveGamePath(game_dir, "scr");
  // A folder that cannot be listed ends the listing without a report, and leaves the container to
  // be read instead.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error) && HasScriptEnding(it->path().filename().string()))
      loose.push_back(it->path());
  }
  std::string text;
  // Once any loose script exists, the container is not read, even when no loose file could be
  // read.
  if (!loose.empty()) {
    // By name: the directory's own order differs from machine to machine.
    std::sort(loose.begin(), loose.end());
    for (const std::filesystem::path& path : loose) {
      if (!ReadLoose(path.string(), text)) continue;
      Descramble(text);
      if (visit("scr\\" + NameAsScriptsSpellIt(path.filename().string()), text)) return;
    }
    return;
  }
  if (!container) return;
  // Names come from the table in order, but each is looked up again through Find by its full
  // "scr\" name.
  for (int32_t i = 0; i < container->Count(); ++i) {
    const char* entry = container->NameAt(i);
    if (!entry || !*entry) continue;
    std::string name = std::string("scr\\") + entry;
    // By name, so a patched script is read as the game runs it.
    if (!ReadEntry(*container, name, text)) continue;
    Descramble(text);
    if (visit(name, text)) return;
  }
}

}  // namespace vizido::debug
