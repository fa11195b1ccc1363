// message_parts.h -- what the message window's files share (message.cpp, message_look.cpp,
// button_bar.cpp, page_wait.cpp): the window's look, the wait icon, the buttons' slots
// and the end-of-page wait; no other module includes it
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/slot_roles.h"
#include "scene/message.h"
#include "scene/screen_kit.h"

namespace vizido {

class Sprite;
class Texture;
struct GameState;
struct Settings;

namespace message {

inline constexpr int kCell = 24;

enum Button : int {
  kLog = slot::kFirstButton,
  kLoad,
  kSave,
  kPrevSelect,
  kNextSelect,
  kSkip,
  kAuto,
  kOption,
  kExit
};

// Whether an end-of-page wait ends the page (ret) or keeps writing on it (key),
// and whether Ctrl, skip and auto mode may pass it.
enum class Page : uint8_t { Continues, Ends };
enum class Skippable : uint8_t { No, Yes };
enum class WaitEnd : uint8_t { Advance, Title, Quit, Loaded, Resumed };

bool NovelMode(const GameState& state);
void Hide(ScriptEngine& e, int slot);
void Clear(ScriptEngine& e, int slot);
std::string PicturePath(ScriptEngine& e, std::string_view name);
// The names the markers stand for, as the settings hold them.
std::string ReplaceMarkers(const Settings& s, std::string text);

// Novel mode's darkening, moved toward `target` a frame at a time; lifted before a
// scene change.
void MoveDarkening(ScriptEngine& e, int target);
void LiftDarkening(ScriptEngine& e);
// Window picture, frame and board where the current window stands.
void ShowWindowPictures(MessageState& m, ScriptEngine& e);
// The window comes back for new text: pictures, and in novel mode the darkening.
void BringWindowBack(MessageState& m, ScriptEngine& e);
// The window surface that pages are written into, made for a new page.
Texture* WindowSurface(ScriptEngine& e);
void DrawNameBox(MessageState& m, ScriptEngine& e);
void HideWindow(MessageState& m, ScriptEngine& e);
void ShowHiddenWindow(MessageState& m, ScriptEngine& e);
// Where the wait icon stands: after the last character, or in the corner.
void PlaceWaitIcon(MessageState& m, ScriptEngine& e);
void ShowWaitIcon(MessageState& m, ScriptEngine& e, Page page);

// Whether the window's button in `slot` shows in this run.
bool ButtonShown(ScriptEngine& e, int slot);
// A button whose picture has a third frame shows it while its mode is on (auto, skip),
// so the player sees the mode without opening the menu; two-frame pictures rest on frame 0.
int RestingFrame(ScriptEngine& e, int slot);

// The wait at the end of a page (page_wait.cpp).
WaitEnd WaitAtPageEnd(MessageState& m, ScriptEngine& e, Skippable skippable, Page page);

}  // namespace message
}  // namespace vizido
