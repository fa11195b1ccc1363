// sound_font.cpp -- the page's SoundFont, fetched from beside the page at the first MIDI piece
#include "platform/sound_font.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>

namespace vizido::platform {
namespace {

constexpr const char* kPageSoundFont = "/soundfonts/page.sf2";

// The player waits for the download (ASYNCIFY); the page's sound and input go on.
EM_ASYNC_JS(char*, FetchSoundFont, (const char* target), {
  const url = Module.vizidoSoundFontUrl || "sf_GMbank.sf2";
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error("HTTP " + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const path = UTF8ToString(target);
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
    return 0;
  } catch (e) {
    return stringToNewUTF8("the page's SoundFont " + url + " could not be fetched (" + e.message +
                           ")");
  }
});

}  // namespace

Result<std::string> SystemSoundFont() {
  std::error_code error;
  if (std::filesystem::is_regular_file(kPageSoundFont, error)) return std::string(kPageSoundFont);
  if (char* why = FetchSoundFont(kPageSoundFont)) {
    std::string text = why;
    std::free(why);
    return Error{text};
  }
  return std::string(kPageSoundFont);
}

}  // namespace vizido::platform
