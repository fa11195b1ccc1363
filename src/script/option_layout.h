// option_layout.h -- where the option screen's selectors, tracks and per-character
// controls stand on its pictures: game data, with a default that fits the demo's
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

namespace vizido {

// Positions on the stage, in pixels. A selector is a 29 x 29 square at each of its
// two positions (the first is the setting's "on", the window mode's "window", and
// for the skip-unread item the setting's "off"). A track is given by its left end
// and its vertical centre: 256 pixels wide (215 on page 3) and 32 high; its knob
// stands 16 pixels above the centre. Buttons are pictures placed at their point.
struct OptionScreenLayout {
  struct Point {
    int x = 0, y = 0;
  };
  struct Selector {
    Point first, second;
  };
  struct Character {
    Selector voice;
    Point track;
    Point sample1, sample2;
  };
  static constexpr int kPage1Buttons = 3;    // items 10..12
  static constexpr int kPage1Selectors = 5;  // items 20..24
  static constexpr int kPage1Sliders = 6;    // items 30..35
  static constexpr int kPage2Selectors = 4;  // items 10..13
  static constexpr int kPage2Sliders = 4;    // items 20..23
  static constexpr int kGuideChoices = 11;   // items 30..40
  static constexpr int kCharacterRows = 11;  // page 3
  static constexpr int kSelectorSize = 29;
  static constexpr int kTrackWidth = 256;
  static constexpr int kCharacterTrackWidth = 215;
  static constexpr int kTrackHeight = 32;

  std::array<Point, kPage1Buttons> page1Buttons{{{582, 460}, {582, 505}, {582, 550}}};
  std::array<Selector, kPage1Selectors> page1Selectors{{
      {{486, 115}, {661, 115}},
      {{486, 155}, {661, 155}},
      {{486, 195}, {661, 195}},
      {{486, 235}, {661, 235}},
      {{486, 275}, {661, 275}},
  }};
  std::array<Point, kPage1Sliders> page1Tracks{
      {{216, 340}, {216, 385}, {216, 430}, {216, 475}, {216, 520}, {216, 565}}};
  std::array<Selector, kPage2Selectors> page2Selectors{{
      {{160, 110}, {240, 110}},
      {{160, 170}, {240, 170}},
      {{160, 230}, {240, 230}},
      {{160, 290}, {240, 290}},
  }};
  std::array<Point, kPage2Sliders> page2Tracks{{{320, 124}, {320, 184}, {320, 244}, {320, 304}}};
  std::array<Point, kGuideChoices> guideChoices{{{60, 400},
                                                 {126, 400},
                                                 {192, 400},
                                                 {258, 400},
                                                 {324, 400},
                                                 {390, 400},
                                                 {60, 470},
                                                 {126, 470},
                                                 {192, 470},
                                                 {258, 470},
                                                 {324, 470}}};
  std::array<Character, kCharacterRows> characters = DefaultCharacters();

  // Rows 46 pixels apart from y = 96: the switch, the track and the two sample buttons.
  static constexpr std::array<Character, kCharacterRows> DefaultCharacters() {
    std::array<Character, kCharacterRows> rows{};
    for (int i = 0; i < kCharacterRows; ++i) {
      const int y = 96 + 46 * i;
      rows[static_cast<size_t>(i)] = {{{140, y}, {200, y}}, {262, y + 14}, {494, y}, {538, y}};
    }
    return rows;
  }
};

// The data file's sections as read: section -> key -> value.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// [OptionPage1] Item10..Item12=X,Y (buttons), Item20..Item24=X1,Y1,X2,Y2 (selectors),
// Item30..Item35=X,Y (tracks); [OptionPage2] Item10..Item13 (selectors), Item20..Item23
// (tracks), Item30..Item40=X,Y (guide voice choices); [OptionPage3] Chara0..Chara10=
// X1,Y1,X2,Y2,TRACKX,TRACKY,SAMPLE1X,SAMPLE1Y,SAMPLE2X,SAMPLE2Y. A key that is missing, does
// not hold its count of numbers or holds one beyond +-10000 keeps the default.
OptionScreenLayout ReadOptionLayout(const IniSections& sections);

// A position key "X,Y" of the data file, within +-10000; nothing when it is missing or
// holds anything else.
std::optional<OptionScreenLayout::Point> ReadPosition(const IniSections& sections,
                                                      const char* section, const std::string& key);

}  // namespace vizido
