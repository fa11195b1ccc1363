// button_bar.h -- the message window's button bar, which the waits of a page and of a
// choice share, and skipping to the next choice that its button starts
#pragma once

#include <cstdint>
#include <optional>

#include "scene/save_slots.h"
#include "scene/screen_kit.h"

namespace vizido {

class ScriptEngine;

// Starts skipping to the next choice: the script runs without drawing.
void StartFastForward(ScriptEngine& engine);

// The window's button bar as a list: each button's item is its slot, its guide voice its
// place in the bar; a mode button on (frame 2) is under the point as the others are.
ButtonList BarButtons(ScriptEngine& engine);
// The window's button bar, which the wait of a choice shares with the page's.
void LayOutButtons(ScriptEngine& engine);
// The mode buttons (skip, auto) not under the cursor show their mode at once when a
// key or the menu switched it; `over` is the button under the cursor, or 0.
void ShowModes(ScriptEngine& engine, int over);
// Puts the button in `slot` back on the frame it rests on.
void RestButton(ScriptEngine& engine, int slot);
// The button under the cursor, or 0.
int ButtonAt(ScriptEngine& engine);
// The button at a stage point, or 0.
int ButtonAt(ScriptEngine& engine, int x, int y);
// The pad's targets of the buttons shown.
void ButtonTargets(ScriptEngine& engine, std::vector<PadTarget>& targets);
// The screen F1 (load) or F2 (save) opens at a page or choice wait: only while its
// button would show.
std::optional<SaveLoadMode> ScreenKeyMode(ScriptEngine& engine, uint32_t pressed);
// What a click on a button does; true when the wait ends.
enum class WaitKind : uint8_t { Page, Choice };
bool PressButton(ScriptEngine& engine, int button, WaitKind wait);

}  // namespace vizido
