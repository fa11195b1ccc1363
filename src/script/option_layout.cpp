// option_layout.cpp -- the option screen's layout keys of the game data file
#include "script/option_layout.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace vizido {
namespace {

using Point = OptionScreenLayout::Point;

// Positions beyond this are refused, so hit tests never overflow.
constexpr int kFarthest = 10000;
using Selector = OptionScreenLayout::Selector;

// Exactly `count` comma-separated integers, or nothing.
std::vector<int> Numbers(const IniSections& sections, const char* section, const std::string& key,
                         size_t count) {
  auto found = sections.find(section);
  if (found == sections.end()) return {};
  auto value = found->second.find(key);
  if (value == found->second.end()) return {};
  std::vector<int> numbers;
  std::string_view text = value->second;
  // The loop reads at most count + 1 numbers, so extra numbers are caught by the size check below;
  // for count 2, "1,2,3" reads three and is refused, while "1,2," fails at from_chars on the empty
  // rest.
  while (numbers.size() <= count) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A parse failure or a number beyond ±kFarthest discards the whole key, never just that
    // number.
    if (error != std::errc() || number < -kFarthest || number > kFarthest) return {};
    numbers.push_back(number);
    // from_chars leaves `end` just past the digits it took, so this drops exactly the parsed
    // number.
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) break;
    if (text.front() != ',') return {};
    text.remove_prefix(1);
  }
  // Too few numbers (for example "5" when two are wanted) also yields the empty vector, which
  // callers read as "key absent".
  if (numbers.size() != count) return {};
  return numbers;
}

void ReadPoint(const IniSections& s, const char* section, const std::string& key, Point& point) {
  // The point is assigned only when both numbers parsed, so a bad key leaves the layout's default
  // in place.
  if (auto n = Numbers(s, section, key, 2); !n.empty()) point = {n[0], n[1]};
}

void ReadSelector(const IniSections& s, const char* section, const std::string& key,
                  Selector& selector) {
  if (auto n = Numbers(s, section, key, 4); !n.empty()) selector = {{n[0], n[1]}, {n[2], n[3]}};
}

// Builds key names such as "Item10"; each array's index is added to its base number.
std::string Item(int number) { return "Item" + std::to_string(number); }

}  // namespace

std::optional<Point> ReadPosition(const IniSections& sections, const char* section,
                                  const std::string& key) {
  // Unlike ReadPoint there is no default to keep, so failure is returned as nullopt.
  auto n = Numbers(sections, section, key, 2);
  if (n.empty()) return std::nullopt;
  return Point{n[0], n[1]};
}

OptionScreenLayout ReadOptionLayout(const IniSections& s) {
  OptionScreenLayout layout;
  constexpr const char* kPage1 = "OptionPage1";
  constexpr const char* kPage2 = "OptionPage2";
  constexpr const char* kPage3 = "OptionPage3";
  for (size_t i = 0; i < layout.page1Buttons.size(); ++i)
    ReadPoint(s, kPage1, Item(10 + static_cast<int>(i)), layout.page1Buttons[i]);
  for (size_t i = 0; i < layout.page1Selectors.size(); ++i)
    ReadSelector(s, kPage1, Item(20 + static_cast<int>(i)), layout.page1Selectors[i]);
  for (size_t i = 0; i < layout.page1Tracks.size(); ++i)
    ReadPoint(s, kPage1, Item(30 + static_cast<int>(i)), layout.page1Tracks[i]);
  for (size_t i = 0; i < layout.page2Selectors.size(); ++i)
    ReadSelector(s, kPage2, Item(10 + static_cast<int>(i)), layout.page2Selectors[i]);
  for (size_t i = 0; i < layout.page2Tracks.size(); ++i)
    ReadPoint(s, kPage2, Item(20 + static_cast<int>(i)), layout.page2Tracks[i]);
  for (size_t i = 0; i < layout.guideChoices.size(); ++i)
    ReadPoint(s, kPage2, Item(30 + static_cast<int>(i)), layout.guideChoices[i]);
  for (size_t i = 0; i < layout.characters.size(); ++i) {
    // Row i reads key "Chara<i>", for Chara0 to Chara10.
    auto n = Numbers(s, kPage3, "Chara" + std::to_string(i), 10);
    if (n.empty()) continue;
    // The ten numbers fill, in order, the voice selector's two positions, the track, then the two
    // sample buttons.
    layout.characters[i] = {{{n[0], n[1]}, {n[2], n[3]}}, {n[4], n[5]}, {n[6], n[7]}, {n[8], n[9]}};
  }
  return layout;
}

}  // namespace vizido
