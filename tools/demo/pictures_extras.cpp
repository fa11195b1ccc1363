// pictures_extras.cpp -- the demo's extras screens: backgrounds, tabs, buttons, digits,
// the gallery and replay sheets (thumbnails of the pictures already built), the music
// room's track buttons, and the extras music
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder.h"

namespace demo {
namespace {

// Frames of a three-frame button: normal (or locked), lit, selected (or playing).
constexpr int kFrames = 3;

// A 24-bit bottom-up BMP as Bmp24 writes it; an empty canvas when it is not one.
Canvas ReadBmp24(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  if (b.size() < 54 || b[0] != 'B' || b[28] != 24) return Canvas(1, 1);
  const int w = int(u32(18)), h = int(u32(22));
  const size_t stride = (size_t(w) * 3 + 3) / 4 * 4, data = u32(10);
  if (w <= 0 || h <= 0 || data + stride * size_t(h) > b.size()) return Canvas(1, 1);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &b[data + stride * size_t(h - 1 - y) + size_t(x) * 3];
      c.At(x, y) = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1};
    }
  return c;
}

// The box average of `source` at w x h.
Canvas Shrink(const Canvas& source, int w, int h) {
  Canvas out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x0 = x * source.Width() / w, x1 = std::max(x0 + 1, (x + 1) * source.Width() / w);
      const int y0 = y * source.Height() / h, y1 = std::max(y0 + 1, (y + 1) * source.Height() / h);
      Colour sum{0, 0, 0, 1};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const Colour& c = source.At(sx, sy);
          sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
      const float n = float((x1 - x0) * (y1 - y0));
      out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n, 1};
    }
  return out;
}

void Centred(Canvas& c, float cx, int y, const std::string& text, int size, const Colour& colour,
             bool bold = false) {
  c.Text(int(cx) - Canvas::TextWidth(text, size, bold) / 2, y, text, size, colour, bold);
}

// A pill in its three looks, drawn at (x, y) of a w x h canvas.
std::vector<Canvas> Pill(int w, int h, float x, float y, float pw, float ph,
                         const std::string& label, int size) {
  std::vector<Canvas> frames;
  const Colour tops[kFrames] = {Rgb(0x3A4C8C, 0.92f), Rgb(0x8FA8FF), Rgb(0xFFE6A0)};
  const Colour bottoms[kFrames] = {Rgb(0x1C2448, 0.92f), Rgb(0x5C74D0), Rgb(0xF0A060)};
  const Colour ink[kFrames] = {Rgb(0xE8ECFF), Rgb(0xFFFFFF), Rgb(0x2A1E10)};
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(w, h);
    c.RoundRectGradient(x + 1, y + 1, x + pw - 1, y + ph - 1, ph / 2 - 2, tops[f], bottoms[f],
                        1.5f);
    Centred(c, x + pw / 2, int(y + ph / 2) - size / 2 - 1, label, size, ink[f], f == 2);
    frames.push_back(c);
  }
  return frames;
}

// The four screens' backgrounds: night blue with the screen's name and its panel.
Canvas Background(const std::string& name, bool percent) {
  Canvas c(800, 600);
  c.VerticalGradient({Rgb(0x0E1330), Rgb(0x1C2448), Rgb(0x2A3A60)});
  for (int i = 0; i < 60; ++i) {
    const float x = float((i * 137) % 800), y = float((i * 71) % 600);
    c.Glow(x, y, 2.5f, Rgb(0xFFF2D0, 0.5f));
  }
  c.RoundRectGradient(16, 8, 360, 64, 14, Rgb(0x3A4C8C, 0.6f), Rgb(0x1C2448, 0.6f), 2);
  c.Text(36, 18, name, 34, Rgb(0xFFF2D0), true);
  if (percent) {
    c.Text(330, 540, "達成率", 24, Rgb(0xFFD08A));
    c.Text(530, 540, "%", 30, Rgb(0xFFD08A), true);
  }
  return c;
}

// Three looks of a thumbnail cell at the places of a 4 x 4 grid: a locked tile, the
// picture, and the picture ringed in gold.
void Sheet(const Builder& b, const std::string& name, const std::vector<Canvas>& thumbnails) {
  std::vector<Canvas> frames(kFrames, Canvas(800, 600));
  for (size_t i = 0; i < thumbnails.size(); ++i) {
    const int x = 250 + int(i % 4) * 130, y = 120 + int(i / 4) * 100;
    frames[0].RoundRect(float(x), float(y), float(x + 120), float(y + 90), 6, Rgb(0x20284A));
    Centred(frames[0], float(x + 60), y + 30, "？", 28, Rgb(0x6070A0), true);
    for (int f = 1; f < kFrames; ++f) {
      frames[size_t(f)].Paste(thumbnails[i], x, y);
      const Colour ring = f == 1 ? Rgb(0xDDE4FF, 0.8f) : Rgb(0xFFD060);
      const float width = f == 1 ? 1.5f : 4;
      frames[size_t(f)].Line(float(x), float(y), float(x + 119), float(y), width, ring);
      frames[size_t(f)].Line(float(x), float(y + 89), float(x + 119), float(y + 89), width, ring);
      frames[size_t(f)].Line(float(x), float(y), float(x), float(y + 89), width, ring);
      frames[size_t(f)].Line(float(x + 119), float(y), float(x + 119), float(y + 89), width, ring);
    }
  }
  b.Psd(name, frames);
}

std::vector<Canvas> Arrow(int kind) {
  std::vector<Canvas> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(32, 32);
    const Colour colour = Rgb(0xFFE6A0, 0.5f + 0.25f * float(f));
    switch (kind) {
      case 0:
        c.Polygon({{4, 24}, {16, 6}, {28, 24}}, colour);
        break;
      case 1:
        c.Polygon({{4, 8}, {16, 26}, {28, 8}}, colour);
        break;
      case 2:
        c.Polygon({{24, 4}, {6, 16}, {24, 28}}, colour);
        break;
      default:
        c.Polygon({{8, 4}, {26, 16}, {8, 28}}, colour);
        break;
    }
    frames.push_back(c);
  }
  return frames;
}

struct Track {
  const char* title;
};
constexpr Track kTracks[] = {{"タイトル　雨あがり"}, {"放課後"}, {"夕暮れと星"}, {"おまけ"}};
// Each track's button lies at (40, 56 i) of its picture; the screen adds (17, 81).
constexpr int kTrackLeft = 40, kTrackPitch = 56, kTrackWidth = 360, kTrackHeight = 48;

// The voice room's buttons: their places (the stock table's first four) and captions
// drawn on the background under them.
struct VoiceButton {
  int x, y;
  const char* caption;
};
constexpr VoiceButton kVoices[] = {{385, 113, "小春「湊くん」"},
                                   {531, 113, "湊「流れ星」"},
                                   {676, 113, "小春「約束」"},
                                   {385, 213, "湊「また今度」"}};
constexpr int kVoiceWidth = 110, kVoiceHeight = 56;

}  // namespace

void BuildExtras(const Builder& b) {
  const std::string cg = b.stage + "/cg/";
  b.Bmp("_OmCgBack", Background("ギャラリー", true));
  b.Bmp("_OmKsBack", Background("回想", true));
  Canvas music = Background("音楽", false);
  b.Bmp("_OmMuBack", music);
  Canvas voices = Background("ボイス", false);
  for (const VoiceButton& v : kVoices)
    Centred(voices, float(v.x + kVoiceWidth / 2), v.y + kVoiceHeight + 4, v.caption, 14,
            Rgb(0xDDE4FF));
  b.Bmp("_OmVoBack", voices);

  // The tab bar at (382, 6): four tabs side by side in one picture each.
  const char* tabs[] = {"_Om_Cg", "_Om_Ks", "_Om_Mu", "_Om_Vo"};
  const char* labels[] = {"ＣＧ", "回想", "音楽", "ボイス"};
  for (int k = 0; k < 4; ++k)
    b.Psd(tabs[k], Pill(410, 44, float(k * 102), 4, 96, 36, labels[k], 18));
  b.Psd("_OmCgRet", Pill(130, 48, 0, 0, 130, 48, "もどる", 20));
  for (int p = 1; p <= 6; ++p)
    b.Psd("_OmCgP" + std::to_string(p),
          Pill(300, 28, float((p - 1) * 50), 0, 46, 28, std::to_string(p), 16));
  const char* arrows[] = {"_OmCg_Up", "_OmCg_Down", "_OmCg_Left", "_OmCg_Right"};
  for (int a = 0; a < 4; ++a) b.Psd(arrows[a], Arrow(a));

  std::vector<Canvas> digits;
  for (int d = 0; d < 10; ++d) {
    Canvas c(28, 40);
    Centred(c, 14, 4, std::to_string(d), 32, Rgb(0xFFE6A0), true);
    digits.push_back(c);
  }
  b.Psd("_OmCgNo", digits);

  // Thumbnails of the pictures the gallery and the replays show.
  auto thumb = [&](const char* name) { return Shrink(ReadBmp24(cg + name + ".bmp"), 120, 90); };
  // The third cell holds both event pictures: the roof's left half, the stars' right.
  Canvas both = thumb("ev_roof");
  const Canvas stars = thumb("ev_stars");
  for (int y = 0; y < 90; ++y)
    for (int x = 60; x < 120; ++x) both.At(x, y) = stars.At(x, y);
  Sheet(b, "_OmCg1", {thumb("ev_roof"), stars, both});
  Sheet(b, "_OmKs1", {thumb("bg_room"), thumb("ev_stars"), thumb("bg_roof_eve")});

  for (size_t i = 0; i < std::size(kTracks); ++i) {
    const int top = int(i) * kTrackPitch;
    char name[16];
    std::snprintf(name, sizeof name, "_OmMu%02d", int(i));
    b.Psd(name, Pill(kTrackLeft + kTrackWidth, top + kTrackHeight, kTrackLeft, float(top),
                     kTrackWidth, kTrackHeight, std::string("♪ ") + kTracks[i].title, 20));
  }
  b.Psd("_OmMuStop", Pill(110, 44, 0, 0, 110, 44, "停止", 20));
  b.Psd("_OmVoPlay", Pill(kVoiceWidth, kVoiceHeight, 0, 0, kVoiceWidth, kVoiceHeight, "再生", 20));
  b.Psd("_OmVoStop", Pill(kVoiceWidth, kVoiceHeight, 0, 0, kVoiceWidth, kVoiceHeight, "停止", 20));

  // The extras music: the day theme again.
  std::error_code error;
  std::filesystem::copy_file(b.stage + "/wav/bgm_day.wav", b.stage + "/wav/bgm12.wav",
                             std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace demo
