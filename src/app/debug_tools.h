// debug_tools.h -- what the script authors' tools compute: the recent lines, the
// clipboard text, the editor's arguments and the search for the first unread voice line
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/text_lines.h"

namespace vizido {

class Archive;

namespace debug {

// The last lines the interpreter executed, oldest first; several statements on
// one line count once.
class RecentLines {
 public:
  static constexpr size_t kCount = 10;
  static constexpr size_t kLineBytes = 1024;

  void Add(std::string_view script, int32_t line, std::string_view text_sjis);
  void Clear();
  // Each line ended by a line feed.
  std::string Text() const;

 private:
  std::deque<std::string> m_lines;
  std::string m_lastScript;
  int32_t m_lastLine = -1;
};

// "%s (%d)\r\n" with the script and line, then every recent line with CR LF; each
// line at most kClipboardLineBytes bytes, the whole at most kClipboardBytes.
inline constexpr size_t kClipboardBytes = 4096;
inline constexpr size_t kClipboardLineBytes = 1024;
std::string ClipboardText(std::string_view script, int32_t line, std::string_view recent_lines);

// The editor's arguments. The template is split into words at blanks outside double
// quotes first, so a script path holding spaces stays one argument; then in each word
// "%s" becomes the script path and "%" with any other character the line number. An
// empty template gives the script path alone. At most kArgumentBytes bytes in all.
inline constexpr size_t kArgumentBytes = 1024;
std::vector<std::string> EditorArguments(std::string_view jump_option, std::string_view script_path,
                                         int32_t line);

// The first "vo" voice command of a script text (byte 0 the marker, as the loader
// keeps it) whose voice line is not read. Voice lines are numbered as the loader's
// scan numbers them, so `is_read` is asked with the index the game files it under
// (marked text lines passed over as the scan passes them).
std::optional<int32_t> FirstUnreadVoice(std::string_view text,
                                        const std::function<bool(int index)>& is_read,
                                        MarkedText marked = MarkedText::No);

// The memo of a search that found `position` in the script `name`: the notice, the
// name and offset, and the three lines of script from that position.
std::string UnreadReport(std::string_view name, std::string_view text, int32_t position);

// The scripts the search reads, in its order: the loose "scr/*.scr" files of the game
// folder when there is any (by name), else the script container's entries in table
// order. `visit` gets "scr\NAME" and the text, descrambled; true ends the walk. A
// script that cannot be read is passed over.
void ForEachScript(const std::string& game_dir, Archive* container,
                   const std::function<bool(std::string_view name, std::string_view text)>& visit);

}  // namespace debug
}  // namespace vizido
