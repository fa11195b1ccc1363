// fuzz_unread_search.cpp -- the unread search and the editor's arguments over any bytes:
// a voice command found lies inside the text, and every limit holds
#include <cstdint>
#include <string>
#include <string_view>

#include "app/debug_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido::debug;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every third voice line counts as read.
  auto found = FirstUnreadVoice(text, [](int index) { return index % 3 == 0; });
  if (found) {
    if (*found < 1 || static_cast<size_t>(*found) + 2 > size || text.substr(*found, 2) != "vo")
      __builtin_trap();
    if (UnreadReport("scr\\fuzz.scr", text, *found).empty()) __builtin_trap();
  }
  size_t total = 0;
  for (const std::string& argument : EditorArguments(text, "/src/a b.scr", 1234))
    total += argument.size();
  if (total > kArgumentBytes) __builtin_trap();
  if (ClipboardText("fuzz", 7, text).size() > kClipboardBytes) __builtin_trap();
  return 0;
}
