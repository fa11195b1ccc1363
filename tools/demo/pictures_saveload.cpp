// pictures_saveload.cpp -- the save/load screen's pictures: both backgrounds with
// their ten entry cards, selection frames, page tabs, screenshot markers, return
// buttons, the load screen's resume entry, and the preview's frame and cancel button
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builder.h"

namespace demo {

namespace {

constexpr int kRowY[5] = {73, 168, 263, 358, 453};
constexpr int kColumnX[2] = {180, 559};
// The return button's and the resume entry's sizes; GameData.ini places them between
// the title and the tabs.
constexpr int kReturnWidth = 120, kReturnHeight = 36;
constexpr int kResumeWidth = 136;
// An entry's card from its date's place; GameData.ini's [SaveLoad] Frame= puts the
// selection frame on it, and the player takes all of it as the entry.
constexpr int kCardLeft = -151, kCardTop = -12, kCardWidth = 356, kCardHeight = 95;

struct Look {
  const char* prefix;  // "_MLLoad" or "_MLSave"
  const char* title;
  const char* hint;      // under each entry's date: what a click on the card does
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
      const float left = x + kCardLeft, top = y + kCardTop;
      c.RoundRectGradient(left, top, left + kCardWidth, top + kCardHeight - 1, 10,
                          Rgb(look.panel, 0.85f), Rgb(look.bottom, 0.85f), 1.5f);
      // The thumbnail's place, dark until a save puts its picture there.
      c.RoundRect(x - 145, y - 10, x - 21, y + 82, 3, Rgb(0x000000, 0.55f));
      // The date's strip: the date label is 16 cells of 12 pixels and 4 more, with
      // its rim, from (x, y).
      c.RoundRectGradient(x - 5, y - 1, x + 202, y + 27, 6, Rgb(look.accent, 0.55f),
                          Rgb(look.panel, 0.75f), 1.2f);
      c.RoundRect(x - 5, y - 1, x + 202, y + 27, 6, Rgb(look.accent, 0.9f), 1.2f);
      c.RoundRectGradient(x - 3, y + 1, x + 200, y + 25, 5, Rgb(look.accent, 0.45f),
                          Rgb(look.panel, 0.7f), 1.2f);
      // Right of where the screenshot marker (72 x 24 at x - 12, y + 36) may stand.
      c.Text(int(x) + 200 - Canvas::TextWidth(look.hint, 13), int(y) + 33, look.hint, 13,
             Rgb(look.accent, 0.85f));
      // The slot number's label (GameData.ini's [SaveLoad] Number=) follows this.
      c.Text(int(x) + 134, int(y) + 58, "No", 16, Rgb(look.accent, 0.7f));
    }
  // The comment line's bar.
  c.RoundRectGradient(30, 548, 770, 590, 10, Rgb(look.panel, 0.9f), Rgb(look.bottom, 0.9f), 1.5f);
  b.Bmp(std::string(look.prefix) + "Back", c);
}

// Round the whole card.
void Selection(const Builder& b, const Look& look) {
  constexpr int w = kCardWidth, h = kCardHeight;
  Canvas c(w, h);
  c.RoundRect(0.5f, 0.5f, w - 0.5f, h - 1.5f, 10, Rgb(look.accent), 1.2f);
  c.RoundRect(3, 3, w - 3, h - 4, 8, Rgb(look.accent, 0.14f), 1.2f);
  // Only a rim: the inside stays see-through but for a faint glow.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x > 2 && x < w - 3 && y > 2 && y < h - 4) c.At(x, y).a = std::min(c.At(x, y).a, 0.14f);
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

enum class Arrow { Left, Right };

// A small button of the screen's look with a drawn arrow before its label: frame 0 at
// rest, 1 under the mouse. The builder's face has no glyph for an arrow.
std::vector<Canvas> ArrowButton(const Look& look, int width, std::string_view label, Arrow arrow) {
  std::vector<Canvas> frames;
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(width, kReturnHeight);
    const float right = float(width - 2), bottom = float(kReturnHeight - 2);
    c.RoundRectGradient(2, 2, right, bottom, 8,
                        lit ? Mix(Rgb(look.panel), Rgb(look.accent), 0.5f) : Rgb(look.panel),
                        Rgb(look.bottom), 1.2f);
    c.RoundRect(2, 2, right, bottom, 8, Rgb(look.accent, lit ? 1.0f : 0.6f), 1.2f);
    const std::string text(label);
    const float left = float(width / 2 - (Canvas::TextWidth(text, 18) + 16) / 2);
    if (arrow == Arrow::Left)
      c.Polygon({{left, 18}, {left + 10, 12}, {left + 10, 24}}, Rgb(0xFFFFFF));
    else
      c.Polygon({{left, 12}, {left + 9, 18}, {left, 24}}, Rgb(0xFFFFFF));
    c.Text(int(left) + 16, 8, text, 18, Rgb(0xFFFFFF));
    frames.push_back(c);
  }
  return frames;
}

// The return button, which GameData.ini's [SaveLoad] Return= places. Right click and
// Esc leave as well.
void Return(const Builder& b, const Look& look) {
  b.Psd(std::string(look.prefix) + "Ret", ArrowButton(look, kReturnWidth, "もどる", Arrow::Left));
}

// The load screen's entry of the game left mid-story (GameData.ini's [SaveLoad]
// Resume=), lit as the return button is: at rest it must not look chosen. Its date
// shows on the comment line.
void Resume(const Builder& b, const Look& look) {
  b.Psd(std::string(look.prefix) + "Resume",
        ArrowButton(look, kResumeWidth, "前回の続き", Arrow::Right));
}

// The preview's question at (201, 451) and its cancel button drawn in the same area; the
// confirm button is the window's load or save button, at (380, 457) within the
// question's strip. The strip is no taller than the buttons, so the screenshot shows.
void Preview(const Builder& b) {
  Canvas frame(398, 80);
  frame.RoundRectGradient(1, 1, 340, 35, 10, Rgb(0x1C2448, 0.88f), Rgb(0x0E1330, 0.88f), 1.5f);
  frame.RoundRect(1, 1, 340, 35, 10, Rgb(0xC8D4FF, 0.6f), 1.2f);
  const std::string question = "このデータを使いますか？";
  frame.Text(10, 10, question, 13, Rgb(0xFFFFFF));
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
  Resume(b, kLooks[0]);
  Preview(b);
}

}  // namespace demo
