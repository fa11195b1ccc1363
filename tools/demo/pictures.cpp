// pictures.cpp -- the demo game's pictures, drawn procedurally: backgrounds, an event
// picture, two characters with two expressions each, the message window and its
// system pictures, the choice bars, petals, a wipe rule and the title screen
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "builder.h"
#include "canvas.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;

// Clouds lit from above, over whatever the canvas holds; `period` > 0 makes them
// wrap horizontally for a drifting layer.
void Clouds(Canvas& c, float top, float bottom, const Colour& lit, const Colour& shade,
            float density, float period, uint32_t seed) {
  float scale = 1.0f / 180.0f;
  // A strip that wraps needs a whole number of noise cells across it, or its ends
  // do not meet.
  if (period > 0) scale = std::round(period * scale) / period;
  for (int y = int(top); y < int(bottom) && y < c.Height(); ++y) {
    float band = std::sin(kPi * (float(y) - top) / (bottom - top));
    for (int x = 0; x < c.Width(); ++x) {
      float n =
          Fbm(float(x) * scale, float(y) * scale * 2.2f, 5, period > 0 ? period * scale : 0, seed);
      float cover = std::clamp((n - (1 - density)) * 3.0f, 0.0f, 1.0f) * band;
      if (cover <= 0) continue;
      float above = Fbm(float(x) * scale, (float(y) - 14) * scale * 2.2f, 5,
                        period > 0 ? period * scale : 0, seed);
      float light = std::clamp(0.6f + (n - above) * 6.0f, 0.0f, 1.0f);
      c.Blend(x, y, Mix(shade, lit, light), cover);
    }
  }
}

void Skyline(Canvas& c, float base, const Colour& colour, uint32_t seed, bool windows) {
  float x = -10;
  uint32_t h = seed;
  while (x < float(c.Width())) {
    h = h * 1664525u + 1013904223u;
    float w = 40 + float(h >> 26);
    float height = 30 + float((h >> 20) & 63) * 1.6f;
    c.RoundRect(x, base - height, x + w, base + 2, 1.5f, colour);
    if (windows)
      for (float wy = base - height + 8; wy < base - 6; wy += 12)
        for (float wx = x + 6; wx < x + w - 6; wx += 10)
          if (((h >> int(int(wx + wy) % 13)) & 3) == 0)
            c.RoundRect(wx, wy, wx + 4, wy + 5, 0.5f, Rgb(0xFFE7A0, 0.85f));
    x += w + 2;
  }
}

Canvas Roof(bool evening) {
  Canvas c(1000, 600);
  if (evening)
    c.VerticalGradient({Rgb(0x3B4A8C), Rgb(0x9C6A9E), Rgb(0xF29A62), Rgb(0xFFD08A)});
  else
    c.VerticalGradient({Rgb(0x3E7FD0), Rgb(0x79B4EA), Rgb(0xCFE6F7)});
  c.Glow(evening ? 760 : 820, evening ? 350 : 90, evening ? 260 : 180,
         evening ? Rgb(0xFFE2A8, 0.8f) : Rgb(0xFFFFF0, 0.7f));
  if (evening) c.Ellipse(760, 352, 34, 34, Rgb(0xFFF2D0), 3);
  Clouds(c, 20, 330, evening ? Rgb(0xFFC7A0) : Rgb(0xFFFFFF),
         evening ? Rgb(0x7A5A8A) : Rgb(0xA9BCD6), 0.55f, 0, 11);
  Skyline(c, 392, evening ? Rgb(0x4A3F66) : Rgb(0x7F93B5), 7, evening);
  // Concrete floor of the roof, with seams and a shadow along the parapet.
  Canvas floor(1000, 210);
  floor.VerticalGradient({Rgb(0x8F8C96), Rgb(0xB9B6BD)});
  for (int i = 0; i < 14; ++i)
    floor.Line(500 + float(i - 7) * 70, 0, 500 + float(i - 7) * 190, 210, 1.2f,
               Rgb(0x6F6C76, 0.5f));
  for (float y : {40.0f, 95.0f, 160.0f}) floor.Line(0, y, 1000, y, 1.2f, Rgb(0x6F6C76, 0.45f));
  floor.RoundRect(0, 0, 1000, 16, 0, Rgb(0x2A2833, 0.35f), 10);
  if (evening)
    for (int y = 0; y < 210; ++y)
      for (int x = 0; x < 1000; ++x) floor.Blend(x, y, Rgb(0xF0A070), 0.18f);
  c.Paste(floor, 0, 390);
  // The fence: posts, rails and a diamond mesh.
  Colour metal = evening ? Rgb(0x3A3448) : Rgb(0x5B6675);
  for (float x = 10; x < 1000; x += 120) c.RoundRect(x, 250, x + 8, 420, 2, metal);
  for (float y : {256.0f, 410.0f}) c.RoundRect(0, y, 1000, y + 6, 2, metal);
  for (float x = -200; x < 1200; x += 22) {
    c.Line(x, 262, x + 150, 410, 1.0f, Mix(metal, {0, 0, 0, 0}, 0.45f));
    c.Line(x + 150, 262, x, 410, 1.0f, Mix(metal, {0, 0, 0, 0}, 0.45f));
  }
  return c;
}

Canvas Room() {
  Canvas c(1000, 600);
  c.VerticalGradient({Rgb(0xE9D7BE), Rgb(0xD8C2A4)});
  // Windows with the evening outside, their light falling across the room.
  for (int i = 0; i < 3; ++i) {
    float x = 470 + float(i) * 170;
    Canvas pane(150, 210);
    pane.VerticalGradient({Rgb(0x7D86C4), Rgb(0xF2A66E), Rgb(0xFFD9A0)});
    Clouds(pane, 10, 120, Rgb(0xFFD2B0), Rgb(0x9A7EA5), 0.5f, 0, 30 + uint32_t(i));
    c.Paste(pane, int(x), 70);
    c.RoundRect(x - 6, 64, x + 156, 286, 3, Rgb(0x8A6B4E), 1.2f);
    c.RoundRect(x, 70, x + 150, 280, 0, Rgb(0, 0), 1);
    c.Paste(pane, int(x), 70);
    c.RoundRect(x + 72, 70, x + 78, 280, 1, Rgb(0x8A6B4E));
    c.RoundRect(x, 172, x + 150, 178, 1, Rgb(0x8A6B4E));
    c.Polygon({{x, 280}, {x + 150, 280}, {x + 10, 600}, {x - 260, 600}}, Rgb(0xFFD49A, 0.22f));
  }
  // Blackboard with a few chalk strokes.
  c.RoundRect(40, 90, 400, 300, 4, Rgb(0x6E5238));
  c.RoundRectGradient(52, 100, 388, 288, 2, Rgb(0x2F5A45), Rgb(0x244A38));
  c.Line(80, 140, 200, 132, 2, Rgb(0xF4F4EA, 0.7f));
  c.Line(80, 170, 260, 168, 2, Rgb(0xF4F4EA, 0.6f));
  c.Line(90, 200, 180, 212, 2, Rgb(0xF0C8D0, 0.6f));
  c.RoundRect(60, 292, 380, 300, 2, Rgb(0x5A432E));
  // Floor boards and desks.
  Canvas floor(1000, 230);
  floor.VerticalGradient({Rgb(0x9C6E48), Rgb(0x7A5232)});
  for (float y = 8; y < 230; y += 18 + y * 0.12f)
    floor.Line(0, y, 1000, y, 1.0f, Rgb(0x5A3A22, 0.5f));
  c.Paste(floor, 0, 370);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 5; ++i) {
      float s = row ? 1.25f : 1.0f, x = 60 + float(i) * 200 * s - (row ? 90 : 0),
            y = row ? 470 : 400;
      c.RoundRect(x + 8 * s, y, x + 14 * s, y + 80 * s, 1, Rgb(0x4B4B52));
      c.RoundRect(x + 106 * s, y, x + 112 * s, y + 80 * s, 1, Rgb(0x4B4B52));
      c.RoundRectGradient(x, y - 10 * s, x + 120 * s, y + 6 * s, 3, Rgb(0xC99A66), Rgb(0xA87A4C));
    }
  return c;
}

Canvas StarEvent() {
  Canvas c(800, 600);
  c.VerticalGradient({Rgb(0x070B24), Rgb(0x18225A), Rgb(0x3A3F7A)});
  // A faint band of the galaxy, then stars.
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < 800; ++x) {
      float band = std::exp(-std::pow((float(y) - 380 + float(x) * 0.45f) / 70.0f, 2.0f));
      float n = Fbm(float(x) / 60.0f, float(y) / 60.0f, 4, 0, 5);
      c.Blend(x, y, Rgb(0xB8C4FF), band * n * 0.35f);
    }
  uint32_t h = 99;
  for (int i = 0; i < 260; ++i) {
    h = h * 1664525u + 1013904223u;
    float x = float(h % 800), y = float((h >> 10) % 420), r = 0.6f + float((h >> 20) % 10) / 8.0f;
    c.Ellipse(x, y, r, r, Rgb(i % 7 ? 0xFFFFFF : 0xFFE0B0, 0.9f), 1);
    if (r > 1.5f) c.Glow(x, y, r * 6, Rgb(0xCFD8FF, 0.35f));
  }
  c.Line(520, 60, 640, 120, 1.5f, Rgb(0xFFFFFF, 0.8f));  // a shooting star
  c.Glow(640, 120, 10, Rgb(0xFFFFFF, 0.8f));
  Skyline(c, 470, Rgb(0x0C0F26), 3, true);
  c.RoundRect(0, 468, 800, 600, 0, Rgb(0x15172C));
  for (float x = 6; x < 800; x += 100) c.RoundRect(x, 380, x + 6, 480, 2, Rgb(0x0A0C1C));
  c.RoundRect(0, 384, 800, 389, 2, Rgb(0x0A0C1C));
  // Two figures sitting side by side, seen from behind.
  auto figure = [&](float x, float scale, bool long_hair) {
    Colour ink = Rgb(0x05060F);
    c.Polygon({{x - 44 * scale, 560},
               {x - 34 * scale, 470},
               {x, 450},
               {x + 34 * scale, 470},
               {x + 44 * scale, 560}},
              ink);
    c.Ellipse(x, 425, 27 * scale, 30 * scale, ink, 1.5f);
    if (long_hair)
      c.Polygon({{x - 28 * scale, 420},
                 {x + 28 * scale, 420},
                 {x + 32 * scale, 495},
                 {x - 32 * scale, 495}},
                ink);
  };
  figure(350, 1.0f, true);
  figure(450, 1.12f, false);
  return c;
}

struct Face {
  uint32_t hair, hair_light, uniform, accent;
  bool long_hair;
};

// A character's bust, 400 x 600, centred; `smile` closes the eyes into arcs.
Canvas Character(const Face& f, bool smile) {
  Canvas c(400, 600);
  Colour hair = Rgb(f.hair), skin = Rgb(0xFBE3D2), skin_shade = Rgb(0xEFC4AE),
         uniform = Rgb(f.uniform);
  if (f.long_hair) c.RoundRect(110, 150, 290, 470, 60, hair);  // hair behind the shoulders
  // Shoulders and the uniform, shaded on one side.
  c.Polygon({{60, 600}, {80, 430}, {150, 380}, {250, 380}, {320, 430}, {340, 600}}, uniform);
  c.Polygon({{250, 380}, {320, 430}, {340, 600}, {270, 600}}, Rgb(0x000000, 0.18f));
  c.RoundRect(178, 300, 222, 392, 16, skin_shade);  // neck
  c.Polygon({{150, 380}, {200, 450}, {250, 380}, {230, 376}, {200, 420}, {170, 376}},
            Rgb(0xF4F4F8));  // collar
  if (f.long_hair) {
    c.Polygon({{200, 440}, {168, 420}, {162, 462}}, Rgb(f.accent));  // ribbon
    c.Polygon({{200, 440}, {232, 420}, {238, 462}}, Rgb(f.accent));
    c.Ellipse(200, 441, 9, 8, Rgb(f.accent), 1.2f);
  } else {
    c.Polygon({{192, 425}, {208, 425}, {214, 560}, {200, 580}, {186, 560}}, Rgb(f.accent));  // tie
  }
  // Head, then the hair over it.
  c.Ellipse(200, 215, 84, 100, skin, 1.5f);
  c.Ellipse(200, 250, 70, 64, skin, 1.5f);
  c.Ellipse(118, 230, 10, 16, skin_shade, 1.5f);
  c.Ellipse(282, 230, 10, 16, skin_shade, 1.5f);
  c.Ellipse(200, 160, 98, 78, hair, 1.5f);
  for (int i = 0; i < 7; ++i) {  // bangs
    float x = 122 + float(i) * 26;
    c.Polygon({{x - 18, 150}, {x + 22, 150}, {x + 6, 205 + float(i % 2) * 14}}, hair);
  }
  if (f.long_hair) {
    c.Polygon({{104, 160}, {132, 170}, {124, 330}, {96, 320}}, hair);
    c.Polygon({{296, 160}, {268, 170}, {276, 330}, {304, 320}}, hair);
  } else {
    c.Polygon({{104, 160}, {130, 170}, {122, 240}, {104, 226}}, hair);
    c.Polygon({{296, 160}, {270, 170}, {278, 240}, {296, 226}}, hair);
  }
  c.Ellipse(170, 120, 40, 10, Rgb(f.hair_light, 0.55f), 6);  // shine on the hair
  // Eyes, brows, mouth.
  Colour eye = Rgb(f.hair), ink = Rgb(0x3A2630);
  for (float x : {165.0f, 235.0f}) {
    c.Line(x - 16, 196, x + 14, 194, 3, Rgb(f.hair));
    if (smile) {
      c.Line(x - 14, 236, x, 226, 3.2f, ink);
      c.Line(x, 226, x + 14, 236, 3.2f, ink);
    } else {
      c.Ellipse(x, 232, 13, 17, Rgb(0xFFFFFF), 1.2f);
      c.Ellipse(x, 234, 10, 14, eye, 1.2f);
      c.Ellipse(x, 236, 5, 7, Rgb(0x120C14), 1.2f);
      c.Ellipse(x - 4, 228, 3, 4, Rgb(0xFFFFFF), 1);
      c.Line(x - 15, 217, x + 14, 215, 2.6f, ink);
    }
  }
  if (smile) {
    c.Ellipse(150, 262, 18, 8, Rgb(0xF59A9A, 0.45f), 6);
    c.Ellipse(250, 262, 18, 8, Rgb(0xF59A9A, 0.45f), 6);
    c.Ellipse(200, 280, 16, 10, Rgb(0xB8505A), 1.2f);
    c.RoundRect(182, 268, 218, 279, 0, skin, 1.0f);
  } else {
    c.Line(190, 282, 210, 282, 2.4f, Rgb(0xB8707A));
  }
  return c;
}

// The wait icons: frames of a small animation, 24 x 24.
std::vector<Canvas> Icon(int kind) {
  std::vector<Canvas> frames;
  for (int i = 0; i < 6; ++i) {
    Canvas c(24, 24);
    float phase = float(i) / 6.0f * 2 * kPi;
    Colour colour = kind == 2 ? Rgb(0x9FE0A0) : kind == 3 ? Rgb(0xFFB080) : Rgb(0xFFE6A0);
    switch (kind) {
      case 0: {  // key: a bobbing arrow
        float y = 8 + 3 * std::sin(phase);
        c.Polygon({{5, y}, {19, y}, {12, y + 10}}, colour);
        break;
      }
      case 1: {  // page: a turning diamond
        float w = 8 * std::fabs(std::cos(phase / 2)) + 1;
        c.Polygon({{12 - w, 12}, {12, 3}, {12 + w, 12}, {12, 21}}, colour);
        break;
      }
      default: {  // auto and skip: one or two chevrons that pulse
        Colour pulse = colour;
        pulse.a = 0.6f + 0.4f * std::sin(phase);
        c.Polygon({{4, 5}, {11, 12}, {4, 19}, {4, 15}, {7, 12}, {4, 9}}, pulse);
        if (kind == 3) c.Polygon({{12, 5}, {19, 12}, {12, 19}, {12, 15}, {15, 12}, {12, 9}}, pulse);
        break;
      }
    }
    frames.push_back(c);
  }
  return frames;
}

void Petals(const Builder& b) {
  for (int n = 1; n <= 5; ++n) {
    std::vector<Canvas> frames;
    for (int i = 0; i < 8; ++i) {
      Canvas c(24, 24);
      float a = float(i) / 8 * 2 * kPi + float(n);
      float w = 4 + 5 * std::fabs(std::cos(a)), h = 8;
      float ca = std::cos(a * 0.5f), sa = std::sin(a * 0.5f);
      std::vector<std::pair<float, float>> shape;
      for (int k = 0; k < 16; ++k) {
        float t = float(k) / 16 * 2 * kPi, x = w * std::cos(t),
              y = h * std::sin(t) * (1 - 0.3f * std::cos(t));
        shape.push_back({12 + x * ca - y * sa, 12 + x * sa + y * ca});
      }
      c.Polygon(shape, Mix(Rgb(0xFFC4D8), Rgb(0xFFE6EE), float(n) / 5));
      frames.push_back(c);
    }
    b.Psd("_Bara" + std::to_string(n), frames);
  }
}

struct PillColours {
  uint32_t top, bottom, litTop, litBottom, label;
};

// A row of buttons, each a pill in its own 50-pixel region of one shared picture as
// wide as the row; the second frame is the highlight. The buttons named in `modes`
// switch a mode and have a third frame, shown while it is on: a warm pill with a dot.
void PillRow(const Builder& b, const std::vector<std::pair<const char*, const char*>>& buttons,
             const PillColours& colours, const std::vector<std::string>& modes = {}) {
  const int width = int(buttons.size()) * 50;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const auto& [name, label] = buttons[i];
    const bool mode = std::find(modes.begin(), modes.end(), name) != modes.end();
    std::vector<Canvas> frames;
    for (int look = 0; look < (mode ? 3 : 2); ++look) {
      Canvas c(width, 24);
      float x = float(i) * 50;
      const bool on = look == 2;
      c.RoundRectGradient(x + 1, 1, x + 48, 23, 10,
                          on     ? Rgb(0xFFC880)
                          : look ? Rgb(colours.litTop)
                                 : Rgb(colours.top),
                          on     ? Rgb(0xE07840)
                          : look ? Rgb(colours.litBottom)
                                 : Rgb(colours.bottom));
      int cell = std::string(label).size() > 9 ? 10 : 12;
      int text_width = Canvas::TextWidth(label, cell);
      c.Text(int(x) + 25 - text_width / 2 + (on ? 3 : 0), 12 - cell / 2, label, cell,
             look ? Rgb(0xFFFFFF) : Rgb(colours.label));
      if (on) c.Ellipse(x + 6, 12, 2.5f, 2.5f, Rgb(0xFFFFFF));
      frames.push_back(c);
    }
    b.Psd(name, frames);
  }
}

void Window(const Builder& b) {
  // The message window: a deep blue panel under the text, 800 x 200 at (0, 400), its
  // rim drawn with it. Novel mode hides this picture and keeps the frame picture.
  Canvas panel(800, 200);
  panel.RoundRectGradient(12, 28, 788, 196, 14, Rgb(0x1C2448, 0.82f), Rgb(0x0E1330, 0.9f), 1.5f);
  panel.RoundRect(24, 62, 776, 64, 1, Rgb(0xA8B8FF, 0.25f));
  Canvas ring(800, 200);
  ring.RoundRect(12, 28, 788, 196, 14, Rgb(0xC8D4FF), 1.2f);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 800; ++x) {
      // Clear the inside, leaving a 2-pixel line.
      float qx = std::fabs(float(x) + 0.5f - 400) - (386 - 12),
            qy = std::fabs(float(y) + 0.5f - 112) - (82 - 12);
      float inside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                     std::min(std::max(qx, qy), 0.0f) - 12;
      float keep = std::clamp(inside + 1.0f, 0.0f, 1.0f);
      ring.At(x, y).a *= keep;
    }
  panel.Paste(ring, 0, 0);
  b.Psd("win", {panel});
  // The frame picture stays up in novel mode too, where GameData.ini keeps the button
  // bar in its place: so it is the bar's tray, under the buttons in both modes.
  Canvas tray(800, 200);
  tray.RoundRectGradient(326, 30, 788, 62, 12, Rgb(0x0E1330, 0.92f), Rgb(0x1C2448, 0.92f), 1.2f);
  tray.RoundRect(326, 30, 788, 62, 12, Rgb(0xC8D4FF, 0.7f), 1.2f);
  tray.RoundRectGradient(328, 32, 786, 60, 10, Rgb(0x0E1330, 0.92f), Rgb(0x1C2448, 0.92f), 1.2f);
  // The container holds a first version of the frame; the patch container
  // overrides it with the final one, which has gold studs at the tray's ends.
  b.Psd("win_F", {tray});
  for (float x : {318.0f, 796.0f}) tray.Ellipse(x, 46, 3.5f, 3.5f, Rgb(0xFFE6A0), 1.2f);
  b.Psd("win_F", {tray}, "cg2");

  Canvas name(180, 40);
  name.RoundRectGradient(2, 4, 178, 38, 10, Rgb(0x3A4C8C, 0.95f), Rgb(0x222E60, 0.95f));
  b.Psd("namebox", {name});
  Canvas name_frame(180, 40);
  name_frame.RoundRect(8, 34, 172, 36, 1, Rgb(0xFFE6A0));
  b.Psd("namebox_F", {name_frame});

  b.Psd("_Ret", Icon(0));
  b.Psd("_RetPage", Icon(1));
  b.Psd("_RetAuto", Icon(2));
  b.Psd("_RetSkip", Icon(3));

  // Buttons: nine pills in a row, each in its own 50-pixel region of a shared
  // 450 x 24 picture; the second frame is the highlight, the third (skip and auto)
  // shows that the mode is on.
  PillRow(b,
          {{"_iLog", "履歴"},
           {"_iLoad", "ロード"},
           {"_iSave", "セーブ"},
           {"_iPrevSel", "戻る"},
           {"_iNextSel", "進む"},
           {"_iSkip", "スキップ"},
           {"_iAuto", "オート"},
           {"_iOption", "設定"},
           {"_iExit", "終了"}},
          {0x3A4C8C, 0x26336A, 0x8FA8FF, 0x5C74D0, 0xDDE4FF}, {"_iSkip", "_iAuto"});

  // Choice bars: a pill in the middle, between the faces of characters standing left
  // and right, drawn at the window's alpha; the highlight glows behind the bar under
  // the cursor.
  Canvas bar(800, 44);
  bar.RoundRectGradient(220, 4, 580, 40, 16, Rgb(0x3A4C8C, 0.95f), Rgb(0x1C2448, 0.95f), 1.5f);
  b.Psd("sel", {bar});
  Canvas lit(800, 44);
  lit.RoundRectGradient(216, 0, 584, 44, 20, Rgb(0xFFE6A0), Rgb(0xF0A060), 1.5f);
  b.Psd("sel_S", {lit});

  Canvas skip(120, 28, Rgb(0x1C2448));
  skip.RoundRect(1, 1, 119, 27, 6, Rgb(0xFFB080), 1.2f);
  skip.RoundRect(3, 3, 117, 25, 5, Rgb(0x1C2448), 1.2f);
  skip.Text(60 - Canvas::TextWidth("スキップ中", 16) / 2, 6, "スキップ中", 16, Rgb(0xFFFFFF));
  b.Bmp("_Skip", skip);
  Canvas back(100, 32, Rgb(0x26336A));
  back.Text(50 - Canvas::TextWidth("戻る", 18) / 2, 7, "戻る", 18, Rgb(0xFFFFFF));
  b.Bmp("_Return", back);
}

// The backlog: a darker teal panel in the window's place, its name box, and a bar of
// six buttons (voice, continue, older, newer, oldest, newest) at the window's button
// position, each in its own 50-pixel region of a shared 300 x 24 picture. The panel
// reaches higher than the message window's: the page counter stands at (232, 22) of the
// window, inside it.
void BacklogWindow(const Builder& b) {
  constexpr float kTop = 10, kBottom = 196;
  Canvas panel(800, 200);
  panel.RoundRectGradient(12, kTop, 788, kBottom, 14, Rgb(0x143A44, 0.86f), Rgb(0x0A2028, 0.92f),
                          1.5f);
  panel.RoundRect(24, 62, 776, 64, 1, Rgb(0x9FE0D8, 0.25f));
  b.Psd("_WinLog", {panel});
  Canvas ring(800, 200);
  ring.RoundRect(12, kTop, 788, kBottom, 14, Rgb(0x9FE0D8), 1.2f);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 800; ++x) {
      float qx = std::fabs(float(x) + 0.5f - 400) - (386 - 12),
            qy =
                std::fabs(float(y) + 0.5f - (kTop + kBottom) / 2) - ((kBottom - kTop) / 2 - 2 - 12);
      float inside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                     std::min(std::max(qx, qy), 0.0f) - 12;
      ring.At(x, y).a *= std::clamp(inside + 1.0f, 0.0f, 1.0f);
    }
  b.Psd("_WinLog_F", {ring});

  Canvas name(180, 40);
  name.RoundRectGradient(2, 4, 178, 38, 10, Rgb(0x2A6A70, 0.95f), Rgb(0x18404A, 0.95f));
  b.Psd("_WinLogNam", {name});
  Canvas name_frame(180, 40);
  name_frame.RoundRect(8, 34, 172, 36, 1, Rgb(0x9FE0D8));
  b.Psd("_WinLogNam_F", {name_frame});

  PillRow(b,
          {{"_lVo", "音声"},
           {"_lCont", "ここから"},
           {"_lPrev", "前へ"},
           {"_lNext", "次へ"},
           {"_lTop", "最初"},
           {"_lBottom", "最新"}},
          {0x2A6A70, 0x1A4850, 0x8FE8DC, 0x50B0A8, 0xDDF4F0});
}

// The title screen: the evening roof with the game's name, and five buttons placed
// at (512, 267), each drawn at its own row of a 288 x 333 picture; frame 1 lit.
void Title(const Builder& b, const Canvas& evening) {
  Canvas back(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) back.At(x, y) = evening.At(x + 100, y);
  back.RoundRectGradient(40, 70, 470, 190, 18, Rgb(0x1C2448, 0.55f), Rgb(0x0E1330, 0.7f), 2);
  const std::string name = "雨あがりの屋上";
  back.Text(255 - Canvas::TextWidth(name, 48, true) / 2, 96, name, 48, Rgb(0xFFF2D0), true);
  const std::string sub = "Vizido demo";
  back.Text(255 - Canvas::TextWidth(sub, 20) / 2, 154, sub, 20, Rgb(0xFFD08A));
  b.Bmp("_MnBack", back);

  const char* names[] = {"_MnStart", "_MnLoad", "_MnOmake", "_MnOption", "_MnEnd"};
  const char* labels[] = {"はじめから", "つづきから", "おまけ", "設定", "終了"};
  for (int i = 0; i < 5; ++i) {
    std::vector<Canvas> frames;
    for (int lit = 0; lit < 2; ++lit) {
      Canvas c(288, 333);
      float top = float(i) * 62;
      c.RoundRectGradient(4, top + 4, 244, top + 52, 22, lit ? Rgb(0xFFE6A0) : Rgb(0x3A4C8C, 0.9f),
                          lit ? Rgb(0xF0A060) : Rgb(0x1C2448, 0.9f), 1.5f);
      int width = Canvas::TextWidth(labels[i], 22);
      c.Text(124 - width / 2, int(top) + 17, labels[i], 22, lit ? Rgb(0x2A1E10) : Rgb(0xFFFFFF));
      frames.push_back(c);
    }
    b.Psd(names[i], frames);
  }
}

}  // namespace

void BuildPictures(const Builder& b) {
  b.Bmp("bg_room", Room());
  Canvas roof = Roof(false);
  b.Bmp("bg_roof", roof);
  // The wipe lays its picture at (0, 0) and takes only 800 x 600: the middle of the roof.
  Canvas roof_middle(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) roof_middle.At(x, y) = roof.At(x + 100, y);
  b.Bmp("ev_roof", roof_middle);
  Canvas evening = Roof(true);
  b.Bmp("bg_roof_eve", evening);
  Title(b, evening);
  BuildSaveLoadPictures(b);
  b.Bmp("ev_stars", StarEvent());

  // A wide strip of clouds that drifts over the sky, wrapping at 1600 pixels.
  Canvas drift(1600, 600);
  Clouds(drift, 10, 260, Rgb(0xFFFFFF, 0.9f), Rgb(0xC0CCE0, 0.9f), 0.42f, 1600, 77);
  b.Psd("cloud_drift", {drift});

  // The wipe rule: a soft diagonal sweep with a little texture.
  Canvas rule(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      float v = (float(x) * 0.7f + float(y) * 0.4f) / (800 * 0.7f + 600 * 0.4f);
      v = std::clamp(v * 0.9f + Fbm(float(x) / 40, float(y) / 40, 3, 0, 3) * 0.1f, 0.0f, 1.0f);
      rule.At(x, y) = {v, v, v, 1};
    }
  b.Bmp("rule_sweep", rule);

  Face koharu{0x5A3A2E, 0xC89A7A, 0x2C3A66, 0xD8404A, true};
  Face minato{0x22242E, 0x6A7088, 0x30343E, 0x5A6CB0, false};
  b.Psd("koharu_1", {Character(koharu, false)});
  b.Psd("koharu_2", {Character(koharu, true)});
  b.Psd("minato_1", {Character(minato, false)});
  b.Psd("minato_2", {Character(minato, true)});
  // Koharu turning to a smile: both expressions as frames of one picture, played once.
  b.Psd("koharu_3", {Character(koharu, false), Character(koharu, true)});

  Petals(b);
  Window(b);
  BacklogWindow(b);
}

}  // namespace demo
