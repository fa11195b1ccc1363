// save_slots.cpp -- the state record written to and read back from "SaveNNN.dat",
// the rebuild of the stage, sound and page after a load, and the menu's requests
#include "scene/save_slots.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/file_handle.h"
#include "data/file_write.h"
#include "data/resources.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_layout.h"
#include "render/text_renderer.h"
#include "scene/backlog.h"
#include "scene/screen_kit.h"
#include "scene/sound.h"
#include "scene/stage.h"
#include "scene/system_commands.h"
#include "script/game_state.h"
#include "script/input_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

// The flags that no load may clear: seen pictures, unlocked extras.
constexpr int kFirstLasting = flag::kFirstGlobal;
constexpr int kLastingCount = flag::kLastMerged - flag::kFirstGlobal + 1;
static_assert(kLastingCount == 997);

constexpr int kNoticeSteps = 10;
constexpr uint32_t kNoticeStepMs = 100;
constexpr int kNoticeY = 4;
constexpr int kNoticeCellWidth = 24;

std::string SlotPath(ScriptEngine& e, int slot) {
  return ResolveGamePath(e.Host().StateDir(), SlotFileName(slot));
}

// A save describes the stage as it was when the current page began: the layers of
// the newest backlog record, when the ring holds one.
void TakeLayersOfNewestPage(GameState& record) {
  if (backlog::Count(record) == 0) return;
  CopyLayers(backlog::Record(record, 1), record, LayerParts::Look);
}

// The rebuild leaves brightness and alpha alone (fast-forward's end keeps what the
// script set); a load takes them from the record.
void SetLayerLevels(ScriptEngine& e) {
  const GameState& state = e.State();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    Sprite* sprite = e.Host().SpriteAt(stage::kRecordSlots[layer]);
    if (!sprite || !sprite->IsLoaded()) continue;
    sprite->SetBrightness(state.layerBrightness[layer]);
    sprite->SetAlpha(state.layerAlpha[layer]);
  }
}

void ShowQuickSaveNotice(ScriptEngine& e) {
  Sprite* top = e.Host().SpriteAt(slot::kTop);
  TextRenderer* renderer = e.Host().Text();
  if (!top || !renderer) return;
  const std::string_view notice = text::kQuickSaved;
  renderer->CreateLabel(*top, notice, font::kMessage, kUnreadColour);
  // At the stage's right edge: by its full-width cells, or where glyphs take their
  // advances by the label's own width.
  const int width = renderer->Latin() == LatinText::Words
                        ? top->GetWidth() - 4
                        : static_cast<int>(notice.size() / 2) * kNoticeCellWidth;
  top->SetPosition(800 - width, kNoticeY);
  top->SetVisible(true);
  for (int step = 0; step < kNoticeSteps; ++step) {
    if (StepFrame(e) != FrameEnd::Go) break;
    e.Host().Clock().Sleep(kNoticeStepMs);
  }
  top->Unload();
}

std::string ScriptPathOf(std::string_view name) { return "scr\\" + std::string(name) + ".scr"; }

bool ReadTrackingOn(ScriptEngine& e) { return Switches(e.State()).readTrackingOff == 0; }

}  // namespace

std::string SlotFileName(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "Save%03d.dat", slot);
  return name;
}

int NumberedSlot(int page, int position) { return page * save_slot::kPerPage + position + 1; }

bool SaveSlot(ScriptEngine& e, int slot, std::string_view comment,
              const SlotCompanions& companions) {
  // The title menu runs under a recollection from its extras, too.
  if (!e.NormalRun() || e.Host().Screens().Within(Place::TitleMenu)) return false;
  if (SaveModule* module = e.FaceOf<SaveModule>(); module && module->recapRunning) return false;
  auto record = std::make_unique<GameState>(e.State());
  TakeLayersOfNewestPage(*record);
  CopyName(record->saveComment, comment);
  record->checksum = GameStateChecksum(*record);
  // The record is the set's commit: a slot never shows pictures of another save.
  const std::string& dir = e.Host().StateDir();
  std::vector<FileInSet> files = {
      {SlotPath(e, slot), std::span<const uint8_t>(StateBytes(*record), kGameStateSize)}};
  for (const SlotCompanions::File& file : companions.files)
    files.push_back({ResolveGamePath(dir, file.name), file.bytes});
  std::vector<std::string> dropped;
  for (const std::string& name : companions.dropped) dropped.push_back(ResolveGamePath(dir, name));
  if (WriteFileSet(files, dropped)) return true;
  e.ReportError(text::kSaveFailed, SlotFileName(slot));
  return false;
}

bool SaveSlotAsked(ScriptEngine& e, int slot, std::string_view comment,
                   const SlotCompanions& companions) {
  ScriptHost& host = e.Host();
  std::error_code error;
  if (host.GetSettings().overWriteCheck && std::filesystem::exists(SlotPath(e, slot), error) &&
      host.Reporter().Report(platform::ReportKind::Question, text::kVersionCaption,
                             text::kOverwriteQuestion,
                             platform::Buttons::YesNo) != platform::Answer::Yes)
    return false;
  return SaveSlot(e, slot, comment, companions);
}

bool LoadSlot(ScriptEngine& e, int slot, Recall recall, StageClear clear) {
  ScriptHost& host = e.Host();
  const std::string name = SlotFileName(slot);
  // Read apart first: a missing, damaged or older file leaves the game as it was.
  auto scratch = std::make_unique<GameState>();
  ResetGameState(*scratch);
  switch (ReadStateRecord(SlotPath(e, slot), *scratch)) {
    case RecordReadResult::Missing:
      e.ReportError(text::kNoSaveData, name);
      return false;
    case RecordReadResult::Damaged:
      e.ReportError(text::kSaveDataDamaged, name);
      return false;
    case RecordReadResult::Ok:
      break;
  }
  if (scratch->version < kStateVersion) {
    e.ReportError(text::kSaveDataVersion, name);
    return false;
  }
  // A script the game no longer has leaves the game as it was too.
  if (!e.ScriptExists(ScriptPathOf(NameOf(scratch->scriptName)))) {
    e.ReportError(text::kFileMissing, ScriptPathOf(NameOf(scratch->scriptName)));
    return false;
  }
  // The choice's and the system screens' pictures; cleared only once the file is
  // known good, so that a failed load leaves the screen as it was too.
  if (clear == StageClear::Everything) UnloadSlots(e, 0, 229);
  UnloadSlots(e, 130, 189);
  UnloadSlots(e, 230, 295);

  GameState& state = e.State();
  uint8_t lasting[kLastingCount];
  std::memcpy(lasting, state.flags + kFirstLasting, sizeof lasting);
  state = *scratch;
  scratch.reset();
  const std::string script(NameOf(state.scriptName));
  if (!e.LoadScript(ScriptPathOf(script), &state, RunKind::Normal)) return false;
  e.SetScriptName(script);
  int32_t resume = host.Tracker().PositionOfVoice(e.ScriptPath(), state.voiceIndex);
  // The voice index names the last voice line, which began an earlier page when the
  // saved page has no voice of its own: such a page resumes at its own statement, as the
  // backlog does, and so does one saved before the script's first voice line.
  if (backlog::Count(state) > 0) {
    const BacklogRecord& newest = backlog::Record(state, 1);
    const int64_t own = -2 - int64_t{newest.voiceIndex};
    const bool voiced = !NameOf(newest.voiceName).empty();
    if (newest.voiceIndex <= -2 && NameOf(newest.scriptName) == script && own >= 1 &&
        own < e.Size() && (!voiced || own < resume))
      resume = static_cast<int32_t>(own);
  }
  e.MoveTo(resume);

  if (recall == Recall::Yes && host.GetSettings().recall) {
    DisableMenus(e);
    UnloadSlots(e, 230, 289);
    UnloadSlots(e, slot::kFirstButton, slot::kFirstButton + 4);
    SaveModule* module = e.FaceOf<SaveModule>();
    if (module) module->recapRunning = true;
    e.RunRecollection("recall", 0, Quiet::Yes);
    if (module) module->recapRunning = false;
  }
  RefreshMenus(e);

  for (int i = 0; i < kLastingCount; ++i) state.flags[kFirstLasting + i] |= lasting[i];
  // Particles, then stage, sound, window and page from the records.
  e.AfterLoad();
  SetLayerLevels(e);
  RefreshAffectionDisplay(e);
  if (DisplayDevice* display = host.Display()) display->SetShakeX(0);
  return true;
}

bool OpenSaveLoadScreen(ScriptEngine& e, SaveLoadMode mode) {
  SaveLoadScreen* screen = e.FaceOf<SaveLoadScreen>();
  return screen && screen->RunSaveLoad(e, mode);
}

void SaveResumeSlot(ScriptEngine& e) {
  if (EqualsIgnoreCase(NameOf(e.Host().MainState().scriptName), "open")) return;
  SaveSlot(e, save_slot::kResume);
}

void DropSaveRequests(RequestQueue& requests) {
  for (Request request : {Request::QuickSave, Request::QuickLoad, Request::LastChoice})
    requests.Take(request);
}

SaveRequest TakeSaveRequests(ScriptEngine& e) {
  RequestQueue& requests = e.Host().Requests();
  if (e.FastForward()) {
    DropSaveRequests(requests);
    DisableMenus(e);
    return SaveRequest::None;
  }
  if (requests.Take(Request::QuickSave)) {
    if (ReadTrackingOn(e) && SaveSlot(e, save_slot::kQuick)) {
      PlayGuideSound(e, GuideSound::QuickSave);
      ShowQuickSaveNotice(e);
      RefreshMenus(e);
      return SaveRequest::Saved;
    }
  }
  // A quick or last-choice load leaves the menus off until the next page end.
  if (requests.Take(Request::QuickLoad)) {
    if (ReadTrackingOn(e) && LoadSlot(e, save_slot::kQuick, Recall::Yes)) {
      PlayGuideSound(e, GuideSound::QuickLoad);
      DisableMenus(e);
      return SaveRequest::Loaded;
    }
  }
  if (requests.Take(Request::LastChoice)) {
    if (Sprite* indicator = e.Host().SpriteAt(slot::kFastForwardIndicator)) indicator->Unload();
    if (LoadSlot(e, save_slot::kLastChoice, Recall::No)) {
      DisableMenus(e);
      return SaveRequest::Loaded;
    }
  }
  return SaveRequest::None;
}

void RequestSaveByKeys(ScriptEngine& e, uint32_t pressed) {
  RequestQueue& requests = e.Host().Requests();
  std::error_code error;
  if ((pressed & input::kShiftF1) != 0 &&
      std::filesystem::exists(SlotPath(e, save_slot::kQuick), error))
    requests.Post(Request::QuickLoad);
  if ((pressed & input::kShiftF2) != 0) requests.Post(Request::QuickSave);
  if ((pressed & input::kShiftUp) != 0) RequestLastChoice(e);
}

bool RequestLastChoice(ScriptEngine& e) {
  std::error_code error;
  if (!std::filesystem::exists(SlotPath(e, save_slot::kLastChoice), error)) return false;
  e.Host().Requests().Post(Request::LastChoice);
  if (Sprite* indicator = e.Host().SpriteAt(slot::kFastForwardIndicator)) {
    indicator->LoadPicture("cg\\_Return.bmp");
    indicator->SetVisible(indicator->IsLoaded());
  }
  return true;
}

void RefreshMenus(ScriptEngine& e) {
  MainMenuState* menu = e.Host().MainMenu();
  if (!menu) return;
  const bool main_run = e.NormalRun();
  auto dated = [&](int slot, std::string_view caption, bool& enabled, std::string& shown) {
    FileHandle file;
    std::string date;
    const bool exists = file.Open(SlotPath(e, slot), FileHandle::Access::Read);
    enabled = main_run && exists;
    shown = exists && file.TimeText(date) ? std::string(caption) + " " + date : std::string();
  };
  dated(save_slot::kQuick, text::kMenuQuickLoad, menu->quickLoad, menu->quickLoadCaption);
  dated(save_slot::kLastChoice, text::kMenuPrev, menu->lastChoice, menu->lastChoiceCaption);
  menu->quickSave = main_run;
  menu->nextChoice = main_run;
}

void DisableMenus(ScriptEngine& e) {
  if (MainMenuState* menu = e.Host().MainMenu())
    menu->quickLoad = menu->quickSave = menu->nextChoice = menu->lastChoice = false;
}

void SaveModule::StepFrame(ScriptEngine& e) {
  if (!e.FastForward()) return;
  DropSaveRequests(e.Host().Requests());
  DisableMenus(e);
}

void SaveModule::Offer(Faces& faces) { faces.Offer<SaveModule>(*this); }

std::unique_ptr<SceneModule> MakeSaveModule() { return std::make_unique<SaveModule>(); }

}  // namespace vizido
