// message_state.h -- the interpreter's state of the message window: the page being
// written, the speaker, the text cursor and the window's visibility
#pragma once

#include <cstdint>
#include <string>

namespace vizido {

struct MessageState {
  static constexpr size_t kPageSize = 2000;

  bool pageExists = false;     // made by "window 0"
  std::string page;            // the text of the current page (at most kPageSize - 1 bytes)
  bool speakerExists = false;  // made by msg2, sized by the name box's text width
  size_t speakerCapacity = 0;
  std::string speaker;
  // Where the next text starts, in the window surface, and how many characters
  // the page has drawn.
  int cursorX = 0, cursorY = 0;
  int lastCharacter = 0;
  int carriedIndent = -1;
  bool newPage = true;
  bool windowShown = false;
  // Slots 30-79 that were visible when window_off hid them.
  uint64_t hiddenSlots = 0;
  // A debug jump's target line (0: none); reaching it ends fast-forward.
  int32_t jumpTargetLine = 0;
};

}  // namespace vizido
