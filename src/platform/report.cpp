// report.cpp -- report lines and forwarding to the backend's message boxes
#include "platform/report.h"

#include <vector>

#include "base/sjis.h"

namespace vizido::platform {

const char* ReportKindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::Fatal:
      return "fatal";
    case ReportKind::ScriptError:
      return "script-error";
    case ReportKind::SystemError:
      return "system-error";
    case ReportKind::Message:
      return "message";
    case ReportKind::Question:
      return "question";
    case ReportKind::Form:
      return "form";
    case ReportKind::Menu:
      return "menu";
    case ReportKind::Information:
      return "information";
    case ReportKind::Clipboard:
      return "clipboard";
  }
  // Reached only for a value outside the listed kinds.
  return "message";
}

Reporter::~Reporter() {
  if (m_file) std::fclose(m_file);
}

bool Reporter::OpenReportFile(const std::string& path) {
  // A second call closes the earlier file first; "wb" truncates, and on failure m_file stays null,
  // so recording to a file stops.
  if (m_file) std::fclose(m_file);
  m_file = std::fopen(path.c_str(), "wb");
  return m_file != nullptr;
}

std::string Reporter::FormatLine(ReportKind kind, std::string_view caption_sjis,
                                 std::string_view text_sjis) {
  // Only newline, carriage return and tab are escaped, so each report stays one line with
  // tab-separated fields; backslashes pass unchanged.
  auto escape = [](std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
      if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else
        out += c;
    }
    return out;
  };
  std::string line = ReportKindName(kind);
  line += '\t';
  line += escape(SjisToUtf8(caption_sjis));
  line += '\t';
  line += escape(SjisToUtf8(text_sjis));
  line += '\n';
  return line;
}

namespace {

// "NAME (NUMBER)": where a report happened, as its caption or first line gives it.
bool IsLocation(std::string_view text) {
  // For "start.txt (12)", open is 9, the size 14 is at least 13, and the digits "12" sit between
  // the parenthesis and the end; "x ()" fails for want of a digit.
  size_t open = text.rfind(" (");
  if (open == std::string_view::npos || open == 0 || text.size() < open + 4 || text.back() != ')')
    return false;
  for (size_t i = open + 2; i + 1 < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

std::string Reporter::TerminalLine(ReportKind kind, std::string_view caption_sjis,
                                   std::string_view text_sjis) {
  std::vector<std::string> lines;
  std::string utf8 = SjisToUtf8(text_sjis);
  // Using <= keeps one last piece, so an empty text gives one empty line and a trailing newline
  // gives an empty last line; both are skipped below.
  for (size_t start = 0; start <= utf8.size();) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    lines.push_back(utf8.substr(start, end - start));
    start = end + 1;
  }
  std::string where = SjisToUtf8(caption_sjis);
  size_t first = 0;
  // A script error drops its first line; otherwise a first line like "main (3)" replaces the
  // caption, so the text "main (3)\nbad value" as a Message gives "message main (3): bad value".
  if (kind == ReportKind::ScriptError) {
    first = 1;  // the box's title line; the kind says it
  } else if (!lines.empty() && IsLocation(lines[0])) {
    where = lines[0];
    first = 1;
  }
  std::string line = std::string(ReportKindName(kind)) + " " + where + ":";
  const char* separator = " ";
  for (size_t i = first; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    line += separator;
    line += lines[i];
    separator = " -- ";
  }
  return line + "\n";
}

void Reporter::Record(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis) {
  // Every kind is counted, forms, menus and clipboard included, whether or not a file or echo is
  // set.
  ++m_counts[static_cast<size_t>(kind)];
  if (m_file) {
    std::string line = FormatLine(kind, caption_sjis, text_sjis);
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed on each report so the file holds every report made so far.
    std::fflush(m_file);
  }
  if (m_echo && kind != ReportKind::Form && kind != ReportKind::Menu &&
      kind != ReportKind::Clipboard) {
    std::string line = TerminalLine(kind, caption_sjis, text_sjis);
    std::fwrite(line.data(), 1, line.size(), m_echo);
    std::fflush(m_echo);
  }
}

Answer Reporter::Report(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                        Buttons buttons) {
  Record(kind, caption_sjis, text_sjis);
  // These three kinds get Ok at once, without a box.
  if (kind == ReportKind::Form || kind == ReportKind::Menu || kind == ReportKind::Clipboard)
    return Answer::Ok;
  return m_dialogs.MessageBox(kind, caption_sjis, text_sjis, buttons);
}

}  // namespace vizido::platform
