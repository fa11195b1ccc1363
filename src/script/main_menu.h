// main_menu.h -- the main menu's items that hold state for their context-menu twins
#pragma once

#include <string>

namespace vizido {

// The detached main menu keeps, for the quick load, quick save, next choice and last
// choice items, whether each can be picked and the captions that carry a save's
// date; the context menu's twins show them. The scenes refresh them at each page
// end and turn them off around choices and loads.
struct MainMenuState {
  bool quickLoad = true;
  bool quickSave = true;
  bool nextChoice = true;
  bool lastChoice = true;
  std::string quickLoadCaption;   // Shift-JIS; empty: the plain caption
  std::string lastChoiceCaption;  // likewise
};

}  // namespace vizido
