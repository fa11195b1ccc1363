// media_writer.cpp -- an MPEG-1 program stream encoder over libavcodec and a
// Standard MIDI File writer
#include "media_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vizido::media {
namespace {

constexpr int kSampleRate = 44100;
constexpr double kAmplitude = 12000;
constexpr double kPi = 3.14159265358979323846;

// Everything one encoding holds, freed whichever way it ends.
struct Encoding {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool headerWritten = false;

  ~Encoding() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    if (out) {
      if (out->pb) {
        uint8_t* bytes = nullptr;
        avio_close_dyn_buf(out->pb, &bytes);
        av_free(bytes);
      }
      avformat_free_context(out);
    }
  }

  // Sends a frame (null: the end) and writes every packet the encoder gives.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* f) {
    // Sending a null frame puts the encoder into draining mode, so the loop below then collects
    // every buffered packet until it reports the end.
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      int result = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input, and AVERROR_EOF means a drain has finished;
      // both end this call successfully.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return false;
      // Packets carry timestamps in the codec's time base, such as picture numbers or sample
      // counts, while the muxer expects the stream's time base, which it may change when it writes
      // the header.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

// Lets the caller fill in the context before it is opened; on any failure it returns null, because
// avcodec_free_context also nulls the pointer.
AVCodecContext* OpenEncoder(AVCodecID id, const std::function<void(AVCodecContext&)>& set) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  set(*context);
  if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
  return context;
}

// Pictures and sound in time order, each sound frame right after the picture it
// belongs to, so the muxer's buffer model never runs dry.
class Encoder {
 public:
  Encoder(Encoding& e, const MovieSpec& spec)
      : m_e(e),
        m_spec(spec),
        m_pixels(static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height)) {
    // Sound lasts as long as the pictures, for example 25 frames at 25 per second giving 1 s and
    // 44100 samples; with no frames it uses soundSeconds instead.
    double seconds = spec.frames > 0 ? static_cast<double>(spec.frames) / spec.framesPerSecond
                                     : spec.soundSeconds;
    m_soundTotal = static_cast<int64_t>(seconds * kSampleRate);
  }

  bool Run() {
    if (m_e.video) {
      m_e.scaler =
          sws_getContext(m_spec.width, m_spec.height, AV_PIX_FMT_BGRA, m_spec.width, m_spec.height,
                         AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
      if (!m_e.scaler) return false;
      // Each picture is followed by the sound up to its end time; at 25 frames per second picture
      // 0 is covered up to sample 1764.
      for (int i = 0; i < m_spec.frames; ++i) {
        if (!Picture(i)) return false;
        if (!SoundUntil(static_cast<int64_t>(i + 1) * kSampleRate / m_spec.framesPerSecond))
          return false;
      }
      // Drains the video encoder after its last picture, before the final sound, so no picture
      // packets stay held inside it.
      if (!m_e.Encode(m_e.video, m_e.videoStream, nullptr)) return false;
    }
    // Covers any sound the loop did not reach, and all of the sound in a sound-only movie, then
    // drains the sound encoder.
    if (!SoundUntil(m_soundTotal)) return false;
    return !m_e.sound || m_e.Encode(m_e.sound, m_e.soundStream, nullptr);
  }

 private:
  bool Picture(int index) {
    // Starts every frame as opaque black in 0xAARRGGBB, so a missing or partial draw still yields
    // a full picture.
    std::fill(m_pixels.begin(), m_pixels.end(), 0xFF000000u);
    if (m_spec.draw) m_spec.draw(index, m_pixels);
    AVFrame* f = m_e.frame;
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = m_spec.width;
    f->height = m_spec.height;
    if (av_frame_get_buffer(f, 0) < 0) return false;
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(m_pixels.data())};
    // Each source row is width times 4 bytes, one uint32_t per pixel.
    int stride[1] = {m_spec.width * 4};
    sws_scale(m_e.scaler, in, stride, 0, m_spec.height, f->data, f->linesize);
    // The video time base is 1/framesPerSecond, so the picture index serves directly as its
    // timestamp.
    f->pts = index;
    return m_e.Encode(m_e.video, m_e.videoStream, f);
  }

  // Sound frames until `until` samples are covered (the last one padded with silence).
  bool SoundUntil(int64_t until) {
    if (!m_e.sound) return true;
    // The encoder accepts only frames of exactly this many samples, so audio is always produced in
    // whole frames.
    const int size = m_e.sound->frame_size;
    // Stops at the smaller bound, but the last frame can run past it; samples beyond m_soundTotal
    // are written as silence.
    while (m_soundAt < std::min(until, m_soundTotal)) {
      AVFrame* f = m_e.frame;
      av_frame_unref(f);
      f->format = AV_SAMPLE_FMT_S16;
      f->nb_samples = size;
      f->sample_rate = kSampleRate;
      av_channel_layout_copy(&f->ch_layout, &m_e.sound->ch_layout);
      if (av_frame_get_buffer(f, 0) < 0) return false;
      auto* samples = reinterpret_cast<int16_t*>(f->data[0]);
      for (int i = 0; i < size; ++i) {
        double t = static_cast<double>(m_soundAt + i) / kSampleRate;
        double value = m_spec.sound ? std::clamp(m_spec.sound(t), -1.0, 1.0)
                                    : std::sin(2 * kPi * m_spec.toneHz * t);
        // A sample at or after m_soundTotal is zero, which pads the final frame; any other value
        // is scaled into the 16-bit range.
        auto v = static_cast<int16_t>(m_soundAt + i < m_soundTotal ? kAmplitude * value : 0);
        // Packed S16 stereo interleaves left and right samples, and both channels get the same
        // value.
        samples[2 * i] = samples[2 * i + 1] = v;
      }
      // The sound time base is 1/44100, so the running sample count is the timestamp.
      f->pts = m_soundAt;
      m_soundAt += size;
      if (!m_e.Encode(m_e.sound, m_e.soundStream, f)) return false;
    }
    return true;
  }

  Encoding& m_e;
  const MovieSpec& m_spec;
  std::vector<uint32_t> m_pixels;
  int64_t m_soundTotal = 0;
  int64_t m_soundAt = 0;
};

// Writes a MIDI variable-length number, 7 bits per byte with the most significant group first,
// setting 0x80 on every byte but the last; 480 becomes 0x83 0x60, and at most four bytes are
// written.
void PutVarLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value && n < 4);
  while (n-- > 0) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

// Writes the low `bytes` bytes of value with the most significant first; 480 in two bytes is 0x01
// 0xE0.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeMovie(const MovieSpec& spec) {
  // The program stream muxer warns of its buffer model when pictures are as large as
  // these fine-quantised ones; the files decode the same.
  av_log_set_level(AV_LOG_QUIET);
  // The Encoding destructor frees every resource on each early return below.
  Encoding e;
  if (!e.frame || !e.packet) return {};
  if (avformat_alloc_output_context2(&e.out, nullptr, "mpeg", nullptr) < 0) return {};
  if (spec.frames > 0) {
    e.video = OpenEncoder(AV_CODEC_ID_MPEG1VIDEO, [&](AVCodecContext& c) {
      c.width = spec.width;
      c.height = spec.height;
      c.time_base = AVRational{1, spec.framesPerSecond};
      c.framerate = AVRational{spec.framesPerSecond, 1};
      c.pix_fmt = AV_PIX_FMT_YUV420P;
      c.gop_size = 12;
      c.max_b_frames = 0;
      // A fixed fine quantiser keeps flat test colours within a step or two.
      c.flags |= AV_CODEC_FLAG_QSCALE;
      // FF_QP2LAMBDA converts a quantiser scale into lambda units, so this value fixes the
      // quantiser scale at 2.
      c.global_quality = FF_QP2LAMBDA * 2;
    });
    if (!e.video) return {};
    e.videoStream = avformat_new_stream(e.out, nullptr);
    if (!e.videoStream || avcodec_parameters_from_context(e.videoStream->codecpar, e.video) < 0)
      return {};
    e.videoStream->time_base = e.video->time_base;
  }
  if (spec.toneHz > 0 || spec.sound) {
    e.sound = OpenEncoder(AV_CODEC_ID_MP2, [&](AVCodecContext& c) {
      c.sample_fmt = AV_SAMPLE_FMT_S16;
      c.sample_rate = kSampleRate;
      c.bit_rate = 192000;
      c.time_base = AVRational{1, kSampleRate};
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      av_channel_layout_copy(&c.ch_layout, &stereo);
    });
    if (!e.sound) return {};
    e.soundStream = avformat_new_stream(e.out, nullptr);
    if (!e.soundStream || avcodec_parameters_from_context(e.soundStream->codecpar, e.sound) < 0)
      return {};
    e.soundStream->time_base = e.sound->time_base;
  }
  // If neither stream exists there is nothing to mux, so the result is empty.
  if (!e.video && !e.sound) return {};
  // The muxer writes into a growing memory buffer rather than a file.
  if (avio_open_dyn_buf(&e.out->pb) < 0) return {};
  if (avformat_write_header(e.out, nullptr) < 0) return {};
  // The header must be written before any packet and the trailer after the last one; the Encoder
  // only lives for this statement, while spec outlives it.
  if (!Encoder(e, spec).Run() || av_write_trailer(e.out) < 0) return {};
  uint8_t* bytes = nullptr;
  int size = avio_close_dyn_buf(e.out->pb, &bytes);
  // Clearing pb stops the destructor from closing the buffer a second time.
  e.out->pb = nullptr;
  // A negative size is clamped to zero, giving an empty result.
  std::vector<uint8_t> result(bytes, bytes + std::max(size, 0));
  av_free(bytes);
  return result;
}

std::vector<uint8_t> WriteMidi(const std::vector<MidiNote>& notes, uint8_t program) {
  struct Event {
    uint32_t tick;
    uint8_t status, key, velocity;
  };
  std::vector<Event> events;
  for (const MidiNote& note : notes) {
    // 0x90 is a note-on and 0x80 a note-off, both on channel 1; the note-off uses velocity 0.
    events.push_back({note.start, 0x90, note.key, note.velocity});
    events.push_back({note.start + note.length, 0x80, note.key, 0});
  }
  // Note-offs before note-ons at the same tick, so repeated keys sound again.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    // Because 0x80 sorts before 0x90, a note ending at tick 480 releases before a same-key note
    // starting at 480 is struck.
    return a.tick != b.tick ? a.tick < b.tick : a.status < b.status;
  });
  std::vector<uint8_t> track;
  // Tempo 500000 us a quarter note (120 a minute), then the program.
  track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0};
  track.push_back(program);
  uint32_t now = 0;
  for (const Event& event : events) {
    // Events are sorted by tick, so each delta is never negative.
    PutVarLength(track, event.tick - now);
    now = event.tick;
    track.insert(track.end(), {event.status, event.key, event.velocity});
  }
  // The end-of-track meta event is written at delta 0.
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  // The MThd header chunk always holds 6 bytes.
  PutBigEndian(file, 6, 4);
  PutBigEndian(file, 0, 2);    // format 0
  PutBigEndian(file, 1, 2);    // one track
  PutBigEndian(file, 480, 2);  // ticks a quarter note
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The track length counts only the track's event bytes, not the MTrk tag or this field.
  PutBigEndian(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace vizido::media
