// report.h -- the engine's one report channel: every box the player would see
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vizido::platform {

// Shows reports through the backend's dialogs and, when a report file is set,
// also records each as one UTF-8 line "KIND<TAB>CAPTION<TAB>TEXT". Form and menu
// reports are only recorded: what the player saw was the form or menu itself.
class Reporter {
 public:
  explicit Reporter(Dialogs& dialogs) : m_dialogs(dialogs) {}
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  bool OpenReportFile(const std::string& path);
  // Also prints every report but forms and menus on `out` as one UTF-8 line
  // "KIND file (line): text" (null: not at all), for an author at a terminal.
  void EchoTo(std::FILE* out) { m_echo = out; }

  Answer Report(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                Buttons buttons = Buttons::Ok);

  // Records a report without showing it: the caller shows it in a form of its own.
  void Record(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis);

  // How many reports of a kind were made in this run (for the exit status).
  int Count(ReportKind kind) const { return m_counts[static_cast<size_t>(kind)]; }

  // The report line as it is recorded (exposed for tests of the format).
  static std::string FormatLine(ReportKind kind, std::string_view caption_sjis,
                                std::string_view text_sjis);
  // The line EchoTo prints.
  static std::string TerminalLine(ReportKind kind, std::string_view caption_sjis,
                                  std::string_view text_sjis);

 private:
  Dialogs& m_dialogs;
  std::FILE* m_file = nullptr;
  std::FILE* m_echo = nullptr;
  std::array<int, kReportKinds> m_counts{};
};

const char* ReportKindName(ReportKind kind);

}  // namespace vizido::platform
