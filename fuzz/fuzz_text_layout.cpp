// fuzz_text_layout.cpp -- lays out any bytes as message text, in any box and font size
#include <cstdint>
#include <string>

#include "render/text_renderer.h"
#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  static RenderServices* services = new RenderServices();
  static TextRenderer* renderer = [] {
    auto* r = new TextRenderer(services);
    r->BuildMessageFonts("IPAGothic", FontStyle::Normal, 8);
    r->SetDebugMode(true);
    return r;
  }();
  static Texture* target = [] {
    auto* t = new Texture();
    t->CreateBlank(320, 200, 1);
    return t;
  }();
  if (size < 6) return 0;
  // The first bytes shape the box; the rest is the text.
  TextHolder holder;
  holder.columns = data[0] % 40;
  holder.rows = data[1] % 8;
  holder.fontSize = 1 + data[2] % 80;
  holder.font = data[3] % 5;  // one handle names no font
  holder.x = static_cast<int8_t>(data[4]) * 4;
  holder.y = static_cast<int8_t>(data[5]) * 4;
  holder.isMessageText = (data[0] & 0x80) != 0;
  holder.colour = (data[1] & 0x80) ? 0x808080 : kUnreadColour;
  holder.text.assign(reinterpret_cast<const char*>(data) + 6, size - 6);
  int start_indent = (data[2] & 0x80) ? data[3] % 10 : -1;
  renderer->LayoutMessage(holder, target,
                          {.delay = 1,
                           .startIndent = start_indent,
                           .atLineStart = (data[4] & 1) != 0 ? AtLineStart::Yes : AtLineStart::No,
                           .wait = [](int& delay) { delay = 0; }});
  return 0;
}
