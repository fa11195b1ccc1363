// main.cpp -- process entry of the player: single-instance guard, backend, engine
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/engine.h"
#include "app/game_choice.h"
#include "app/save_bundle.h"
#include "app/state_folder.h"
#include "base/utf8_path.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/persist.h"
#include "platform/report.h"
#include "platform/update_switch.h"
#include "script/check.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef VIZIDO_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace {

// An update that a kill cut short in the game folder is finished (or undone) before
// any of the game's files is read.
void FinishInterruptedUpdate(const std::string& game_dir) {
#ifndef __EMSCRIPTEN__
  // An updater at work (a headless run does not share the window's lock) ends its own
  // switch: its journal is no leftover.
  auto updating = vizido::platform::InstanceLock::TryAcquire(vizido::platform::kUpdateLockName);
  if (!updating) return;
#endif
  std::string error;
  std::unique_ptr<vizido::platform::Folder> folder =
      vizido::platform::Folder::Open(game_dir, error);
  if (!folder) return;
  switch (vizido::platform::FinishInterruptedSwitch(*folder, error)) {
    case vizido::platform::Recovery::Nothing:
      break;
    case vizido::platform::Recovery::Finished:
      std::fprintf(stderr, "Vizido: finished the interrupted update of %s\n", game_dir.c_str());
      break;
    case vizido::platform::Recovery::RolledBack:
      std::fprintf(stderr, "Vizido: undid the interrupted update of %s%s%s\n", game_dir.c_str(),
                   error.empty() ? "" : ": ", error.c_str());
      break;
    case vizido::platform::Recovery::Failed:
      std::fprintf(stderr, "Vizido: the interrupted update of %s cannot be finished: %s\n",
                   game_dir.c_str(), error.c_str());
      break;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "Vizido: %s\n%s", message.c_str(), vizido::kUsage);
  return vizido::kExitCannotStart;
}

// --export-saves and --import-saves: the state folder's saves into one file, or back.
int MoveSaves(const vizido::CommandLine& line, const std::string& state_dir,
              const std::string& settings_name, const std::string& game_dir) {
  using namespace vizido;
  const std::string title = GameTitle(game_dir);
  const bool exporting = !line.export_saves.empty();
  Result<size_t> moved = exporting
                             ? ExportSaves(state_dir, title, settings_name, line.export_saves)
                             : ImportSaves(line.import_saves, state_dir, title, settings_name);
  if (!moved) {
    std::fprintf(stderr, "Vizido: the saves were not %s: %s\n", exporting ? "exported" : "imported",
                 moved.ErrorMessage().c_str());
    return kExitSavesNotMoved;
  }
  if (!line.quiet)
    std::fprintf(stderr, "Vizido: %zu files of saves %s %s\n", *moved,
                 exporting ? "written to" : "taken from",
                 (exporting ? line.export_saves : line.import_saves).c_str());
  return kExitNormal;
}

#ifdef __EMSCRIPTEN__
// The page's save menu (share/web/index.html) works on the state folder chosen at start.
struct PageSaves {
  std::string state_dir, title, settings_name;
};
PageSaves g_page_saves;
// An import waits here for the next start, so that the running player writes nothing
// over the saves it brings.
constexpr const char* kPendingImport = "pending-import.vzsaves";

// The import the page left before it reloaded, taken in before anything is read.
void TakePendingImport() {
  const std::string pending =
      vizido::Utf8OfPath(vizido::PathOfUtf8(g_page_saves.state_dir) / kPendingImport);
  std::error_code error;
  if (!std::filesystem::exists(vizido::PathOfUtf8(pending), error)) return;
  vizido::Result<size_t> taken = vizido::ImportSaves(
      pending, g_page_saves.state_dir, g_page_saves.title, g_page_saves.settings_name);
  if (taken)
    std::fprintf(stderr, "Vizido: %zu files of saves imported\n", *taken);
  else
    std::fprintf(stderr, "Vizido: the saves were not imported: %s\n", taken.ErrorMessage().c_str());
  std::filesystem::remove(vizido::PathOfUtf8(pending), error);
  vizido::platform::PersistWrites();
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's save menu (share/web/index.html). Each returns empty when done, else why not.
// The page calls them as the wasm exports themselves while the player sleeps between
// frames, so they must not sleep: a second sleep under the first breaks both (an fsync
// on the browser's store is one, so nothing here goes through WriteWholeFile). Emscripten's
// ccall is no way in either: during a sleep it hands back a promise of something else.
// The files go through these fixed places in the page's memory.
constexpr const char* kPageExport = "/tmp/saves.vzsaves";
constexpr const char* kPageImport = "/tmp/import.vzsaves";

bool WriteForPage(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Writes the saves to kPageExport, which the page downloads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vizido_export_saves() {
  static std::string result;
  std::string error;
  auto folder = vizido::platform::Folder::Open(g_page_saves.state_dir, error);
  vizido::Result<vizido::SaveBundle> bundle =
      folder ? vizido::CollectSaves(*folder, g_page_saves.title, g_page_saves.settings_name)
             : vizido::Error{"cannot open " + g_page_saves.state_dir + ": " + error};
  result = bundle ? "" : bundle.ErrorMessage();
  if (bundle && !WriteForPage(kPageExport, vizido::EncodeSaveBundle(*bundle)))
    result = "cannot write the file";
  return result.c_str();
}

// Checks the file the page left at kPageImport whole and keeps it for the next start;
// the page reloads once the browser's store holds it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vizido_import_saves() {
  static std::string result;
  vizido::Result<vizido::SaveBundle> bundle =
      vizido::ReadSaveBundle(kPageImport, g_page_saves.title);
  result = bundle ? "" : bundle.ErrorMessage();
  if (bundle) {
    const std::string pending =
        vizido::Utf8OfPath(vizido::PathOfUtf8(g_page_saves.state_dir) / kPendingImport);
    // A copy, not WriteWholeFile: its flush would wait (see above).
    std::error_code error;
    if (std::filesystem::copy_file(kPageImport, vizido::PathOfUtf8(pending),
                                   std::filesystem::copy_options::overwrite_existing, error))
      vizido::platform::PersistWrites();
    else
      result = "cannot write " + pending;
  }
  std::error_code error;
  std::filesystem::remove(kPageImport, error);
  return result.c_str();
}
#endif

int main(int argc, char** argv) {
  using namespace vizido;
  auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) return Fail(parsed.ErrorMessage());
  CommandLine& line = parsed.Value();
  if (line.help) {
    std::fputs(kUsage, stdout);
    return kExitNormal;
  }

  std::filesystem::path executable = platform::ExecutablePath();
  if (executable.empty()) executable = std::filesystem::absolute(argv[0]);
  EngineOptions options;
  options.debug_mode = line.debug_mode;
  std::error_code error;
  // Without a game folder the player's own folder is the game's, as a game that ships
  // the player has it; an installed player's folder holds none (see ChooseGame).
  const std::string own_folder = executable.parent_path().string();
  GameChoice game{GameSource::OwnFolder, own_folder};
  const std::string remembered_path = RememberedGamePath();
  const std::string remembered = ReadRememberedGame(remembered_path);
  if (!line.game_dir.empty()) {
    game = {GameSource::Named, std::filesystem::absolute(line.game_dir, error).string()};
  } else {
#ifndef __EMSCRIPTEN__
    game = ChooseGame({own_folder, remembered});
#endif
  }
  const bool ask_for_game = game.source == GameSource::Chooser;
  options.game_dir = ask_for_game ? own_folder : game.folder;
  options.record_installation = game.source != GameSource::InstalledDemo;

  if (line.check) {
    CheckResult result = CheckGame(options.game_dir);
    for (const CheckProblem& problem : result.problems)
      std::fputs(FormatProblem(problem).c_str(), stdout);
    std::fputs(FormatSummary(result).c_str(), stdout);
    return result.problems.empty() ? kExitNormal : kExitProblemsFound;
  }

  const bool moving_saves = !line.export_saves.empty() || !line.import_saves.empty();
  if (moving_saves && ask_for_game) return Fail("which game's saves? name its folder with --game");
  bool headless_run = line.headless || moving_saves;
#ifndef VIZIDO_HAVE_SDL
  headless_run = true;
#endif
#ifndef __EMSCRIPTEN__
  // Another instance running: end at once, saying which lock holds it. A browser page
  // is one player by itself. A headless run locks its game folder, known only once
  // chosen.
  std::unique_ptr<platform::InstanceLock> lock;
  auto acquire_lock = [&] {
    // Saves taken in must not be written over by a player that holds the old ones.
    const bool window_lock = !headless_run || !line.import_saves.empty();
    const std::string lock_name = InstanceLockName(!window_lock, options.game_dir);
    lock = platform::InstanceLock::TryAcquire(lock_name);
    if (!lock)
      std::fprintf(stderr, "Vizido: another instance is running (it holds %s)\n",
                   platform::InstanceLock::PathFor(lock_name).c_str());
    return lock != nullptr;
  };
  if ((!ask_for_game || !headless_run) && !acquire_lock()) return kExitAnotherInstance;
#endif

  platform::HeadlessOptions headless;
  platform::Platform backend;
#ifdef VIZIDO_HAVE_SDL
  if (!headless_run && !platform::CreateSdlPlatform(backend, {.virtual_pad = line.virtual_pad}))
    return kExitCannotStart;
#endif
  if (headless_run) {
    if (!line.events_file.empty()) {
      auto events = platform::ReadEventsFile(line.events_file);
      if (!events) return Fail(events.ErrorMessage());
      headless.events = std::move(events.Value());
    }
    headless.answer = line.answer;
    headless.max_ms = line.max_ms;
    headless.snapshots = line.snapshots;
    headless.audio_out = line.audio_out;
    headless.local_time = line.local_time;
    backend = platform::CreateHeadlessPlatform(headless);
  }
  // A signal (logout, shutdown, Ctrl+C) ends the run as a confirmed close does.
  platform::CatchTerminationSignals();

  platform::Reporter reporter(*backend.dialogs);
  if (!line.quiet && platform::StandardErrorIsTerminal()) reporter.EchoTo(stderr);
  if (!line.report_file.empty() && !reporter.OpenReportFile(line.report_file))
    return Fail("cannot write the report file " + line.report_file);

  const char* xdg_data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (!line.quiet && !remembered.empty() &&
      (game.source == GameSource::InstalledDemo || game.source == GameSource::Chooser))
    std::fprintf(stderr, "Vizido: the remembered folder %s holds no game any more\n",
                 remembered.c_str());
  if (ask_for_game) {
    const std::string start = !remembered.empty()
                                  ? std::filesystem::path(remembered).parent_path().string()
                              : home ? std::string(home)
                                     : own_folder;
    std::optional<std::string> chosen = AskForGame(*backend.dialogs, reporter, start);
    if (!chosen) {
      if (!line.quiet) std::fputs("Vizido: no game folder was chosen\n", stderr);
      return kExitNormal;
    }
    options.game_dir = *chosen;
    if (!RememberGame(remembered_path, options.game_dir))
      std::fprintf(stderr, "Vizido: the chosen folder cannot be remembered in %s\n",
                   remembered_path.c_str());
#ifndef __EMSCRIPTEN__
    if (!lock && !acquire_lock()) return kExitAnotherInstance;
#endif
  }
  if (!line.quiet && game.source != GameSource::OwnFolder && game.source != GameSource::Named)
    std::fprintf(stderr, "Vizido: no game in %s: playing %s\n", own_folder.c_str(),
                 options.game_dir.c_str());
  FinishInterruptedUpdate(options.game_dir);

  // The settings file is named after the executable and kept beside the saves.
  const std::string settings_name =
      std::filesystem::path(SettingsPathFor(executable.filename().string())).filename().string();
#ifdef __EMSCRIPTEN__
  // The page's game folder lives in memory: the state goes to the browser's store.
  constexpr const char* kPersistentDir = "/persist";
  std::string persist_error;
  if (!platform::MountPersistentStorage(kPersistentDir, persist_error))
    std::fprintf(stderr, "Vizido: saves last only as long as the page: %s\n",
                 persist_error.c_str());
  xdg_data_home = kPersistentDir;
  line.user_folder = true;
#endif
  // The installed demo is shared by every user of the machine, even one who may write to it.
  const bool user_folder = line.user_folder || game.source == GameSource::InstalledDemo;
  std::string app_data;
#ifdef _WIN32
  if (const char* roaming = std::getenv("APPDATA")) app_data = roaming;
#endif
  StateFolder state =
      ChooseStateFolder({options.game_dir, settings_name, user_folder,
                         xdg_data_home ? xdg_data_home : "", home ? home : "", app_data},
                        platform::FolderIsWritable);
  if (!state.inGameFolder) {
    std::filesystem::create_directories(PathOfUtf8(state.dir), error);
    if (!line.quiet)
      std::fprintf(stderr, "Vizido: saves and settings are kept in %s\n", state.dir.c_str());
    options.state_dir = state.dir;
  }
  options.settings_path = (std::filesystem::path(state.dir) / settings_name).string();
  if (moving_saves) return MoveSaves(line, state.dir, settings_name, options.game_dir);
#ifdef __EMSCRIPTEN__
  g_page_saves = {state.dir, GameTitle(options.game_dir), settings_name};
  TakePendingImport();
#endif

  std::ofstream trace;
  if (!line.trace_file.empty()) {
    trace.open(line.trace_file, std::ios::binary | std::ios::trunc);
    if (!trace) return Fail("cannot write the trace file " + line.trace_file);
    options.trace = &trace;
  }

  {
    Engine engine(backend, reporter, options);
    engine.Run();
  }
  if (reporter.Count(platform::ReportKind::Fatal) > 0) return kExitFatal;
  if (line.strict && (reporter.Count(platform::ReportKind::ScriptError) > 0 ||
                      reporter.Count(platform::ReportKind::SystemError) > 0))
    return kExitErrorsReported;
  return kExitNormal;
}
