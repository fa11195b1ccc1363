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
    {"bring-up step 6: software compositor behind the window (frames are plain black)", "rendering core"},
    {"bring-up step 7: the 300 sprite slots", "rendering core"},
    {"bring-up steps 8-10: Vorbis decoder, sound device and its 7 channels", "sound"},
    {"bring-up step 15: read tracker from SaveXXX.dat, and its save at close", "script interpreter"},
    {"bring-up step 16: script engine and scr\\open.scr; main loop Dispatch; title restart reload",
     "script interpreter"},
    {"bring-up step 17: auto-play and skip off", "message window"},
    {"bring-up step 21: the four message fonts", "text renderer"},
    {"close and title restart: game state into slot 700", "save slots"},
    {"dropped files in debug mode: .wav to channel 4, pictures to slots 0 and 10", "sound; rendering core"},
    {"context menu on the right button (until then the release latches Cancel)", "menus and window modes"},
    {"debug keys C, D, E, F, J, N", "debug tools"},
    {"T key: return-to-title question", "menus and window modes"},
};

}  // namespace vizido
