// title_screen.h -- the title menu's screen: the background, the five picture
// buttons, the title music, the highlight and the order of the items
#pragma once

#include <string_view>

#include "scene/screen_kit.h"

namespace vizido {

class ScriptEngine;

namespace title {

inline constexpr int kFirstSlot = 130, kLastSlot = 169;
inline constexpr int kBackgroundSlot = 130;
inline constexpr int kFirstButtonSlot = 150;
inline constexpr int kButtonX = 512, kButtonY = 267;
inline constexpr int kNone = -1;

enum Item : int { kStart = 0, kLoad = 1, kExtras = 2, kOptions = 3, kExit = 4, kItemCount = 5 };

inline constexpr std::string_view kBackground = "cg\\_MnBack.bmp";
inline constexpr std::string_view kButtons[kItemCount] = {"cg\\_MnStart.psd", "cg\\_MnLoad.psd",
                                                          "cg\\_MnOmake.psd", "cg\\_MnOption.psd",
                                                          "cg\\_MnEnd.psd"};
inline constexpr std::string_view kMusic = "wav\\bgm00.wav";

// The five buttons (the extras only when unlocked): items 0..4 with their guide voices,
// the highest index winning where they overlap.
ButtonList MenuButtons(ScriptEngine& engine, bool extras_unlocked);

// Asks for the title's pictures to come in the background where files arrive as they are
// read (the page): the opening movie plays meanwhile.
void PrefetchTitle(ScriptEngine& engine);

// Builds the screen on slots 130..169: the background, the buttons at frame 0, and the
// title music looping; with no music name the music channel fades out instead.
void ShowTitle(ScriptEngine& engine, ButtonList& buttons, std::string_view music = kMusic);

// The highlight moved by the up (-1) or down (+1) key, round at both ends,
// passing over a locked extras item. From kNone down goes to the first item and
// up to the last.
int StepItem(int from, int by, bool extras_unlocked);

// Brightness of the loaded slots first..last from `from` to `to` over a few
// frames; false when the window is closing.
bool FadeSlots(ScriptEngine& engine, int first, int last, int from, int to);

}  // namespace title
}  // namespace vizido
