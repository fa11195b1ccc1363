// command_line.h -- the player's command line
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/headless/headless.h"

namespace vizido {

struct CommandLine {
  bool debug_mode = false;
  std::string game_dir;  // empty: the executable's folder, or another (ChooseGame)
  bool headless = false;
  std::string events_file;
  platform::Answer answer = platform::Answer::Yes;
  uint32_t max_ms = 0;
  std::vector<platform::Snapshot> snapshots;
  std::string report_file;
  std::string audio_out;
  std::string trace_file;
  std::optional<platform::LocalTime> local_time;  // --date: the headless clock's local date
  bool strict = false;       // script and system errors make the exit status non-zero
  bool check = false;        // walk every script and list its problems instead of playing
  bool quiet = false;        // reports are not echoed on a terminal's standard error
  bool help = false;         // --help: the usage on standard output, nothing played
  bool user_folder = false;  // saves and settings in the user's data folder, not the game's
  std::string virtual_pad;   // a simulated controller pressed by this file's lines (debug)
  std::string export_saves;  // --export-saves FILE: the game's saves into one file, nothing played
  std::string import_saves;  // --import-saves FILE: such a file's saves taken in, nothing played
};

// The name a run locks. A window guards the player as a whole; a
// headless run guards its game folder only, so that runs of different games
// (tests among them) go side by side.
std::string InstanceLockName(bool headless, const std::string& game_dir);

// The player's exit statuses.
enum ExitStatus : int {
  kExitNormal = 0,
  kExitAnotherInstance = 1,
  kExitCannotStart = 2,
  kExitFatal = 3,
  kExitErrorsReported = 4,
  kExitProblemsFound = 5,  // --check found something
  kExitSavesNotMoved = 6,  // --export-saves or --import-saves failed
};

// The first argument keeps its old meaning: "OpenDebugMode" turns debug mode
// on and "CloseDebugMode" off; any other first argument is read as an option.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace vizido
