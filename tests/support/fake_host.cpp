// fake_host.cpp -- the fake host
#include "support/fake_host.h"

#include <filesystem>

#include "base/sjis.h"
#include "data/scramble.h"

namespace vizido::test {

platform::Answer CapturingDialogs::MessageBox(platform::ReportKind kind, std::string_view caption,
                                              std::string_view text, platform::Buttons buttons) {
  reports.push_back({kind, SjisToUtf8(caption), SjisToUtf8(text)});
  return buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::Yes;
}

FakeHost::FakeHost() : state(std::make_unique<GameState>()) {
  ResetGameState(*state);
  m_gameDir = dir.Path().string();
  m_resources = std::make_unique<Resources>(m_gameDir);
  m_resources->SetArchives(&archive, nullptr, nullptr);
  std::filesystem::create_directories(dir.Path() / "scr");
}

FakeHost::~FakeHost() = default;

void FakeHost::WriteScript(const std::string& name, const std::string& utf8, bool scrambled) {
  std::string body = Utf8ToSjis(utf8);
  std::string bytes = (scrambled ? "X" : "N") + body;
  if (scrambled) {
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    Scramble(std::span<uint8_t>(data + 1, bytes.size() - 1));
  }
  WriteFile(dir / ("scr/" + name + ".scr"), bytes);
}

bool FakeHost::Load(const std::string& name) {
  engine = std::make_unique<ScriptEngine>(*this);
  CopyName(state->scriptName, name);
  return engine->LoadScript("scr\\" + name + ".scr", state.get(), RunKind::Normal);
}

int FakeHost::Run(int limit) {
  int statements = 0;
  int ends_before = endsReported;
  while (statements < limit) {
    ++statements;
    lastResult = engine->Dispatch();
    if (lastResult == Flow::Stop || endsReported != ends_before) break;
  }
  return statements;
}

std::vector<std::string> FakeHost::ReportTexts() const {
  std::vector<std::string> texts;
  for (const Report& report : dialogs.reports) texts.push_back(report.caption + "|" + report.text);
  return texts;
}

std::string FakeHost::Messages() const {
  std::string out;
  for (const Report& report : dialogs.reports) {
    // Script errors: title, "message detail", line text.
    size_t first = report.text.find('\n');
    size_t second = report.text.find('\n', first + 1);
    if (!out.empty()) out += '\n';
    out += report.text.substr(first + 1, second - first - 1);
  }
  return out;
}

}  // namespace vizido::test
