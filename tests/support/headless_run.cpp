// headless_run.cpp -- the engine on a headless platform over a game folder
#include "support/headless_run.h"

namespace vizido::test {
namespace {

// A missing file reads as an empty string instead of being passed to ReadFile.
std::string ReadIfPresent(const std::string& path) {
  return FileExists(path) ? ReadFile(path) : std::string();
}

}  // namespace

HeadlessRun::HeadlessRun(const TempDir& game) : m_game(game) {}

HeadlessRun::~HeadlessRun() { Stop(); }

Engine& HeadlessRun::Start(const RunOptions& options) {
  // Any engine, reporter and platform from an earlier Start are destroyed before new ones are
  // built.
  Stop();
  m_options = options;
  // The options are copied into a member because the platform is built over them and its window
  // keeps reading them while the run lasts; parsed events are appended after those already in
  // `headless.events`.
  m_headless = options.headless;
  if (!options.events.empty()) {
    auto parsed = platform::ParseEvents(options.events);
    m_headless.events.insert(m_headless.events.end(), parsed.Value().begin(), parsed.Value().end());
  }
  // Each requested snapshot time becomes a file in the game folder, the same path Run later
  // reports through SnapshotPath.
  for (uint32_t ms : options.snapshots) m_headless.snapshots.push_back({ms, SnapshotPath(ms)});
  // The reporter needs the platform's dialogs and the engine needs both, so they are built in this
  // order and Stop destroys them in reverse.
  backend = std::make_unique<platform::Platform>(platform::CreateHeadlessPlatform(m_headless));
  reporter = std::make_unique<platform::Reporter>(*backend->dialogs);
  // Report reads this same file later, and only when the option is Write.
  if (options.report == ReportFile::Write) reporter->OpenReportFile(m_game / kReportFile);
  EngineOptions engine_options{m_game.Path().string(),
                               m_game / kSettingsFile,
                               options.mode == RunMode::Debug,
                               options.trace,
                               {},
                               options.codecs_path};
  engine = std::make_unique<Engine>(*backend, *reporter, engine_options);
  return *engine;
}

RunResult HeadlessRun::Run(const RunOptions& options) {
  Start(options).Run();
  RunResult result;
  result.report = Report();
  result.settings = ReadIfPresent(m_game / kSettingsFile);
  // The window is read as a HeadlessWindow to get its frame and rest counts.
  const auto& window = static_cast<platform::HeadlessWindow&>(*backend->window);
  result.frames = window.FramesPresented();
  result.rests = window.Rests();
  result.endedAt = Ticks();
  result.windowClosed = engine->WindowClosed();
  for (uint32_t ms : options.snapshots) result.snapshots.push_back({ms, SnapshotPath(ms)});
  return result;
}

void HeadlessRun::Stop() {
  engine.reset();
  reporter.reset();
  backend.reset();
}

std::string HeadlessRun::Report() const {
  return m_options.report == ReportFile::Write ? ReadFile(m_game / kReportFile) : "";
}

std::string HeadlessRun::SnapshotPath(uint32_t ms) const {
  return m_game / ("snapshot-" + std::to_string(ms) + ".png");
}

RunResult RunHeadless(const TempDir& game, const RunOptions& options) {
  HeadlessRun run(game);
  RunResult result = run.Run(options);
  // What the shutdown reports or writes belongs to the run too.
  run.Stop();
  // After Stop the engine, reporter and platform are gone, so the report and settings are read
  // again to include what shutdown wrote; the frame counts and end time keep the values Run took.
  result.report = run.Report();
  result.settings = ReadIfPresent(game / kSettingsFile);
  return result;
}

}  // namespace vizido::test
