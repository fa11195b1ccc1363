// pictures_options.cpp -- the demo's option screen: three page backgrounds drawn
// around its layout (the default, the guide voice squares as GameData.ini places them
// for its voices), the page buttons, the check marks, the knobs and the
// buttons of pages 1 and 3
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "builder.h"
#include "canvas.h"
#include "script/option_layout.h"

namespace demo {
namespace {

using Layout = vizido::OptionScreenLayout;

const Colour kInk = Rgb(0xF4F0E6);
const Colour kSoft = Rgb(0xB8C0E0);
const Colour kWarm = Rgb(0xFFD08A);

// Each page starts from a fresh 800x600 canvas. It gets a three-stop vertical gradient, a faint
// glow at the upper right and a translucent rounded panel from (20,60) to (780,590). The heading
// is drawn in bold at size 28 at (36,18), above that panel.
Canvas PageBackground(const std::string& heading) {
  Canvas c(800, 600);
  c.VerticalGradient({Rgb(0x141A3A), Rgb(0x26306A), Rgb(0x3A2E5A)});
  c.Glow(640, 120, 320, Rgb(0xFFB070, 0.18f));
  c.RoundRectGradient(20, 60, 780, 590, 16, Rgb(0x0E1330, 0.55f), Rgb(0x0E1330, 0.75f), 2);
  c.Text(36, 18, heading, 28, kWarm, true);
  return c;
}

// The square of a selector position and its caption to the right.
void Box(Canvas& c, Layout::Point at, const std::string& caption, int cell = 16) {
  // The white rim fills the whole square, and the dark inner square is inset by 2 px on each side.
  // The caption starts 5 px right of the square, and its top is (size - cell) / 2 below the
  // square's top, so text of height cell sits centred on it. An empty caption leaves only the
  // square.
  const float size = float(Layout::kSelectorSize);
  c.RoundRect(float(at.x), float(at.y), float(at.x) + size, float(at.y) + size, 5,
              Rgb(0xFFFFFF, 0.85f));
  c.RoundRect(float(at.x) + 2, float(at.y) + 2, float(at.x) + size - 2, float(at.y) + size - 2, 4,
              Rgb(0x141A3A));
  if (!caption.empty())
    c.Text(at.x + Layout::kSelectorSize + 5, at.y + (Layout::kSelectorSize - cell) / 2, caption,
           cell, kInk);
}

// A groove along the track with the meaning of its two ends beside it.
void Track(Canvas& c, Layout::Point at, int width, const std::string& left,
           const std::string& right) {
  // The point given is the groove's left end on its centre line: the dark rim reaches 2 px past
  // each end and 4 px above and below it.
  const float x = float(at.x), y = float(at.y);
  c.RoundRect(x - 2, y - 4, x + float(width) + 2, y + 4, 4, Rgb(0x0A0E24));
  c.RoundRectGradient(x, y - 2, x + float(width), y + 2, 2, Rgb(0x8FA8FF), Rgb(0x5A6CB0), 1);
  // Five ticks sit under the groove at its quarters, using integer division. For example, width
  // 200 puts them at 0, 50, 100, 150 and 200.
  for (int tick = 0; tick <= 4; ++tick)
    c.RoundRect(x + float(width * tick / 4) - 0.5f, y + 7, x + float(width * tick / 4) + 0.5f,
                y + 11, 0.3f, Rgb(0xB8C0E0, 0.6f));
  // The left label is right-aligned so that it ends 8 px before the groove. The offset y - 7
  // centres the 14 px text on the groove line.
  if (!left.empty()) c.Text(at.x - 8 - Canvas::TextWidth(left, 14), at.y - 7, left, 14, kSoft);
  if (!right.empty()) c.Text(at.x + width + 8, at.y - 7, right, 14, kSoft);
}

// Every row label starts at x 40, just inside the panel; callers choose y to line it up with their
// row.
void RowLabel(Canvas& c, int y, const std::string& text, int cell = 18) {
  c.Text(40, y, text, cell, kInk);
}

// A button with two frames (normal, lit), its caption centred.
std::vector<Canvas> Button(int width, int height, const std::string& caption, int cell) {
  // Frame 0 is the normal look and frame 1 is lit. A corner radius of height / 2 - 2 gives round
  // ends, for example 17 for a 38 px button. The caption is centred from its measured width.
  std::vector<Canvas> frames;
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(width, height);
    c.RoundRectGradient(1, 1, float(width) - 1, float(height) - 1, float(height) / 2 - 2,
                        lit ? Rgb(0xFFE6A0) : Rgb(0x3A4C8C, 0.95f),
                        lit ? Rgb(0xF0A060) : Rgb(0x1C2448, 0.95f), 1.2f);
    c.Text(width / 2 - Canvas::TextWidth(caption, cell) / 2, height / 2 - cell / 2, caption, cell,
           lit ? Rgb(0x2A1E10) : Rgb(0xFFFFFF));
    frames.push_back(c);
  }
  return frames;
}

// The demo's data file as section -> key -> value (UTF-8, as in the source).
using Ini = std::map<std::string, std::map<std::string, std::string>>;
// A missing file gives an empty map, because the first getline already fails. CR is stripped so
// CRLF files read the same. Keys and values are not trimmed, and a later duplicate key overwrites
// the earlier one. Lines before any header go under section "". A header without ']' takes the
// rest of its line as the name.
Ini ReadIni(const Builder& b) {
  std::ifstream in(b.source + "/GameData.ini");
  Ini ini;
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    if (const size_t eq = line.find('='); eq != std::string::npos)
      ini[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return ini;
}

// Name= of [PREFIX0], [PREFIX1], ... up to the first missing one.
std::vector<std::string> Names(const Ini& ini, const std::string& prefix) {
  // Numbers must run on from 0 without a gap: a missing [GuideVoice2] hides [GuideVoice3]. A
  // section without Name= still adds "", so each position matches its section number.
  std::vector<std::string> names;
  for (int i = 0;; ++i) {
    auto section = ini.find(prefix + std::to_string(i));
    if (section == ini.end()) break;
    auto name = section->second.find("Name");
    names.push_back(name == section->second.end() ? "" : name->second);
  }
  return names;
}

// The layout the player reads from the data file: the guide voice squares may stand
// elsewhere than the default.
Layout DemoLayout(const Ini& ini) {
  // Square i comes from key Item(30+i) of [OptionPage2]. For example, Item31=420,380 moves square
  // 1 to (420,380). A missing section or key, or a value that doesn't yield two integers, keeps
  // the default.
  Layout l;
  auto page = ini.find("OptionPage2");
  if (page == ini.end()) return l;
  for (size_t i = 0; i < l.guideChoices.size(); ++i) {
    auto item = page->second.find("Item" + std::to_string(30 + i));
    int x = 0, y = 0;
    if (item != page->second.end() && std::sscanf(item->second.c_str(), "%d,%d", &x, &y) == 2)
      l.guideChoices[i] = {x, y};
  }
  return l;
}

void Page1(const Builder& b, const Layout& l) {
  // The rounded dark box beside the name label is the field where the name shows.
  Canvas c = PageBackground("表示とテキスト");
  RowLabel(c, 84, "主人公の名前");
  c.RoundRect(208, 76, 340, 114, 6, Rgb(0x0A0E24, 0.8f));
  const char* selectors[][3] = {{"画面モード", "ウィンドウ", "全画面"},
                                {"非アクティブ時も動かす", "する", "しない"},
                                {"既読の文字を暗くする", "する", "しない"},
                                {"未読の文もスキップする", "する", "しない"},
                                {"選択肢送りを未読で止める", "する", "しない"}};
  // Row i of the selectors table labels page1Selectors[i]. The label's y + 5 lines the 18 px text
  // up with the squares.
  for (size_t i = 0; i < l.page1Selectors.size(); ++i) {
    const Layout::Selector& s = l.page1Selectors[i];
    RowLabel(c, s.first.y + 5, selectors[i][0]);
    Box(c, s.first, selectors[i][1]);
    Box(c, s.second, selectors[i][2]);
  }
  const char* sliders[][3] = {{"文字の速さ", "遅", "速"},   {"ウィンドウの濃さ", "淡", "濃"},
                              {"既読の文字", "明", "暗"},   {"既読の縁取り", "明", "暗"},
                              {"オートの待ち", "長", "短"}, {"スキップの待ち", "長", "短"}};
  for (size_t i = 0; i < l.page1Tracks.size(); ++i) {
    // Each track's label is drawn 9 px above the track's centre line.
    RowLabel(c, l.page1Tracks[i].y - 9, sliders[i][0]);
    Track(c, l.page1Tracks[i], Layout::kTrackWidth, sliders[i][1], sliders[i][2]);
  }
  // The background is saved as a bitmap, and each button as a two-frame picture. The name button
  // is narrower than the other three.
  b.Bmp("_Op1Back", c);
  b.Psd("_Op1Font", Button(180, 38, "フォント", 18));
  b.Psd("_Op1Title", Button(180, 38, "タイトルへ", 18));
  b.Psd("_Op1End", Button(180, 38, "ゲーム終了", 18));
  b.Psd("_Op1Name", Button(80, 38, "変更", 18));
}

void Page2(const Builder& b, const Layout& l, const std::vector<std::string>& guides) {
  Canvas c = PageBackground("サウンド");
  const char* rows[] = {"音楽", "効果音", "音声", "効果音２"};
  for (size_t i = 0; i < l.page2Selectors.size(); ++i) {
    const Layout::Selector& s = l.page2Selectors[i];
    RowLabel(c, s.first.y + 4, rows[i], 20);
    Box(c, s.first, "ON", 14);
    Box(c, s.second, "OFF", 14);
  }
  // The volume tracks carry no end labels of their own. A single pair is drawn 28 px above the
  // first selector row: one left-aligned at the first track's start and one right-aligned at its
  // end.
  for (const Layout::Point& track : l.page2Tracks) Track(c, track, Layout::kTrackWidth, "", "");
  c.Text(l.page2Tracks[0].x, l.page2Selectors[0].first.y - 28, "小さい", 14, kSoft);
  c.Text(l.page2Tracks[0].x + Layout::kTrackWidth - Canvas::TextWidth("大きい", 14),
         l.page2Selectors[0].first.y - 28, "大きい", 14, kSoft);
  // The heading sits 36 px above the first guide square.
  RowLabel(c, l.guideChoices[0].y - 36, "ボタンの案内音声", 20);
  // Off, then one square for each guide voice the game has, under its name.
  Box(c, l.guideChoices[0], "なし", 16);
  // Square 0 is the off choice, so guide i takes square i + 1. Guides beyond the last square are
  // dropped, and squares beyond the last guide are not drawn.
  for (size_t i = 0; i < guides.size() && i + 1 < l.guideChoices.size(); ++i)
    Box(c, l.guideChoices[i + 1], guides[i], 16);
  b.Bmp("_Op2Back", c);
}

void Page3(const Builder& b, const Layout& l, const std::vector<std::string>& names) {
  Canvas c = PageBackground("キャラクターの声");
  // The column headers sit 26 px above the first row, each aligned with that row's voice square,
  // track or first sample button.
  const int header_y = l.characters[0].voice.first.y - 26;
  c.Text(l.characters[0].voice.first.x, header_y, "声", 14, kSoft);
  c.Text(l.characters[0].track.x, header_y, "音量", 14, kSoft);
  c.Text(l.characters[0].sample1.x, header_y, "試聴", 14, kSoft);
  // Only as many rows are drawn as there are both names and character rows. The sample buttons are
  // separate pictures, not part of the background.
  for (size_t i = 0; i < names.size() && i < l.characters.size(); ++i) {
    const Layout::Character& row = l.characters[i];
    RowLabel(c, row.voice.first.y + 5, names[i]);
    Box(c, row.voice.first, "ON", 12);
    Box(c, row.voice.second, "OFF", 12);
    Track(c, row.track, Layout::kCharacterTrackWidth, "", "");
  }
  b.Bmp("_Op3Back", c);
  b.Psd("_Op3Smp1", Button(40, 29, "♪1", 14));
  b.Psd("_Op3Smp2", Button(40, 29, "♪2", 14));
}

// Items 2..4 share one place: each picture holds its own tab of the three, with
// frames normal, lit and current.
void PageButtons(const Builder& b) {
  // Each tab picture is 280x40, with tab i drawn at x = i * 94, so the three tabs sit at 0, 94 and
  // 188 and all pictures share one placement. In state 2 the tab gets the warm gradient and a dark
  // caption. The caption is centred on x + 44, the middle of the 86 px tab.
  const char* names[] = {"_Op_Page1", "_Op_Page2", "_Op_Page3"};
  const char* captions[] = {"表示", "サウンド", "キャラ"};
  for (int i = 0; i < 3; ++i) {
    std::vector<Canvas> frames;
    for (int state = 0; state < 3; ++state) {
      Canvas c(280, 40);
      const float x = float(i) * 94;
      const Colour top = state == 2 ? Rgb(0xFFE6A0) : state == 1 ? Rgb(0x6A80C8) : Rgb(0x3A4C8C);
      const Colour bottom = state == 2 ? Rgb(0xF0A060) : state == 1 ? Rgb(0x3A4C8C) : Rgb(0x1C2448);
      c.RoundRectGradient(x + 1, 1, x + 87, 39, 10, top, bottom, 1.2f);
      c.Text(int(x) + 44 - Canvas::TextWidth(captions[i], 16) / 2, 12, captions[i], 16,
             state == 2 ? Rgb(0x2A1E10) : Rgb(0xFFFFFF));
      frames.push_back(c);
    }
    b.Psd(names[i], frames);
  }
  b.Psd("_Op_Ok", Button(180, 44, "閉じる", 20));
}

std::vector<Canvas> Check(const Colour& colour) {
  // The check is a single frame: a filled rounded square from 4 to 25 with a dark two-stroke tick
  // over it.
  Canvas c(Layout::kSelectorSize, Layout::kSelectorSize);
  c.RoundRect(4, 4, 25, 25, 4, colour);
  c.Line(8, 15, 13, 21, 3, Rgb(0x141A3A));
  c.Line(13, 21, 22, 8, 3, Rgb(0x141A3A));
  return {c};
}

std::vector<Canvas> Knob(const Colour& colour) {
  // The knob is 9 px wide and as tall as a track, with a gradient running from white at the top to
  // the given colour.
  Canvas c(9, Layout::kTrackHeight);
  c.RoundRectGradient(0.5f, 2, 8.5f, 30, 3, Rgb(0xFFFFFF), colour, 1);
  return {c};
}

}  // namespace

void BuildOptionPictures(const Builder& b) {
  // The data file is read once, and the layout and both name lists come from that one map. The
  // warm colour goes to _Op_Check and _Op_Slide, and the second colour to _Op2Check and _Op3Slide.
  const Ini ini = ReadIni(b);
  const Layout layout = DemoLayout(ini);
  Page1(b, layout);
  Page2(b, layout, Names(ini, "GuideVoice"));
  Page3(b, layout, Names(ini, "CharaVoice"));
  PageButtons(b);
  b.Psd("_Op_Check", Check(kWarm));
  b.Psd("_Op2Check", Check(Rgb(0x9FE0D8)));
  b.Psd("_Op_Slide", Knob(kWarm));
  b.Psd("_Op3Slide", Knob(Rgb(0x9FE0D8)));
}

}  // namespace demo
