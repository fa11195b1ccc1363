// pending.h -- the one list of engine features whose work has not landed yet
//
// Each entry names the place that waits for it and the work item that brings
// it. When that work lands, its entry goes and the place calls the real thing.
#pragma once

#include <string_view>

namespace vizido {

struct PendingFeature {
  std::string_view where;
  std::string_view owner;
};

inline constexpr PendingFeature kPendingFeatures[] = {
    // Script commands without a handler read their arguments and go on; their
    // families and owners are listed by PendingOwner() in script/command_table.cpp.
    {"script command families without a handler (see PendingOwner)", "their scene work items"},
    {"bring-up steps 8-10: Vorbis decoder, sound device and its 7 channels; title stops them", "sound"},
    {"Pump: channel fades and voice ducking", "sound"},
    {"Present: the frame-rate text on slot 299 in debug mode", "text renderer"},
    {"bring-up step 17 and every mode switch: menu captions and the click-wait icon", "message window"},
    {"IdleStep: a pending font change and the message font size reset", "message window"},
    {"novel-mode dimming lifted before the commands that clear it", "message window"},
    {"bring-up step 21: the four message fonts", "text renderer"},
    {"close and title restart: game state into slot 700; fast-forward rebuild of the stage", "save slots"},
    {"title restart: shake reset and the two scene bytes of the stage", "stage layers"},
    {"recollection: fades, the menu item, hiding and restoring sprites and channels", "extras screens"},
    {"script error report in the debug dialog (now a plain box)", "debug tools"},
    {"dropped files in debug mode: .wav to channel 4", "sound"},
    {"sprite text holders: CreateText and CreateLabel", "text renderer"},
    {"context menu on the right button (until then the release latches Cancel)", "menus and window modes"},
    {"debug keys C, D, E, F, J, N; flag dialog refresh after assignments", "debug tools"},
    {"T key: return-to-title question", "menus and window modes"},
};

}  // namespace vizido
