// input_state.h -- the held and latched input words shared by the window and the engine
#pragma once

#include <cstdint>

namespace vizido {

// Bits of the held and pressed words.
namespace input {
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kDecide = 16, kCancel = 32,
                   kCtrl = 64, kMiddle = 128, kWheelUp = 256, kWheelDown = 512, kF1 = 1024,
                   kF2 = 2048, kShiftF1 = 4096, kShiftF2 = 8192, kShiftDown = 16384,
                   kShiftUp = 32768, kEnd = 65536;
}  // namespace input

// Held bits follow the keys and buttons; pressed bits latch until the engine
// consumes them, all at once.
struct InputState {
  uint32_t held = 0;
  uint32_t pressed = 0;
  // Where the mouse last stood on the stage, as the window reported it.
  int mouseX = 0;
  int mouseY = 0;

  void Press(uint32_t mask) {
    held |= mask;
    pressed |= mask;
  }
  void Release(uint32_t mask) { held &= ~mask; }
  void Consume() { pressed = 0; }
  bool WasPressed(uint32_t mask) const { return (pressed & mask) != 0; }
  bool IsHeld(uint32_t mask) const { return (held & mask) != 0; }
};

}  // namespace vizido
