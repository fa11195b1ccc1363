// extras_screen.h -- what the four extras screens share: their slots, the tab bar, the
// return button, the completion digits, thumbnail cells and the loop over the frames
#pragma once

#include <climits>
#include <optional>
#include <string_view>

#include "scene/screen_kit.h"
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
inline constexpr int kNoItem = ButtonList::kNone;
inline constexpr int kFirstCellItem = 20;

// Frames of a three-frame button.
enum Frame : int { kNormal = 0, kLit = 1, kSelected = 2 };

// A picture in a slot at a place, animation stopped, at a frame; null when it did
// not load (the loader has reported it).
Sprite* ShowButton(ScriptEngine& e, int slot, std::string_view picture, int x, int y,
                   int frame = kNormal);
const ExtrasTables& Tables(ScriptEngine& e);

// "%3d" of the percentage as digit pictures in three slots from `first_slot`.
void ShowPercentage(ScriptEngine& e, int percent, int first_slot);
int CellX(int cell);
int CellY(int cell);
// A cell's place on the stage.
PadTarget CellBox(int cell);
// A blank three-frame cell in `slot` at cell i's place, the sheet's frames copied in.
Sprite* MakeCell(ScriptEngine& e, int slot, int cell);
// Loads a page's sheet into the scratch slot; false (reported) when it is missing.
bool LoadSheet(ScriptEngine& e, std::string_view sheet);
void ShowLabel(ScriptEngine& e, int slot, std::string_view text, int x, int y);

// A button or cell under the point: loaded, visible and opaque there.
bool Hit(ScriptEngine& e, int slot, int x, int y);

// An extras room on the shared screen loop: set-up, then one step per frame until it
// returns a Choice. The mouse finds the hovered item when it moves; Decide acts on
// it (a tab or the return button chooses), Cancel leaves.
class Room : public PointerScreen<int> {
 public:
  // The room of tab `tab` (1..4), its return button at `return_x`.
  Room(ScriptEngine& e, int tab, int return_x);

 protected:
  virtual void Show() = 0;
  // The room's own items besides the tabs, their areas, their highlight, and a decide on one.
  virtual int RoomItemAt(int x, int y) = 0;
  virtual void RoomAreas(std::vector<ItemArea>& areas) = 0;
  virtual void RoomHighlight(int item) = 0;
  virtual std::optional<int> Act(int item) = 0;
  // A return to the title asked from the main menu: the stage and every channel are
  // cleared in the rooms that may play sound.
  virtual bool ClearsOnReturnToTitle() const { return true; }
  // The tab bar with this room's tab selected, and the return button.
  void ShowTabs();

  ScriptHost& m_host;
  ButtonList m_tabs;

 private:
  void Enter() override;
  TitleAnswer OnReturnToTitle() override;
  int ItemAt(int x, int y) final;
  void Areas(std::vector<ItemArea>& areas) final;
  void Highlight(int item) final;
  std::optional<int> Decide(int item) final;
  void Exit(ScreenExit how) override;

  const int m_tab;
};

}  // namespace extras
}  // namespace vizido
