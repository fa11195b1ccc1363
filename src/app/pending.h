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
    // Script commands whose family no scene module binds read the words of their
    // argument shape and go on (ScriptEngine::UnboundFamilies lists them).
    {"load, save: the save/load screen (SaveSlotAsked, LoadSlot with Recall::Yes, NumberedSlot "
     "and WriteBmp for the thumbnails are ready for it)",
     "save/load screen"},
    // The screens the title menu opens (screens/entry_points.cpp answers as if each
    // closed at once).
    {"title menu: RunLoadScreen (load)", "save/load screen"},
    {"title menu: RunOptionScreen (settings)", "option screen"},
    {"title menu: the main menu's MnTitle item disabled while it runs (MainFormFlags::"
     "titleMenuOpen refuses the return-to-title question and saves meanwhile)",
     "menus"},
    {"the font dialog (Engine::OpenFontDialog) from the system command and the option screen",
     "menus; option screen"},
    {"end of page: the button bar's load, save, last-choice and option actions and their keys",
     "save/load screen; next choice and last choice; option screen"},
    {"choice: menu states refreshed, next choice (MnNext, CmNext) off during it, menus off "
     "after it",
     "next choice and last choice"},
    {"choice: the flag window refreshed after the answer in debug mode", "debug tools"},
    {"after a load: pan offset, menus refreshed; the quick-load caption with Save800.dat's "
     "date; menus disabled after a quick or last-choice load until the next page end",
     "menus"},
    {"quick save / quick load sounds of the system voice set on channel 3", "system voices"},
    {"script error report in the debug dialog (now a plain box)", "debug tools"},
    // The context menu raises these in MainFormFlags; the scenes that act on them take them.
    {"context menu CmLoadClose: closeSaveLoadRequested; saveLoadOpen while the screen runs",
     "save slots"},
    {"context menu debug items CmNowLine ... CmOmake (Engine::ActOnMenu)", "debug tools"},
    {"debug keys C, D, E, F, J, N; flag dialog refresh after assignments", "debug tools"},
    {"backlog: the affection display refreshed after a resume; the hover sound of a "
     "system-voice set on channel 3",
     "title menu; system voices"},
};

}  // namespace vizido
