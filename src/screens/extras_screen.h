// extras_screen.h -- what the four extras screens share: their slots, the tab bar, the
// return button, the completion digits, thumbnail cells and the loop over the frames
#pragma once

#include <climits>
#include <optional>
#include <string_view>

#include "screens/extras.h"
#include "script/screen.h"

namespace vizido {

class Sprite;
class ScriptHost;
struct ExtrasTables;

namespace extras {

inline constexpr int kFirstSlot = 130, kLastSlot = 229;
inline constexpr int kBackgroundSlot = 130;
inline constexpr int kFirstTabSlot = 131;  // 131..134, then 135 unused and 136 return
inline constexpr int kReturnSlot = 136;
inline constexpr int kFirstCellSlot = 150;
inline constexpr int kFirstCountSlot = 170;
inline constexpr int kSheetSlot = 229;  // a page's sheet while its cells are cut from it

inline constexpr int kCellWidth = 120, kCellHeight = 90;
inline constexpr int kCellFrames = 3;
inline constexpr int kMusicFadeStep = -5;

// Items the loops hover: the tab and return buttons are 1..6 (slot - 130).
inline constexpr int kNoItem = -1;
inline constexpr int kFirstCellItem = 20;

// Frames of a three-frame button.
enum Frame : int { kNormal = 0, kLit = 1, kSelected = 2 };

Sprite* Slot(ScriptEngine& e, int slot);
void UnloadSlots(ScriptEngine& e, int first, int last);
// A picture in a slot at a place, animation stopped, at a frame; null when it did
// not load (the loader has reported it).
Sprite* ShowButton(ScriptEngine& e, int slot, std::string_view picture, int x, int y,
                   int frame = kNormal);
const ExtrasTables& Tables(ScriptEngine& e);

// The tab bar with screen `current` (1..4) selected, and the return button.
void ShowTabs(ScriptEngine& e, int current, int return_x);
// "%3d" of the percentage as digit pictures in three slots from `first_slot`.
void ShowPercentage(ScriptEngine& e, int percent, int first_slot);
int CellX(int cell);
int CellY(int cell);
// A blank three-frame cell in `slot` at cell i's place, the sheet's frames copied in.
Sprite* MakeCell(ScriptEngine& e, int slot, int cell);
// Loads a page's sheet into the scratch slot; false (reported) when it is missing.
bool LoadSheet(ScriptEngine& e, std::string_view sheet);
void ShowLabel(ScriptEngine& e, int slot, std::string_view text, int x, int y);

// A button or cell under the point: loaded, visible and opaque there.
bool Hit(ScriptEngine& e, int slot, int x, int y);
// The tab or return button under the point, 1..6, skipping a selected tab.
int TabAt(ScriptEngine& e, int x, int y);
// Frame 1 on the hovered tab (item 1..6), 0 on the others not selected.
void LightTabs(ScriptEngine& e, int item);

// An extras room on the shared screen loop: set-up, then one step per frame until it
// returns a Choice. The mouse finds the hovered item when it moves; Decide acts on
// it, Cancel leaves.
class Room : public Screen {
 public:
  explicit Room(ScriptEngine& e);
  int Run();

 protected:
  virtual void Show() = 0;
  virtual int ItemAt(int x, int y) = 0;
  void PadTargets(std::vector<PadTarget>& targets) override {
    CollectPadTargets(
        targets, [this](int x, int y) { return ItemAt(x, y); }, kNoItem);
  }
  virtual void Highlight(int item) = 0;
  // Decide on the hovered item (kNoItem when none): a choice ends the loop.
  virtual std::optional<int> Decide(int item) = 0;
  // The page keys: +1 next, -1 previous.
  virtual void TurnPage(int /*by*/) {}
  // Work of every frame (a voice that ended).
  virtual void EachFrame() {}
  // A return to the title asked from the main menu: the stage and every channel are
  // cleared in the rooms that may play sound.
  virtual bool ClearsOnReturnToTitle() const { return true; }
  // The hover is looked for again on the next pass.
  void Refresh() {
    Rehover();
    m_shown = INT_MIN;
  }

  ScriptEngine& m_engine;
  ScriptHost& m_host;
  int m_hovered = kNoItem;

 private:
  void Enter() override;
  TitleAnswer OnReturnToTitle() override;
  // Only input changes a room; a voice that plays keeps the frames coming by itself.
  bool Still() override { return true; }
  Step Frame(const ScreenInput& input) override;
  void Exit(ScreenExit how) override;

  int m_shown = INT_MIN;
  int m_choice = kLeave;
};

}  // namespace extras
}  // namespace vizido
