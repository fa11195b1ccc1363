// fuzz_script.cpp -- loads any bytes as a script (plain or scrambled) and runs a
// bounded number of statements
#include <cstdint>
#include <string>

#include "scene/modules.h"
#include "support/fake_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  static test::FakeHost* host = new test::FakeHost();
  static SceneModules* modules = new SceneModules();
  host->engine.reset();
  *modules = CreateSceneModules();  // no state carried from one input to the next
  ResetGameState(*host->state);
  host->defines = DefineTable();
  host->cgTable = DefineTable();
  host->debug = DebugOptions();
  host->dialogs.reports.clear();
  host->flags = MainFormFlags();
  host->messageBudget = 5000;
  // The first byte picks a few host switches; the rest is the file.
  uint8_t switches = size > 0 ? data[0] : 0;
  host->debug.ignoreBranches = (switches & 1) != 0;
  host->debugMode = (switches & 2) != 0;
  std::string file(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                   size > 0 ? size - 1 : 0);
  test::WriteFile(host->dir / "scr/open.scr", file);
  if (host->Load()) {
    // The scene commands run too; without a stage or sound device they must
    // still read their arguments and report bad ones.
    AddSceneModules(*host->engine, *modules);
    host->Run(2000);
  }
  if ((switches & 4) != 0 && host->engine) host->engine->RunRecollection("open", 1, Quiet::Yes);
  return 0;
}
