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
    {"IdleStep: a pending font change from the font dialog", "menus and window modes"},
    {"end of page: the backlog record; the button bar's backlog, load, save, last-choice and "
     "option actions and their keys",
     "backlog; save slots; choices; option screen"},
    {"close and title restart: game state into slot 700", "save slots"},
    // Stage steps that scene/stage.h offers and the save work must call.
    {"after a load: ReplayParticles (the particle bytes start their effects again)", "save slots"},
    {"recollection: fades, the menu item, hiding and restoring sprites and channels",
     "extras screens"},
    {"script error report in the debug dialog (now a plain box)", "debug tools"},
    {"context menu on the right button (until then the release latches Cancel)",
     "menus and window modes"},
    {"debug keys C, D, E, F, J, N; flag dialog refresh after assignments", "debug tools"},
    {"T key: return-to-title question", "menus and window modes"},
    // Sound steps that scene/sound.h offers and the page, backlog and save work must call.
    {"voice lines (vo, vol, vor, vox): the scene snapshot of the current backlog record; "
     "voice replay from a record (PlayVoice with VoiceOrigin::Backlog)",
     "backlog"},
    {"after a load: RebuildStage (scene/message.h) and RestoreSound from the records",
     "save slots"},
    {"mixer voices 7 and 8 (Mixer::SetSource) for MIDI and movie sound", "movie and MIDI"},
};

}  // namespace vizido
