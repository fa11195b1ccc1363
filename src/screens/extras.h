// extras.h -- the extras: picture gallery, scene replay list, music room and voice room
#pragma once

#include <string>
#include <string_view>

namespace vizido {

class ScriptEngine;

namespace extras {

// What a screen returns: the tab chosen next, a way out, or the program closing.
enum Choice : int {
  kClosing = 0,
  kGalleryTab = 1,
  kRecollectionTab = 2,
  kMusicTab = 3,
  kVoiceTab = 4,
  kLeaveButton = 5,
  kLeave = 6,
};

inline constexpr std::string_view kMusic = "wav\\bgm12.wav";

// The extras menu: the gallery first, then whichever screen the player picks, until
// the player leaves (true) or the program closes (false). The title music plays
// again on leaving.
bool RunExtras(ScriptEngine& engine);

int RunGallery(ScriptEngine& engine, int page);
int RunRecollectionList(ScriptEngine& engine);
int RunMusicRoom(ScriptEngine& engine);
int RunVoiceRoom(ScriptEngine& engine);

// The one reader of the debug switch "おまけＡＬＬオン": everything unlocked.
bool AllUnlocked(ScriptEngine& engine);
// Whether the flag is set in the system data (or everything is unlocked).
bool Seen(ScriptEngine& engine, int flag);

// A cell's count: "%d" with the total when all are seen, else "%d/%d"; always the
// fraction when `always_fraction`.
std::string CountText(int seen, int total, bool always_fraction);

// One frame of the viewer's edge scrolling along one axis: the picture's place
// `pos` (0 or less) for a picture of `size` on a stage side of `stage`, the mouse at
// `mouse`. Near the far edge the picture moves 8 pixels towards its far end, near
// the near edge back; never beyond either edge.
int ScrollStep(int pos, int size, int stage, int mouse);

}  // namespace extras
}  // namespace vizido
