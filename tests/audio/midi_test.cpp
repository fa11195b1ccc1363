// midi_test.cpp -- the Standard MIDI File check, playback by the codecs module and the sound
// queue between a decoder and a mixer voice
#include "audio/midi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/pcm_queue.h"
#include "media/media_writer.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr double kRate = 44100;

// The codecs module beside the test program, opened as the player opens it.
std::shared_ptr<const platform::MediaCodecs> Codecs() {
  auto codecs = platform::MediaCodecs::Open(platform::MediaCodecsPath());
  if (!codecs) {
    ADD_FAILURE() << codecs.ErrorMessage();
    std::abort();
  }
  return *codecs;
}

Bytes Phrase() {
  return media::WriteMidi({{.key = 60, .start = 0, .length = 480},
                           {.key = 64, .start = 480, .length = 480},
                           {.key = 67, .start = 960, .length = 480}});
}

// A header and one track around `events` (the end-of-track event included by the caller).
Bytes WithTrack(const Bytes& events, uint16_t declared_tracks = 1) {
  Bytes file = {'M', 'T',
                'h', 'd',
                0,   0,
                0,   6,
                0,   0,
                0,   static_cast<uint8_t>(declared_tracks),
                1,   0xE0,
                'M', 'T',
                'r', 'k',
                0,   0,
                0,   static_cast<uint8_t>(events.size())};
  for (uint8_t byte : events) file.push_back(byte);
  return file;
}

TEST(Midi, TheCheckWalksEveryEventOfAWrittenFile) {
  auto summary = audio::CheckMidi(Phrase());
  ASSERT_TRUE(summary) << summary.ErrorMessage();
  EXPECT_EQ(summary->format, 0);
  EXPECT_EQ(summary->tracks, 1);
  // Tempo, program, three notes on and off, end of track.
  EXPECT_EQ(summary->events, 9u);
  // Format 1 with two tracks; running status (the second note-on has no status byte
  // of its own) and a system exclusive message.
  const Bytes two_tracks = {'M',  'T', 'h', 'd', 0,    0, 0,    6,    0,    1,    0,    2,    1,
                            0xE0, 'M', 'T', 'r', 'k',  0, 0,    0,    15,   0,    0x90, 60,   100,
                            0x60, 62,  100, 0,   0xF0, 1, 0xF7, 0,    0xFF, 0x2F, 0,    'M',  'T',
                            'r',  'k', 0,   0,   0,    7, 0,    0xC1, 5,    0,    0xFF, 0x2F, 0};
  summary = audio::CheckMidi(two_tracks);
  ASSERT_TRUE(summary) << summary.ErrorMessage();
  EXPECT_EQ(summary->format, 1);
  EXPECT_EQ(summary->tracks, 2);
  EXPECT_EQ(summary->events, 6u);
}

TEST(Midi, DamagedFilesAreRefusedWithTheOffset) {
  struct Case {
    const char* what;
    Bytes file;
    const char* offset;
  } cases[] = {
      {"no header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, "0x0"},
      {"format 3", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 3, 0, 1, 1, 0xE0}, "0x8"},
      {"data without a status", WithTrack({0, 60, 100, 0, 0xFF, 0x2F, 0}), "0x17"},
      {"five-byte delta", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), "0x16"},
      {"meta longer than the track", WithTrack({0, 0xFF, 0x01, 0x7F, 'a'}), "0x17"},
      {"system common status", WithTrack({0, 0xF4, 0, 0xFF, 0x2F, 0}), "0x17"},
      {"a declared track missing", WithTrack({0, 0xFF, 0x2F, 0}, 2), "0x1A"},
  };
  for (const Case& c : cases) {
    auto result = audio::CheckMidi(c.file);
    ASSERT_FALSE(result) << c.what;
    EXPECT_NE(result.ErrorMessage().find(std::string("offset ") + c.offset), std::string::npos)
        << c.what << ": " << result.ErrorMessage();
  }
  // A file cut anywhere is refused.
  Bytes whole = Phrase();
  for (size_t keep = 0; keep < whole.size(); ++keep)
    EXPECT_FALSE(audio::CheckMidi(Bytes(whole.begin(), whole.begin() + long(keep)))) << keep;
}

TEST(Midi, TheSoundFontSettingWinsOverTheSystemOnes) {
  test::TempDir dir;
  test::WriteFile(dir / "mine.sf2", "not really");
  auto mine = audio::FindSoundFont("mine.sf2", dir.Path().string());
  ASSERT_TRUE(mine) << mine.ErrorMessage();
  EXPECT_EQ(*mine, dir / "mine.sf2");
  auto system = audio::FindSoundFont("", dir.Path().string());
  auto missing = audio::FindSoundFont("missing.sf2", dir.Path().string());
  ASSERT_EQ(bool(missing), bool(system));
  if (system) {
    EXPECT_EQ(*missing, *system);
  }
}

// FluidSynth plays the note: the output holds energy at its pitch, far above
// another pitch, and the player knows when the sequence is over.
TEST(Midi, ANoteSoundsAtItsPitch) {
  auto found = audio::FindSoundFont("", "/");
  if (!found) GTEST_SKIP() << "no General MIDI SoundFont installed (scripts/setup)";
  const std::string soundfont = *found;
  // A4 (440 Hz) for one second on a flute, whose tone is nearly a sine.
  constexpr uint8_t kFlute = 73;
  auto player = audio::MidiPlayer::Create(
      Codecs(), media::WriteMidi({{.key = 69, .start = 0, .length = 960, .velocity = 120}}, kFlute),
      soundfont);
  ASSERT_TRUE(player) << player.ErrorMessage();
  std::vector<int16_t> out(size_t(kRate) * 2);
  (*player)->Render(out.data(), out.size() / 2);
  std::vector<int16_t> held(out.begin() + long(kRate / 5) * 2, out.begin() + long(kRate) * 2);
  double at_pitch = test::ToneLevel(held, kRate, 440),
         off_pitch = test::ToneLevel(held, kRate, 523);
  EXPECT_GT(at_pitch, 300);
  EXPECT_GT(at_pitch, 10 * off_pitch);
  EXPECT_FALSE((*player)->Finished());
  // The sequencer notices its end a little after the last event.
  for (int second = 0; second < 5 && !(*player)->Finished(); ++second)
    (*player)->Render(out.data(), out.size() / 2);
  EXPECT_TRUE((*player)->Finished());
}

TEST(Midi, BadFilesAndAMissingSoundFontAreReported) {
  EXPECT_FALSE(
      audio::MidiPlayer::Create(Codecs(), Bytes{1, 2, 3}, "/usr/share/sounds/sf2/TimGM6mb.sf2"));
  auto no_font = audio::MidiPlayer::Create(Codecs(), Phrase(), "");
  ASSERT_FALSE(no_font);
  EXPECT_NE(no_font.ErrorMessage().find("SoundFont"), std::string::npos);
  test::TempDir dir;
  test::WriteFile(dir / "broken.sf2", "RIFF");
  EXPECT_FALSE(audio::MidiPlayer::Create(Codecs(), Phrase(), dir / "broken.sf2"));
}

TEST(PcmQueue, KeepsOrderAcrossTheWrapAndDropsTheOldestWhenNobodyListens) {
  audio::PcmQueue queue(4);
  EXPECT_EQ(queue.Push(std::vector<int16_t>{1, -1, 2, -2, 3, -3}), 0u);
  std::vector<int16_t> out(4);
  queue.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<int16_t>{1, -1, 2, -2}));
  // Four more go in around the end of the ring; the oldest one left makes room.
  EXPECT_EQ(queue.Push(std::vector<int16_t>{4, -4, 5, -5, 6, -6, 7, -7}), 1u);
  EXPECT_EQ(queue.FreeFrames(), 0u);
  // Past what was queued the voice hears silence.
  std::vector<int16_t> rest(12, 99);
  queue.Render(rest.data(), 6);
  EXPECT_EQ(rest, (std::vector<int16_t>{4, -4, 5, -5, 6, -6, 7, -7, 0, 0, 0, 0}));
  EXPECT_EQ(queue.QueuedFrames(), 0u);
  // More than the whole ring at once keeps its newest frames.
  EXPECT_EQ(queue.Push(std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}), 2u);
  queue.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<int16_t>{3, 3, 4, 4}));
}

}  // namespace
}  // namespace vizido
