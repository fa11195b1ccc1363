// media_codecs_test.cpp -- the codecs module: opened beside the program, refused with a
// reason when it is missing or not the expected one, and gone from the process (with
// FFmpeg and FluidSynth) once the last handle is released
#include "platform/media_codecs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vizido {
namespace {

// The loader's tests need the module and its stand-ins, which only a build with the
// module makes.
#ifdef VIZIDO_CODECS_OTHER_VERSION
std::string Maps() {
  std::ifstream in("/proc/self/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Mapped(const std::string& name) { return Maps().find(name) != std::string::npos; }

TEST(MediaCodecs, ModulesThatCannotServeAreRefusedWithTheReason) {
  test::TempDir dir;
  test::WriteFile(dir / "garbage.so", std::string(4096, 'x'));
  struct Case {
    std::string path;
    std::vector<std::string> said;
  } cases[] = {
      {dir / "missing.so", {dir / "missing.so", "cannot be opened"}},
      {dir / "garbage.so", {dir / "garbage.so", "cannot be opened"}},
      {VIZIDO_CODECS_OTHER_VERSION,
       {"interface version " + std::to_string(kVizidoMediaCodecsVersion + 1),
        "needs version " + std::to_string(kVizidoMediaCodecsVersion)}},
      {VIZIDO_CODECS_NO_ENTRY, {"no entry point vizido_media_codecs"}},
      {"", {"no known place"}},
  };
  for (const Case& c : cases) {
    auto codecs = platform::MediaCodecs::Open(c.path);
    ASSERT_FALSE(codecs) << c.path;
    const std::string message = codecs.ErrorMessage();
    for (const std::string& part : c.said)
      EXPECT_NE(message.find(part), std::string::npos) << message;
    if (!c.path.empty()) {  // the loader's own reason does not name it again
      EXPECT_EQ(message.find(c.path), message.rfind(c.path)) << message;
    }
  }
  // A refused module does not stay behind.
  EXPECT_FALSE(Mapped(VIZIDO_CODECS_OTHER_VERSION));
}

// The program itself never maps FFmpeg or FluidSynth; the module brings them and takes
// them away again, and opens as well the second time (a library that cannot be
// unloaded would hang or crash here).
TEST(MediaCodecs, TheCodecsLibrariesAreMappedOnlyWhileAHandleLives) {
  const std::string path = platform::MediaCodecsPath();
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(Mapped("libavcodec"));
  EXPECT_FALSE(Mapped("libfluidsynth"));
  for (int round = 0; round < 2; ++round) {
    auto first = platform::MediaCodecs::Open(path);
    ASSERT_TRUE(first) << first.ErrorMessage();
    auto second = platform::MediaCodecs::Open(path);
    ASSERT_TRUE(second) << second.ErrorMessage();
    EXPECT_TRUE(Mapped(path));
    EXPECT_TRUE(Mapped("libavcodec"));
    const VizidoMediaCodecs& table = (*first)->Table();
    EXPECT_EQ(table.version, kVizidoMediaCodecsVersion);
    // FluidSynth's SoundFont reader is the part that used to hang when loaded again.
    const std::string soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (table.hasMidi && test::FileExists(soundfont)) {
      // One track: a note on and off, then the end of the track.
      const std::vector<uint8_t> smf = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                        0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                        60,  100, 96,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
      char error[256] = {};
      VizidoMidi* midi =
          table.midiOpen(smf.data(), smf.size(), soundfont.c_str(), 44100, error, sizeof error);
      ASSERT_NE(midi, nullptr) << error;
      std::vector<int16_t> out(4410 * 2);
      for (int i = 0; i < 100 && !table.midiSilent(midi); ++i)
        table.midiRender(midi, out.data(), 4410);
      EXPECT_TRUE(table.midiSilent(midi));
      table.midiClose(midi);
      EXPECT_TRUE(Mapped("libfluidsynth"));
    }
    first->reset();
    EXPECT_TRUE(Mapped(path)) << "the second handle holds it";
    second->reset();
    if (!platform::MediaCodecs::kUnloadsWhenClosed) continue;
    EXPECT_FALSE(Mapped(path));
    EXPECT_FALSE(Mapped("libavcodec"));
    EXPECT_FALSE(Mapped("libfluidsynth"));
  }
}
#endif

}  // namespace
}  // namespace vizido
