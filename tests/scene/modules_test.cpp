// modules_test.cpp -- scene modules: what the player's modules bind, the order of
// the hooks, and commands whose family no module binds
#include "scene/modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/fake_host.h"

namespace vizido {
namespace {

using F = CommandFamily;
using test::FakeHost;

// The title menu (Menu), the save/load screen (SaveLoad), movie and midi are bound by the
// screens, which the engine adds after these.
TEST(SceneModules, ThePlayersModulesLeaveOnlyTheFamiliesStillToBeBuilt) {
  FakeHost host;
  host.Load("none");
  SceneModules modules = CreateSceneModules();
  AddSceneModules(*host.engine, modules);
  EXPECT_EQ(host.engine->UnboundFamilies(),
            (std::vector<CommandFamily>{F::Movie, F::Midi, F::Menu, F::SaveLoad}));
}

// Records every hook it sees, and counts the commands it runs with its own state.
class Recorder : public SceneModule {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  std::string_view Name() const override { return m_name; }
  void Bind(CommandBinder& binder) override {
    if (m_name == "first") binder.Bind<&Count>(F::Midi, *this);
  }
  void BeforeSceneChange(ScriptEngine&) override { Note("undim"); }
  void StepFrame(ScriptEngine&) override { Note("frame"); }
  void ScriptLoading(ScriptEngine&) override { Note("load"); }
  void RebuildFromState(ScriptEngine&) override { Note("rebuild"); }
  void AfterLoad(ScriptEngine&) override { Note("after-load"); }
  void TitleRestart(ScriptEngine&) override { Note("title"); }
  void Shutdown(ScriptEngine&) override { Note("shutdown"); }

  static Flow Count(Recorder& self, ScriptEngine&, Command& command) {
    self.names.push_back(command.Word());
    return Flow::Continue;
  }
  std::vector<std::string> names;

 private:
  void Note(const char* hook) { m_log.push_back(m_name + " " + hook); }
  std::string m_name;
  std::vector<std::string>& m_log;
};

TEST(SceneModules, HooksRunOnEveryModuleInTheOrderTheyWereAdded) {
  FakeHost host;
  host.WriteScript("open", "midi song\r\nmono SET 1\r\n");
  host.Load();
  std::vector<std::string> log;
  Recorder first("first", log), second("second", log);
  host.engine->AddModule(first);
  host.engine->AddModule(second);

  host.Run(2);  // mono lifts the darkening first
  host.engine->Pump();
  host.engine->SetFastForward(true);
  host.engine->EndFastForward();
  host.engine->AfterLoad();
  host.engine->TitleRestart();
  host.engine->LoadScript("scr\\open.scr", host.state.get(), RunKind::Normal);
  host.engine->Shutdown();
  EXPECT_EQ(first.names, std::vector<std::string>{"song"});
  EXPECT_EQ(log, (std::vector<std::string>{
                     "first undim", "second undim", "first frame", "second frame", "first rebuild",
                     "second rebuild", "first after-load", "second after-load", "first rebuild",
                     "second rebuild", "first title", "second title", "first load", "second load",
                     "first shutdown", "second shutdown"}));
}

// Binds one family under its name and counts the commands it runs.
class OneFamily : public SceneModule {
 public:
  OneFamily(std::string name, CommandFamily family) : m_name(std::move(name)), m_family(family) {}
  std::string_view Name() const override { return m_name; }
  void Bind(CommandBinder& binder) override { binder.Bind<&Run>(m_family, *this); }

  static Flow Run(OneFamily& self, ScriptEngine&, Command& command) {
    command.Word();
    ++self.runs;
    return Flow::Continue;
  }
  int runs = 0;

 private:
  std::string m_name;
  CommandFamily m_family;
};

// A second binding of a family is a wiring fault: it is refused with both owners
// named (the interpreter owns its control commands), and the first one stays.
TEST(SceneModules, AFamilyBoundTwiceIsAnErrorAndStaysWithItsFirstOwner) {
  FakeHost host;
  host.WriteScript("open", "midi song\r\n");
  ASSERT_TRUE(host.Load());
  OneFamily first("first", F::Midi), second("second", F::Midi), late("late", F::Goto);
  EXPECT_TRUE(host.engine->AddModule(first));
  const struct {
    OneFamily& module;
    const char* error;
  } cases[] = {
      {second, "the command family of 'midi' is bound by both 'first' and 'second'"},
      {late, "the command family of 'goto' is bound by both 'interpreter' and 'late'"},
  };
  for (const auto& c : cases) {
    Result<bool> added = host.engine->AddModule(c.module);
    ASSERT_FALSE(added) << c.error;
    EXPECT_EQ(added.ErrorMessage(), c.error);
  }
  host.Run();
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 0);
}

// The player's start-up stops on it: its module list with one module twice is refused.
TEST(SceneModules, ThePlayersListWithAModuleTwiceIsRefused) {
  FakeHost host;
  host.Load("none");
  SceneModules modules = CreateSceneModules();
  modules.push_back(std::move(CreateSceneModules().front()));
  Result<bool> added = AddSceneModules(*host.engine, modules);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.ErrorMessage(),
            "the command family of 'bg' is bound by both 'stage' and 'stage'");
}

TEST(SceneModules, AcceptedCommandsReadTheirWordAndDoNothing) {
  FakeHost host;
  host.WriteScript("open", "minigame map ending A=1\r\nset_ff x macro y \\n \\i \\k B=2\r\n");
  ASSERT_TRUE(host.Load());
  SceneModules modules = CreateSceneModules();
  AddSceneModules(*host.engine, modules);
  host.Run();
  EXPECT_EQ(host.state->registers[0], 0);  // "A=1" was the word of ending
  EXPECT_EQ(host.state->registers[1], 2);
  EXPECT_EQ(host.Messages(), "最後まで実行しました ");
}

// A command whose family no module binds reads the words of its shape on its
// own line only, so a missing argument never swallows the next statement.
TEST(SceneModules, UnboundCommandsReadTheirArgumentsOnTheirOwnLine) {
  struct Case {
    const char* script;
    int32_t a;
  } cases[] = {
      {"movie intro\r\nA=5\r\n", 5},
      {"movie\r\nA=5\r\n", 5},
      {"movie intro A=7\r\n", 7},
      {"movie ;comment\r\nA=5\r\n", 5},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.WriteScript("open", c.script);
    host.Load();
    host.Run(6);
    EXPECT_EQ(host.state->registers[0], c.a) << c.script;
    EXPECT_EQ(host.Messages().find("未定義のコマンド"), std::string::npos) << c.script;
  }
}

}  // namespace
}  // namespace vizido
