// report.cpp -- report lines and forwarding to the backend's message boxes
#include "platform/report.h"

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
  return "message";
}

Reporter::~Reporter() {
  if (m_file) std::fclose(m_file);
}

bool Reporter::OpenReportFile(const std::string& path) {
  if (m_file) std::fclose(m_file);
  m_file = std::fopen(path.c_str(), "wb");
  return m_file != nullptr;
}

std::string Reporter::FormatLine(ReportKind kind, std::string_view caption_sjis,
                                 std::string_view text_sjis) {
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

void Reporter::Record(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis) {
  ++m_counts[static_cast<size_t>(kind)];
  if (m_file) {
    std::string line = FormatLine(kind, caption_sjis, text_sjis);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
  }
}

Answer Reporter::Report(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                        Buttons buttons) {
  Record(kind, caption_sjis, text_sjis);
  if (kind == ReportKind::Form || kind == ReportKind::Menu || kind == ReportKind::Clipboard)
    return Answer::Ok;
  return m_dialogs.MessageBox(kind, caption_sjis, text_sjis, buttons);
}

}  // namespace vizido::platform
