// recording_dialogs.h -- dialogs that remember every box in UTF-8, for tests that check reports
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vizido::test {

struct RecordedReport {
  platform::ReportKind kind;
  std::string caption{};  // UTF-8
  std::string text{};     // UTF-8
};

// Answers a box with one button OK and a question yes, as a player who agrees would.
class RecordingDialogs : public platform::Dialogs {
 public:
  platform::Answer MessageBox(platform::ReportKind kind, std::string_view caption_sjis,
                              std::string_view text_sjis, platform::Buttons buttons) override;
  int ChooseFromList(std::string_view, std::string_view, const std::vector<std::string>&) override {
    return -1;
  }
  // One "caption|text" per box.
  std::vector<std::string> Boxes() const;
  // The text of every box.
  std::vector<std::string> Texts() const;

  std::vector<RecordedReport> reports{};
};

}  // namespace vizido::test
