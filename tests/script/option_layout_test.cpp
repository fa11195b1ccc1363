// option_layout_test.cpp -- the option screen's layout keys in the game data file
#include "script/option_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "script/game_data.h"

namespace vizido {
namespace {

TEST(OptionLayout, KeysOverrideTheirDefaultsAndBadValuesKeepThem) {
  const GameData data = ParseGameData(
      "[OptionPage1]\nItem10=1,2\nItem20=10, 20, 30, 40\nItem30=5,6,7\nItem31=x,1\n"
      "[OptionPage2]\nItem13=1,2,3,4\nItem23=-8,9\nItem40=100,200\nItem41=1,1\n"
      "Item20=2147483647,5\n"
      "[OptionPage3]\nChara10=1,2,3,4,5,6,7,8,9,10\nChara0=1,2,3\nChara11=1,2,3,4,5,6,7,8,9,10\n");
  const OptionScreenLayout& l = data.optionScreen;
  const OptionScreenLayout defaults;
  EXPECT_EQ(l.page1Buttons[0].x, 1);
  EXPECT_EQ(l.page1Buttons[0].y, 2);
  EXPECT_EQ(l.page1Selectors[0].first.x, 10);
  EXPECT_EQ(l.page1Selectors[0].second.y, 40);
  // Three numbers for a point, and a word, are not read.
  EXPECT_EQ(l.page1Tracks[0].x, defaults.page1Tracks[0].x);
  EXPECT_EQ(l.page1Tracks[1].x, defaults.page1Tracks[1].x);
  EXPECT_EQ(l.page2Selectors[3].second.x, 3);
  EXPECT_EQ(l.page2Tracks[3].x, -8);
  EXPECT_EQ(l.page2Tracks[0].x, defaults.page2Tracks[0].x);  // far off the stage
  EXPECT_EQ(l.guideChoices[10].y, 200);
  EXPECT_EQ(l.characters[10].sample2.y, 10);
  EXPECT_EQ(l.characters[10].track.x, 5);
  EXPECT_EQ(l.characters[0].voice.first.x, defaults.characters[0].voice.first.x);
}

TEST(OptionLayout, TheDefaultWindowModeSelectorStandsWhereTheOriginalHadIt) {
  const OptionScreenLayout l = ParseGameData("").optionScreen;
  EXPECT_EQ(l.page1Selectors[0].first.x, 486);
  EXPECT_EQ(l.page1Selectors[0].first.y, 115);
  EXPECT_EQ(l.page1Selectors[0].second.x, 661);
  // Page 3 rows step down the page without running off it.
  EXPECT_LT(l.characters.back().voice.first.y + OptionScreenLayout::kSelectorSize, 600);
}

// The save/load screen's return button stands where [SaveLoad] Return= says, and only
// a well-formed position places it.
TEST(SaveLoadReturn, OnlyAWholePositionPlacesTheButton) {
  struct Case {
    const char* value;
    bool placed;
    int x, y;
  };
  for (const Case& c :
       {Case{"20,540", true, 20, 540}, Case{" -4 , 7", true, -4, 7}, Case{"20", false, 0, 0},
        Case{"20,540,3", false, 0, 0}, Case{"x,1", false, 0, 0}, Case{"99999,1", false, 0, 0}}) {
    SCOPED_TRACE(c.value);
    const auto at = ParseGameData(std::string("[SaveLoad]\nReturn=") + c.value).saveLoadReturn;
    ASSERT_EQ(at.has_value(), c.placed);
    if (!at) continue;
    EXPECT_EQ(at->x, c.x);
    EXPECT_EQ(at->y, c.y);
  }
  EXPECT_FALSE(ParseGameData("").saveLoadReturn);
}

// Frame=, Number= and Resume= of [SaveLoad] are read alike; without them there is none.
TEST(SaveLoadReturn, FrameNumberAndResumeAreReadAlike) {
  const GameData data = ParseGameData("[SaveLoad]\nFrame=-151,-12\nNumber=150,50\nResume=300,20\n");
  ASSERT_TRUE(data.saveLoadFrame && data.saveLoadNumber && data.resumeEntry);
  EXPECT_EQ(data.saveLoadFrame->x, -151);
  EXPECT_EQ(data.saveLoadFrame->y, -12);
  EXPECT_EQ(data.saveLoadNumber->x, 150);
  EXPECT_EQ(data.resumeEntry->y, 20);
  const GameData none = ParseGameData("[SaveLoad]\nResume=1\n");
  EXPECT_FALSE(none.saveLoadFrame || none.saveLoadNumber || none.resumeEntry);
}

}  // namespace
}  // namespace vizido
