// sdl_events.cpp -- the SDL window's events made the engine's: keys as virtual-key codes,
// the pointer and fingers through the letterbox, controllers, and what forms and modal
// views take first
#include <SDL.h>

#include <algorithm>

#include "platform/host.h"
#include "platform/sdl/sdl_window.h"

namespace vizido::platform {
namespace {

int VirtualKeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::kReturn;
    case SDLK_SPACE:
      return vk::kSpace;
    case SDLK_ESCAPE:
      return vk::kEscape;
    case SDLK_PAGEUP:
      return vk::kPageUp;
    case SDLK_PAGEDOWN:
      return vk::kPageDown;
    case SDLK_END:
      return vk::kEnd;
    case SDLK_HOME:
      return vk::kHome;
    case SDLK_LEFT:
      return vk::kLeft;
    case SDLK_UP:
      return vk::kUp;
    case SDLK_RIGHT:
      return vk::kRight;
    case SDLK_DOWN:
      return vk::kDown;
    case SDLK_F1:
      return vk::kF1;
    case SDLK_F2:
      return vk::kF2;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return vk::kControl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return vk::kShift;
    case SDLK_LALT:
    case SDLK_RALT:
      return vk::kAlt;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F3 && key <= SDLK_F12) return vk::kF2 + 1 + (key - SDLK_F3);
  return 0;
}

// The renderer the stage goes through. The engine composes in software and hands
// over one texture a frame, so a GL driver that itself draws in software (llvmpipe

}  // namespace

// The view took the pointer's moves while it held the window: the stage learns where
// the pointer is now (its last move over the view, else where the system says it
// stands), so a button lit before the view opened goes dark when the pointer has left it.
void SdlWindow::HoldPointer() {
  if (m_modalPointer) {
    m_held.push_back(*m_modalPointer);
    m_modalPointer.reset();
    return;
  }
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (SDL_GetMouseFocus() != m_window) return;
  Event event;
  event.type = EventType::MouseMove;
  ToStage(x, y, event);
  m_held.push_back(event);
}

bool SdlWindow::PollEvent(Event& event) {
  if (TerminationRequested() && !m_terminated) {
    m_terminated = true;
    event = Event{};
    event.type = EventType::Terminate;
    return true;
  }
  // What happened to the window while a box held it comes first.
  if (!m_held.empty()) {
    event = m_held.front();
    m_held.pop_front();
    return true;
  }
  if (m_virtualPad) m_virtualPad->Feed();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (TakenByForms(e)) continue;
    if (Translate(e, event)) return true;
  }
  return false;
}

bool SdlWindow::IsKeyDown(int key) const {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  switch (key) {
    case vk::kControl:
      return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
    case vk::kShift:
      return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    case vk::kAlt:
      return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
    default:
      break;
  }
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    if (keys[code] &&
        VirtualKeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code))) == key)
      return true;
  }
  return false;
}

// While modeless forms are up, ImGui sees every event first; what their widgets
// claim (a click on a form, typing in an edit) does not reach the game.
bool SdlWindow::TakenByForms(const SDL_Event& e) {
  if (!m_ui) return false;
  if (m_drawers.empty()) {
    m_ui->FollowPointer(e);
    return false;
  }
  m_ui->ProcessEvent(e);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A click may come before a frame has seen the pointer over the form.
      return m_ui->WantsMouse() ||
             OverForms(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    case SDL_MOUSEWHEEL:
      return m_ui->WantsMouse();
    case SDL_FINGERDOWN: {
      // Its moves and lifting go to the game, which knows no gesture of that finger.
      const auto [x, y] = FingerInWindow(e.tfinger);
      return m_ui->WantsMouse() || OverForms(x, y);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Escape closes the form (the engine cancels the topmost), unless it closes a
      // form's open list first.
      if (e.key.keysym.sym == SDLK_ESCAPE && !m_ui->PopupOpen()) return false;
      return m_ui->WantsKeyboard();
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return m_ui->WantsKeyboard();
    default:
      return false;
  }
}

bool SdlWindow::OverForms(float x, float y) const {
  return std::any_of(m_drawers.begin(), m_drawers.end(),
                     [x, y](const auto& drawer) { return drawer.second->Covers(x, y); });
}

void SdlWindow::Hold(EventType type) {
  Event event;
  event.type = type;
  m_held.push_back(event);
}

// While a modal view is up its input goes to it; focus changes and a close
// the view lets through wait for the game. Every frame redraws, so expose
// and resize need nothing more.
void SdlWindow::HandleModalEvent(const SDL_Event& e, ModalView& view) {
  m_ui->ProcessEvent(e);
  switch (e.type) {
    case SDL_QUIT:
      if (view.CloseRequest()) Hold(EventType::CloseRequest);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && view.CloseRequest())
        Hold(EventType::CloseRequest);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        Hold(EventType::Activate);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        Hold(EventType::Deactivate);
      break;
    case SDL_KEYDOWN:
      view.KeyDown(e.key);
      break;
    case SDL_MOUSEMOTION: {
      Event moved;
      moved.type = EventType::MouseMove;
      ToStage(e.motion.x, e.motion.y, moved);
      m_modalPointer = moved;
      break;
    }
    case SDL_DROPFILE:
      SDL_free(e.drop.file);
      break;
    case SDL_FINGERUP: {
      // A finger lifted while the view was up (it came up under the finger): the game
      // hears it, or the finger's gesture (a skip) would never end.
      Event lifted;
      if (TranslateFinger(e.tfinger, lifted)) m_held.push_back(lifted);
      break;
    }
    default:
      break;
  }
}

void SdlWindow::MovePointer(int x, int y) {
  if (!m_window) return;
  const StageRect stage = StageInWindow();
  SDL_WarpMouseInWindow(m_window, stage.x + (x * stage.width + stage.width / 2) / kStageWidth,
                        stage.y + (y * stage.height + stage.height / 2) / kStageHeight);
}

// Window coordinates to stage coordinates through the letterbox.
void SdlWindow::ToStage(int x, int y, Event& event) const {
  StagePoint p = WindowToStage(StageInWindow(), x, y);
  event.x = p.x;
  event.y = p.y;
}

bool SdlWindow::ButtonOf(Uint8 sdl_button, MouseButton& button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      button = MouseButton::Left;
      return true;
    case SDL_BUTTON_MIDDLE:
      button = MouseButton::Middle;
      return true;
    case SDL_BUTTON_RIGHT:
      button = MouseButton::Right;
      return true;
    default:
      return false;
  }
}

bool SdlWindow::Translate(const SDL_Event& e, Event& event) {
  event = Event{};
  SDL_Keymod mods = SDL_GetModState();
  event.shift = (mods & KMOD_SHIFT) != 0;
  event.ctrl = (mods & KMOD_CTRL) != 0;
  event.alt = (mods & KMOD_ALT) != 0;
  switch (e.type) {
    case SDL_QUIT:
      event.type = EventType::CloseRequest;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          event.type = EventType::Activate;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          event.type = EventType::Deactivate;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) StageResized();
          Redraw();
          event.type = EventType::Expose;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          event.type = EventType::CloseRequest;
          return true;
        default:
          return false;
      }
    // The game reads the fingers themselves, so that a long press is no left press
    // first; a mouse made of them (where the system makes one) is not the game's.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      event.type = EventType::MouseMove;
      ToStage(e.motion.x, e.motion.y, event);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      if (!ButtonOf(e.button.button, event.button)) return false;
      event.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
      ToStage(e.button.x, e.button.y, event);
      return true;
    case SDL_MOUSEWHEEL: {
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (dy == 0) return false;
      event.type = dy > 0 ? EventType::WheelUp : EventType::WheelDown;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The modifiers as they were with this key, not after the whole queue.
      event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      event.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      event.key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (event.key == 0) return false;
      event.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      return true;
    case SDL_DROPFILE:
      event.type = EventType::DropFile;
      event.path = e.drop.file ? e.drop.file : "";
      SDL_free(e.drop.file);
      return !event.path.empty();
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return TranslatePad(e, event);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return TranslateFinger(e.tfinger, event);
    default:
      return false;
  }
}

// A finger's place comes as a fraction of the window: it goes through the letterbox as
// the mouse's does.
bool SdlWindow::TranslateFinger(const SDL_TouchFingerEvent& finger, Event& event) const {
  // The mouse made into a finger, where SDL is asked to: the mouse's own events serve.
  if (finger.touchId == SDL_MOUSE_TOUCHID) return false;
  event.type = finger.type == SDL_FINGERDOWN ? EventType::FingerDown
               : finger.type == SDL_FINGERUP ? EventType::FingerUp
                                             : EventType::FingerMove;
  event.finger = static_cast<int64_t>(finger.fingerId);
  const auto [x, y] = FingerInWindow(finger);
  ToStage(static_cast<int>(x), static_cast<int>(y), event);
  return true;
}

std::pair<float, float> SdlWindow::FingerInWindow(const SDL_TouchFingerEvent& finger) const {
  const auto [width, height] = CurrentSize();
  return {finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)};
}

// Controllers come and go while the game runs; their buttons and axes become the
// engine's pad events, which the input routing maps.
bool SdlWindow::TranslatePad(const SDL_Event& e, Event& event) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        m_pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return false;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto found = m_pads.find(e.cdevice.which); found != m_pads.end()) {
        SDL_GameControllerClose(found->second);
        m_pads.erase(found);
      }
      event.type = EventType::PadRemoved;
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::optional<PadButton> button = PadButtonOf(e.cbutton.button);
      if (!button) return false;
      event.type =
          e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
      event.padButton = *button;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return false;
      event.type = EventType::PadAxisMotion;
      event.padAxis = static_cast<PadAxis>(e.caxis.axis);
      event.axisValue = e.caxis.value;
      return true;
    default:
      return false;
  }
}

std::optional<PadButton> SdlWindow::PadButtonOf(Uint8 button) {
  // SDL's first fifteen buttons and its six axes are ours, in the same order.
  static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14);
  static_assert(SDL_CONTROLLER_AXIS_LEFTX == 0 && SDL_CONTROLLER_AXIS_TRIGGERRIGHT == 5);
  if (button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return std::nullopt;
  return static_cast<PadButton>(button);
}

}  // namespace vizido::platform
