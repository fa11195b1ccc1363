// extras.cpp -- the extras menu: its music, and the screens one after the other as
// their tabs choose
#include "screens/extras.h"

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "screens/entry_points.h"
#include "screens/extras_screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace extras {

bool RunExtras(ScriptEngine& e) {
  e.SetExtrasMusic(kMusic);
  e.RestartExtrasMusic();
  int choice = kGalleryTab;
  for (;;) {
    switch (choice) {
      case kGalleryTab:
        choice = RunGallery(e, 0);
        break;
      case kRecollectionTab:
        choice = RunRecollectionList(e);
        break;
      case kMusicTab:
        choice = RunMusicRoom(e);
        break;
      case kVoiceTab:
        choice = RunVoiceRoom(e);
        break;
      default:
        choice = kLeave;
        break;
    }
    if (choice == kClosing || choice == kLeaveButton || choice == kLeave) break;
  }
  e.SetExtrasMusic({});
  if (choice == kClosing) return false;
  // The title screen, built again by the menu, starts its own music.
  UnloadSlots(e, kFirstSlot, kLastSlot);
  return true;
}

}  // namespace extras

void RunExtrasScreens(ScriptEngine& engine) { extras::RunExtras(engine); }

}  // namespace vizido
