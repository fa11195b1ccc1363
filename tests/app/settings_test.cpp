// settings_test.cpp -- the INI reader and writer and the settings key table
#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/profile.h"
#include "base/texts.h"
#include "data/file_write.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Parse keeps every line, including comments, blanks and lines without '=', so Text gives them
// back unchanged. Set rewrites a matched key under the caller's spelling, adds a new key at the
// end of its section, and adds a new section at the end of the file.
TEST(Profile, MatchesCaseInsensitivelyAndKeepsWhatItDoesNotKnow) {
  ProfileFile file;
  // Section and key names differ in case from the lookups, and "keep = me " has blanks on both
  // sides of the '='.
  file.Parse("; comment\r\n[Other]\r\nkeep = me \r\n\r\n[display]\r\nWINDOW=0\r\ngarbage line\r\n");
  EXPECT_EQ(file.Get("Display", "Window"), "0");
  EXPECT_EQ(file.Get("OTHER", "Keep"), "me");
  // A line with no '=' stays in the text but is no key.
  EXPECT_FALSE(file.Get("Display", "garbage line"));
  file.Set("Display", "Window", "1");
  file.Set("Display", "Time", "2");
  file.Set("New", "Key", "x");
  // Output uses CRLF. WINDOW=0 becomes Window=1, spelled as Set was given it, and Time=2 follows
  // the garbage line at the end of [display].
  EXPECT_EQ(file.Text(),
            "; comment\r\n[Other]\r\nkeep = me \r\n\r\n[display]\r\nWindow=1\r\ngarbage "
            "line\r\nTime=2\r\n"
            "[New]\r\nKey=x\r\n");
}

TEST(Profile, QuotesAndBlanksAroundValues) {
  ProfileFile file;
  // Blanks around keys and values are trimmed and one pair of double or single quotes is removed.
  // An empty value reads as an empty string, and only the first '=' splits, so k4 keeps "a=b".
  file.Parse("[A]\n  k1 =  \"quoted value\"  \nk2='x'\nk3=\nk4=a=b\n");
  EXPECT_EQ(file.Get("A", "k1"), "quoted value");
  EXPECT_EQ(file.Get("A", "k2"), "x");
  EXPECT_EQ(file.Get("A", "k3"), "");
  EXPECT_EQ(file.Get("A", "k4"), "a=b");
}

TEST(Settings, FreshInstallationGivesTheDefaults) {
  TempDir dir;
  Settings settings;
  // A missing file is no error: file_found is false and every setting keeps its default.
  SettingsReadResult result = ReadSettings(dir / "none.ini", settings, {});
  EXPECT_FALSE(result.file_found);
  EXPECT_TRUE(result.start_windowed);
  EXPECT_EQ(settings.messageSpeed, 0);
  EXPECT_EQ(settings.volumeBgm, 100);
  EXPECT_EQ(settings.volumeVoice, 100);
  EXPECT_EQ(settings.userName, "Dazovu");
  EXPECT_EQ(settings.effectSpeed, -4);
  EXPECT_EQ(settings.fontName, std::string(text::kDefaultFontFace));
}

// Old values from 1 to 100 map onto 0 down to -11 in bands, e.g. 20 falls in 17..20 and gives -3.
// Zero stays 0, values already from -1 to -11 pass through, and anything lower is held at -11.
TEST(Settings, EffectSpeedOldScaleIsConverted) {
  struct {
    int in, out;
  } cases[] = {{100, 0}, {65, 0},  {64, -1}, {33, -1}, {32, -2}, {25, -2}, {20, -3},   {17, -3},
               {16, -4}, {13, -4}, {12, -5}, {9, -5},  {8, -6},  {7, -6},  {6, -7},    {5, -7},
               {4, -8},  {3, -9},  {2, -10}, {1, -11}, {0, 0},   {-7, -7}, {-11, -11}, {-50, -11}};
  for (const auto& c : cases) EXPECT_EQ(ConvertEffectSpeed(c.in), c.out) << c.in;
}

TEST(Settings, WriteKeepsForeignSectionsAndWritesEveryKey) {
  TempDir dir;
  std::string path = dir / "Vizido.ini";
  // Speed=20 is on the old scale, so it reads as -3 and is written back as -3.
  WriteFile(path, "[Effect]\nSpeed=20\n[Foreign]\nMine=kept\n[Niji]\nRain1=0\n");
  Settings settings;
  SettingsContext context;
  // With two character voices, only voices 0 and 1 are written, which is why CharaVoice/2 must be
  // absent below.
  context.character_voices = 2;
  ReadSettings(path, settings, context);
  EXPECT_EQ(settings.effectSpeed, -3);
  EXPECT_FALSE(settings.rain1);
  // Rain1 is changed after reading, yet the file still says Rain1=0: the writer does not touch
  // that key.
  settings.rain1 = true;  // the dialog may turn it on for this run only
  // With false passed as the third argument, the file gets Window=0 under [Display].
  ASSERT_TRUE(WriteSettings(path, settings, false, context));

  std::string text = ReadFile(path);
  EXPECT_NE(text.find("[Foreign]\r\nMine=kept"), std::string::npos);
  EXPECT_NE(text.find("Speed=-3"), std::string::npos);
  EXPECT_NE(text.find("Rain1=0"), std::string::npos);     // never written
  EXPECT_EQ(text.find("[Koukando]"), std::string::npos);  // never written
  EXPECT_EQ(text.find("[Editor]"), std::string::npos);    // debug mode only
  EXPECT_NE(text.find("[Display]\r\nWindow=0"), std::string::npos);

  ProfileFile written;
  written.Parse(text);
  // One key from each section the writer must produce; only presence is checked, not values.
  const char* expected[][2] = {
      {"Display", "Time"},        {"Display", "Refresh"}, {"Font", "Name"},
      {"Message", "ReadedLumi2"}, {"Skip2", "Wait"},      {"Skip", "Unread"},
      {"SkipSelect", "Unread"},   {"Window", "Icon"},     {"Volume", "SeXOn"},
      {"User", "Family"},         {"Save", "SamSaveBig"}, {"Effect", "WaitCancel"},
      {"Voice", "GuideNo"},       {"Bgm", "BgmDownRate"}, {"Key", "Context"},
      {"Log", "Wheel"},           {"Movie", "Play"},      {"System", "NoActive"},
      {"Mouse", "Name"},          {"CharaVoice", "1"},    {"CharaVolume", "0"},
      {"Novel", "NovelPage"},
  };
  for (auto& key : expected) EXPECT_TRUE(written.Get(key[0], key[1])) << key[0] << "/" << key[1];
  EXPECT_FALSE(written.Get("CharaVoice", "2"));
  // CharaVolume 0 is written as 255 when nothing set it.
  EXPECT_EQ(written.Get("CharaVolume", "0"), "255");
  EXPECT_EQ(written.Get("User", "Name"), "Dazovu");
}

TEST(Settings, AFailedWriteKeepsTheFileAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir / "Vizido.ini";
  WriteFile(path, "[Foreign]\nMine=kept\n");
  Settings settings;
  SettingsContext context;
  // The fault makes the write fail after 20 bytes. The writer must name the file on stderr, leave
  // the old bytes as they were and remove its ".tmp" file beside the target.
  ScopedWriteFault fault({.afterBytes = 20});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteSettings(path, settings, true, context));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Vizido.ini"), std::string::npos);
  EXPECT_EQ(ReadFile(path), "[Foreign]\nMine=kept\n");
  EXPECT_FALSE(test::FileExists(path + ".tmp"));
}

TEST(Settings, EditorKeysAreWrittenInDebugMode) {
  TempDir dir;
  Settings settings;
  // Editor keys appear only when context.debug_mode is set. A value containing '%' is stored as it
  // stands, and an unset string is written as an empty value rather than left out.
  settings.editorJumpOption = "-n%d";
  SettingsContext context;
  context.debug_mode = true;
  ASSERT_TRUE(WriteSettings(dir / "v.ini", settings, true, context));
  ProfileFile written;
  written.Load(dir / "v.ini");
  EXPECT_EQ(written.Get("Editor", "Jump Option"), "-n%d");
  EXPECT_EQ(written.Get("Editor", "Scr Path"), "");
}

// Each bad value is handled on its own. Non-numbers fall back to defaults, and a number followed
// by junk keeps its leading digits (12abc gives 12). ReadedLumi=99999 is held at 255, but a Se too
// large to parse falls back to 100. Lines with no key or no '=' are skipped, and long strings are
// cut to byte limits.
TEST(Settings, HandEditedGarbageGivesDefaultsOrCutValues) {
  TempDir dir;
  std::string path = dir / "v.ini";
  // Fourteen bytes; the expected name below is its first ten.
  std::string long_name = "\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C";  // 14 bytes
  WriteFile(path,
            "[Message]\nSpeed=fast\nReadedLumi=99999\nMojiType=-4\n"
            "[Volume]\nBgm=12abc\nSe=99999999999\nVoice\n=5\n"
            "[User]\nName=" +
                long_name +
                "\nFamily=abcdefghijklmnop\n"
                "[Display]\nWindow=junk\nTimeTop=2\n"
                "\x01\x02\xff garbage [[[ ]]\n[Mouse]\nName=" +
                std::string(400, 'x') + "\n");
  Settings settings;
  SettingsReadResult result = ReadSettings(path, settings, {});
  EXPECT_TRUE(result.start_windowed);
  EXPECT_EQ(settings.messageSpeed, 0);
  EXPECT_EQ(settings.readTextLevel, 255);
  EXPECT_EQ(settings.letterStyle, 0);
  EXPECT_EQ(settings.volumeBgm, 12);
  EXPECT_EQ(settings.volumeSe, 100);
  EXPECT_EQ(settings.volumeVoice, 100);
  EXPECT_EQ(settings.timeTop, 2);
  EXPECT_EQ(settings.userName,
            long_name.substr(0, 10));  // 11 bytes fit, the 6th character does not
  // The family name is cut to eleven bytes.
  EXPECT_EQ(settings.userFamily, "abcdefghijk");
  // The mouse name is cut to 255 bytes.
  EXPECT_EQ(settings.mouseName.size(), 255u);
}

TEST(Settings, RefreshSelectsTheMatchingEntryOrTheFirst) {
  TempDir dir;
  std::string path = dir / "v.ini";
  SettingsContext context;
  // 85 is at index 1 of this list. 75 is not listed, so index 0 is chosen, while settings.refresh
  // keeps the 75 that was read.
  context.refresh_rates = {60, 85};
  Settings settings;
  WriteFile(path, "[Display]\nRefresh=85\n");
  EXPECT_EQ(ReadSettings(path, settings, context).refresh_index, 1);
  WriteFile(path, "[Display]\nRefresh=75\n");
  EXPECT_EQ(ReadSettings(path, settings, context).refresh_index, 0);
  EXPECT_EQ(settings.refresh, 75);
}

// Only the last extension of the file name is replaced, or ".ini" is added when there is none; a
// dot in a folder name is left alone.
TEST(Settings, FileNameFollowsTheExecutable) {
  EXPECT_EQ(SettingsPathFor("/games/v/Vizido"), "/games/v/Vizido.ini");
  EXPECT_EQ(SettingsPathFor("/games/v/Game.exe"), "/games/v/Game.ini");
  EXPECT_EQ(SettingsPathFor("/games/v.1/Vizido"), "/games/v.1/Vizido.ini");
  EXPECT_EQ(SettingsPathFor("a.b.exe"), "a.b.ini");
}

}  // namespace
}  // namespace vizido
