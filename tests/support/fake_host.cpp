// fake_host.cpp -- the fake host
#include "support/fake_host.h"

#include <filesystem>

namespace vizido::test {

// The game folder is the temporary dir, resources see only the in-memory archive, and scr/ is made
// so WriteScript has a place to write.
FakeHost::FakeHost() : state(std::make_unique<GameState>()) {
  ResetGameState(*state);
  m_gameDir = dir.Path().string();
  m_resources = std::make_unique<Resources>(m_gameDir);
  m_resources->SetArchives(&archive, nullptr, nullptr);
  std::filesystem::create_directories(dir.Path() / "scr");
}

FakeHost::~FakeHost() = default;

bool FakeHost::Load(const std::string& name) {
  engine = std::make_unique<ScriptEngine>(*this);
  CopyName(state->scriptName, name);
  return engine->LoadScript("scr\\" + name + ".scr", state.get(), RunKind::Normal);
}

// Stops after limit statements, on Flow::Stop, or once ScriptRanToEnd raised endsReported during
// this call; the count includes that last dispatch.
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

std::vector<std::string> FakeHost::ReportTexts() const { return dialogs.Boxes(); }

// Each report gives the text between its first and second newline.
std::string FakeHost::Messages() const {
  std::string out;
  for (const RecordedReport& report : dialogs.reports) {
    // Script errors: title, "message detail", line text.
    size_t first = report.text.find('\n');
    size_t second = report.text.find('\n', first + 1);
    if (!out.empty()) out += '\n';
    out += report.text.substr(first + 1, second - first - 1);
  }
  return out;
}

}  // namespace vizido::test
