// headless_run.h -- the whole engine on a headless platform over a game folder, as the
// player runs it with --headless, for tests and benchmarks
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/engine.h"
#include "platform/headless/headless.h"
#include "platform/report.h"
#include "support/test_support.h"

namespace vizido::test {

enum class RunMode : uint8_t { Normal, Debug };
enum class ReportFile : uint8_t { Write, None };

struct RunOptions {
  // The time limit, answers, desktop, audio-out file and events that have no word in
  // an events file.
  platform::HeadlessOptions headless{};
  std::string events{};               // an events file's text, after `headless.events`
  std::vector<uint32_t> snapshots{};  // virtual ms; each writes snapshot-MS.png in the folder
  RunMode mode = RunMode::Normal;
  ReportFile report = ReportFile::Write;  // report.txt in the folder
  std::ostream* trace = nullptr;          // the statements run, as --trace writes them
  std::string codecs_path{};              // the codecs module; empty: beside the program
};

// What a finished run left behind.
struct RunResult {
  std::string report;    // the report file (UTF-8 lines); empty without one
  std::string settings;  // the settings file after the run; empty when there is none
  int frames = 0;        // frames the window presented
  int rests = 0;         // frames after which the window waited for input
  uint32_t endedAt = 0;  // virtual ms
  bool windowClosed = false;
  std::vector<platform::Snapshot> snapshots;  // the snapshot files asked for
};

// In the game folder: the settings file, named as the player names its own, and the
// report file.
inline constexpr const char* kSettingsFile = "Vizido.ini";
inline constexpr const char* kReportFile = "report.txt";

// A platform, reporter and engine over one game folder. The engine stays after a run
// for inspection; the next Start replaces all three.
class HeadlessRun {
 public:
  explicit HeadlessRun(const TempDir& game);
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // A fresh platform, reporter and engine; nothing has run yet.
  Engine& Start(const RunOptions& options = {});
  // Start, then bring-up, main loop and idle until the window closes.
  RunResult Run(const RunOptions& options = {});
  // Ends the engine, the reporter and the platform, in that order (an audio-out file
  // is complete after this).
  void Stop();

  uint32_t Ticks() const { return backend->clock->Ticks(); }
  // The report file so far.
  std::string Report() const;
  std::string SnapshotPath(uint32_t ms) const;

  std::unique_ptr<platform::Platform> backend;
  std::unique_ptr<platform::Reporter> reporter;
  std::unique_ptr<Engine> engine;

 private:
  const TempDir& m_game;
  RunOptions m_options;
  platform::HeadlessOptions m_headless;  // the platform's window reads it as time passes
};

// One run from start to close; the engine is gone when it returns.
RunResult RunHeadless(const TempDir& game, const RunOptions& options = {});

}  // namespace vizido::test
