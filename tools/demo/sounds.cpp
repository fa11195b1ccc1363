// sounds.cpp -- the demo game's music, effects and voices, synthesised at build time
// (spoken lines through espeak-ng when it is installed)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "builder.h"
#include "canvas.h"

namespace demo {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kRate = 44100;

// This is equal temperament around note 69 at 440 Hz: note 81 gives 880 Hz, and note 57 gives 220
// Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// Stereo float buffer; Add* mix into it, wrapping past the end so loops are seamless.
struct Track {
  // The length in samples is seconds times rate, truncated. For example, 32 beats at 84 bpm is 32
  // * 60 / 84 s, which gives exactly 1,008,000 samples at 44100 Hz.
  explicit Track(float seconds, uint32_t sampleRate = kRate)
      : rate(sampleRate), left(size_t(seconds * float(sampleRate))), right(left.size()) {}
  uint32_t rate;
  std::vector<float> left, right;
  void Add(size_t i, float v, float pan) {
    // The index is reduced modulo the length, so a note's tail that runs past the end is mixed
    // into the start.
    i %= left.size();
    // Pan 0 puts the full value in the left channel, pan 1 puts it in the right, and pan 0.5 puts
    // half in each.
    left[i] += v * (1 - pan) * 0.5f * 2;
    right[i] += v * pan * 2 * 0.5f;
  }
  // A struck tone: harmonics decaying at their own rates.
  void Pluck(float start, float freq, float length, float volume, float pan, float brightness) {
    size_t first = size_t(start * float(rate)), count = size_t(length * float(rate));
    for (size_t n = 0; n < count; ++n) {
      float t = float(n) / float(rate);
      // The linear attack reaches full level after 2.5 ms. The second and third harmonics decay
      // faster than the fundamental, and brightness scales them.
      float attack = std::min(1.0f, t * 400);
      float v = std::sin(kTwoPi * freq * t) * std::exp(-t * 2.2f) +
                brightness * 0.35f * std::sin(kTwoPi * 2 * freq * t) * std::exp(-t * 4.5f) +
                brightness * 0.15f * std::sin(kTwoPi * 3 * freq * t) * std::exp(-t * 7.0f);
      Add(first + n, v * attack * volume, pan);
    }
  }
  // A bell for the music box and the chime: inharmonic partials.
  void Bell(float start, float freq, float length, float volume, float pan) {
    size_t first = size_t(start * float(rate)), count = size_t(length * float(rate));
    for (size_t n = 0; n < count; ++n) {
      float t = float(n) / float(rate);
      float v = std::sin(kTwoPi * freq * t) * std::exp(-t * 1.6f) +
                0.4f * std::sin(kTwoPi * freq * 2.76f * t) * std::exp(-t * 4.0f) +
                0.2f * std::sin(kTwoPi * freq * 5.4f * t) * std::exp(-t * 8.0f);
      // The partials at 2.76 and 5.4 times the frequency are not whole multiples, which gives the
      // bell colour. The attack lasts 1.25 ms.
      Add(first + n, v * std::min(1.0f, t * 800) * volume, pan);
    }
  }
  // A soft held chord tone with slow attack and release.
  void Pad(float start, float freq, float length, float volume, float pan) {
    // The tone is rendered 0.6 s past its length so the release can ring out. It rises linearly
    // over 0.5 s, then decays at rate 6 after length, down to about 0.03 at the end. A 5 Hz phase
    // wobble and an octave detuned to 2.003 make it beat slowly.
    size_t first = size_t(start * float(rate)), count = size_t((length + 0.6f) * float(rate));
    for (size_t n = 0; n < count; ++n) {
      float t = float(n) / float(rate);
      float envelope = std::min(1.0f, t / 0.5f) * (t > length ? std::exp(-(t - length) * 6) : 1.0f);
      float v = std::sin(kTwoPi * freq * t + 0.3f * std::sin(kTwoPi * 5 * t)) +
                0.25f * std::sin(kTwoPi * 2.003f * freq * t);
      Add(first + n, v * envelope * volume, pan);
    }
  }
  std::vector<int16_t> Samples(int channels, float gain) const {
    // The loudest sample of either channel becomes gain * 32767. The 1e-6 floor keeps a silent
    // track from dividing by zero. Mono averages the two channels, so its peak can fall below
    // gain.
    float peak = 1e-6f;
    for (size_t i = 0; i < left.size(); ++i)
      peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    float scale = gain * 32767.0f / peak;
    std::vector<int16_t> out;
    for (size_t i = 0; i < left.size(); ++i) {
      if (channels == 2) {
        out.push_back(int16_t(std::lround(left[i] * scale)));
        out.push_back(int16_t(std::lround(right[i] * scale)));
      } else {
        out.push_back(int16_t(std::lround((left[i] + right[i]) * 0.5f * scale)));
      }
    }
    return out;
  }
};

// Eight bars of chords, each a root and the notes of its arpeggio (MIDI numbers).
struct Bar {
  int bass;
  int notes[4];
};

std::vector<int16_t> DayTheme() {
  const Bar bars[8] = {{41, {65, 69, 72, 77}}, {40, {64, 67, 72, 76}}, {38, {62, 65, 69, 74}},
                       {45, {64, 69, 72, 76}}, {46, {62, 65, 70, 74}}, {45, {60, 65, 69, 72}},
                       {43, {62, 65, 67, 70}}, {48, {64, 67, 70, 72}}};
  const int melody[8][4] = {{81, 79, 77, 79}, {79, 76, 72, 74}, {77, 74, 72, 69}, {72, 76, 79, 81},
                            {82, 81, 79, 77}, {77, 76, 77, 72}, {74, 77, 79, 82}, {79, -1, 76, 79}};
  // The theme is 84 bpm, 8 bars of 4 beats. Each bar has a low bass an octave down on beat 1 and
  // the bass again on beat 3, three pad notes an octave down panned 0.3, 0.5 and 0.7, an
  // eighth-note arpeggio, and one melody bell per beat.
  float beat = 60.0f / 84.0f;
  Track track(32 * beat);
  for (int b = 0; b < 8; ++b) {
    float bar = float(b) * 4 * beat;
    track.Pluck(bar, Midi(bars[b].bass - 12), 3.5f, 0.55f, 0.45f, 0.2f);
    track.Pluck(bar + 2 * beat, Midi(bars[b].bass), 2.0f, 0.3f, 0.45f, 0.2f);
    for (int n : {0, 1, 2})
      track.Pad(bar, Midi(bars[b].notes[n] - 12), 4 * beat - 0.3f, 0.05f, 0.3f + 0.2f * float(n));
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int e = 0; e < 8; ++e)
      track.Pluck(bar + float(e) * beat / 2, Midi(bars[b].notes[pattern[e]]), 1.6f, 0.16f, 0.7f,
                  0.6f);
    for (int q = 0; q < 4; ++q)
      if (melody[b][q] > 0)
        track.Bell(bar + float(q) * beat, Midi(melody[b][q]), 1.8f, 0.16f, 0.35f);
  }
  return track.Samples(2, 0.6f);
}

std::vector<int16_t> NightTheme() {
  const Bar bars[8] = {{45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}}, {48, {67, 72, 76, 79}},
                       {43, {67, 71, 74, 79}}, {45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}},
                       {43, {67, 71, 74, 79}}, {40, {68, 71, 76, 80}}};
  // The theme is 66 bpm. Six arpeggio bells per bar, 2/3 of a beat apart, fill the 4 beats in
  // triplets. They are an octave up and panned from 0.3 to 0.7.
  float beat = 60.0f / 66.0f;
  Track track(32 * beat);
  for (int b = 0; b < 8; ++b) {
    float bar = float(b) * 4 * beat;
    track.Pluck(bar, Midi(bars[b].bass - 12), 4.0f, 0.5f, 0.5f, 0.1f);
    for (int n : {0, 1, 2})
      track.Pad(bar, Midi(bars[b].notes[n] - 12), 4 * beat - 0.2f, 0.06f, 0.25f + 0.25f * float(n));
    const int pattern[6] = {3, 2, 1, 2, 3, 1};
    for (int e = 0; e < 6; ++e)
      track.Bell(bar + float(e) * beat * 2 / 3, Midi(bars[b].notes[pattern[e]] + 12), 2.2f, 0.12f,
                 0.3f + 0.08f * float(e));
  }
  return track.Samples(2, 0.55f);
}

std::vector<int16_t> Chime() {
  Track track(5.0f, 22050);
  const int notes[4] = {76, 72, 74, 67};
  // The four bells start 0.7 s apart and each lasts 2.5 s, so the last one ends at 4.6 s, inside
  // the 5 s track.
  for (int i = 0; i < 4; ++i) track.Bell(float(i) * 0.7f, Midi(notes[i]), 2.5f, 0.5f, 0.5f);
  return track.Samples(1, 0.7f);
}

// The chimes of the demo's second system-voice set: a few bell notes each.
std::vector<int16_t> Notes(std::initializer_list<int> notes, float step, float length) {
  // The track ends exactly when the last note does. For {79, 84, 88} with step 0.09 and length
  // 0.6, that is 0.78 s, or 17,199 samples. Nothing wraps, which is why the end needs a fade of
  // its own.
  Track track(float(notes.size() - 1) * step + length, 22050);
  float start = 0;
  for (int note : notes) {
    track.Bell(start, Midi(note), length, 0.5f, 0.5f);
    start += step;
  }
  // The last fifth fades out, so the cut-off ring does not click.
  const size_t count = track.left.size(), fade = count / 5;
  for (size_t i = 0; i < fade; ++i) {
    const float w = float(i) / float(fade);
    track.left[count - 1 - i] *= w;
    track.right[count - 1 - i] *= w;
  }
  return track.Samples(1, 0.6f);
}

float Noise(uint32_t& state) {
  // This is a linear congruential step. The top 24 bits divided by 2^23, minus 1, give a value in
  // [-1, 1). Fixed seeds make every build produce the same noise.
  state = state * 1664525u + 1013904223u;
  return float(state >> 8) / float(1 << 23) - 1.0f;
}

std::vector<int16_t> Door() {
  Track track(1.1f, 22050);
  uint32_t state = 5;
  float low = 0;
  for (size_t i = 0; i < track.left.size(); ++i) {
    float t = float(i) / 22050.0f;
    // A one-pole low-pass over noise; a coefficient of 0.08 keeps only the low rumble.
    low += 0.08f * (Noise(state) - low);  // a rolling rumble
    // A half-sine swell over 0.8 s carries the rumble, wobbling at 60 rad/s. After 0.8 s a 70 Hz
    // thump takes over and decays at rate 25.
    float roll = t < 0.8f ? std::sin(t / 0.8f * 3.14159f) * (0.7f + 0.3f * std::sin(t * 60)) : 0;
    float thump = t > 0.8f ? std::sin(kTwoPi * 70 * (t - 0.8f)) * std::exp(-(t - 0.8f) * 25) : 0;
    track.Add(i, low * roll * 1.5f + thump, 0.5f);
  }
  return track.Samples(1, 0.7f);
}

std::vector<int16_t> Wind() {
  Track track(6.0f, 22050);
  uint32_t state = 9;
  float low_l = 0, low_r = 0;
  size_t count = track.left.size();
  for (size_t i = 0; i < count; ++i) {
    // t is the fraction of the whole track, so the 2- and 3-cycle sines end where they began.
    float t = float(i) / float(count);
    float swell = 0.55f + 0.45f * std::sin(kTwoPi * t * 2) *
                              std::sin(kTwoPi * t * 3 + 1);  // whole periods: loops cleanly
    // The two channels filter alternate values from one noise stream, so they differ while sharing
    // a seed.
    low_l += 0.03f * (Noise(state) - low_l);
    low_r += 0.03f * (Noise(state) - low_r);
    track.left[i] = low_l * swell;
    track.right[i] = low_r * swell;
  }
  // Cross-fade the ends so the filter state meets itself at the loop point.
  size_t fade = 2205;
  for (size_t i = 0; i < fade; ++i) {
    float w = float(i) / float(fade);
    track.left[i] = track.left[i] * w + track.left[count - fade + i] * (1 - w);
    track.right[i] = track.right[i] * w + track.right[count - fade + i] * (1 - w);
  }
  // The last fade samples are dropped after being blended into the start. Six seconds (132,300
  // samples) become 130,095.
  track.left.resize(count - fade);
  track.right.resize(count - fade);
  return track.Samples(2, 0.5f);
}

std::vector<int16_t> Sparkle() {
  Track track(2.0f, 22050);
  // Eight bells 60 ms apart rise two semitones at a time, from note 84 to note 98.
  for (int i = 0; i < 8; ++i) track.Bell(float(i) * 0.06f, Midi(84 + i * 2), 1.2f, 0.25f, 0.5f);
  return track.Samples(1, 0.6f);
}

// 16-bit mono PCM from a WAVE file espeak-ng wrote; empty on any surprise.
std::vector<int16_t> ReadPcm(const std::string& path, uint32_t& rate) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that is missing, shorter than a 44-byte header or not starting with RIFF gives no
  // samples.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return {};
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  // Chunks are walked from the byte after the RIFF header and form type. Each size is padded to an
  // even count.
  size_t at = 12;
  std::vector<int16_t> samples;
  while (at + 8 <= bytes.size()) {
    uint32_t size = u32(at + 4);
    // The fmt chunk's sample rate sits 12 bytes from the chunk's start. The rate is left as the
    // caller set it if that chunk is absent.
    if (bytes.compare(at, 4, "fmt ") == 0 && at + 16 <= bytes.size()) rate = u32(at + 12);
    if (bytes.compare(at, 4, "data") == 0) {
      // The data size is clamped to the bytes actually present, and a trailing odd byte is
      // dropped. Without a data chunk the result stays empty.
      size = uint32_t(std::min<size_t>(size, bytes.size() - at - 8));
      samples.resize(size / 2);
      std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Without a speech synthesiser a line becomes a murmur: one soft vowel-like tone
// per character, its pitch following a speaking contour.
std::vector<int16_t> Murmur(const std::string& kana, bool female) {
  size_t characters = 0;
  // This counts UTF-8 code points by skipping continuation bytes of the form 10xxxxxx.
  for (unsigned char ch : kana) characters += (ch & 0xC0) != 0x80;
  // Each character gets 0.11 s, plus 0.3 s of tail. For example, ten characters make 1.4 s.
  Track track(0.3f + float(characters) * 0.11f, 22050);
  float base = female ? 260 : 140;
  for (size_t i = 0; i < characters; ++i) {
    // The pitch falls linearly from 1.1 times base toward 0.9 times base across the line.
    float start = float(i) * 0.11f, pitch = base * (1.1f - 0.2f * float(i) / float(characters));
    size_t first = size_t(start * 22050);
    // 2200 samples is just under the 0.1 s half-sine envelope, so each syllable starts and ends
    // near silence. The 700 Hz product adds a vowel-like colour.
    for (size_t n = 0; n < 2200; ++n) {
      float t = float(n) / 22050;
      float envelope = std::sin(3.14159f * t / 0.1f);
      float v = std::sin(kTwoPi * pitch * t) +
                0.5f * std::sin(kTwoPi * 700 * t) * std::sin(kTwoPi * pitch * t);
      track.Add(first + n, v * envelope * 0.3f, 0.5f);
    }
  }
  return track.Samples(1, 0.6f);
}

// command -v succeeds only when espeak-ng is found on the shell's path.
bool HaveEspeak() { return std::system("command -v espeak-ng >/dev/null 2>&1") == 0; }

}  // namespace

bool BuildSounds(const Builder& b) {
  b.Wave("bgm_day", VorbisWave(DayTheme(), 2, kRate, 0.3f));
  b.Wave("bgm_night", VorbisWave(NightTheme(), 2, kRate, 0.3f));
  // The title music renders the night theme a second time.
  b.Wave("bgm00", VorbisWave(NightTheme(), 2, kRate, 0.3f));  // the title's music
  b.Wave("se_chime", PcmWave(Chime(), 1, 22050));             // the one sound kept as plain PCM
  b.Wave("se_door", VorbisWave(Door(), 1, 22050, 0.3f));
  b.Wave("se_wind", VorbisWave(Wind(), 2, 22050, 0.2f));
  b.Wave("se_sparkle", VorbisWave(Sparkle(), 1, 22050, 0.3f));
  // The chime set of the guide voices: a hover blip, rising for a save, falling for a load.
  b.Wave("sys_c_hover", PcmWave(Notes({91}, 0, 0.4f), 1, 22050));
  b.Wave("sys_c_save", PcmWave(Notes({79, 84, 88}, 0.09f, 0.6f), 1, 22050));
  b.Wave("sys_c_load", PcmWave(Notes({88, 84, 79}, 0.09f, 0.6f), 1, 22050));
  b.Wave("sys_c_sample", PcmWave(Notes({79, 84, 88, 91}, 0.14f, 0.8f), 1, 22050));

  // Voice lines: "NAME<TAB>f|m<TAB>kana" per line of demo/voices.txt.
  std::ifstream list(b.source + "/voices.txt");
  // spoken stays true only when every line came from espeak-ng. It is also true when voices.txt is
  // missing or holds no lines.
  bool espeak = HaveEspeak(), spoken = true;
  // One temporary file serves every line in turn and is removed after the loop.
  std::string temporary = b.stage + "/voice.tmp.wav";
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, who, kana;
    // The name runs to the first tab and the speaker letter to the second; the rest of the line is
    // the text. Any letter other than f counts as male.
    std::getline(fields, name, '\t');
    std::getline(fields, who, '\t');
    std::getline(fields, kana);
    bool female = who == "f";
    std::vector<int16_t> samples;
    uint32_t rate = 22050;
    if (espeak) {
      std::string command = std::string("espeak-ng -v ") +
                            (female ? "ja+f3 -p 70" : "ja+m3 -p 35") + " -s 150 -w '" + temporary +
                            "' '" + kana + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) samples = ReadPcm(temporary, rate);
    }
    if (samples.empty()) {
      samples = Murmur(kana, female);
      // The rate is reset because ReadPcm may have set it from a fmt chunk even when it returned
      // no samples.
      rate = 22050;
      spoken = false;
    }
    b.Wave(name, VorbisWave(samples, 1, rate, 0.3f));
  }
  unlink(temporary.c_str());
  return spoken;
}

}  // namespace demo
