// game_data_test.cpp -- the guide voice table and the language of the game data file
#include "script/game_data.h"

#include <gtest/gtest.h>

#include <string>

namespace vizido {
namespace {

// Sections are read while their numbers run on without a gap, so [GuideVoice3] after the missing
// [GuideVoice2] is dropped. List values split on commas and each entry is trimmed: " ql " becomes
// "ql" and " b1" becomes "b1".
TEST(GuideVoices, SetsAreReadInOrderWithTheirSounds) {
  const GameData data = ParseGameData(
      "[GuideVoice0]\nName=one\nVoice=v_one\nQuickSave=qs\nQuickLoad= ql \n"
      "Title=t0,t1,,t3,t4,t5\nBacklog=b0, b1\nWindow=w0,w1,w2,w3,w4,w5,w6,w7,w8\n"
      "[GuideVoice1]\nName=two\n"
      "[GuideVoice3]\nName=after a gap\n");
  ASSERT_EQ(data.guideVoices.size(), 2u);  // the missing [GuideVoice2] ends the table
  const GuideVoice& one = data.guideVoices[0];
  EXPECT_EQ(one.name, "one");
  EXPECT_EQ(one.voice, "v_one");
  // Sound returns "" for an empty entry such as Title 2, for an index past the list such as
  // Backlog 2 with two entries, and for a negative index.
  const struct {
    GuideSound kind;
    int index;
    const char* sound;
  } cases[] = {
      {GuideSound::QuickSave, 0, "qs"}, {GuideSound::QuickLoad, 0, "ql"},
      {GuideSound::Title, 0, "t0"},     {GuideSound::Title, 2, ""},
      {GuideSound::Title, 4, "t4"},     {GuideSound::Title, 5, ""},  // a sixth is passed over
      {GuideSound::Backlog, 1, "b1"},   {GuideSound::Backlog, 2, ""},
      {GuideSound::Window, 8, "w8"},    {GuideSound::Window, -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(one.Sound(c.kind, c.index), c.sound) << static_cast<int>(c.kind) << " " << c.index;
  // A set that names no QuickSave sound answers "".
  EXPECT_EQ(data.guideVoices[1].Sound(GuideSound::QuickSave), "");
  // Empty text gives an empty table, not an error.
  EXPECT_TRUE(ParseGameData("").guideVoices.empty());
}

// ActiveGuideVoice gives null when the setting is off or the number falls outside 0 to size-1,
// here -1 or 2 with two sets.
TEST(GuideVoices, TheSettingsChooseTheActiveSet) {
  const GameData data = ParseGameData("[GuideVoice0]\nName=a\n[GuideVoice1]\nName=b\n");
  const struct {
    bool on;
    int number;
    const char* name;  // null: none
  } cases[] = {
      {true, 0, "a"}, {true, 1, "b"}, {false, 1, nullptr}, {true, 2, nullptr}, {true, -1, nullptr}};
  for (const auto& c : cases) {
    const GuideVoice* set = ActiveGuideVoice(data, c.on, c.number);
    ASSERT_EQ(set != nullptr, c.name != nullptr) << c.on << " " << c.number;
    if (set) {
      EXPECT_EQ(set->name, c.name);
    }
  }
}

// Twelve sections are written, and everything past kMaxGuideVoices is dropped.
TEST(GuideVoices, AtMostTenSets) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "[GuideVoice" + std::to_string(i) + "]\nName=x\n";
  EXPECT_EQ(ParseGameData(text).guideVoices.size(), GameData::kMaxGuideVoices);
}

// The language is the trimmed Language value under [Text] and nowhere else. JapaneseGame holds
// when it is empty and when it is "ja" in either case, so "JA" counts too.
TEST(GameLanguage, TheTextSectionNamesItAndJapaneseIsTheDefault) {
  const struct {
    const char* ini;
    const char* language;
    bool japanese;
  } cases[] = {
      {"", "", true},
      {"[Text]\nLanguage=en\n", "en", false},
      {"[Text]\nLanguage = fr \n", "fr", false},
      {"[Text]\nLanguage=ja\n", "ja", true},
      {"[Text]\nLanguage=JA\n", "JA", true},
      {"[Game]\nLanguage=en\n", "", true},  // only [Text] says it
  };
  for (const auto& c : cases) {
    const GameData data = ParseGameData(c.ini);
    EXPECT_EQ(data.language, c.language) << c.ini;
    EXPECT_EQ(JapaneseGame(data), c.japanese) << c.ini;
  }
}

}  // namespace
}  // namespace vizido
