// sdl_virtual_pad.h -- a game controller SDL simulates, pressed by the lines of a file
// (a named pipe): debug runs in a real window try the pad without hardware
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace vizido::platform {

class VirtualPad {
 public:
  // Attaches the controller (SDL then reports it as plugged in) and opens the file;
  // false, with a line on stderr, when either fails.
  bool Attach(const std::string& path);
  ~VirtualPad();
  // Applies the lines written to the file since the last call: "pad BUTTON" (pressed
  // now, released at the next call), "paddown BUTTON", "padup BUTTON", "pad-axis AXIS
  // VALUE", as in an events file without the time.
  void Feed();

 private:
  void Apply(const std::string& line);

  SDL_Joystick* m_joystick = nullptr;
  int m_fd = -1;
  std::string m_partial;
  std::vector<int> m_releaseNext;
};

}  // namespace vizido::platform
