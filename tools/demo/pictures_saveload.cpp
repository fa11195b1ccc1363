// pictures_saveload.cpp -- the save/load screen's pictures: both backgrounds with
// their ten entry panels, selection frames, page tabs, screenshot markers, return
// buttons, and the preview's frame and cancel button
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder.h"

namespace demo {

namespace {

constexpr int kRowY[5] = {73, 168, 263, 358, 453};
constexpr int kColumnX[2] = {180, 559};
// The return button's size; GameData.ini places it between the title and the tabs.
constexpr int kReturnWidth = 120, kReturnHeight = 36;

struct Look {
  const char* prefix;  // "_MLLoad" or "_MLSave"
  const char* title;
  const char* hint;      // under each entry's button: what a click on it does
  uint32_t top, bottom;  // the background's gradient
  uint32_t panel;        // entry panels
  uint32_t accent;       // frames, tab highlights
};

const Look kLooks[2] = {
    {"_MLLoad", "ロード", "▲ クリックでロード", 0x10304A, 0x061420, 0x1A4A60, 0x9FE0D8},
    {"_MLSave", "セーブ", "▲ クリックでセーブ", 0x4A2A18, 0x201008, 0x603A22, 0xFFD08A},
};

void Background(const Builder& b, const Look& look) {
  Canvas c(800, 600);
  c.VerticalGradient({Rgb(look.top), Rgb(look.bottom)});
  c.Text(40, 18, look.title, 36, Rgb(look.accent), true);
  for (int column = 0; column < 2; ++column)
    for (int row = 0; row < 5; ++row) {
      const float x = float(kColumnX[column]), y = float(kRowY[row]);
      c.RoundRectGradient(x - 151, y - 12, x + 205, y + 82.5f, 10, Rgb(look.panel, 0.85f),
                          Rgb(look.bottom, 0.85f), 1.5f);
      // The thumbnail's place, dark until a save puts its picture there.
      c.RoundRect(x - 145, y - 10, x - 21, y + 82, 3, Rgb(0x000000, 0.55f));
      // The entry's button: the date's strip, where a click saves or loads. It is drawn
      // as a raised button with a rim, and a line under it says so; the rest of the
      // card is not a button.
      c.RoundRectGradient(x - 2, y - 1, x + 194, y + 25, 6, Rgb(look.accent, 0.55f),
                          Rgb(look.panel, 0.75f), 1.2f);
      c.RoundRect(x - 2, y - 1, x + 194, y + 25, 6, Rgb(look.accent, 0.9f), 1.2f);
      c.RoundRect(x, y + 1, x + 192, y + 23, 5, Rgb(look.panel, 0.8f), 1.2f);
      c.RoundRectGradient(x, y + 1, x + 192, y + 23, 5, Rgb(look.accent, 0.45f),
                          Rgb(look.panel, 0.7f), 1.2f);
      // Right of where the screenshot marker (72 x 24 at x - 12, y + 36) may stand.
      c.Text(int(x) + 194 - Canvas::TextWidth(look.hint, 13), int(y) + 31, look.hint, 13,
             Rgb(look.accent, 0.85f));
      const std::string number = std::to_string(column * 5 + row + 1);
      c.Text(int(x) + 150, int(y) + 56, number, 20, Rgb(look.accent, 0.7f));
    }
  // The comment line's bar.
  c.RoundRectGradient(30, 548, 770, 590, 10, Rgb(look.panel, 0.9f), Rgb(look.bottom, 0.9f), 1.5f);
  b.Bmp(std::string(look.prefix) + "Back", c);
}

void Selection(const Builder& b, const Look& look) {
  Canvas c(236, 100);
  c.RoundRect(1, 1, 235, 99, 10, Rgb(look.accent), 1.2f);
  c.RoundRect(4, 4, 232, 96, 8, Rgb(look.accent, 0.18f), 1.2f);
  // Only a rim: the inside stays see-through but for a faint glow.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 236; ++x)
      if (x > 3 && x < 232 && y > 3 && y < 96) c.At(x, y).a = std::min(c.At(x, y).a, 0.18f);
  b.Psd(std::string(look.prefix) + "Sel", {c});
}

// Six tabs side by side; picture k draws tab k only: frame 0 at rest, 1 hovered,
// 2 the current page.
void Tabs(const Builder& b, const Look& look) {
  for (int tab = 0; tab < 6; ++tab) {
    std::vector<Canvas> frames;
    for (int state = 0; state < 3; ++state) {
      Canvas c(360, 40);
      const float x = float(tab) * 60;
      const Colour fill = state == 2   ? Rgb(look.accent)
                          : state == 1 ? Mix(Rgb(look.panel), Rgb(look.accent), 0.5f)
                                       : Rgb(look.panel);
      c.RoundRectGradient(x + 2, 2, x + 56, 38, 8, fill, Rgb(look.bottom), 1.2f);
      const std::string label = std::to_string(tab + 1);
      c.Text(int(x) + 29 - Canvas::TextWidth(label, 22, true) / 2, 8, label, 22,
             state == 2 ? Rgb(0x101010) : Rgb(0xFFFFFF), true);
      frames.push_back(c);
    }
    b.Psd(std::string(look.prefix) + "P" + std::to_string(tab + 1), frames);
  }
}

void Marker(const Builder& b, const Look& look) {
  std::vector<Canvas> frames;
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(72, 24);
    c.RoundRectGradient(1, 1, 71, 23, 10, lit ? Rgb(look.accent) : Rgb(look.panel),
                        lit ? Rgb(0xFFFFFF) : Rgb(look.bottom), 1.2f);
    const std::string label = "拡大";
    c.Text(36 - Canvas::TextWidth(label, 14) / 2, 5, label, 14,
           lit ? Rgb(0x101010) : Rgb(0xFFFFFF));
    frames.push_back(c);
  }
  b.Psd(std::string(look.prefix) + "BigExist", frames);
}

// The return button, which GameData.ini's [SaveLoad] Return= places: frame 0 at rest,
// 1 under the mouse. Right click and Esc leave as well.
void Return(const Builder& b, const Look& look) {
  std::vector<Canvas> frames;
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(kReturnWidth, kReturnHeight);
    c.RoundRectGradient(2, 2, kReturnWidth - 2, kReturnHeight - 2, 8,
                        lit ? Mix(Rgb(look.panel), Rgb(look.accent), 0.5f) : Rgb(look.panel),
                        Rgb(look.bottom), 1.2f);
    c.RoundRect(2, 2, kReturnWidth - 2, kReturnHeight - 2, 8, Rgb(look.accent, lit ? 1.0f : 0.6f),
                1.2f);
    // A drawn arrow: the builder's face has no glyph for one.
    const std::string label = "もどる";
    const int left = kReturnWidth / 2 - (Canvas::TextWidth(label, 18) + 16) / 2;
    c.Polygon({{float(left), 18}, {float(left) + 10, 12}, {float(left) + 10, 24}}, Rgb(0xFFFFFF));
    c.Text(left + 16, 8, label, 18, Rgb(0xFFFFFF));
    frames.push_back(c);
  }
  b.Psd(std::string(look.prefix) + "Ret", frames);
}

// The preview's frame at (201, 451) and its cancel button drawn in the same area; the
// confirm button is the window's load or save button.
void Preview(const Builder& b) {
  Canvas frame(398, 80);
  frame.RoundRectGradient(1, 1, 397, 79, 12, Rgb(0x1C2448, 0.9f), Rgb(0x0E1330, 0.9f), 1.5f);
  frame.RoundRect(1, 1, 397, 3, 1, Rgb(0xC8D4FF, 0.6f));
  const std::string question = "このデータを使いますか？";
  frame.Text(199 - Canvas::TextWidth(question, 18) / 2, 46, question, 18, Rgb(0xFFFFFF));
  b.Psd("_MLMsg", {frame});
  std::vector<Canvas> cancel;
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(398, 80);
    c.RoundRectGradient(250, 6, 330, 30, 10, lit ? Rgb(0x8FA8FF) : Rgb(0x3A4C8C),
                        lit ? Rgb(0x5C74D0) : Rgb(0x26336A));
    const std::string label = "やめる";
    c.Text(290 - Canvas::TextWidth(label, 12) / 2, 12, label, 12,
           lit ? Rgb(0xFFFFFF) : Rgb(0xDDE4FF));
    cancel.push_back(c);
  }
  b.Psd("_MLCancel", cancel);
}

}  // namespace

void BuildSaveLoadPictures(const Builder& b) {
  for (const Look& look : kLooks) {
    Background(b, look);
    Selection(b, look);
    Tabs(b, look);
    Marker(b, look);
    Return(b, look);
  }
  Preview(b);
}

}  // namespace demo
