// midi_sequence_test.cpp -- the MIDI file's tracks merged and timed on the audio clock, and
// played into a MIDI output as a voice renders
#include "audio/midi_sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/sound_device.h"
#include "support/fake_midi_output.h"

namespace vizido {
namespace {

using Bytes = std::vector<uint8_t>;
using Call = test::MidiLog::Call;
using test::MidiLog;

constexpr uint32_t kRate = 44100;
const Bytes kEnd = {0, 0xFF, 0x2F, 0};

// A Standard MIDI File around the tracks' events.
Bytes Smf(uint16_t division, const std::vector<Bytes>& tracks, uint16_t format = 1) {
  auto hi = [](uint32_t v) { return static_cast<uint8_t>(v >> 8); };
  auto lo = [](uint32_t v) { return static_cast<uint8_t>(v); };
  const auto count = static_cast<uint16_t>(tracks.size());
  Bytes file = {'M',        'T',       'h',       'd',          0,           0, 0, 6, hi(format),
                lo(format), hi(count), lo(count), hi(division), lo(division)};
  for (const Bytes& track : tracks) {
    const auto size = static_cast<uint32_t>(track.size());
    file.insert(file.end(),
                {'M', 'T', 'r', 'k', lo(size >> 24), lo(size >> 16), hi(size), lo(size)});
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A player on a fake output; the setup it sends before the first frame is dropped.
std::unique_ptr<audio::MidiOutputPlayer> Player(const Bytes& smf, MidiLog& log) {
  auto sequence = audio::MidiSequence::Read(smf, kRate);
  if (!sequence) {
    ADD_FAILURE() << sequence.ErrorMessage();
    return nullptr;
  }
  auto player = std::make_unique<audio::MidiOutputPlayer>(
      std::move(*sequence), std::make_unique<test::FakeMidiOutput>(log));
  log.calls.clear();
  return player;
}

// Renders one frame at a time, each call logged at the frame it renders.
void RenderFrames(audio::MidiOutputPlayer& player, MidiLog& log, uint64_t frames) {
  int16_t out[2];
  for (uint64_t end = log.now + frames; log.now < end; ++log.now) player.Render(out, 1);
}

std::vector<Call> NotControllers(const MidiLog& log) {
  std::vector<Call> found;
  for (const Call& call : log.calls)
    if ((call.message & 0xF0) != 0xB0) found.push_back(call);
  return found;
}

// Two quarter notes at 120 a minute, then at 240; a note-on in running status; a second
// track's program change at the same time as the first's note; an event after a track's
// end, which is not played; the tempo track ends last, after a rest.
TEST(MidiSequence, TracksMergeInTimeAcrossTempoChangesAndTheEndComesLast) {
  const Bytes tempo_track = {0,    0xFF, 0x51, 3,    0x07, 0xA1, 0x20,        // 500000 us
                             0x81, 0x40, 0xFF, 0x51, 3,    0x03, 0xD0, 0x90,  // 250000 us at 192
                             0x81, 0x40, 0xFF, 0x2F, 0};                      // the end at 384
  const Bytes notes = {0,    0x90, 60,  100,  0x60, 62, 100, 0x60, 0x80, 60,   0, 0x60,
                       0x90, 64,   100, 0x60, 0x80, 64, 0,   0,    0xFF, 0x2F, 0};
  const Bytes program = {0x60, 0xC1, 5, 0, 0xFF, 0x2F, 0, 0, 0x90, 69, 100};
  MidiLog log;
  auto player = Player(Smf(96, {tempo_track, notes, program}), log);
  ASSERT_TRUE(player);
  uint64_t finished_at = 0, silent_at = 0;
  while (log.now < 3 * kRate && !silent_at) {
    RenderFrames(*player, log, 1);
    if (!finished_at && player->Finished()) finished_at = log.now - 1;
    if (!silent_at && player->Silent()) silent_at = log.now - 1;
  }
  EXPECT_EQ(NotControllers(log), (std::vector<Call>{{0, 0x643C90},
                                                    {22050, 0x643E90},
                                                    {22050, 0x05C1},
                                                    {44100, 0x003C80},
                                                    {55125, 0x644090},
                                                    {66150, 0x004080}}));
  // Frame 66150 holds the end; a second later the notes have had their release.
  EXPECT_EQ(finished_at, 66150u);
  EXPECT_EQ(silent_at, 66150u + kRate);
}

// A piece's one note-on, at the frame the division (and tempo) put it.
TEST(MidiSequence, TheDivisionAndTheTempoTimeTheTicks) {
  const Bytes note = {0x90, 69, 100};
  struct Case {
    const char* what;
    uint16_t division;
    Bytes events;
    uint64_t frame;
  } cases[] = {
      {"96 a quarter, 120 a minute", 96, Join({{0x60}, note}), 22050},
      {"at 60 a minute", 96, Join({{0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x60}, note}), 44100},
      {"a tempo not 3 bytes long is none", 96, Join({{0, 0xFF, 0x51, 1, 9, 0x60}, note}), 22050},
      {"SMPTE 25 frames of 40 ticks", 0xE728, Join({{0x83, 0x74}, note}), 22050},
      {"SMPTE 29.97 frames of 100 ticks", 0xE364, Join({{0x97, 0x35}, note}), 44100},
      {"SMPTE ignores the tempo", 0xE728,
       Join({{0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x83, 0x74}, note}), 22050},
  };
  for (const Case& c : cases) {
    auto sequence = audio::MidiSequence::Read(Smf(c.division, {Join({c.events, kEnd})}, 0), kRate);
    ASSERT_TRUE(sequence) << c.what << ": " << sequence.ErrorMessage();
    ASSERT_EQ(sequence->Messages().size(), 1u) << c.what;
    EXPECT_EQ(sequence->Messages()[0].frame, c.frame) << c.what;
    EXPECT_EQ(sequence->Messages()[0].bytes, 0x644590u) << c.what;
  }
}

// The music volume scales each channel's volume as the piece sets it; silence is 0.
TEST(MidiSequence, TheMusicVolumeScalesTheChannelVolumes) {
  const Bytes events = {0, 0xB0, 7, 127, 0x60, 0xB3, 7, 64};
  MidiLog log;
  auto player = Player(Smf(96, {Join({events, kEnd})}, 0), log);
  ASSERT_TRUE(player);
  // -12 dB (a quarter of the amplitude): half the controller value.
  player->SetVolume(-1204);
  RenderFrames(*player, log, 1);
  ASSERT_EQ(log.calls.size(), 17u);
  for (uint32_t channel = 0; channel < 16; ++channel)
    EXPECT_EQ(log.calls[channel].message, 0x3207B0u | channel) << channel;
  EXPECT_EQ(log.calls[16].message, 0x4007B0u);
  RenderFrames(*player, log, 22050);
  EXPECT_EQ(log.calls.back(), (Call{22050, 0x2007B3}));
  // A change reaches every channel at the next frame, from the values the piece set.
  log.calls.clear();
  player->SetVolume(audio::VolumeToHundredths(255));
  RenderFrames(*player, log, 1);
  ASSERT_EQ(log.calls.size(), 16u);
  EXPECT_EQ(log.calls[0].message, 0x7F07B0u);
  EXPECT_EQ(log.calls[1].message, 0x6407B1u);
  EXPECT_EQ(log.calls[3].message, 0x4007B3u);
  log.calls.clear();
  player->SetVolume(audio::kSilence);
  RenderFrames(*player, log, 1);
  EXPECT_EQ(log.Count(0x0007B0), 1u);
  EXPECT_EQ(log.Count(0x0007B3), 1u);
}

// Before its first note the piece puts every channel back to its defaults; stopped
// (destroyed) in the middle of a note, it turns every note off before the output closes.
TEST(MidiSequence, ThePieceStartsFromTheDefaultsAndLeavesNoNoteHanging) {
  MidiLog log;
  auto sequence = audio::MidiSequence::Read(
      Smf(96, {Join({{0, 0x90, 60, 100, 0x60, 0x80, 60, 0}, kEnd})}, 0), kRate);
  ASSERT_TRUE(sequence);
  auto player = std::make_unique<audio::MidiOutputPlayer>(
      std::move(*sequence), std::make_unique<test::FakeMidiOutput>(log));
  // Reset all controllers, bank 0, program 0, pan centre, on each channel.
  ASSERT_EQ(log.calls.size(), 16u * 5);
  EXPECT_EQ(log.Count(0x0079B9), 1u);
  EXPECT_EQ(log.Count(0x0000BF), 1u);
  EXPECT_EQ(log.Count(0x0020B0), 1u);
  EXPECT_EQ(log.Count(0x00C9), 1u);
  EXPECT_EQ(log.Count(0x400AB2), 1u);
  RenderFrames(*player, log, 100);
  EXPECT_EQ(log.Count(0x643C90), 1u);
  player.reset();
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[log.calls.size() - 2].message, MidiLog::kReset);
  EXPECT_EQ(log.calls.back().message, MidiLog::kClosed);
  EXPECT_EQ(log.Count(0x003C80), 0u);
}

TEST(MidiSequence, DamagedFilesAreRefused) {
  // The checked reader's refusals, word for word.
  for (const Bytes& damaged :
       {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0},
        Smf(96, {{0, 60, 100, 0, 0xFF, 0x2F, 0}}), Smf(96, {{0, 0x90, 60}}),
        Smf(96, {{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}}), Smf(96, {{0, 0xF4, 0}})}) {
    auto read = audio::MidiSequence::Read(damaged, kRate);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.ErrorMessage(), audio::CheckMidi(damaged).ErrorMessage());
  }
  // What only the sequencer refuses.
  Bytes crowded = {0, 0x90, 60, 100};
  for (uint32_t i = 0; i < audio::kMaxMidiMessages; ++i) crowded.insert(crowded.end(), {0, 60, 0});
  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  } cases[] = {
      {"SMPTE frames of no ticks", Smf(0xE700, {kEnd}),
       "MIDI file damaged at offset 0xC: SMPTE time division 25 frames of 0 ticks"},
      {"longer than a day",
       Smf(1, {Join({{0, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100},
                     kEnd})}),
       "MIDI file plays longer than 24 hours"},
      {"too many messages", Smf(96, {Join({crowded, kEnd})}),
       "MIDI file has more than 1048576 messages"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(audio::CheckMidi(c.file)) << c.what;
    auto read = audio::MidiSequence::Read(c.file, kRate);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.ErrorMessage(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace vizido
