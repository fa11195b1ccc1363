// midi_output_test.cpp -- the midi command without a synthesizer: the piece played into the
// system's MIDI output on the music voice's clock, or, without an output, said once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/midi_sequence.h"
#include "audio/sound_device.h"
#include "scene/sound_host.h"
#include "screens/media.h"
#include "support/fake_midi_output.h"

namespace vizido {
namespace {

using Bytes = std::vector<uint8_t>;
using test::MidiLog;

// One note, A4 from the start for `ticks` (480 a quarter note, 120 a minute; under 16384).
Bytes Note(uint32_t ticks) {
  const auto high = static_cast<uint8_t>(0x80 | ticks >> 7),
             low = static_cast<uint8_t>(ticks & 0x7F);
  return {'M',  'T',  'h',  'd', 0,    0,   0, 6, 0,    0,    0, 1,
          0x01, 0xE0, 'M',  'T', 'r',  'k', 0, 0, 0,    13,   0, 0x90,
          69,   100,  high, low, 0x80, 69,  0, 0, 0xFF, 0x2F, 0};
}

// The sound host with the media commands, a codecs module that does not open (no
// synthesizer), and a fake MIDI output when `output` says there is one.
class MidiHost : public test::SoundHost {
 public:
  std::string CodecsPath() const override { return dir / "no-codecs-here"; }
  Result<std::unique_ptr<platform::MidiOutput>> OpenMidiOutput() override {
    ++opened;
    if (!output) return Error{"no MIDI output: none in this test"};
    log.Log(kOpened);
    return std::unique_ptr<platform::MidiOutput>(std::make_unique<test::FakeMidiOutput>(log));
  }

  // Loads the script with the sound and media commands and runs its first `statements`
  // (its end would be reported, and idle on).
  MediaModule& Play(const std::string& script, int statements) {
    WriteScript("open", script);
    EXPECT_TRUE(LoadWithSound());
    MediaModule& media = AddModule<MediaModule>();
    Run(statements);
    return media;
  }
  // Frames as the engine's loop shows them: the music voice renders as the time passes.
  void Frames(MediaModule& media, int count) {
    for (int i = 0; i < count; ++i) {
      m_clock.Sleep(kFrameMs);
      media.StepFrame(*engine);
    }
  }

  static constexpr uint32_t kOpened = 0xFFFFFFFD;
  bool output = true;
  int opened = 0;
  MidiLog log;
};

TEST(MidiOutput, ThePiecePlaysOnTheMusicClockAtTheMusicVolumeAndLetsGoAtItsEnd) {
  MidiHost host;
  host.log.clock = [&] { return host.m_clock.Ticks(); };
  host.dir.Write("song.mid", Note(480));  // a quarter note: 500 ms
  host.settings.volumeBgm = 255;
  MediaModule& media = host.Play("midi song\r\nA=1\r\n", 2);
  EXPECT_EQ(host.state->registers[0], 1);
  EXPECT_EQ(host.Messages(), "");
  ASSERT_NE(media.Midi(), nullptr);
  host.Frames(media, 1);
  EXPECT_EQ(host.log.Count(0x644590), 1u);
  EXPECT_EQ(host.log.Count(0x6407B0), 1u);  // the default channel volume, at full volume
  // The player turns the music down: every channel's volume follows as the next frames render.
  host.settings.volumeBgm = 0;
  host.Frames(media, 2);
  EXPECT_EQ(host.log.Count(0x0007B0), 1u);
  host.Frames(media, 40);
  const std::vector<MidiLog::Call> off = host.log.Of(0x80);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_GE(off[0].time, 500u);
  EXPECT_LE(off[0].time, 500u + test::SoundHost::kFrameMs);
  EXPECT_FALSE(media.Midi()->Silent());
  // A second after its end the piece lets go of the output.
  host.Frames(media, 70);
  EXPECT_EQ(media.Midi(), nullptr);
  ASSERT_GE(host.log.calls.size(), 2u);
  EXPECT_EQ(host.log.calls[host.log.calls.size() - 2].message, MidiLog::kReset);
  EXPECT_EQ(host.log.calls.back().message, MidiLog::kClosed);
  EXPECT_EQ(host.opened, 1);
}

// A later midi stops the piece that plays and turns its notes off before the output
// is opened again; the media module's shutdown does the same for the last one.
TEST(MidiOutput, ReplacingOrEndingThePieceLeavesNoNoteHanging) {
  MidiHost host;
  host.dir.Write("long.mid", Note(3840));
  host.dir.Write("other.mid", Note(3840));
  MediaModule& media = host.Play("midi long\r\n", 1);
  host.Frames(media, 3);
  host.WriteScript("next", "midi other\r\n");
  ASSERT_TRUE(host.engine->LoadScript("scr\\next.scr", host.state.get(), RunKind::Normal));
  host.Run(1);
  EXPECT_EQ(host.opened, 2);
  std::vector<uint32_t> marks;
  for (const MidiLog::Call& call : host.log.calls)
    if (call.message > 0xFFFFFF) marks.push_back(call.message);
  EXPECT_EQ(marks, (std::vector<uint32_t>{MidiHost::kOpened, MidiLog::kReset, MidiLog::kClosed,
                                          MidiHost::kOpened}));
  host.Frames(media, 2);
  EXPECT_EQ(host.log.Count(0x644590), 2u);
  media.Shutdown(*host.engine);
  EXPECT_EQ(host.log.Count(MidiLog::kReset), 2u);
  EXPECT_EQ(host.log.calls.back().message, MidiLog::kClosed);
}

// Without an output the first midi of a run says so, with why the codecs have no
// synthesizer, and the game goes on; a damaged file is refused as the synthesizer refuses
// it, ending the run only where a MIDI output would have played it.
TEST(MidiOutput, WithoutAnOutputItIsSaidOnceAndDamageIsReported) {
  const Bytes damaged = {'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,  1,  1,
                         0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0, 60, 100};
  struct Case {
    const char* what;
    bool output;
    Bytes file;
    std::vector<std::string> said;
    int32_t a;  // 1 when the script went on
  } cases[] = {
      {"no output",
       false,
       Note(480),
       {"cannot be opened", "; no MIDI output: none in this test"},
       1},
      {"damaged, no output", false, damaged, {"MIDI file damaged at offset 0x17"}, 1},
      {"damaged", true, damaged, {"MIDI file damaged at offset 0x17"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiHost host;
    host.output = c.output;
    host.dir.Write("song.mid", c.file);
    MediaModule& media = host.Play("midi song\r\nmidi song\r\nA=1\r\n", 3);
    EXPECT_EQ(host.state->registers[0], c.a);
    EXPECT_EQ(media.Midi(), nullptr);
    const std::string messages = host.Messages();
    EXPECT_EQ(messages.find('\n'), std::string::npos) << "said once: " << messages;
    for (const std::string& said : c.said)
      EXPECT_NE(messages.find(said), std::string::npos) << messages;
  }
}

}  // namespace
}  // namespace vizido
