// button_bar.cpp -- the message window's button bar, which the page and choice waits
// share: which buttons show, where, and what a press does
#include "scene/button_bar.h"

#include "base/sjis.h"
#include "data/resources.h"
#include "render/sprite.h"
#include "scene/message_parts.h"
#include "scene/save_slots.h"
#include "scene/system_screens.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

using namespace message;

namespace {
// The bar's offset from the message window's origin. Every button gets this same position, unless
// the novel-mode override applies.
constexpr int kButtonBarX = 332, kButtonBarY = 34;
// Indexed by slot minus slot::kFirstButton, so the order must follow the slots from kFirstButton
// to kLastButton. The same index also serves as the button's guide voice.
const char* const kButtonPictures[] = {"cg\\_iLog.psd",     "cg\\_iLoad.psd",    "cg\\_iSave.psd",
                                       "cg\\_iPrevSel.psd", "cg\\_iNextSel.psd", "cg\\_iSkip.psd",
                                       "cg\\_iAuto.psd",    "cg\\_iOption.psd",  "cg\\_iExit.psd"};

}  // namespace

namespace message {

// Log shows only once the ring holds a record. Load and save need the main run with read tracking
// on. The two choice-skip buttons need the main run, and exit shows only outside it. Any other
// slot always shows.
bool ButtonShown(ScriptEngine& e, int slot) {
  GameState& state = e.State();
  bool main_run = e.NormalRun();
  bool tracking = Switches(state).readTrackingOff == 0;
  switch (slot) {
    case kLog:
      return state.backlogCount > 0;
    case kLoad:
    case kSave:
      return main_run && tracking;
    case kPrevSelect:
    case kNextSelect:
      return main_run;
    case kExit:
      return !main_run;
    default:
      return true;
  }
}

// A mode button rests on frame 2 while its mode is on, but only if its picture has at least three
// frames. Otherwise every button rests on frame 0, since frame 1 is the hover look the waits set.
int RestingFrame(ScriptEngine& e, int slot) {
  Sprite* button = Slot(e, slot);
  if (!button || button->GetFrameCount() < 3) return 0;
  const bool on = (slot == kSkip && e.SkipMode()) || (slot == kAuto && e.AutoMode());
  return on ? 2 : 0;
}

}  // namespace message

ButtonList BarButtons(ScriptEngine& e) {
  const WindowDefinition& window = e.State().currentWindow;
  // A game may keep the bar where players know it while novel mode fills the stage.
  int x = window.x + kButtonBarX, y = window.y + kButtonBarY;
  // The game data's novel bar position replaces the window-relative one only while the state is in
  // novel mode.
  if (const auto& novel = e.Host().Data().novelButtonBar; novel && NovelMode(e.State()))
    x = novel->x, y = novel->y;
  ButtonList buttons(e, GuideSound::Window, SelectedHit::Yes);
  for (int slot = slot::kFirstButton; slot <= slot::kLastButton; ++slot)
    buttons.Add({.slot = slot,
                 .picture = kButtonPictures[slot - slot::kFirstButton],
                 .x = x,
                 .y = y,
                 .item = slot,
                 .voice = slot - slot::kFirstButton});
  return buttons;
}

// A button is hidden when it shouldn't show or window icons are off in the settings. Its picture
// reloads only when the name differs (case-insensitively) or nothing is loaded. A missing resource
// skips the button and leaves the sprite as it was.
void LayOutButtons(ScriptEngine& e) {
  const bool icons = e.Host().GetSettings().windowIcon;
  const ButtonList buttons = BarButtons(e);
  for (const vizido::Button& bar : buttons.List()) {
    Sprite* button = Slot(e, bar.slot);
    if (!button) continue;
    if (!ButtonShown(e, bar.slot) || !icons) {
      button->SetVisible(false);
      continue;
    }
    if (!EqualsIgnoreCase(button->FileName(), bar.picture) || !button->IsLoaded()) {
      if (!e.Host().GameResources().Exists(bar.picture)) continue;
      button->LoadPicture(bar.picture);
    }
    button->StopAnimation();
    button->SetFrame(RestingFrame(e, bar.slot));
    button->SetPosition(bar.x, bar.y);
    button->SetVisible(true);
  }
}

// The button in `over` keeps its hover frame. Passing 0 refreshes both skip and auto.
void ShowModes(ScriptEngine& e, int over) {
  for (int slot : {kSkip, kAuto})
    if (Sprite* button = Slot(e, slot); button && slot != over)
      button->SetFrame(RestingFrame(e, slot));
}

void RestButton(ScriptEngine& e, int slot) {
  if (Sprite* button = Slot(e, slot)) button->SetFrame(RestingFrame(e, slot));
}

int ButtonAt(ScriptEngine& e) { return ButtonAt(e, e.MouseX(), e.MouseY()); }

int ButtonAt(ScriptEngine& e, int x, int y) {
  const int hit = BarButtons(e).At(x, y);
  // The list's kNone becomes 0, the "no button" value the waits compare against.
  return hit == ButtonList::kNone ? 0 : hit;
}

void ButtonTargets(ScriptEngine& e, std::vector<PadTarget>& targets) {
  const ButtonList buttons = BarButtons(e);
  std::vector<ItemArea> areas;
  buttons.Areas(areas);
  AreaTargets(targets, areas, [&](int x, int y) { return buttons.At(x, y); });
}

// F1 is tested first, so a press holding both F1 and F2 opens the load screen.
std::optional<SaveLoadMode> ScreenKeyMode(ScriptEngine& e, uint32_t pressed) {
  if ((pressed & input::kF1) != 0 && ButtonShown(e, kLoad)) return SaveLoadMode::Load;
  if ((pressed & input::kF2) != 0 && ButtonShown(e, kSave)) return SaveLoadMode::Save;
  return std::nullopt;
}

// Skip and auto return false: the wait keeps running and the mode takes over its timing. Exit
// posts a request rather than leaving directly.
bool PressButton(ScriptEngine& e, int button, WaitKind wait) {
  switch (button) {
    case kSkip:
      e.SetSkipMode(true);
      return false;
    case kAuto:
      e.SetAutoMode(true);
      return false;
    case kNextSelect:
      // A choice is where skipping to the next choice would stop at once.
      if (wait == WaitKind::Choice) return false;
      StartFastForward(e);
      return true;
    case kExit:
      e.Host().Requests().Post(Request::ReturnToMenu);
      return true;
    case kLoad:
    case kSave:
      // A game loaded from the screen abandons the wait.
      return OpenSaveLoadScreen(e, button == kLoad ? SaveLoadMode::Load : SaveLoadMode::Save);
    case kOption:
      // A return to the title asked for there ends the wait at its next pass.
      if (auto* screens = e.FaceOf<OptionScreenOpener>()) screens->RunOptionScreen(e);
      return false;
    case kPrevSelect:
      RequestLastChoice(e);
      return false;  // the wait's save step loads it at its next pass
    default:
      return false;
  }
}

void StartFastForward(ScriptEngine& e) {
  // A second press while already fast-forwarding leaves the indicator untouched.
  if (e.FastForward()) return;
  e.SetFastForward(true);
  if (Sprite* indicator = Slot(e, slot::kFastForwardIndicator)) {
    indicator->LoadPicture("cg\\_Skip.bmp");
    // The indicator shows only if its picture actually loaded.
    indicator->SetVisible(indicator->IsLoaded());
  }
}

}  // namespace vizido
