// make_corpus.cpp -- writes the seed inputs of every fuzz target: small valid files of each
// form a parser reads, and a few damaged ones. The seeds are kept in fuzz/corpus/<target>/;
// after changing this file, regenerate them with
//   ninja -C build-fuzz make-fuzz-corpus && build-fuzz/bin/make-fuzz-corpus fuzz/corpus
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wave.h"
#include "base/byte_reader.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "data/lzss.h"
#include "data/packed_picture.h"
#include "data/scramble.h"
#include "media/media_writer.h"
#include "script/read_tracker.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido::test {
// The tests' container writer (support/container_fixture.h, whose `Bytes` type would
// clash with the wave fixture's `Bytes` function here).
std::vector<uint8_t> MakeContainer(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
    TableScramble scramble);
}  // namespace vizido::test

namespace {

namespace fs = std::filesystem;
using namespace vizido;
using Bytes = std::vector<uint8_t>;

// One target's folder, emptied first so the corpus holds exactly what this program makes.
class Seeds {
 public:
  Seeds(const fs::path& root, const std::string& target) : m_dir(root / target) {
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void Add(const std::string& name, const Bytes& bytes) {
    std::ofstream out(m_dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The first `keep` bytes: a file that ends early.
  void AddCut(const std::string& name, const Bytes& bytes, size_t keep) {
    Add(name, Bytes(bytes.begin(), bytes.begin() + long(std::min(keep, bytes.size()))));
  }

 private:
  fs::path m_dir;
};

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}
Bytes Le32(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}
// Deterministic noise, so the corpus is the same on every run.
Bytes Noise(size_t size, uint32_t seed) {
  std::minstd_rand random(seed);
  Bytes out(size);
  for (uint8_t& byte : out) byte = static_cast<uint8_t>(random() >> 8);
  return out;
}

Bytes Container(const std::vector<std::pair<std::string, Bytes>>& entries, TableScramble scramble) {
  return test::MakeContainer(entries, scramble);
}

// A script as the engine stores it: a plain marker, Shift-JIS text, CR LF line ends.
Bytes Script(std::string_view utf8) {
  std::string text;
  for (char c : utf8) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return Text("N" + Utf8ToSjis(text));
}

Bytes Rgb24() {
  test::BmpSpec spec;
  spec.values = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  return test::WriteBmp(spec);
}

Bytes FlatPsd() {
  test::PsdSpec spec;
  spec.width = 3, spec.height = 2;
  spec.merged = {{10, 20, 30, 40, 50, 60}, {0, 0, 0, 255, 255, 255}, {1, 2, 3, 4, 5, 6}};
  return test::WritePsd(spec);
}

Bytes LayeredPsd(bool rle) {
  test::PsdSpec spec;
  spec.width = 4, spec.height = 4;
  test::PsdLayerSpec back;
  back.bottom = 4, back.right = 4;
  back.planes = {test::Plane(4, 4, 255), test::Plane(4, 4, 200), test::Plane(4, 4, 100),
                 test::Plane(4, 4, 50)};
  back.rle = rle;
  back.name = "base";
  test::PsdLayerSpec face;
  face.top = 1, face.left = 1, face.bottom = 3, face.right = 4;
  face.planes = {{0, 128, 255, 255, 128, 0},
                 test::Plane(3, 2, 9),
                 test::Plane(3, 2, 99),
                 test::Plane(3, 2, 199)};
  face.rle = rle;
  face.name = "face";
  face.layer_id = 7;
  spec.layers = {back, face};
  spec.merged_compression = rle ? 1 : 0;
  return test::WritePsd(spec);
}

void Archives(const fs::path& root) {
  Seeds seeds(root, "fuzz_archive_table");
  std::vector<std::pair<std::string, Bytes>> entries = {
      {"open.scr", Script("A=1\n")}, {"cg\\bg01.bmp", Rgb24()}, {"empty.wav", {}}};
  Bytes plain = Container(entries, TableScramble::Plain);
  Bytes scrambled = Container(entries, TableScramble::Scrambled);
  seeds.Add("three-plain.dat", plain);
  seeds.Add("three-scrambled.dat", scrambled);
  seeds.Add("empty-plain.dat", Container({}, TableScramble::Plain));
  seeds.Add("long-name.dat", Container({{std::string(23, 'n'), Text("x")}}, TableScramble::Plain));
  seeds.AddCut("table-cut.dat", scrambled, 40);
  Bytes outside = plain;
  StoreU32(outside.data() + 16 + 4, 0x7FFFFFF0);  // the first entry's size runs past the end
  seeds.Add("size-past-end.dat", outside);
}

void Bmps(const fs::path& root) {
  Seeds seeds(root, "fuzz_bmp");
  seeds.Add("rgb24.bmp", Rgb24());
  test::BmpSpec pal8;
  pal8.width = 3, pal8.height = 2, pal8.bpp = 8, pal8.top_down = true;
  pal8.palette = {0x000000, 0xFF8000, 0x0080FF};
  pal8.values = {0, 1, 2, 2, 1, 0};
  seeds.Add("pal8-top-down.bmp", test::WriteBmp(pal8));
  test::BmpSpec pal4 = pal8;
  pal4.bpp = 4, pal4.top_down = false;
  seeds.Add("pal4.bmp", test::WriteBmp(pal4));
  test::BmpSpec pal1;
  pal1.width = 9, pal1.height = 2, pal1.bpp = 1, pal1.palette = {0x000000, 0xFFFFFF};
  pal1.values = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  seeds.Add("pal1.bmp", test::WriteBmp(pal1));
  test::BmpSpec core = pal8;
  core.header_size = 12;
  seeds.Add("core-header.bmp", test::WriteBmp(core));
  test::BmpSpec rgb565;
  rgb565.bpp = 16, rgb565.compression = 3, rgb565.masks = {0xF800, 0x07E0, 0x001F};
  rgb565.values = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  seeds.Add("bitfields565.bmp", test::WriteBmp(rgb565));
  test::BmpSpec argb;
  argb.bpp = 32, argb.compression = 3, argb.header_size = 124;
  argb.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  argb.values = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40FFFFFF};
  seeds.Add("argb32-v5.bmp", test::WriteBmp(argb));
  test::BmpSpec rle8 = pal8;
  rle8.top_down = false, rle8.compression = 1;
  // An absolute run (padded to a word), an end of line, a run, a skip, a run and the end.
  rle8.rle = {0, 3, 0, 1, 2, 0, 0, 0, 1, 1, 0, 2, 1, 0, 1, 2, 0, 1};
  seeds.Add("rle8.bmp", test::WriteBmp(rle8));
  test::BmpSpec rle4 = pal4;
  rle4.compression = 2;
  rle4.rle = {3, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1};
  seeds.Add("rle4.bmp", test::WriteBmp(rle4));
  seeds.AddCut("rgb24-cut.bmp", Rgb24(), 40);
}

void Lzss(const fs::path& root) {
  Seeds seeds(root, "fuzz_lzss");
  // Declared size, then an LZSS stream.
  Bytes text = Text("abcabcabcabcabc-the-same-words-the-same-words-again");
  seeds.Add("text.lzss", Concat(Le32(uint32_t(text.size())), EncodeLzss(text)));
  Bytes zeros(300, 0);
  seeds.Add("zeros.lzss", Concat(Le32(uint32_t(zeros.size())), EncodeLzss(zeros)));
  seeds.Add("short-stream.lzss", Concat(Le32(1000), EncodeLzss(text)));
  // Whole stored pictures: the container form (head scrambled) and a loose PSD.
  seeds.Add("container-bmp.lzss",
            PackPicture(Rgb24(), PictureFormat::Bmp, PictureCompression::Lzss));
  Bytes loose = PackPicture(FlatPsd(), PictureFormat::Psd, PictureCompression::Lzss);
  ScramblePictureHead(loose);
  seeds.Add("loose-psd.lzss", loose);
}

void PackedPictures(const fs::path& root) {
  Seeds seeds(root, "fuzz_packed_picture");
  // The first byte picks the decoder (bit 0 set: PSD); the rest is the stored entry.
  const Bytes bmp{0}, psd{1};
  seeds.Add("bmp-stored",
            Concat(bmp, PackPicture(Rgb24(), PictureFormat::Bmp, PictureCompression::Stored)));
  seeds.Add("bmp-lzss",
            Concat(bmp, PackPicture(Rgb24(), PictureFormat::Bmp, PictureCompression::Lzss)));
  seeds.Add("psd-stored", Concat(psd, PackPicture(LayeredPsd(false), PictureFormat::Psd,
                                                  PictureCompression::Stored)));
  seeds.Add("psd-lzss", Concat(psd, PackPicture(LayeredPsd(true), PictureFormat::Psd,
                                                PictureCompression::Lzss)));
  Bytes cut = PackPicture(FlatPsd(), PictureFormat::Psd, PictureCompression::Lzss);
  seeds.AddCut("psd-lzss-cut", Concat(psd, cut), cut.size() / 2);
}

// Pictures saved by ImageMagick and GIMP, as the PSD tests keep them.
void Psds(const fs::path& root, const fs::path& made_elsewhere) {
  Seeds seeds(root, "fuzz_psd");
  for (const auto& entry : fs::directory_iterator(made_elsewhere)) {
    if (entry.path().extension() != ".psd") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.Add(entry.path().filename().string(),
              Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  seeds.Add("flat.psd", FlatPsd());
  test::PsdSpec flat_rle;
  flat_rle.merged_compression = 1;
  seeds.Add("flat-rle.psd", test::WritePsd(flat_rle));
  seeds.Add("two-layers.psd", LayeredPsd(false));
  seeds.Add("two-layers-rle.psd", LayeredPsd(true));
  test::PsdSpec masked;
  test::PsdLayerSpec layer;
  layer.bottom = 2, layer.right = 2;
  layer.channel_ids = {-1, 0, 1, 2, -2};
  layer.clipping = 1;
  masked.channels = 4;  // a negative count: the merged image has transparency
  masked.layers = {layer};
  masked.negative_count = true;
  masked.group_ids = {1};
  seeds.Add("user-mask-negative-count.psd", test::WritePsd(masked));
  test::PsdSpec missing = masked;
  missing.extra_layer_count = 2;
  seeds.Add("missing-records.psd", test::WritePsd(missing));
  Bytes layered = LayeredPsd(true);
  seeds.AddCut("layers-cut.psd", layered, layered.size() - 20);
}

void ReadTrackers(const fs::path& root) {
  Seeds seeds(root, "fuzz_read_tracker");
  ReadTracker tracker;
  tracker.AddScript("scr\\open.scr");
  tracker.AddScript("scr\\s01.scr");
  for (int i = 0; i < 5; ++i) tracker.RegisterVoice("scr\\open.scr", i, 10 * (i + 1));
  tracker.IsRead("scr\\open.scr", 1, ReadTracker::Mark::Yes);
  tracker.IsRead("scr\\open.scr", 3, ReadTracker::Mark::Yes);
  tracker.IsRead("scr\\s01.scr", 0, ReadTracker::Mark::Yes);
  seeds.Add("two-scripts.dat", tracker.Serialize());
  seeds.Add("empty.dat", {});
  seeds.Add("no-terminator.dat", Concat(Text(std::string_view("scr\\a.scr\0", 10)), {1, 0, 1}));
  seeds.Add("no-nul.dat", Text("scr\\open.scr"));
  // Damage a load mends: marks that are neither 0 nor 1, names that are no script's,
  // a script's second record, a name longer than any path.
  const Bytes a = Text(std::string_view("scr\\a.scr\0", 10));
  seeds.Add("bad-marks.dat", Concat(a, {1, 0x7F, 2, 0xFF}));
  seeds.Add("garbage-name.dat",
            Concat(Concat(Text("scr\\a"), {0x01, 0x80, 0, 0xFF}), Concat(a, {1, 0xFF})));
  seeds.Add("duplicate.dat", Concat(Concat(a, {1, 0, 0xFF}), Concat(a, {0, 0, 1, 0xFF})));
  seeds.Add("long-name.dat", Concat(Text(std::string(300, 'n')), {0, 1, 0xFF}));
}

void Waves(const fs::path& root) {
  Seeds seeds(root, "fuzz_riff");
  std::vector<int16_t> tone = test::Sine(64, 2, 22050, 440);
  seeds.Add("pcm16-stereo.wav", test::PcmWave(tone, 2, 22050, true));
  auto spec = [](uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, Bytes data) {
    test::WaveSpec s;
    s.tag = format, s.channels = channels, s.rate = rate, s.bits = bits, s.data = std::move(data);
    return s;
  };
  seeds.Add("pcm8-mono.wav",
            test::MakeWave(spec(audio::tag::kPcm, 1, 11025, 8, {0, 0x40, 0x80, 0xC0, 0xFF})));
  seeds.Add("pcm24.wav", test::MakeWave(spec(audio::tag::kPcm, 1, 8000, 24,
                                             {0x11, 0x34, 0x12, 0x99, 0xFF, 0x80})));
  seeds.Add("ulaw.wav",
            test::MakeWave(spec(audio::tag::kMuLaw, 1, 8000, 8, {0xFF, 0x80, 0x00, 0x7F})));
  seeds.Add("alaw.wav",
            test::MakeWave(spec(audio::tag::kALaw, 2, 8000, 8, {0xD5, 0x55, 0xAA, 0x2A})));
  // IMA ADPCM: 4-byte block header (sample, step index), then 32 bytes of nibbles.
  Bytes ima = Concat({100, 0, 0, 0}, Noise(32, 1));
  ima = Concat(ima, Concat({0x10, 0xF0, 20, 0}, Noise(32, 2)));
  test::WaveSpec ima_spec = spec(audio::tag::kImaAdpcm, 1, 22050, 4, ima);
  ima_spec.blockAlign = 36;
  ima_spec.extra = {65, 0};  // samples per block
  ima_spec.fact = 130;
  seeds.Add("ima-adpcm.wav", test::MakeWave(ima_spec));
  // MS ADPCM: predictor, delta, two samples, then nibbles; the seven standard coefficients.
  Bytes ms = Concat({0, 0x10, 0x00, 0, 0, 0, 0}, Noise(57, 3));
  test::WaveSpec ms_spec = spec(audio::tag::kMsAdpcm, 1, 22050, 4, ms);
  ms_spec.blockAlign = 64;
  ms_spec.extra = {116, 0, 7,  0, 0,   1, 0, 0, 0,    2, 0,    0xFF, 0,    0, 0,    0,
                   192, 0, 64, 0, 240, 0, 0, 0, 0xCC, 1, 0x30, 0xFF, 0x88, 1, 0x18, 0xFF};
  seeds.Add("ms-adpcm.wav", test::MakeWave(ms_spec));
  // GSM 6.10 in its WAVE form: 65-byte blocks of 320 samples.
  test::WaveSpec gsm = spec(audio::tag::kGsm610, 1, 8000, 0, Noise(130, 4));
  gsm.blockAlign = 65;
  gsm.extra = {0x40, 0x01};
  seeds.Add("gsm610.wav", test::MakeWave(gsm));
  // MPEG-1 layer III frames whose zero side information codes silence.
  Bytes mp3;
  for (int i = 0; i < 2; ++i) {
    Bytes frame(417, 0);
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x40;
    mp3 = Concat(mp3, frame);
  }
  test::WaveSpec mp3_spec = spec(audio::tag::kMpegLayer3, 2, 44100, 0, mp3);
  mp3_spec.blockAlign = 1;
  mp3_spec.extraSize = true;
  seeds.Add("mp3.wav", test::MakeWave(mp3_spec));
  // Odd chunks without their pad byte, a wrong RIFF size, a data chunk one byte short.
  Bytes odd = test::Riff({test::Chunk("LIST", {1, 2, 3}, false),
                          test::Chunk("fmt ", test::FormatBody(spec(1, 1, 8000, 8, {}))),
                          test::Chunk("data", {1, 2, 3}, false)},
                         12345);
  seeds.Add("odd-chunks.wav", odd);
  seeds.AddCut("data-short.wav", test::PcmWave(tone, 2, 22050), 44 + 4 * 64 - 1);
}

void VorbisWaves(const fs::path& root) {
  Seeds seeds(root, "fuzz_vorbis_wave");
  // The first byte: format tag (mod 6), 0x20 a one-second fact, 0x40 mono, 0x80 the first
  // half of the rest in the format chunk. The rest is the data chunk.
  std::vector<int16_t> stereo = test::Sine(2048, 2, 44100, 440);
  std::vector<int16_t> mono = test::Sine(2048, 1, 44100, 660);
  seeds.Add("stereo-mode1", Concat({0x20}, test::VorbisStream(stereo, 2, 44100)));
  seeds.Add("mono-mode3", Concat({0x62}, test::VorbisStream(mono, 1, 44100)));
  test::VorbisOptions padded;
  padded.paddingPages = true;
  seeds.Add("stereo-mode1plus-padding",
            Concat({0x23}, test::VorbisStream(stereo, 2, 44100, padded)));
  seeds.Add("mono-headers-in-fmt", Concat({0xE1}, test::VorbisStream(mono, 1, 44100)));
  Bytes stream = test::VorbisStream(mono, 1, 44100);
  seeds.AddCut("mono-cut", Concat({0x60}, stream), stream.size() / 2);
}

void AuthoringAssets(const fs::path& root) {
  Seeds seeds(root, "fuzz_authoring_assets");
  // The first byte: 0 a plain Ogg Vorbis sound, 1 a PNG picture, 2 a UTF-8 script.
  seeds.Add("ogg-stereo",
            Concat({0}, test::VorbisStream(test::Sine(2048, 2, 44100, 440), 2, 44100)));
  std::vector<uint32_t> pixels = {0x80F0A020, 0, 0xFF2040C0, 0x01020304};
  const fs::path png = root / "fuzz_authoring_assets" / "picture.tmp";
  WritePngBgra(png.string(), pixels.data(), 2, 2);
  std::ifstream in(png, std::ios::binary);
  Bytes picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  fs::remove(png);
  seeds.Add("png-alpha", Concat({1}, picture));
  seeds.Add("script-utf8",
            Concat({2}, Text("\xEF\xBB\xBF"
                             "define \xE9\x9B\xA8 F7\rA=2\n"
                             "\xE3\x80\x8C\xE9\x9B\xA8\xE2\x98\x82\xE3\x80\x8D\r\nret")));
}

// The demo's scripts, then small ones for the corners of the reader.
void Scripts(const fs::path& root, const fs::path& demo) {
  Seeds seeds(root, "fuzz_script");
  // The first byte: 1 ignores branches, 2 is debug mode, 4 runs a recollection.
  for (const auto& entry : fs::directory_iterator(demo / "scr")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    seeds.Add("demo-" + entry.path().stem().string(), Concat({0}, Script(text.str())));
  }
  seeds.Add("flow", Concat({0}, Script("@top\nA+=1\n[A<3]\n{\ngoto top\n}\nB=A*2%5\n"
                                       "gosub sub\nend\n@sub\nC=B/0\nreturn\n")));
  seeds.Add("debug-words", Concat({2}, Script("; comment @x\ndefine q \"a @y\"\nnope 1 2\n"
                                              "change missing\nA=\n")));
  seeds.Add("recollection", Concat({5}, Script("[F1=1]\n{\nA=1\n}\ntitle\n")));
  Bytes scrambled = Script("A=1\nB=A+1\n");
  ScrambleScript(scrambled);
  seeds.Add("scrambled", Concat({0}, scrambled));
  seeds.Add("unterminated", Concat({0}, Text("N\"open quote\r\n{\r\n[A=")));
}

void UnreadSearches(const fs::path& root) {
  Seeds seeds(root, "fuzz_unread_search");
  seeds.Add("voices", Script("; vo commented\nvo v001\nあ\nret\nvox v002\nvo_sel 2\n\tvo v003\n"));
  seeds.Add("jump-option", Text("+%d \"%s\" %x %"));
}

void TextLayouts(const fs::path& root) {
  Seeds seeds(root, "fuzz_text_layout");
  // Six bytes shape the box (columns, rows, font size, font, x, y, and flags in the top
  // bits); the rest is the text.
  auto text = [](Bytes box, std::string_view utf8) { return Concat(box, Text(Utf8ToSjis(utf8))); };
  seeds.Add("message", text({0x9C, 3, 24, 0, 0, 0}, "「今日は、いい天気だね。」\\n次の行。"));
  seeds.Add("indent", text({0x9C, 3, 0x98, 2, 2, 1},
                           "（長い台詞は括弧の後ろで折り返される。"
                           "まだ続く、まだまだ続く文章です）"));
  seeds.Add("ruby", text({20, 2, 16, 1, 0, 0}, "$rかんじ$漢字と$r-ふ+り$振り$nがな"));
  std::string names = std::string(text::kGivenNamePlaceholder) + "さんと" +
                      std::string(text::kFamilyNamePlaceholder);
  seeds.Add("names", Concat({0x8A, 2, 20, 0, 0, 0}, Text(names)));
  seeds.Add("controls", text({12, 1, 12, 3, 0x80, 0x7F}, "ab c\\x\\N$\\  　end"));
  seeds.Add("overflow", text({0x84, 0x81, 40, 4, 0, 0}, "あいうえおかきくけこさしすせそ"));
}

void GameDatas(const fs::path& root, const fs::path& demo) {
  Seeds seeds(root, "fuzz_game_data");
  std::ifstream in(demo / "GameData.ini", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  seeds.Add("demo", Text(Utf8ToSjis(text.str())));
  seeds.Add("broken", Text("[Gallery1]\nCell0=a\nCell16=a,1\nCell1=a,F2048,b,7\n[MusicRoom]\n"
                           "Track0=9,9,1,1,1,x\n[VoiceRoom]\nButton14=1,2,F3,v\nButton2=x\n"
                           "[Recollection]\nCell0=1,2\nCell1=F1,2,s,l,extra\n"));
}

}  // namespace

// Small movies of each shape the player meets (pictures and sound, pictures alone, sound
// alone) and cut ones.
void Movies(const fs::path& root) {
  Seeds seeds(root, "fuzz_movie");
  auto movie = [](int frames, double tone, double seconds) {
    media::MovieSpec spec;
    spec.width = 32;
    spec.height = 24;
    spec.frames = frames;
    spec.toneHz = tone;
    spec.soundSeconds = seconds;
    spec.draw = [](int index, std::vector<uint32_t>& pixels) {
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(index * 40) << 16 | uint32_t(i * 7 & 0xFF);
    };
    return media::EncodeMovie(spec);
  };
  Bytes both = movie(4, 440, 0);
  seeds.Add("both.mpg", both);
  seeds.Add("pictures.mpg", movie(4, 0, 0));
  seeds.Add("sound.mpg", movie(0, 440, 0.2));
  seeds.AddCut("both-cut.mpg", both, both.size() / 2);
}

void Midis(const fs::path& root) {
  Seeds seeds(root, "fuzz_midi");
  Bytes phrase = media::WriteMidi({{.key = 60, .start = 0, .length = 240},
                                   {.key = 64, .start = 120, .length = 240},
                                   {.key = 67, .start = 240, .length = 480}},
                                  10);
  seeds.Add("phrase.mid", phrase);
  seeds.AddCut("phrase-cut.mid", phrase, phrase.size() - 5);
  // Running status, a system exclusive message and a second track of format 1.
  seeds.Add("running-status.mid",
            Bytes{'M',  'T', 'h', 'd', 0,    0, 0,    6,    0,    1,    0,    2,    1,
                  0xE0, 'M', 'T', 'r', 'k',  0, 0,    0,    15,   0,    0x90, 60,   100,
                  0x60, 62,  100, 0,   0xF0, 1, 0xF7, 0,    0xFF, 0x2F, 0,    'M',  'T',
                  'r',  'k', 0,   0,   0,    7, 0,    0xC1, 5,    0,    0xFF, 0x2F, 0});
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make-fuzz-corpus OUT_DIR\n", stderr);
    return 2;
  }
  fs::path root = argv[1];
  Archives(root);
  Bmps(root);
  Lzss(root);
  PackedPictures(root);
  Psds(root, fs::path(VIZIDO_SOURCE_DIR) / "tests" / "render" / "psd_from_tools");
  ReadTrackers(root);
  Waves(root);
  VorbisWaves(root);
  AuthoringAssets(root);
  Scripts(root, fs::path(VIZIDO_SOURCE_DIR) / "demo");
  TextLayouts(root);
  GameDatas(root, fs::path(VIZIDO_SOURCE_DIR) / "demo");
  UnreadSearches(root);
  Movies(root);
  Midis(root);
  return 0;
}
