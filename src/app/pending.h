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
    {"window_sel, def_sel, def_selmes, def_selmes2, select, select2, select_center_on/off",
     "choices"},
    {"load, save", "save slots"},
    {"menu, date_disp, date_disp2, blue_sky, koukando_disp", "title menu"},
    {"movie, midi", "movie and MIDI"},
    {"the font dialog (Engine::OpenFontDialog) from the system command and the option screen",
     "title menu; option screen"},
    {"end of page: the button bar's load, save, last-choice and option actions and their keys",
     "save slots; choices; option screen"},
    {"close and title restart: game state into slot 700", "save slots"},
    // The modules' hooks that the save work must call.
    {"after a load: ScriptEngine::AfterLoad (particles replayed, then the stage, sound and "
     "window rebuilt from the records)",
     "save slots"},
    {"recollection: fades, the menu item, hiding and restoring sprites and channels",
     "extras screens"},
    {"script error report in the debug dialog (now a plain box)", "debug tools"},
    // The context menu raises these in MainFormFlags; the scenes that act on them take them.
    {"context menu CmQLoad, CmQSave: quickLoadRequested, quickSaveRequested", "save slots"},
    {"context menu CmPrev: lastChoiceRequested (cg_Return is shown already)", "save slots"},
    {"context menu CmLoadClose: closeSaveLoadRequested; saveLoadOpen while the screen runs",
     "save slots"},
    {"context menu debug items CmNowLine ... CmOmake (Engine::ActOnMenu)", "debug tools"},
    {"debug keys C, D, E, F, J, N; flag dialog refresh after assignments", "debug tools"},
    // Sound steps that scene/sound.h offers and the page, backlog and save work must call.
    // Backlog steps that scene/backlog.h offers and the choice work must call.
    {"select: WriteBacklogSnapshot, WriteBacklogPage with the placeholder record, "
     "ReplaceLastBacklogText with the answer",
     "choices"},
    {"backlog: the affection display refreshed after a resume; the hover sound of a "
     "system-voice set on channel 3",
     "title menu; system voices"},
    {"mixer voices 7 and 8 (Mixer::SetSource) for MIDI and movie sound", "movie and MIDI"},
};

}  // namespace vizido
