// save_slots.h -- save slots: saving and loading the state record, quick save and
// quick load, the last-choice slot and the resume slot
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/scene_module.h"

namespace vizido {

class RequestQueue;
class ScriptEngine;

namespace save_slot {
constexpr int kResume = 700;
constexpr int kQuick = 800;
constexpr int kLastChoice = 900;
constexpr int kPages = 6;
constexpr int kPerPage = 10;
}  // namespace save_slot

// "Save%03d.dat".
std::string SlotFileName(int slot);
// The numbered slots of the save screen: page 0..5, position 0..9 -> 1..60.
int NumberedSlot(int page, int position);

// Files of a slot written with its save ("SaveNNNs.bmp"), by names in the state folder.
struct SlotCompanions {
  struct File {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<File> files;
  // Files of the slot no earlier save may leave beside this one.
  std::vector<std::string> dropped;
};

// Writes the running game into `slot` with `comment_sjis` (at most 127 bytes kept),
// and its companions with it: all of them or none (WriteFileSet, the save last).
// Nothing is written outside the main run or while a recap runs after a load; a
// failed write is reported and the game goes on. True when the file was written.
bool SaveSlot(ScriptEngine& engine, int slot, std::string_view comment_sjis = {},
              const SlotCompanions& companions = {});
// The save screen's save: when the slot's file exists and Save/OverWriteCheck is
// on, only a yes to the overwrite question saves.
bool SaveSlotAsked(ScriptEngine& engine, int slot, std::string_view comment_sjis = {},
                   const SlotCompanions& companions = {});

enum class Recall : uint8_t { No, Yes };
// What a load clears besides the choice's and the system screens' pictures: the
// save/load screen clears the whole stage (slots 0..229) too.
enum class StageClear : uint8_t { ScreensOnly, Everything };
// Loads `slot` into the running game. A missing, damaged or older file is
// reported and leaves the running game (and its stage) as it was; false.
bool LoadSlot(ScriptEngine& engine, int slot, Recall recall,
              StageClear clear = StageClear::ScreensOnly);

// The save/load screen, built above the scenes: the page and choice waits and the
// load and save commands reach it through this.
enum class SaveLoadMode : uint8_t { Load, Save };
class SaveLoadScreen {
 public:
  virtual ~SaveLoadScreen() = default;
  // True when a game was loaded (the script now stands in it).
  virtual bool RunSaveLoad(ScriptEngine& engine, SaveLoadMode mode) = 0;
};
// Runs the screen when a module offers it; false otherwise.
bool OpenSaveLoadScreen(ScriptEngine& engine, SaveLoadMode mode);

// The resume slot: written when the player leaves a game that is not the top script.
void SaveResumeSlot(ScriptEngine& engine);

// What the safe point of a wait did with the menu's save requests.
enum class SaveRequest : uint8_t { None, Saved, Loaded };
// The quick save, quick load and last-choice requests, taken at the safe point
// of a page or choice wait. Loaded: the script now stands somewhere else and the
// wait must end without touching the page.
SaveRequest TakeSaveRequests(ScriptEngine& engine);
// Drops the three without acting on them (skipping, a backlog left).
void DropSaveRequests(RequestQueue& requests);

// The keys of the page wait: Shift+F1 quick load (when there is a quick save),
// Shift+F2 quick save, Shift+Up the last choice (when there is one).
void RequestSaveByKeys(ScriptEngine& engine, uint32_t pressed);
// Back to the last choice at the wait's next pass, when "Save900.dat" exists; its
// indicator shows meanwhile. False when there is no last choice.
bool RequestLastChoice(ScriptEngine& engine);

// The main menu's states at a page end: in the main run quick save and next choice
// on, quick load and last choice on when "Save800.dat" / "Save900.dat" exists, their
// captions carrying the file's date and time; outside the main run all off.
void RefreshMenus(ScriptEngine& engine);
// Quick load, quick save, next choice and last choice off (until the next refresh).
void DisableMenus(ScriptEngine& engine);

// Drops the requests, and turns the menus off, while skipping to the next choice.
class SaveModule : public SceneModule {
 public:
  std::string_view Name() const override { return "save"; }
  void Bind(CommandBinder&) override {}
  void Offer(Faces& faces) override;
  void StepFrame(ScriptEngine& engine) override;

  // A recap sub-run after a load: saves are refused meanwhile.
  bool recapRunning = false;
};

}  // namespace vizido
