// recording_dialogs.cpp -- dialogs that remember every box
#include "support/recording_dialogs.h"

#include "base/sjis.h"

namespace vizido::test {

platform::Answer RecordingDialogs::MessageBox(platform::ReportKind kind,
                                              std::string_view caption_sjis,
                                              std::string_view text_sjis,
                                              platform::Buttons buttons) {
  // Caption and text arrive in Shift-JIS and are stored as UTF-8.
  reports.push_back({kind, SjisToUtf8(caption_sjis), SjisToUtf8(text_sjis)});
  // A box with only OK answers OK; every other button set answers Yes.
  return buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::Yes;
}

std::vector<std::string> RecordingDialogs::Boxes() const {
  std::vector<std::string> boxes;
  // Caption "Error" and text "x" give "Error|x".
  for (const RecordedReport& report : reports) boxes.push_back(report.caption + "|" + report.text);
  return boxes;
}

std::vector<std::string> RecordingDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedReport& report : reports) texts.push_back(report.text);
  return texts;
}

}  // namespace vizido::test
