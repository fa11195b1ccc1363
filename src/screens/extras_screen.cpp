// extras_screen.cpp -- the pieces the four extras screens share
#include "screens/extras_screen.h"

#include <cstdio>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_layout.h"
#include "render/text_renderer.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido::extras {

namespace {

// The four tab pictures in tab order; the constructor adds them from the last to the first, so tab
// 1 goes into the list last.
constexpr std::string_view kTabs[4] = {"cg\\_Om_Cg.psd", "cg\\_Om_Ks.psd", "cg\\_Om_Mu.psd",
                                       "cg\\_Om_Vo.psd"};
// All four tab pictures are placed at this same point.
constexpr int kTabX = 382, kTabY = 6;
constexpr std::string_view kReturnButton = "cg\\_OmCgRet.psd";
constexpr int kReturnY = 529;
constexpr std::string_view kDigits = "cg\\_OmCgNo.psd";
// Left edges of the three percentage digits, one for each character of the "%3d" text.
constexpr int kDigitX[3] = {435, 466, 497};
constexpr int kDigitY = 538;

}  // namespace

bool AllUnlocked(ScriptEngine& e) { return e.Host().Debug().extrasAll; }

// The debug switch makes everything count as seen. Otherwise the flag must lie in 0..kFlagCount-1
// and be nonzero, so a negative or too-large flag counts as unseen and is never used as an index.
bool Seen(ScriptEngine& e, int flag) {
  if (AllUnlocked(e)) return true;
  return flag >= 0 && flag < kFlagCount && e.State().flags[flag] != 0;
}

// For example, CountText(5, 5, false) gives "5", CountText(3, 5, false) gives "3/5" and
// CountText(5, 5, true) gives "5/5".
std::string CountText(int seen, int total, bool always_fraction) {
  if (seen == total && !always_fraction) return std::to_string(total);
  return std::to_string(seen) + "/" + std::to_string(total);
}

// Here pos is the content's offset, between stage - size and 0. Content that fits never moves. A
// mouse within 100 of the far edge, or past it, pulls the content back by 8. A mouse in the first
// 100 pushes it forward by 8. Example: size 1000, stage 600, pos -396, mouse 550 gives max(-404,
// -400) = -400.
int ScrollStep(int pos, int size, int stage, int mouse) {
  constexpr int kEdge = 100, kStep = 8;
  if (size <= stage) return pos;
  if (mouse > stage - kEdge) return std::max(pos - kStep, stage - size);
  if (mouse >= 0 && mouse < kEdge) return std::min(pos + kStep, 0);
  return pos;
}

// Stopping the animation keeps the picture on the frame that was set, instead of letting it
// advance.
Sprite* ShowButton(ScriptEngine& e, int slot, std::string_view picture, int x, int y, int frame) {
  Sprite* sprite = Slot(e, slot);
  if (!sprite || !sprite->LoadPicture(picture)) return nullptr;
  sprite->SetPosition(x, y);
  sprite->StopAnimation();
  sprite->SetFrame(frame);
  return sprite;
}

const ExtrasTables& Tables(ScriptEngine& e) { return e.Host().Data().extras; }

// "%3d" right-aligns the value, so 7 becomes "  7". The two spaces leave their slots empty, and
// the last slot shows the digit picture at frame 7. Each slot is unloaded first so that a digit
// left from a wider earlier value does not stay.
void ShowPercentage(ScriptEngine& e, int percent, int first_slot) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%3d", percent);
  for (int i = 0; i < 3; ++i) {
    if (Sprite* old = Slot(e, first_slot + i)) old->Unload();
    if (digits[i] < '0' || digits[i] > '9') continue;
    ShowButton(e, first_slot + i, kDigits, kDigitX[i], kDigitY, digits[i] - '0');
  }
}

// Four cells per row, 130 pixels apart across and 100 down. For example, cell 5 is column 1, row
// 1, at (380, 220).
int CellX(int cell) { return 250 + (cell % 4) * 130; }
int CellY(int cell) { return 120 + (cell / 4) * 100; }
PadTarget CellBox(int cell) { return {CellX(cell), CellY(cell), kCellWidth, kCellHeight}; }

// The sheet stays hidden in the scratch slot. MakeCell cuts from it, so this must run before the
// cells are made.
bool LoadSheet(ScriptEngine& e, std::string_view sheet) {
  Sprite* scratch = Slot(e, kSheetSlot);
  if (!scratch || !scratch->LoadPicture(sheet)) return false;
  scratch->SetVisible(false);
  return true;
}

// Each cell copies the sheet's area at its own stage position into three frames. A sheet with
// fewer frames repeats its last one: a two-frame sheet fills frames 0, 1, 1. Without a loaded
// sheet, the cell is still returned, left blank.
Sprite* MakeCell(ScriptEngine& e, int slot, int cell) {
  Sprite* sprite = Slot(e, slot);
  if (!sprite || !sprite->CreateBlank(kCellWidth, kCellHeight, kCellFrames)) return nullptr;
  if (Sprite* sheet = Slot(e, kSheetSlot); sheet && sheet->IsLoaded() && sheet->Picture()) {
    const int count = sheet->Picture()->FrameCount();
    for (int frame = 0; frame < kCellFrames; ++frame)
      sprite->CopyFrom(*sheet->Picture(), CellX(cell), CellY(cell), std::min(frame, count - 1),
                       frame);
  }
  sprite->SetPosition(CellX(cell), CellY(cell));
  sprite->StopAnimation();
  return sprite;
}

// When the slot, the renderer or the label is missing, nothing is shown and nothing is reported.
void ShowLabel(ScriptEngine& e, int slot, std::string_view text, int x, int y) {
  Sprite* sprite = Slot(e, slot);
  TextRenderer* renderer = e.Host().Text();
  if (!sprite || !renderer || !renderer->CreateLabel(*sprite, text, font::kMessage, kUnreadColour))
    return;
  sprite->SetPosition(x, y);
  sprite->SetVisible(true);
}

// A hidden or unloaded slot is never hit, so items taken off the stage stop answering the mouse.
bool Hit(ScriptEngine& e, int slot, int x, int y) {
  Sprite* sprite = Slot(e, slot);
  return sprite && sprite->IsLoaded() && sprite->IsVisible() && sprite->HitTest(x, y);
}

// Item numbers follow slot - 130: the return button is 136 - 130 = 6, and tab i is i + 1, giving
// 1..4.
Room::Room(ScriptEngine& e, int tab, int return_x)
    : PointerScreen(e, kLeave, kLeave, kClosing, kLeave), m_host(e.Host()), m_tabs(e), m_tab(tab) {
  // Where they overlap, the first tab is the one under the point: it comes last.
  m_tabs.Add({.slot = kReturnSlot,
              .picture = kReturnButton,
              .x = return_x,
              .y = kReturnY,
              .item = kReturnSlot - kFirstSlot});
  for (int i = 3; i >= 0; --i)
    m_tabs.Add(
        {.slot = kFirstTabSlot + i, .picture = kTabs[i], .x = kTabX, .y = kTabY, .item = i + 1});
}

void Room::ShowTabs() {
  m_tabs.PutAll(m_tab);
  m_tabs.Forget();
}

void Room::Enter() {
  Show();
  Refresh();
}

// Rooms that return false from ClearsOnReturnToTitle only take the request and stay open; the
// others take it and leave.
TitleAnswer Room::OnReturnToTitle() {
  return ClearsOnReturnToTitle() ? TitleAnswer::TakeAndLeave : TitleAnswer::Take;
}

// Only a return to the title clears anything: it unloads every slot and releases each channel the
// host has. Other exits leave the stage as it is.
void Room::Exit(ScreenExit how) {
  if (how != ScreenExit::Title) return;
  UnloadSlots(m_engine, 0, slot::kCount - 1);
  for (int c = 0; c < channel::kCount; ++c)
    if (audio::SoundChannel* sound = m_host.Channel(c)) sound->Release();
}

// The tabs are asked first, so a tab wins over a room item under the same point.
int Room::ItemAt(int x, int y) {
  if (const int tab = m_tabs.At(x, y); tab != kNoItem) return tab;
  return RoomItemAt(x, y);
}

void Room::Areas(std::vector<ItemArea>& areas) {
  m_tabs.Areas(areas);
  RoomAreas(areas);
}

// Forget clears the tab list's earlier highlight before the new item is lit. The room also gets
// every item, so it can clear its own highlight.
void Room::Highlight(int item) {
  m_tabs.Forget();
  m_tabs.Light(item);
  RoomHighlight(item);
}

// The tab and return items, kGalleryTab..kLeave, end the loop as the choice. Every other item goes
// to the room's Act, which returns nothing to stay.
std::optional<int> Room::Decide(int item) {
  if (item >= kGalleryTab && item <= kLeave) return item;
  return Act(item);
}

}  // namespace vizido::extras
