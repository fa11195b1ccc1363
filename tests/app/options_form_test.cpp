// options_form_test.cpp -- the options dialog against a fake host
#include "app/forms/options_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "audio/channel_roles.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "support/test_support.h"

namespace vizido::forms {
namespace {

// Records what the dialog asks of the program.
class FakeOptionsHost : public OptionsHost {
 public:
  // The form reads this on opening. With 0 the affection page is hidden and its bar refuses
  // values; 1 and 2 show it.
  int affectionMode = 1;
  bool inRecollection = false, fullScreen = false;
  std::vector<CharacterVoice> characters;
  std::vector<GuideVoice> guides;
  // Only the system effect channel can report playing, and only while this flag is set. That lets
  // a test end the guide sample by clearing it.
  bool systemChannelPlaying = false;
  SettingsContext context;
  std::string folder;

  std::vector<int> windowOpacities, affectionOpacities;
  // A channel with no key here was never given a volume. The music-off test checks exactly that
  // with contains.
  std::map<int, std::vector<int>> volumes;  // channel -> volumes set, in order
  std::vector<SoundGroup> replays;
  struct Played {
    int channel;
    std::string name;
    int volume;
  };
  std::vector<Played> played;
  std::vector<int> stopped;
  int frames = 0, positionResets = 0, writes = 0;
  std::vector<bool> windowedCalls;
  std::vector<FileChoice> choices;
  // An empty optional plays the part of the player cancelling the file dialog. The path already in
  // EdMouseName then stays.
  std::optional<std::string> chosenFile;
  // Runs between Open and Closed inside RunNameDialog. When unset, the name form's own result
  // decides what RunNameDialog returns.
  std::function<void(NameForm&)> nameEntry;  // what the player does in the name dialog
  // The settings as they were when the cursor was applied and the file written.
  const Settings* settings = nullptr;
  // Each entry copies the settings at the moment ApplyCursor is called. So the tests can tell
  // whether the form stored the mouse type and path before asking for the cursor.
  std::vector<std::pair<int, std::string>> cursorsApplied;
  // Holds the music volume as it stood when WriteSettings ran. This shows that OK fills the
  // settings before writing, not after.
  std::vector<int> volumesWritten;

  int AffectionMode() const override { return affectionMode; }
  bool InRecollection() const override { return inRecollection; }
  bool FullScreen() const override { return fullScreen; }
  const std::vector<CharacterVoice>& CharacterVoices() const override { return characters; }
  const std::vector<GuideVoice>& GuideVoices() const override { return guides; }
  bool ChannelPlaying(int channel) const override {
    return channel == channel::kSystemEffect && systemChannelPlaying;
  }
  const SettingsContext& ReadingContext() const override { return context; }
  std::string ExecutableFolder() const override { return folder; }
  void ApplyWindowOpacity(int alpha) override { windowOpacities.push_back(alpha); }
  void ApplyAffectionOpacity(int alpha) override { affectionOpacities.push_back(alpha); }
  void SetChannelVolume(int channel, int volume) override { volumes[channel].push_back(volume); }
  void ReplaySound(SoundGroup group) override { replays.push_back(group); }
  void PresentFrame() override { ++frames; }
  void ResetWindowPosition() override { ++positionResets; }
  void PlayTestSound(int channel, std::string_view name, int volume) override {
    played.push_back({channel, std::string(name), volume});
  }
  void StopChannel(int channel) override { stopped.push_back(channel); }
  // Mimics a modal run: open, let the player act, read the result, close. Only an Ok result
  // returns true.
  bool RunNameDialog(NameForm& form) override {
    form.Open();
    if (nameEntry) nameEntry(form);
    bool ok = form.Result() == ModalResult::Ok;
    form.Closed();
    return ok;
  }
  // Every request is kept, so tests can check the filter, start folder and file name the form
  // asked with.
  std::optional<std::string> ChooseFile(const FileChoice& choice) override {
    choices.push_back(choice);
    return chosenFile;
  }
  // Reads through settings. The fixture constructor must point it at the fixture's Settings before
  // any OK or cursor choice.
  void ApplyCursor() override {
    cursorsApplied.emplace_back(settings->mouseType, settings->mouseName);
  }
  void WriteSettings() override {
    ++writes;
    volumesWritten.push_back(settings->volumeBgm);
  }
  void SetWindowed(bool windowed) override { windowedCalls.push_back(windowed); }
};

// The test voice goes into label1, which the test button plays. The name is what the character
// combo box lists.
CharacterVoice Character(std::string name, std::string test_voice) {
  CharacterVoice character;
  character.name = std::move(name);
  character.label1 = std::move(test_voice);
  return character;
}

class OptionsFormTest : public ::testing::Test {
 protected:
  // Gives the fake host the same Settings the form edits, so its snapshots see the form's changes.
  OptionsFormTest() { host.settings = &settings; }
  // Always reopens the one form object. State from an earlier showing, such as the active page or
  // the chosen character, carries into the next.
  OptionsForm& Opened() {
    form.Open();
    return form;
  }
  int Value(std::string_view control) { return form.Find(control)->value; }
  // Captions are kept in Shift JIS. Converting them lets expectations be written as UTF-8
  // literals.
  std::string Caption(std::string_view control) { return SjisToUtf8(form.Find(control)->caption); }

  Settings settings;
  FakeOptionsHost host;
  // Declared after settings and host, so both are already built when the form is constructed with
  // them. Members are initialised in declaration order.
  OptionsForm form{settings, host};
};

TEST_F(OptionsFormTest, HasEveryPageWithItsCaptionAndEveryControlOnAPage) {
  Opened();
  const std::pair<const char*, const char*> pages[] = {
      {"TsMessage", "メッセージ"},  {"TsNovel", "ノベル"},    {"TsKoukan", "好感度"},
      {"TsSkip", "スキップ"},       {"TsAuto", "自動再生"},   {"TsSelect", "選択肢"},
      {"TsWindow", "ウィンドウ"},   {"TsSound", "サウンド"},  {"TsSound2", "サウンド２"},
      {"TsSave", "セーブ・ロード"}, {"TsUI", "ＵＩ"},         {"TsLog", "バックログ"},
      {"TsEtc", "その他"},          {"TsSystem", "システム"},
  };
  std::vector<std::string> page_names;
  // Pages are gathered in control order, so the loop below checks their order as well as their
  // names.
  for (const Control& control : form.Controls())
    if (control.kind == ControlKind::Page) page_names.push_back(control.name);
  ASSERT_EQ(page_names.size(), std::size(pages));
  for (size_t i = 0; i < std::size(pages); ++i) {
    EXPECT_EQ(page_names[i], pages[i].first);
    EXPECT_EQ(Caption(pages[i].first), pages[i].second);
  }
  EXPECT_EQ(SjisToUtf8(form.Caption()), "設定");
  EXPECT_FALSE(form.Modal());
  EXPECT_EQ(Caption("BtDefault"), "デフォルトに更新");
  EXPECT_EQ(Caption("BtWinDef"), "標準の位置へ");
  EXPECT_EQ(Caption("TbSeX"), "HSE");
  // Every control but the buttons below the pages sits on a page, and has a caption
  // when the player needs one to know what it does.
  for (const Control& control : form.Controls()) {
    // Pages and the parentless Bt buttons under the pages are the only controls allowed to sit
    // outside a page.
    if (control.kind == ControlKind::Page ||
        (control.name.starts_with("Bt") && control.parent.empty()))
      continue;
    EXPECT_FALSE(control.parent.empty()) << control.name;
    // Only checks, radios and buttons must carry a caption. Bars, edits and boxes may rely on
    // nearby labels.
    if (control.kind == ControlKind::Check || control.kind == ControlKind::Radio ||
        control.kind == ControlKind::Button) {
      EXPECT_FALSE(control.caption.empty()) << control.name;
    }
  }
  // With no guides or characters from the host, these start hidden or unusable. The pan bar is
  // never usable and shows a fixed value.
  EXPECT_FALSE(form.Shown(*form.Find("EdFamily")));
  EXPECT_FALSE(form.Shown(*form.Find("CbGuideMsg")));
  EXPECT_FALSE(form.Usable(*form.Find("TbPan")));
  EXPECT_EQ(form.ActivePage(), "TsMessage");
}

TEST_F(OptionsFormTest, MusicBarWithMusicOffChangesTheSettingButNotTheChannel) {
  settings.bgmOn = false;
  Opened();
  EXPECT_TRUE(form.Set("TbBgm", 50));
  EXPECT_EQ(settings.volumeBgm, 50);
  EXPECT_EQ(Caption("LbBgm"), "50");
  EXPECT_FALSE(host.volumes.contains(channel::kMusic));
  // Moving the bar presents exactly one frame, even though no channel volume changes.
  EXPECT_EQ(host.frames, 1);

  EXPECT_TRUE(form.Set("CbBgmOn", 1));
  EXPECT_TRUE(settings.bgmOn);
  // Turning music on replays the music group once. Only the bar move after that reaches the music
  // channel, so its history holds 60 alone.
  ASSERT_EQ(host.replays.size(), 1u);
  EXPECT_EQ(host.replays[0], SoundGroup::Music);
  EXPECT_TRUE(form.Set("TbBgm", 60));
  EXPECT_EQ(host.volumes[channel::kMusic], std::vector<int>{60});

  // Effects reach their three channels.
  EXPECT_TRUE(form.Set("TbSe", 70));
  // The one effects bar drives three channels, and each receives 70 once.
  for (int channel : {channel::kEffect, channel::kSystemEffect, channel::kAmbience})
    EXPECT_EQ(host.volumes[channel], std::vector<int>{70}) << channel;
}

TEST_F(OptionsFormTest, SwitchesDoNothingDuringARecollection) {
  host.inRecollection = true;
  Opened();
  // During a recollection Set still returns true, but the switch neither changes the setting nor
  // replays anything.
  EXPECT_TRUE(form.Set("CbSeOn", 0));
  EXPECT_TRUE(settings.seOn);
  EXPECT_TRUE(host.replays.empty());
}

TEST_F(OptionsFormTest, CancelPutsTheCapturedOpacityAndVolumesBack) {
  settings.windowAlpha = 128;
  settings.volumeVoice = 90;
  Opened();
  EXPECT_TRUE(form.Set("TbAlpha", 40));
  EXPECT_TRUE(form.Set("TbVoice", 10));
  EXPECT_TRUE(form.Set("TbRed", 200));
  // Opacity is applied live while dragging. The voice and red bars change no opacity.
  EXPECT_EQ(host.windowOpacities, std::vector<int>{40});
  EXPECT_EQ(settings.windowAlpha, 40);

  EXPECT_TRUE(form.Press("BtCansel"));
  EXPECT_TRUE(form.CloseRequested());
  // Cancel hands the opacity captured on opening back to the host. It also restores the red, voice
  // volume and channel values, and writes nothing.
  EXPECT_EQ(host.windowOpacities.back(), 128);
  EXPECT_EQ(settings.windowAlpha, 128);
  EXPECT_EQ(settings.windowRed, 0);
  EXPECT_EQ(settings.volumeVoice, 90);
  EXPECT_EQ(host.volumes[channel::kVoice].back(), 90);
  EXPECT_EQ(host.writes, 0);
}

TEST_F(OptionsFormTest, TheAffectionPageFollowsF100) {
  for (int mode : {0, 1, 2}) {
    host.affectionMode = mode;
    Opened();
    EXPECT_EQ(form.Shown(*form.Find("TsKoukan")), mode != 0) << mode;
    // A hidden page's bar refuses values, so Set returns false exactly when the mode is 0.
    EXPECT_EQ(form.Set("TbKoAlpha", 10), mode != 0) << mode;
    form.Closed();
  }
  // The page kept from the last showing gives way when it is hidden.
  host.affectionMode = 1;
  Opened();
  EXPECT_TRUE(form.Set("TsKoukan", 1));
  EXPECT_EQ(form.ActivePage(), "TsKoukan");
  // Selecting a page sets its value to 1 and drops the former page to 0. A page's value marks
  // whether it is the active one.
  EXPECT_EQ(Value("TsMessage"), 0);
  form.Closed();
  Opened();
  // The active page survives closing and reopening while it stays shown.
  EXPECT_EQ(form.ActivePage(), "TsKoukan");
  form.Closed();
  host.affectionMode = 0;
  Opened();
  // With the page hidden, the kept page falls back to the first page, which gets value 1 again.
  EXPECT_EQ(form.ActivePage(), "TsMessage");
  EXPECT_EQ(Value("TsMessage"), 1);
}

TEST_F(OptionsFormTest, OkWithACursorFileAppliesItAtOnceAndStoresThePath) {
  host.folder = "/games/demo";
  host.chosenFile = "/games/demo/cursors/hand.ani";
  Opened();
  EXPECT_FALSE(form.Press("BtMouseSelect"));  // only with the file cursor chosen
  EXPECT_TRUE(form.Set("RbMouseUser", 1));
  EXPECT_TRUE(form.Press("BtMouseSelect"));
  ASSERT_EQ(host.choices.size(), 1u);
  EXPECT_EQ(SjisToUtf8(host.choices[0].filter), "マウスカーソル (*.cur,*.ani)|*.cur;*.ani");
  // The first choice starts in the executable folder with no file name, because EdMouseName is
  // still empty.
  EXPECT_EQ(host.choices[0].folder, "/games/demo");
  EXPECT_EQ(host.choices[0].file, "");
  EXPECT_EQ(form.Find("EdMouseName")->text, "/games/demo/cursors/hand.ani");

  // Choosing again starts where the current file is.
  host.chosenFile.reset();
  EXPECT_TRUE(form.Press("BtMouseSelect"));
  // The current path is split into its folder and file name to seed the dialog:
  // /games/demo/cursors and hand.ani.
  EXPECT_EQ(host.choices[1].folder, "/games/demo/cursors");
  EXPECT_EQ(host.choices[1].file, "hand.ani");
  EXPECT_EQ(form.Find("EdMouseName")->text, "/games/demo/cursors/hand.ani");

  EXPECT_TRUE(form.Press("BtOk"));
  // OK applies the cursor once, after storing type 1 and the path. The fake copies both from
  // settings at the time of the call.
  ASSERT_EQ(host.cursorsApplied.size(), 1u);
  EXPECT_EQ(host.cursorsApplied[0],
            (std::pair<int, std::string>{1, "/games/demo/cursors/hand.ani"}));
  EXPECT_EQ(settings.mouseType, 1);
  EXPECT_EQ(settings.mouseName, "/games/demo/cursors/hand.ani");
  EXPECT_TRUE(form.CloseRequested());
}

TEST_F(OptionsFormTest, OkTakesEveryControlAndWritesOnce) {
  // CBoxRefresh lists these rates by index, so index 2 is stored as 85.
  host.context.refresh_rates = {60, 75, 85};
  settings.moviePlay = 2;
  Opened();
  EXPECT_TRUE(form.Set("TbBgm", 50));
  // The fade bar's 7 is stored negated, as effectSpeed -7.
  EXPECT_TRUE(form.Set("TbFade", 7));
  EXPECT_TRUE(form.Set("RbFps60", 1));
  EXPECT_TRUE(form.Set("RbLogWheel0", 1));
  EXPECT_TRUE(form.Set("CBoxRefresh", 2));
  EXPECT_TRUE(form.Set("CbSkipVoice", 1));
  EXPECT_TRUE(form.Set("TsSystem", 1));
  EXPECT_TRUE(form.Set("RbMovie0", 1));
  EXPECT_TRUE(form.Set("TbKoAlpha", 33));
  EXPECT_EQ(host.affectionOpacities, std::vector<int>{33});
  // The affection bar is shown to the host at once, but the setting keeps 128 until OK.
  EXPECT_EQ(settings.affectionAlpha, 128);  // shown at once, kept by OK

  EXPECT_TRUE(form.Press("BtOk"));
  // There is one write, and at that point the music volume already reads 50.
  EXPECT_EQ(host.writes, 1);
  EXPECT_EQ(host.volumesWritten, std::vector<int>{50});
  EXPECT_EQ(settings.volumeBgm, 50);
  EXPECT_EQ(settings.effectSpeed, -7);
  EXPECT_EQ(settings.drawWait, 2);
  EXPECT_EQ(settings.logWheel, 0);
  EXPECT_EQ(settings.refresh, 85);
  EXPECT_TRUE(settings.autoNoVoice);
  EXPECT_EQ(settings.moviePlay, 0);
  EXPECT_EQ(settings.volumePan, 0);  // the fixed pan bar shows 0
  EXPECT_EQ(settings.affectionAlpha, 33);
  EXPECT_EQ(settings.userName, "Dazovu");
  // OK applies the cursor even though no cursor control was touched.
  EXPECT_EQ(host.cursorsApplied.size(), 1u);
}

TEST_F(OptionsFormTest, SettingsOutOfRangeAreClampedInTheirControls) {
  host.context.refresh_rates = {60, 85};
  host.guides = {{.name = "a", .voice = "g0"}, {.name = "b", .voice = "g1"}};
  host.characters = {Character("x", "")};
  settings.messageSpeed = 999;
  settings.windowAlpha = -5;
  settings.volumeBgm = 1000;
  settings.letterStyle = 9;
  settings.drawWait = -3;
  settings.logIcon = 7;
  settings.effectSpeed = INT32_MIN;
  settings.voiceGuideNo = 99;
  settings.refresh = 75;
  settings.bgmDownRate = 50;
  settings.characterVolume[0] = 400;
  Opened();
  // Out-of-range values clamp to each bar's ends: 999 to 16, -5 to 0 and 1000 to 255.
  EXPECT_EQ(Value("TbMsgSpeed"), 16);
  EXPECT_EQ(Value("TbAlpha"), 0);
  EXPECT_EQ(Value("TbBgm"), 255);
  // Radio values outside their range fall back to one radio of the group: letterStyle 9 selects
  // RbMojiNone, drawWait -3 selects RbFps15 and logIcon 7 selects RbLogIcon0.
  EXPECT_EQ(Value("RbMojiNone"), 1);
  EXPECT_EQ(Value("RbFps15"), 1);
  EXPECT_EQ(Value("RbLogIcon0"), 1);
  EXPECT_EQ(Value("TbFade"), 11);
  // Guide 99 with two guides selects the last one, index 1. A refresh of 75, which is missing from
  // {60, 85}, selects index 0.
  EXPECT_EQ(Value("CBoxGuide"), 1);
  EXPECT_EQ(Value("CBoxRefresh"), 0);
  // The down-rate label shows the bar value times -10 percent: 50 clamps to 9, shown as -90%.
  EXPECT_EQ(Value("TbBgmDownRate"), 9);
  EXPECT_EQ(Caption("LbBgmDownRate"), "-90%");
  EXPECT_EQ(Value("TbChrVol"), 255);
  EXPECT_EQ(Caption("LbChrVol"), "255");
}

TEST_F(OptionsFormTest, DependentControlsFollowTheirSwitches) {
  struct Case {
    const char* control;
    int value;
    const char* dependent;
    bool usable;
  };
  const Case cases[] = {
      {"CbReaded", 0, "TbReaded", false},       {"CbReaded", 1, "TbReaded", true},
      {"CbGuide", 0, "BtGuide", false},         {"CbGuide", 0, "CBoxGuide", false},
      {"CbRain1", 0, "CbRain2", false},         {"CbRain1", 1, "CbRain2", true},
      {"CbBgmDown", 0, "TbBgmDownRate", false}, {"RbTime2", 1, "CbDispDate", true},
      {"RbTime1", 1, "CbDispDate", false},      {"RbTime0", 1, "RbTimeTop2", false},
      {"RbTime1", 1, "RbTimeTop2", true},       {"RbMouseNormal", 1, "EdMouseName", false},
      {"RbMouseUser", 1, "EdMouseName", true},
  };
  Opened();
  // All cases run on one open form in order, so each sees what the earlier cases left behind.
  for (const Case& c : cases) {
    EXPECT_TRUE(form.Set(c.control, c.value)) << c.control;
    EXPECT_EQ(form.Usable(*form.Find(c.dependent)), c.usable) << c.control << " " << c.dependent;
  }
}

TEST_F(OptionsFormTest, CharacterVoicesAreWorkingCopiesUntilOk) {
  host.characters = {Character("A", "a_test"), Character("B", "b_test")};
  Opened();
  EXPECT_EQ(form.Find("CBoxChrVoice")->items, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(form.Set("CBoxChrVoice", 1));
  EXPECT_TRUE(form.Set("CbChrVoice", 0));
  EXPECT_TRUE(form.Set("TbChrVol", 100));
  // The test plays the selected character's label1 on the voice channel at the bar's current 100.
  EXPECT_TRUE(form.Press("BtChrTest"));
  ASSERT_EQ(host.played.size(), 1u);
  EXPECT_EQ(host.played[0].channel, channel::kVoice);
  EXPECT_EQ(host.played[0].name, "b_test");
  EXPECT_EQ(host.played[0].volume, 100);
  EXPECT_TRUE(form.Set("CBoxChrVoice", 0));
  // Switching characters shows each one's own working values. A still shows its stored 255.
  EXPECT_EQ(Value("TbChrVol"), 255);

  EXPECT_TRUE(form.Set("CBoxChrVoice", 1));
  // Cancel drops the working copies, so B keeps voice on and 255 in the settings.
  form.Cancel();
  EXPECT_TRUE(settings.characterVoiceOn[1]);
  EXPECT_EQ(settings.characterVolume[1], 255);
  form.Closed();

  Opened();  // the character chosen last is chosen again, with the stored values
  // Reopening selects the last chosen character again, with values read back from the settings.
  EXPECT_EQ(Value("CBoxChrVoice"), 1);
  EXPECT_EQ(Value("CbChrVoice"), 1);
  EXPECT_TRUE(form.Set("TbChrVol", 7));
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_EQ(settings.characterVolume[1], 7);
  // OK stores only the character that changed: B becomes 7 and A stays 255.
  EXPECT_EQ(settings.characterVolume[0], 255);
}

TEST_F(OptionsFormTest, WithoutCharactersTheirGroupIsHidden) {
  Opened();
  EXPECT_FALSE(form.Shown(*form.Find("GBoxChrVo")));
  // With no characters the group is hidden and its test button refuses presses, but OK still
  // works.
  EXPECT_FALSE(form.Press("BtChrTest"));
  EXPECT_TRUE(form.Press("BtOk"));
}

TEST_F(OptionsFormTest, TheGuideButtonPlaysAndStops) {
  host.guides = {{.name = "one", .voice = "g_one"}, {.name = "two", .voice = "g_two"}};
  settings.volumeSe = 77;
  Opened();
  EXPECT_TRUE(form.Set("CBoxGuide", 1));
  // The selected guide, index 1, plays on the system effect channel at the effect volume of 77.
  EXPECT_TRUE(form.Press("BtGuide"));
  ASSERT_EQ(host.played.size(), 1u);
  EXPECT_EQ(host.played[0].channel, channel::kSystemEffect);
  EXPECT_EQ(host.played[0].name, "g_two");
  EXPECT_EQ(host.played[0].volume, 77);
  EXPECT_EQ(Caption("BtGuide"), "停止");
  // A second press while the sample plays stops that channel and starts nothing new.
  EXPECT_TRUE(form.Press("BtGuide"));
  EXPECT_EQ(host.stopped, std::vector<int>{channel::kSystemEffect});
  EXPECT_EQ(Caption("BtGuide"), "テスト再生");
  EXPECT_EQ(host.played.size(), 1u);
}

// The caption says "停止" while the sample plays and goes back once it has ended.
TEST_F(OptionsFormTest, TheGuideButtonsCaptionFollowsThePlayingSample) {
  host.guides = {{.name = "one", .voice = "g_one"}};
  Opened();
  EXPECT_TRUE(form.Press("BtGuide"));
  host.systemChannelPlaying = true;
  // FollowGuideVoice asks the host whether the system effect channel is playing. The caption
  // returns to its test caption only once it has stopped.
  form.FollowGuideVoice();
  EXPECT_EQ(Caption("BtGuide"), "停止");
  host.systemChannelPlaying = false;
  form.FollowGuideVoice();
  EXPECT_EQ(Caption("BtGuide"), "テスト再生");
  // After the sample has ended by itself, a press plays again without stopping anything first.
  EXPECT_TRUE(form.Press("BtGuide"));  // plays again at once
  EXPECT_EQ(host.played.size(), 2u);
  EXPECT_TRUE(host.stopped.empty());
}

TEST_F(OptionsFormTest, NamesComeFromTheNameDialog) {
  const std::string kana = "\x82\xA0\x82\xA2";  // two hiragana
  settings.userName = "\x82\xA4";
  Opened();
  host.nameEntry = [&](NameForm& name) {
    // The name dialog opens with a three-character limit, a default name and the current name in
    // its edit.
    EXPECT_EQ(name.MaxCharacters(), 3);
    EXPECT_EQ(name.DefaultName(), "Dazovu");
    EXPECT_EQ(name.Find("EdName")->text, "\x82\xA4");
    EXPECT_TRUE(name.SetText("EdName", kana));
    EXPECT_TRUE(name.Press("BtOk"));
  };
  EXPECT_TRUE(form.Press("BtName"));
  EXPECT_EQ(settings.userName, kana);
  EXPECT_EQ(form.Find("EdName")->text, kana);

  // A cancelled name dialog leaves the stored name as it was.
  host.nameEntry = [](NameForm& name) { name.Cancel(); };
  EXPECT_TRUE(form.Press("BtName"));
  EXPECT_EQ(settings.userName, kana);
  EXPECT_FALSE(form.SetText("EdName", "typed"));  // only the dialog changes it
}

TEST_F(OptionsFormTest, DefaultsReadTheDefaultsFileAndReloadTheControls) {
  test::TempDir dir("options");
  // Only Window and Bgm are given, so every other key must come from the built-in defaults.
  test::WriteFile(dir / "Default.ini", "[Display]\r\nWindow=0\r\n[Volume]\r\nBgm=30\r\n");
  host.folder = dir.Path().string();
  settings.windowAlpha = 10;
  Opened();
  EXPECT_TRUE(form.Press("BtDefault"));
  // Window=0 reaches the host as a single SetWindowed(false).
  EXPECT_EQ(host.windowedCalls, std::vector<bool>{false});
  EXPECT_EQ(settings.volumeBgm, 30);
  // The missing key resets the opacity to 128 instead of keeping the current 10.
  EXPECT_EQ(settings.windowAlpha, 128);  // missing keys take their defaults
  EXPECT_EQ(Value("TbBgm"), 30);
  EXPECT_EQ(Value("TbAlpha"), 128);
  // Defaults reload the controls but leave the form open.
  EXPECT_FALSE(form.CloseRequested());
}

TEST_F(OptionsFormTest, FullScreenCentresItAndTheWindowButtonResetsThePosition) {
  host.fullScreen = true;
  Opened();
  // In full screen the form is centred on the stage. The window button asks the host for one
  // position reset.
  EXPECT_TRUE(form.CentredOnStage());
  EXPECT_TRUE(form.Press("BtWinDef"));
  EXPECT_EQ(host.positionResets, 1);
}

}  // namespace
}  // namespace vizido::forms
