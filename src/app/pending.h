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
    {"the font dialog (Engine::OpenFontDialog) from the system command", "menus"},
    {"choice: menu states refreshed, next choice (MnNext, CmNext) off during it, menus off "
     "after it",
     "next choice and last choice"},
    {"after a load: pan offset, menus refreshed; the quick-load caption with Save800.dat's "
     "date; menus disabled after a quick or last-choice load until the next page end",
     "menus"},
    {"quick save / quick load sounds of the system voice set on channel 3", "system voices"},
    {"backlog: the affection display refreshed after a resume; the hover sound of a "
     "system-voice set on channel 3",
     "title menu; system voices"},
};

}  // namespace vizido
