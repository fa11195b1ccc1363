// main.cpp -- process entry of the updater: command line, backend, the window's run
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/install_record.h"
#include "platform/report.h"
#include "platform/update_switch.h"
#include "updater/updater_form.h"
#ifdef VIZIDO_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace {

using namespace vizido;
using platform::Event;
using platform::EventType;
using platform::kInstanceLockName;

constexpr const char* kUpdaterUsage =
    "usage: Update [--headless] [--events FILE] [--answer yes|no] [--max-ms N] [--report FILE]\n";
// A scripted run's frame: how far the virtual clock moves per turn of the loop.
constexpr uint32_t kFrameMs = 16;
// The status of a bad command line or a missing display, as the player's.
constexpr int kExitCannotStart = 2;
// The last update failed, or could not begin.
constexpr int kExitUpdateFailed = 1;
// Answers from --answer never see the game end: Retry is taken this often, then the
// update gives up.
constexpr int kPolicyRetries = 20;
constexpr int kWindowWidth = 560, kWindowHeight = 420;

struct UpdaterLine {
  bool headless = false;
  std::string events_file, report_file;
  platform::Answer answer = platform::Answer::Yes;
  uint32_t max_ms = 0;
};

bool Parse(const std::vector<std::string>& args, UpdaterLine& line, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool has_value = i + 1 < args.size();
    if (arg == "--headless") {
      line.headless = true;
    } else if ((arg == "--events" || arg == "--report" || arg == "--answer" || arg == "--max-ms") &&
               !has_value) {
      error = arg + " needs a value";
      return false;
    } else if (arg == "--events") {
      line.events_file = args[++i];
    } else if (arg == "--report") {
      line.report_file = args[++i];
    } else if (arg == "--answer") {
      const std::string& value = args[++i];
      if (value != "yes" && value != "no") {
        error = "--answer takes yes or no";
        return false;
      }
      line.answer = value == "yes" ? platform::Answer::Yes : platform::Answer::No;
    } else if (arg == "--max-ms") {
      const std::string& value = args[++i];
      char* end = nullptr;
      unsigned long ms = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || value[0] == '-' || ms > 0xFFFFFFFFul) {
        error = "bad --max-ms '" + value + "'";
        return false;
      }
      line.max_ms = static_cast<uint32_t>(ms);
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "Update: %s\n%s", message.c_str(), kUpdaterUsage);
  return kExitCannotStart;
}

// A scripted run: events drive the window's buttons; a close request, the time
// limit or the end of the input closes it as BtEnd would.
class ScriptedRun {
 public:
  explicit ScriptedRun(platform::Platform& backend) : m_backend(backend) {}

  // The window repaints and takes its input while a button runs; events for the
  // buttons wait until it is done.
  bool ProcessMessages() {
    m_backend.clock->Sleep(kFrameMs);
    while (Poll()) {
    }
    // With no input left nobody can end the game or answer again: the window closes.
    return !m_closing && !m_backend.window->InputExhausted();
  }

  void Run(updater::UpdaterForm& form) {
    while (!form.CloseRequested()) {
      bool polled = m_held.empty() && Poll();
      if (!m_closing && !m_held.empty()) {
        Event event = m_held.front();
        m_held.pop_front();
        Deliver(form, event);
        continue;
      }
      if (m_closing || m_backend.window->InputExhausted()) {
        form.Cancel();
        break;
      }
      if (!polled) m_backend.clock->Sleep(kFrameMs);
    }
  }

 private:
  bool Poll() {
    Event event;
    if (!m_backend.window->PollEvent(event)) return false;
    if (event.type == EventType::CloseRequest || event.type == EventType::Terminate)
      m_closing = true;
    else
      m_held.push_back(event);
    return true;
  }

  static void Deliver(updater::UpdaterForm& form, const Event& event) {
    bool taken = true;
    if (event.type == EventType::FormPress)
      taken = form.Press(event.name);
    else if (event.type == EventType::FormSet)
      taken = form.SetText(event.name, Utf8ToSjis(event.text)) ||
              form.Set(event.name, std::atoi(event.text.c_str()));
    if (!taken) std::fprintf(stderr, "Update: events: no usable control %s\n", event.name.c_str());
  }

  platform::Platform& m_backend;
  std::deque<Event> m_held;
  bool m_closing = false;
};

}  // namespace

int main(int argc, char** argv) {
  UpdaterLine line;
  std::string error;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), line, error)) return Fail(error);

  bool headless_run = line.headless;
#ifndef VIZIDO_HAVE_SDL
  headless_run = true;
#endif
  platform::HeadlessOptions headless;
  platform::Platform backend;
#ifdef VIZIDO_HAVE_SDL
  if (!headless_run && !platform::CreateSdlPlatform(backend)) return kExitCannotStart;
#endif
  if (headless_run) {
    if (!line.events_file.empty()) {
      auto events = platform::ReadEventsFile(line.events_file);
      if (!events) return Fail(events.ErrorMessage());
      headless.events = std::move(events.Value());
    }
    headless.answer = line.answer;
    headless.max_ms = line.max_ms;
    backend = platform::CreateHeadlessPlatform(headless);
  }
  // SIGTERM and SIGINT close the window as its close button does.
  platform::CatchTerminationSignals();

  platform::Reporter reporter(*backend.dialogs);
  if (!line.report_file.empty() && !reporter.OpenReportFile(line.report_file))
    return Fail("cannot write the report file " + line.report_file);

  std::string program = platform::ExecutablePath();
  if (program.empty()) program = argv[0];
  ScriptedRun scripted(backend);
  updater::UpdaterServices services;
  services.reporter = &reporter;
  services.dialogs = backend.dialogs.get();
  services.program_path = program;
  services.record_path = platform::InstallRecordPath();
  services.game_running = [] { return platform::InstanceLock::IsHeld(kInstanceLockName); };
  services.hold_game = []() -> std::shared_ptr<void> {
    return platform::InstanceLock::TryAcquire(kInstanceLockName);
  };
  services.termination_requested = [] { return platform::TerminationRequested(); };
  services.hold_update = []() -> std::shared_ptr<void> {
    return platform::InstanceLock::TryAcquire(platform::kUpdateLockName);
  };
  if (headless_run) services.retry_limit = kPolicyRetries;
  if (headless_run)
    services.process_messages = [&scripted] { return scripted.ProcessMessages(); };
  else
    services.process_messages = [] { return true; };
  updater::UpdaterForm form(std::move(services));

  backend.window->Open(form.Caption());
  // The original's window is a small fixed one; this one is kept at the stage's shape
  // so that its boxes and the folder browser fit inside it.
  backend.window->SetClientSize(kWindowWidth, kWindowHeight);
  reporter.Report(platform::ReportKind::Form, form.Caption(), "open");
  form.Open();
  if (!backend.dialogs->RunModalForm(form)) scripted.Run(form);
  form.Closed();
  reporter.Report(platform::ReportKind::Form, form.Caption(), "close");
  return form.Failed() ? kExitUpdateFailed : 0;
}
