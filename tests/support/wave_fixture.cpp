// wave_fixture.cpp -- WAVE and Ogg Vorbis writers for tests and benchmarks
#include "support/wave_fixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vizido::test {
namespace {

// Writes the low byte first, as RIFF fields are little-endian: 0x1234 becomes 0x34 then 0x12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Also little-endian, using shifts of 0, 8, 16 and 24, so 0x11223344 becomes 44 33 22 11.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}
// libogg keeps a page's header and body in separate buffers. In a file the body follows the header
// directly.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// This is the serial of the padding stream. It differs from the Vorbis stream's serial 0, so a
// reader can tell the two apart.
constexpr uint32_t kPaddingSerial = 0xFFFFFFFF;

// Encodes with libvorbisenc; pages of the header packets go to `headers`, the
// rest to `audio` (with empty padding pages of another stream between them).
void Encode(const std::vector<int16_t>& samples, int channels, uint32_t rate, bool padding,
            std::vector<uint8_t>& headers, std::vector<uint8_t>& audio) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.3f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream, pad;
  ogg_stream_init(&stream, 0);
  ogg_stream_init(&pad, static_cast<int>(kPaddingSerial));
  ogg_packet id, comments, code;
  // These three header packets are flushed on their own right after this call, so `headers` gets
  // only header pages and no audio shares a page with them.
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &code);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) AppendPage(headers, page);
  // Counts the padding packets. Only the first one gets b_o_s, which opens the padding stream.
  long pad_number = 0;
  // Each call adds one empty packet and flushes at once. The padding page therefore lands in
  // `audio` right after the Vorbis page just written.
  auto padding_page = [&] {
    ogg_packet empty{};
    empty.b_o_s = pad_number == 0;
    empty.packetno = pad_number++;
    ogg_stream_packetin(&pad, &empty);
    while (ogg_stream_flush(&pad, &page)) AppendPage(audio, page);
  };
  // Trailing samples that do not fill a whole frame are dropped: 7 stereo samples give 3 frames.
  size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool wrote_end = false;
  while (!wrote_end) {
    // Feeds at most 1024 frames per pass. For example, 2500 frames go in as 1024, 1024 and 452,
    // and then a pass with n == 0 follows.
    size_t n = std::min<size_t>(1024, frames - at);
    // Writing 0 frames marks the end of input so the encoder emits its last packets. Empty input
    // reaches this on the first pass, which gives header pages only.
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
      wrote_end = true;
    } else {
      // The buffer is planar, one float array per channel. Interleaved int16 samples are split out
      // and divided by 32768.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] =
              samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    // Drains every ready block after each write, so pages come out while input is still arriving.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        // pageout returns only pages libogg considers full. The final flush after the loop emits
        // what is left.
        while (ogg_stream_pageout(&stream, &page)) {
          AppendPage(audio, page);
          if (padding) padding_page();
        }
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) AppendPage(audio, page);
  ogg_stream_clear(&stream);
  ogg_stream_clear(&pad);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

}  // namespace

// The id is cut or padded with spaces to four bytes, so "fmt" becomes "fmt ". The size field
// excludes the pad byte. For example, a 3-byte body gets size 3 and then one zero byte.
std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body, bool pad) {
  std::vector<uint8_t> out(id.begin(), id.end());
  out.resize(4, ' ');
  Put32(out, static_cast<uint32_t>(body.size()));
  Append(out, body);
  if (pad && body.size() % 2) out.push_back(0);
  return out;
}

// By default the size counts everything after the size field: "WAVE" plus every chunk. riff_size
// overrides it with any value.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks,
                          std::optional<uint32_t> riff_size) {
  std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
  for (const auto& chunk : chunks) Append(body, chunk);
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  Put32(out, riff_size.value_or(static_cast<uint32_t>(body.size())));
  Append(out, body);
  return out;
}

std::vector<uint8_t> FormatBody(const WaveSpec& spec) {
  std::vector<uint8_t> fmt;
  // blockAlign 0 is derived from the other fields: 2 channels × 16 bits / 8 = 4.
  uint16_t align =
      spec.blockAlign ? spec.blockAlign : static_cast<uint16_t>(spec.channels * spec.bits / 8);
  Put16(fmt, spec.tag);
  Put16(fmt, spec.channels);
  Put32(fmt, spec.rate);
  // Bytes per second is rate × align, e.g. 44100 × 4 = 176400.
  Put32(fmt, spec.rate * align);
  Put16(fmt, align);
  Put16(fmt, spec.bits);
  // cbSize is the length of extra. extraSize alone gives cbSize 0 and an 18-byte body; without
  // either, the body is 16 bytes.
  if (spec.extraSize || !spec.extra.empty()) {
    Put16(fmt, static_cast<uint16_t>(spec.extra.size()));
    Append(fmt, spec.extra);
  }
  return fmt;
}

std::vector<uint8_t> MakeWave(const WaveSpec& spec) {
  // The chunk order is fmt, then fact when set, then data.
  std::vector<std::vector<uint8_t>> chunks{Chunk("fmt ", FormatBody(spec))};
  if (spec.fact) {
    std::vector<uint8_t> fact;
    Put32(fact, *spec.fact);
    chunks.push_back(Chunk("fact", fact));
  }
  chunks.push_back(Chunk("data", spec.data));
  return Riff(chunks);
}

std::vector<int16_t> Sine(size_t frames, int channels, uint32_t rate, double frequency,
                          double amplitude) {
  std::vector<int16_t> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // Each frame takes one value at time i/rate, rounded to the nearest integer and copied to
    // every channel.
    double v = amplitude *
               std::sin(2 * 3.14159265358979323846 * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c)
      out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(std::lrint(v));
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  // Copies the samples' in-memory bytes as they are, with no byte-order conversion.
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
  // An odd trailing byte is ignored.
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                             bool with_fact) {
  WaveSpec spec;
  spec.channels = static_cast<uint16_t>(channels);
  spec.rate = rate;
  spec.data = Bytes(samples);
  // fact counts frames, not samples: 2000 stereo samples give 1000.
  if (with_fact) spec.fact = static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
  return MakeWave(spec);
}

std::vector<uint8_t> VorbisStream(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                  const VorbisOptions& options) {
  std::vector<uint8_t> headers, audio;
  Encode(samples, channels, rate, options.paddingPages, headers, audio);
  if (!options.headersInData) return audio;
  Append(headers, audio);
  return headers;
}

std::vector<uint8_t> VorbisHeaderPages(int channels, uint32_t rate) {
  std::vector<uint8_t> headers, audio;
  // With no samples, Encode ends the input at once, so only the header pages are kept.
  Encode({}, channels, rate, false, headers, audio);
  return headers;
}

std::vector<uint8_t> VorbisWave(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                                uint16_t tag, const VorbisOptions& options) {
  std::vector<uint8_t> headers, audio;
  Encode(samples, channels, rate, options.paddingPages, headers, audio);
  WaveSpec spec;
  spec.tag = tag;
  spec.channels = static_cast<uint16_t>(channels);
  spec.rate = rate;
  spec.bits = 16;
  spec.blockAlign = 1;
  spec.extra = {1, 0, 0, 0, 0, 0, 0, 0};  // two version words
  // Only these two tags get the header pages appended after the eight version bytes.
  if (tag == 0x6750 || tag == 0x6770) Append(spec.extra, headers);
  // The frame count comes from the input samples, not from the encoded stream.
  spec.fact = static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
  if (options.headersInData) spec.data = headers;
  Append(spec.data, audio);
  return MakeWave(spec);
}

double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t skip) {
  size_t n = std::min(a.size(), b.size());
  double sum = 0;
  size_t count = 0;
  // Pairs samples index by index from `skip` up to the shorter length. When skip is at or past
  // that length, count stays 0 and the result is 0.
  for (size_t i = skip; i < n; ++i, ++count) {
    double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

double Rms(const std::vector<int16_t>& a) {
  double sum = 0;
  for (int16_t v : a) sum += static_cast<double>(v) * v;
  return a.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(a.size()));
}

double ToneLevel(const std::vector<int16_t>& stereo, double rate, double hz) {
  const size_t n = stereo.size() / 2;
  if (n == 0) return 0;
  // This is the Goertzel recurrence over even indices, which are the left samples: s0 = x +
  // 2cos(w)·s1 − s2.
  const double w = 2 * 3.14159265358979323846 * hz / rate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    double s0 = stereo[2 * i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // This is the squared magnitude at `hz`. A sine of amplitude A over n samples gives about
  // (A·n/2)², so 2·√power/n returns about A. max() keeps rounding from producing a negative power.
  double power = s1 * s1 + s2 * s2 - k * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

}  // namespace vizido::test
