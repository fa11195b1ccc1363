// sound_font.cpp -- the page's SoundFont, fetched from beside the page at the first MIDI piece
#include "platform/sound_font.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>

namespace vizido::platform {
namespace {

constexpr const char* kPageSoundFont = "/soundfonts/page.sf2";

// The player waits for the download (ASYNCIFY); the page's sound and input go on. 1 when
// the SoundFont is in place, else 0 with the reason kept on Module: the player's memory is
// not touched until it runs again.
EM_ASYNC_JS(int, FetchSoundFont, (const char* target), {
  const url = Module.vizidoSoundFontUrl || "sf_GMbank.sf2";
  const path = UTF8ToString(target);
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error("HTTP " + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
    return 1;
  } catch (e) {
    Module.vizidoSoundFontError =
        "the page's SoundFont " + url + " could not be fetched (" + e.message + ")";
    return 0;
  }
});

EM_JS(char*, FetchError, (), { return stringToNewUTF8(Module.vizidoSoundFontError || ""); });

}  // namespace

Result<std::string> SystemSoundFont() {
  std::error_code error;
  if (std::filesystem::is_regular_file(kPageSoundFont, error)) return std::string(kPageSoundFont);
  if (!FetchSoundFont(kPageSoundFont)) {
    char* why = FetchError();
    std::string text = why ? why : "the page's SoundFont could not be fetched";
    std::free(why);
    return Error{text};
  }
  return std::string(kPageSoundFont);
}

}  // namespace vizido::platform
