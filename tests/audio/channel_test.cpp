// channel_test.cpp -- the sound device and channels: volume and pan law, whole and
// streamed loading, fades, voice modes, reports and empty channels
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace vizido::audio {
namespace {

using test::SoundRig;

// Volume 255 and above maps to 0 hundredths of a decibel, 128 to -1905, and 1 or less to kSilence.
// Pan -253 gives the same -3795 as volume 2, 100 gives 1500, and the ends clamp: -254 and below
// give kPanLeft, 255 gives kPanRight.
TEST(SoundLaw, VolumeAndPanInHundredthsOfADecibel) {
  struct Case {
    int value;
    int32_t volume;
  } volumes[] = {{255, 0},      {128, -1905}, {2, -3795},    {1, kSilence},
                 {0, kSilence}, {300, 0},     {-5, kSilence}};
  for (const Case& c : volumes) EXPECT_EQ(VolumeToHundredths(c.value), c.volume) << c.value;
  struct PanCase {
    int value;
    int32_t pan;
  } pans[] = {{-253, -3795}, {-254, kPanLeft}, {255, kPanRight},
              {0, 0},        {100, 1500},      {-999, kPanLeft}};
  for (const PanCase& c : pans) EXPECT_EQ(PanToHundredths(c.value), c.pan) << c.value;
}

TEST(SoundDevice, StartsOnlyWithAnOutputInTheStageFormat) {
  SoundRig rig;
  EXPECT_TRUE(rig.device->IsReady());
  // The second device shares the rig's services, so each of its failed Initialize calls adds one
  // box to the rig's dialogs.
  SoundDevice other(rig.services);
  EXPECT_FALSE(other.Initialize(nullptr, 2, 44100, 16));
  // One channel at 22050 Hz and 8 bits is not the stage's 2 channels, 44100 Hz and 16 bits.
  EXPECT_FALSE(other.Initialize(&rig.output, 1, 22050, 8));
  test::ManualOutput broken;
  broken.startable = false;
  EXPECT_FALSE(other.Initialize(&broken, 2, 44100, 16));
  EXPECT_FALSE(other.IsReady());
  EXPECT_EQ(
      rig.dialogs.Boxes(),
      (std::vector<std::string>{"DirectSound Error|DSOUND (76)\nDSERR_NODRIVER : 0x88780078",
                                "DirectSound Error|DSOUND (101)\nDSERR_BADFORMAT : 0x88780064",
                                "DirectSound Error|DSOUND (76)\nDSERR_NODRIVER : 0x88780078"}));
  // Channels of a device that is not ready do nothing.
  SoundChannel channel(other, 2);
  // The file exists, so the failures below come from the device not being ready, not from a
  // missing file.
  rig.AddSound("a", test::PcmWave(test::Sine(100, 1, 44100, 440), 1, 44100));
  EXPECT_FALSE(channel.Load("wav\\a.wav"));
  EXPECT_FALSE(channel.Play(Loop::No));
  EXPECT_FALSE(channel.SetVolume(100, Remember::Yes));
}

TEST(SoundChannel, WholeLoadPlaysSetsVolumeAndKeepsTheSameFile) {
  SoundRig rig;
  rig.AddSound("se01", test::PcmWave(std::vector<int16_t>(2000, 8000), 1, 44100));
  SoundChannel& se = rig[2];
  EXPECT_FALSE(se.Play(Loop::No));  // nothing loaded
  ASSERT_TRUE(se.Load("wav\\se01.wav"));
  // 2000 mono 16-bit samples give 4000 bytes: the buffer keeps the file's own size and layout.
  EXPECT_EQ(se.BufferBytes(), 4000u);
  EXPECT_TRUE(se.SetVolume(128, Remember::Yes));
  EXPECT_EQ(se.AppliedVolume(), -1905);
  EXPECT_TRUE(se.Play(Loop::Yes));
  EXPECT_TRUE(se.IsPlaying());
  EXPECT_TRUE(se.IsLooping());
  std::vector<int16_t> out = rig.output.Render(10);
  // The first rendered sample is 8000 scaled by the gain of -1905, allowing 1 for rounding.
  EXPECT_NEAR(out[0], 8000 * GainOf(-1905), 1);
  // The same file (in any case) is not read again and goes on playing.
  EXPECT_TRUE(se.Load("WAV\\SE01.WAV"));
  EXPECT_TRUE(se.IsPlaying());
  EXPECT_TRUE(se.Stop());
  EXPECT_FALSE(se.IsPlaying());
  // Stop also rewinds the position to 0.
  EXPECT_EQ(se.Position(), 0u);
  // A missing file fails silently and empties the channel.
  EXPECT_FALSE(se.Load("wav\\none.wav"));
  EXPECT_TRUE(se.Empty());
  // A missing file leaves no report box.
  EXPECT_TRUE(rig.dialogs.reports.empty());
}

TEST(SoundChannel, ReleasedOrFadedChannelsReadTheirFileAgain) {
  SoundRig rig;
  rig.AddSound("loop", test::PcmWave(std::vector<int16_t>(400, 100), 2, 44100));
  SoundChannel& ch = rig[5];
  ASSERT_TRUE(ch.Load("wav\\loop.wav"));
  // Release forgets the file name, so the next Load reads the file again instead of keeping it.
  ch.Release();
  ASSERT_TRUE(ch.Load("wav\\loop.wav"));
  EXPECT_FALSE(ch.Empty());
  EXPECT_TRUE(ch.Play(Loop::No));
  ch.StartFade(100, -5);
  // Starting a fade also forgets the name, so the Load after it reloads the file, which leaves no
  // fade step and nothing playing.
  EXPECT_EQ(ch.FileName(), "");
  ASSERT_TRUE(ch.Load("wav\\loop.wav"));
  EXPECT_EQ(ch.GetFadeStep(), 0);
  EXPECT_FALSE(ch.IsPlaying());
}

// Tick t sets the fade volume to 200 - 5t, so tick 39 applies volume 5. Tick 40 would reach 0, and
// the channel is released instead; a Tick on the empty channel then returns false.
TEST(SoundChannel, FadeFrom200ByMinus5ReleasesOnTheFortiethTick) {
  SoundRig rig;
  rig.AddSound("bgm", test::PcmWave(std::vector<int16_t>(44100, 100), 1, 44100));
  SoundChannel& ch = rig[2];
  ASSERT_TRUE(ch.Load("wav\\bgm.wav"));
  ch.SetVolume(200, Remember::Yes);
  ch.Play(Loop::Yes);
  ch.StartFade(200, -5);
  for (int tick = 1; tick < 40; ++tick) {
    ASSERT_TRUE(ch.Tick(Stream::No));
    ASSERT_FALSE(ch.Empty()) << tick;
    EXPECT_EQ(ch.FadeVolume(), 200 - 5 * tick);
  }
  EXPECT_EQ(ch.AppliedVolume(), VolumeToHundredths(5));
  EXPECT_EQ(ch.Volume(), 200);  // a fade does not change the remembered volume
  EXPECT_TRUE(ch.Tick(Stream::No));
  EXPECT_TRUE(ch.Empty());
  EXPECT_FALSE(ch.Tick(Stream::No));
  // A rising fade stops at the remembered volume.
  ASSERT_TRUE(ch.Load("wav\\bgm.wav"));
  ch.SetVolume(30, Remember::Yes);
  // Rising from 0 by 20: the first tick gives 20, below 30. The second would give 40, past the
  // remembered 30, so the fade ends, its volume reads -1 and 30 is applied.
  ch.StartFade(0, 20);
  ch.Tick(Stream::No);
  EXPECT_EQ(ch.FadeVolume(), 20);
  ch.Tick(Stream::No);
  EXPECT_EQ(ch.FadeVolume(), -1);
  EXPECT_EQ(ch.AppliedVolume(), VolumeToHundredths(30));
}

TEST(SoundChannel, ThreeAndAHalfSecondsStreamInFourTicks) {
  SoundRig rig;
  // 3.5 seconds of 44100 Hz stereo 16-bit audio is 176400 bytes a second times 3.5, which is
  // 617400 bytes.
  std::vector<int16_t> music = test::Sine(44100 * 7 / 2, 2, 44100, 330);
  rig.AddSound("bgm01", test::VorbisWave(music, 2, 44100));
  SoundChannel& bgm = rig[0];
  ASSERT_TRUE(bgm.LoadStreaming("wav\\bgm01.wav"));
  const uint32_t total = 176400 * 7 / 2;
  // The whole buffer is sized at load time, from the file's length, before most of it is decoded.
  EXPECT_EQ(bgm.BufferBytes(), total);
  EXPECT_TRUE(bgm.Streaming());
  std::vector<uint32_t> decoded{bgm.DecodedBytes()};
  for (int tick = 0; tick < 3; ++tick) {
    bgm.Tick(Stream::Yes);
    decoded.push_back(bgm.DecodedBytes());
  }
  // The load decodes one second and each tick adds another second, until the third tick adds the
  // last half second.
  EXPECT_EQ(decoded, (std::vector<uint32_t>{176400, 352800, 529200, total}));
  EXPECT_TRUE(bgm.Streaming());
  bgm.Tick(Stream::Yes);  // the conversion is closed
  EXPECT_FALSE(bgm.Streaming());
  EXPECT_EQ(bgm.TotalBytes(), 0u);

  // What streamed in is what a whole load gives.
  SoundRig whole_rig;
  whole_rig.AddSound("bgm01", test::VorbisWave(music, 2, 44100));
  ASSERT_TRUE(whole_rig[0].Load("wav\\bgm01.wav"));
  bgm.Play(Loop::No);
  whole_rig[0].Play(Loop::No);
  EXPECT_EQ(rig.output.Render(44100 * 4), whole_rig.output.Render(44100 * 4));
}

TEST(SoundChannel, WithoutFactOnlyWholeLoadsWork) {
  SoundRig rig;
  rig.AddSound("nofact", test::PcmWave(test::Sine(1000, 2, 44100, 440), 2, 44100));
  // A plain PCM file without a fact chunk cannot be streamed: the load fails, reports one box and
  // leaves the channel empty.
  EXPECT_FALSE(rig[0].LoadStreaming("wav\\nofact.wav"));
  EXPECT_TRUE(rig[0].Empty());
  EXPECT_EQ(
      rig.dialogs.Boxes(),
      (std::vector<std::string>{"DirectSound Error|DSOUND (484)\n未定義のエラー : 0x00000001"}));
  EXPECT_TRUE(rig[0].Load("wav\\nofact.wav"));
  // Loading music at once, as the settings may ask, streams nothing.
  rig[0].Release();
  rig.loadMusicWhole = true;
  EXPECT_TRUE(rig[0].LoadStreaming("wav\\nofact.wav"));
  EXPECT_FALSE(rig[0].Streaming());
}

TEST(SoundChannel, StreamsShorterThanTheirFactEndAndStaySilent) {
  SoundRig rig;
  test::WaveSpec spec;
  spec.channels = 1;
  spec.data = test::Bytes(std::vector<int16_t>(1000, 500));
  // Fact counts frames, so three seconds of mono 16-bit sound sizes the buffer at 44100 x 3 x 2 =
  // 264600 bytes, though only 1000 samples exist.
  spec.fact = 44100 * 3;  // promises three seconds
  rig.AddSound("short", test::MakeWave(spec));
  SoundChannel& bgm = rig[0];
  ASSERT_TRUE(bgm.LoadStreaming("wav\\short.wav"));
  EXPECT_EQ(bgm.BufferBytes(), 44100u * 3 * 2);
  // One tick takes in all the data there is, which ends the stream.
  bgm.Tick(Stream::Yes);
  EXPECT_FALSE(bgm.Streaming());
  // An absurd fact chunk asks for no buffer.
  spec.fact = 0x7FFFFFFF;
  rig.AddSound("absurd", test::MakeWave(spec));
  // The refused buffer leaves the channel empty and adds one INVALIDPARAM box.
  EXPECT_FALSE(bgm.LoadStreaming("wav\\absurd.wav"));
  EXPECT_TRUE(bgm.Empty());
  EXPECT_EQ(rig.dialogs.Boxes().back(),
            "DirectSound Error|DSOUND (514)\nDSERR_INVALIDPARAM : 0x80070057");
}

TEST(SoundChannel, VoiceModesHalveTheBuffer) {
  SoundRig rig;
  std::vector<int16_t> voice(6000);
  // Each sample holds its own index, so the output shows which samples a mode kept.
  for (size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<int16_t>(i);
  rig.AddSound("v", test::PcmWave(voice, 1, 22050));
  struct Case {
    int mode;
    std::vector<int16_t> first;
  } cases[] = {{0, {0, 1, 2}}, {1, {0, 2, 4}}, {2, {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Without Release, a Load of the same name would keep the old buffer and ignore the new mode.
    rig[4].Release();
    ASSERT_TRUE(rig[4].Load("wav\\v.wav", c.mode));
    // 6000 mono 16-bit samples are 12000 bytes; modes 1 and 2 halve this to 6000.
    EXPECT_EQ(rig[4].BufferBytes(), c.mode == 0 ? 12000u : 6000u);
  }
  // Time-saving 1 keeps samples 0..749, then 1500..2249.
  SoundRig at_output_rate;
  at_output_rate.AddSound("v", test::PcmWave(voice, 1, 44100));
  // At 44100 Hz the file needs no rate conversion, so output frames line up with source samples.
  ASSERT_TRUE(at_output_rate[4].Load("wav\\v.wav", 2));
  at_output_rate[4].Play(Loop::No);
  std::vector<int16_t> out = at_output_rate.output.Render(752);
  // Output is interleaved stereo, so index 2 x 749 is the left sample of frame 749.
  EXPECT_EQ(out[2 * 749], 749);
  EXPECT_EQ(out[2 * 750], 1500);
}

TEST(SoundChannel, DamagedFilesAreReportedAndLeaveTheChannelEmpty) {
  SoundRig rig;
  // 200 bytes of one letter carry no RIFF header at all.
  std::vector<uint8_t> garbage(200, 0x41);
  rig.AddSound("bad", garbage);
  rig.AddSound("badvorbis", test::MakeWave([] {
                 test::WaveSpec spec;
                 spec.tag = 0x6771;
                 spec.extra = {1, 0, 0, 0, 0, 0, 0, 0};
                 spec.fact = 44100;
                 spec.data = std::vector<uint8_t>(3000, 'O');
                 return spec;
               }()));
  for (bool stream : {false, true}) {
    SCOPED_TRACE(stream);
    for (const char* name : {"wav\\bad.wav", "wav\\badvorbis.wav"}) {
      // Reports are cleared before each load so that each failure can be counted as exactly one
      // box.
      rig.dialogs.reports.clear();
      bool loaded = stream ? rig[0].LoadStreaming(name) : rig[0].Load(name);
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(rig[0].Empty());
      EXPECT_EQ(rig.dialogs.reports.size(), 1u) << name;
    }
  }
}

}  // namespace
}  // namespace vizido::audio
