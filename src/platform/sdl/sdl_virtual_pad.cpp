// sdl_virtual_pad.cpp -- the simulated controller of --virtual-pad
#include "platform/sdl/sdl_virtual_pad.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/headless/headless.h"

namespace vizido::platform {

bool VirtualPad::Attach(const std::string& path) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Vizido virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0 || !(m_joystick = SDL_JoystickOpen(index))) {
    std::fprintf(stderr, "Vizido: no virtual pad (%s)\n", SDL_GetError());
    return false;
  }
  // Read and write, so that the pipe stays open between the writers that come and go.
#ifdef _WIN32
  // Windows has no named pipes in the file system: the file is read as it grows.
  m_fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
  m_fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
#endif
  if (m_fd < 0) {
    std::fprintf(stderr, "Vizido: cannot read the virtual pad's file %s\n", path.c_str());
    return false;
  }
  return true;
}

VirtualPad::~VirtualPad() {
#ifdef _WIN32
  if (m_fd >= 0) _close(m_fd);
#else
  if (m_fd >= 0) close(m_fd);
#endif
  if (m_joystick) SDL_JoystickClose(m_joystick);
}

void VirtualPad::Feed() {
  if (!m_joystick) return;
  for (int button : m_releaseNext) SDL_JoystickSetVirtualButton(m_joystick, button, 0);
  m_releaseNext.clear();
  if (m_fd < 0) return;
  char buffer[256];
#ifdef _WIN32
  for (int got; (got = _read(m_fd, buffer, sizeof buffer)) > 0;) {
#else
  for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
#endif
    m_partial.append(buffer, static_cast<size_t>(got));
    if (m_partial.size() > 4096) m_partial.clear();  // no line is that long
  }
  for (size_t end; (end = m_partial.find('\n')) != std::string::npos;) {
    Apply(m_partial.substr(0, end));
    m_partial.erase(0, end + 1);
  }
}

void VirtualPad::Apply(const std::string& line) {
  std::istringstream words(line);
  std::string verb, name;
  if (!(words >> verb >> name)) return;
  if (verb == "pad-axis") {
    long value = 0;
    if (auto axis = PadAxisFromName(name); axis && (words >> value))
      SDL_JoystickSetVirtualAxis(m_joystick, static_cast<int>(*axis),
                                 static_cast<Sint16>(std::clamp(value, -32768L, 32767L)));
    return;
  }
  auto button = PadButtonFromName(name);
  if (!button) return;
  const int index = static_cast<int>(*button);
  if (verb == "pad" || verb == "paddown") SDL_JoystickSetVirtualButton(m_joystick, index, 1);
  if (verb == "pad") m_releaseNext.push_back(index);
  if (verb == "padup") SDL_JoystickSetVirtualButton(m_joystick, index, 0);
}

}  // namespace vizido::platform
