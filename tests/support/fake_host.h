// fake_host.h -- an interpreter on a fake host, with scripts written as UTF-8
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/resources.h"
#include "platform/headless/headless.h"
#include "platform/report.h"
#include "script/define_table.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/host.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/recording_dialogs.h"
#include "support/test_support.h"

namespace vizido::test {

// Everything the interpreter needs, in memory, over a temporary game folder.
class FakeHost : public ScriptHost {
 public:
  FakeHost();
  ~FakeHost() override;

  // Writes scr/NAME.scr from UTF-8 text (lines joined with CR LF as given).
  void WriteScript(const std::string& name, const std::string& utf8,
                   ScriptForm form = ScriptForm::Plain) {
    dir.WriteScript(name, utf8, form);
  }
  // Loads "scr\NAME.scr" into a fresh engine on the main state.
  bool Load(const std::string& name = "open");
  // Writes scr/open.scr, loads it and runs it as Run does; false when it did not load.
  bool RunScript(const std::string& utf8, int limit = 10000) {
    WriteScript("open", utf8);
    if (!Load()) return false;
    Run(limit);
    return true;
  }
  // Dispatches until the run stops, the text ends, or `limit` statements ran.
  // Returns the number of statements.
  int Run(int limit = 10000);
  // The report texts, one per report, as "caption|text" in UTF-8.
  std::vector<std::string> ReportTexts() const;
  std::string Messages() const;  // the message lines of script errors, joined by '\n'

  platform::Reporter& Reporter() override { return m_reporter; }
  platform::Clock& Clock() override { return m_clock; }
  Resources& GameResources() override { return *m_resources; }
  Archive* ScriptArchive() override { return &archive; }
  InputState& Input() override { return input; }
  MainFormFlags& Flags() override { return flags; }
  ScreenStack& Screens() override { return screens; }
  RequestQueue& Requests() override { return requests; }
  Settings& GetSettings() override { return settings; }
  ReadTracker& Tracker() override { return tracker; }
  DefineTable& Defines() override { return defines; }
  DefineTable& CgTable() override { return cgTable; }
  std::mt19937& Random() override { return random; }
  GameState& MainState() override { return *state; }
  DebugOptions& Debug() override { return debug; }
  bool DebugMode() const override { return debugMode; }
  const std::string& GameDir() const override { return m_gameDir; }
  // Counts down a budget when one is set; at 0 the window is closing.
  void ProcessMessages() override {
    if (messageBudget > 0 && --messageBudget == 0) requests.Post(Request::Quit);
  }
  bool WindowActive() override { return true; }
  bool CtrlHeld() override { return false; }
  void SetCaption(std::string_view text) override { caption = text; }
  void PresentStage() override { ++frames; }
  void ScriptRanToEnd() override { ++endsReported; }
  void ClearStageAndSound() override { ++stageClears; }
  const GameData& Data() const override { return data; }

  GameFolder dir;
  RecordingDialogs dialogs;
  platform::VirtualClock m_clock;
  Archive archive;
  InputState input;
  MainFormFlags flags;
  ScreenStack screens;
  RequestQueue requests;
  Settings settings;
  ReadTracker tracker;
  DefineTable defines, cgTable;
  std::mt19937 random{12345};
  std::unique_ptr<GameState> state;
  DebugOptions debug;
  bool debugMode = false;
  GameData data;
  std::string caption;
  int frames = 0, endsReported = 0, stageClears = 0;
  int messageBudget = 0;
  std::unique_ptr<ScriptEngine> engine;
  Flow lastResult = Flow::Continue;
  // Modules added to the current engine; a Load makes a fresh engine without them.
  std::vector<std::unique_ptr<SceneModule>> modules;

  // Makes a module, adds it to the current engine and keeps it alive.
  template <typename Module>
  Module& AddModule() {
    auto module = std::make_unique<Module>();
    Module& added = *module;
    modules.push_back(std::move(module));
    engine->AddModule(added);
    return added;
  }

 private:
  platform::Reporter m_reporter{dialogs};
  std::string m_gameDir;
  std::unique_ptr<Resources> m_resources;
};

}  // namespace vizido::test
