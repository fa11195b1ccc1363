// sound_test.cpp -- the music, effect and voice commands on a fake host with real channels
#include "scene/sound.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/channel_roles.h"
#include "sound_host.h"

namespace vizido {
namespace {

using audio::VolumeToHundredths;
using test::SoundHost;

TEST(SoundCommands, BindsExactlyTheSoundFamilies) {
  SoundHost host;
  host.WriteScript("open", "");
  host.Load();
  const std::vector<CommandFamily> before = host.engine->UnboundFamilies();
  host.AddModule<SoundModule>();
  const std::vector<CommandFamily> after = host.engine->UnboundFamilies();
  std::vector<CommandFamily> bound;
  for (CommandFamily family : before)
    if (std::find(after.begin(), after.end(), family) == after.end()) bound.push_back(family);
  using F = CommandFamily;
  EXPECT_EQ(bound, (std::vector<CommandFamily>{F::Bgm, F::SoundEffect, F::WaitChannel, F::Voice,
                                               F::SetPan, F::VoiceSelect}));
  // se3 plays on the effect channel it waits for.
  EXPECT_EQ(FindCommand("se3")->channel, channel::kEffect);
}

TEST(SoundCommands, MusicStartsAtItsPositionAndIsRecordedOnlyWhenLooping) {
  struct Case {
    const char* line;
    uint32_t position;
    const char* recorded;
    bool looping;
  } cases[] = {
      {"bgm1 m01", 0, "m01", true},
      {"bgm2 m01", 0, "", false},
      {"bgm1_ex m01 1.5", 264600, "m01", true},
      {"bgm2_ex m01 2", 352800, "", false},
      {"bgm m01 LOOP 1", 176400, "m01", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SoundHost host;
    host.AddSound("m01", test::PcmWave(std::vector<int16_t>(44100 * 4 * 2, 300), 2, 44100, true));
    host.settings.volumeBgm = 90;
    ASSERT_TRUE(host.RunScript(std::string(c.line) + "\r\n", 1));
    EXPECT_EQ(host.Messages(), "");
    EXPECT_EQ(host[0].Position(), c.position);
    EXPECT_TRUE(host[0].IsPlaying());
    EXPECT_EQ(host[0].IsLooping(), c.looping);
    EXPECT_EQ(host[0].AppliedVolume(), VolumeToHundredths(90));
    EXPECT_STREQ(host.state->musicName, c.recorded);
  }
}

TEST(SoundCommands, StopsFadesAndSwitchedOffClasses) {
  SoundHost host;
  host.AddTone("m", 3000);
  host.AddTone("s", 3000);
  host.settings.bgmOn = false;
  host.settings.seXOn = false;
  ASSERT_TRUE(
      host.RunScript("bgm1 m\r\nse1 s\r\nsex s\r\nse_bgm1 s\r\nbgm_fo\r\nse_fo\r\nse_stop\r\n", 7));
  EXPECT_EQ(host.Messages(), "");
  // Music is loaded but not played with music switched off; its fade starts at the BGM volume.
  EXPECT_FALSE(host[0].IsPlaying());
  EXPECT_EQ(host[0].GetFadeStep(), -2);
  EXPECT_STREQ(host.state->musicName, "");
  // se_stop released channel 2 after se_fo; the extra class plays at volume 0.
  EXPECT_TRUE(host[2].Empty());
  EXPECT_STREQ(host.state->channel2Name, "");
  EXPECT_EQ(host[6].AppliedVolume(), audio::kSilence);
  EXPECT_TRUE(host[6].IsLooping());
  EXPECT_STREQ(host.state->channel5Name, "s");
  EXPECT_EQ(host.state->channel5Loop, 1);
}

TEST(SoundCommands, MissingFilesAndBadModesAreReported) {
  SoundHost host;
  host.AddTone("s", 100);
  ASSERT_TRUE(host.RunScript("se none LOOP\r\nse s LOUD\r\nbgm none LOOP 0\r\nvo2 none\r\n", 4));
  EXPECT_EQ(host.Messages(),
            "ファイルが存在しない wav\\none.wav\nパラメータが不正 LOUD\nファイルが存在しない "
            "wav\\none.wav");
  // The effect is recorded before its checks, as the record says what the script asked.
  EXPECT_STREQ(host.state->channel2Name, "s");
}

TEST(SoundCommands, Se3WaitsForItsEffectWhileFramesPass) {
  SoundHost host;
  host.AddTone("s", 500);
  ASSERT_TRUE(host.RunScript("se3 s\r\nA=1\r\n", 2));
  EXPECT_FALSE(host[2].IsPlaying());
  EXPECT_GE(host.m_clock.Ticks(), 500u);
  EXPECT_LE(host.m_clock.Ticks(), 500u + 2 * SoundHost::kFrameMs);
  EXPECT_EQ(host.state->registers[0], 1);
  // A click ends bgm_wait and sets C.
  SoundHost clicked;
  clicked.AddTone("m", 5000);
  clicked.WriteScript("open", "bgm1 m\r\nbgm_wait\r\n");
  ASSERT_TRUE(clicked.LoadWithSound());
  clicked.input.Press(input::kDecide);
  clicked.Run(2);
  EXPECT_EQ(clicked.state->registers['C' - 'A'], 1);
  EXPECT_LT(clicked.m_clock.Ticks(), 100u);
}

TEST(SoundCommands, VoiceLinesTakeTheirIndexAndName) {
  SoundHost host;
  std::string long_name(64, 'v');
  // The first line follows the script's marker byte, which the voice scan does not
  // take for a line start: the test starts with an empty line.
  ASSERT_TRUE(host.RunScript("\r\nvo a01\r\nvo b02\r\nvo " + long_name + "\r\nvo_sel 2\r\n", 2));
  EXPECT_STREQ(host.state->voiceName, "b02");
  EXPECT_EQ(host.state->voiceIndex, 1);
  host.Run(1);
  EXPECT_STREQ(host.state->voiceName, "");
  EXPECT_EQ(host.state->voiceIndex, 2);
  EXPECT_EQ(host.Messages(), "音声ファイル名の長さは６３文字までです。 ");
  host.Run(1);
  EXPECT_EQ(host.state->voiceIndex, 3);
  // With read tracking off every voice line has index 0.
  Switches(*host.state).readTrackingOff = 1;
  ASSERT_TRUE(host.RunScript("vo a01\r\nvo b02\r\n", 2));
  EXPECT_EQ(host.state->voiceIndex, 0);
}

TEST(SoundCommands, AnUnreadVoiceLineEndsAutoAndSkipModes) {
  SoundHost host;
  host.WriteScript("open", "vo a01\r\n");
  ASSERT_TRUE(host.LoadWithSound());
  host.engine->SetAutoMode(true);
  host.engine->SetSkipMode(true);
  host.Run(1);
  EXPECT_FALSE(host.engine->AutoMode());
  EXPECT_FALSE(host.engine->SkipMode());
  // A line read before keeps them.
  host.tracker.IsRead("scr\\open.scr", 0, ReadTracker::Mark::Yes);
  ASSERT_TRUE(host.LoadWithSound());
  host.engine->SetSkipMode(true);
  host.Run(1);
  EXPECT_TRUE(host.engine->SkipMode());
}

TEST(VoicePlayback, CharacterTableDecidesWhetherAndHowLoud) {
  SoundHost host;
  host.AddTone("aya001", 300);
  host.AddTone("kei001", 300);
  host.AddTone("zzz001", 300);
  host.data.characterVoices = {
      {"Aya", "", "", {"aya"}}, {"Kei", "", "", {"kei", "ke2"}}, {"Others", "", "", {}}};
  host.settings.volumeVoice = 100;
  host.settings.characterVolume[0] = 255;
  host.settings.characterVolume[2] = 127;
  host.settings.characterVoiceOn[1] = false;
  host.WriteScript("open", "");
  ASSERT_TRUE(host.LoadWithSound());
  ScriptEngine& e = *host.engine;
  EXPECT_TRUE(PlayVoice(e, "aya001", VoiceOrigin::Given));
  EXPECT_EQ(host[4].Volume(), 100);
  EXPECT_FALSE(PlayVoice(e, "kei001", VoiceOrigin::Given));  // disabled character
  EXPECT_TRUE(PlayVoice(e, "zzz001", VoiceOrigin::Given));   // the entry for everybody else
  EXPECT_EQ(host[4].Volume(), 50);
  // Switched off, Ctrl held, skip mode or a replay with log voices off: nothing plays.
  host.settings.logVoice = false;
  EXPECT_FALSE(PlayVoice(e, "aya001", VoiceOrigin::Backlog));
  e.SetSkipMode(true);
  EXPECT_FALSE(PlayVoice(e, "aya001", VoiceOrigin::Given));
  e.SetSkipMode(false);
  host.settings.voiceOn = false;
  EXPECT_FALSE(PlayVoice(e, "aya001", VoiceOrigin::Given));
  EXPECT_EQ(host.Messages(), "");
}

TEST(VoicePlayback, DuckingLowersMusicAndAmbienceWhileAVoicePlays) {
  SoundHost host;
  host.AddTone("m", 5000);
  host.AddTone("v", 200);
  host.settings.volumeBgm = 100;
  host.settings.volumeSe = 80;
  host.settings.volumeSeX = 70;
  ASSERT_TRUE(host.RunScript("bgm1 m\r\nse_bgm1 m\r\nsex m\r\nvo2 v\r\n", 4));
  host.engine->Pump();
  EXPECT_EQ(host[0].Volume(), 100 - 52);
  EXPECT_EQ(host[5].Volume(), 80 - 52);
  EXPECT_EQ(host[6].Volume(), 0);
  while (host[4].IsPlaying()) {
    host.engine->Pump();
    host.engine->Present();
  }
  host.engine->Pump();
  EXPECT_EQ(host[0].Volume(), 100);
  EXPECT_EQ(host[5].Volume(), 80);
  EXPECT_EQ(host[6].Volume(), 70);
  // A fading channel is left alone.
  host.settings.bgmDownRate = 1;
  PlayVoice(*host.engine, "v", VoiceOrigin::Given);
  host[0].StartFade(100, -2);
  host.engine->Pump();
  EXPECT_EQ(host[0].Volume(), 100);
  EXPECT_EQ(host[0].FadeVolume(), 98);
  EXPECT_EQ(host[5].Volume(), 80 - 26);
}

TEST(VoicePlayback, LeavingAPageFadesTheVoiceUnlessVoicesAreKept) {
  SoundHost host;
  host.AddTone("v", 2000);
  host.settings.volumeVoice = 100;
  ASSERT_TRUE(host.RunScript("vo2 v\r\n", 1));
  host.settings.voiceNext = true;
  FadeVoiceOnAdvance(*host.engine);
  EXPECT_EQ(host[4].GetFadeStep(), 0);
  host.settings.voiceNext = false;
  FadeVoiceOnAdvance(*host.engine);
  for (int i = 0; i < 5; ++i) host.engine->Pump();
  EXPECT_TRUE(host[4].Empty());
}

TEST(SoundRecords, OneShotSoundsAreNotRestoredAfterALoad) {
  SoundHost host;
  host.AddTone("m1", 3000);
  host.AddTone("m2", 3000);
  host.AddTone("s1", 3000);
  host.AddTone("s2", 3000);
  ASSERT_TRUE(host.RunScript("bgm1 m1\r\nse1 s1\r\nse_bgm2 s2\r\nsex s2\r\n", 4));
  // The end of a page forgets the one-shot effect of channel 5.
  ClearOneShotEffects(*host.state);
  EXPECT_STREQ(host.state->channel5Name, "");
  EXPECT_STREQ(host.state->channel2Name, "s1");
  for (int i : {0, 2, 5, 6}) host[i].Release();
  RestoreSound(*host.engine);
  EXPECT_TRUE(host[0].IsPlaying());
  EXPECT_EQ(host[0].FileName(), "wav\\m1.wav");
  EXPECT_TRUE(host[2].IsPlaying());
  EXPECT_TRUE(host[5].Empty());
  EXPECT_TRUE(host[6].IsPlaying());

  // bgm2 leaves no record: a restore silences the music.
  ASSERT_TRUE(host.RunScript("bgm2 m2\r\nse2 s2\r\n", 2));
  EXPECT_TRUE(host[0].IsPlaying());
  ClearOneShotEffects(*host.state);
  RestoreSound(*host.engine);
  EXPECT_TRUE(host[0].Empty());
  EXPECT_TRUE(host[2].Empty());
}

}  // namespace
}  // namespace vizido
