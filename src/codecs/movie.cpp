// movie.cpp -- FFmpeg demuxing, decoding, scaling and resampling of one movie, for the
// codecs module's table
#include "codecs/codecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace vizido::codecs {
namespace {

constexpr int kIoBufferBytes = 32768;
// Packets held for one stream while the other is read ahead; past this the
// oldest are dropped (only a file that keeps its streams far apart gets there).
constexpr size_t kMaxQueuedPackets = 1024;
// Packets read from the file in one Advance, so a damaged file cannot hold the caller.
constexpr int kMaxPacketsPerStep = 512;
// Sound held between the decoder and the caller, in seconds.
constexpr int kMaxPendingSeconds = 4;
// Pictures wider or taller than this are refused.
constexpr int kMaxSide = 4096;
// Frame times beyond this gap from the previous frame are taken as damage.
constexpr int64_t kMaxFrameGapMs = 5000;
constexpr double kDefaultFrameRate = 25.0;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxFrameSamples = 1 << 20;

std::string Describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The bytes FFmpeg reads: a file or a span in memory, behind one seekable reader.
struct Input {
  std::FILE* file = nullptr;
  std::span<const uint8_t> memory;
  int64_t position = 0;
  int64_t size = 0;

  ~Input() {
    if (file) std::fclose(file);
  }

  static int Read(void* opaque, uint8_t* buffer, int wanted) {
    auto& in = *static_cast<Input*>(opaque);
    if (wanted <= 0) return 0;
    size_t n = 0;
    if (in.file) {
      n = std::fread(buffer, 1, static_cast<size_t>(wanted), in.file);
    } else if (in.position < in.size) {
      n = static_cast<size_t>(std::min<int64_t>(wanted, in.size - in.position));
      std::copy_n(in.memory.data() + in.position, n, buffer);
    }
    in.position += static_cast<int64_t>(n);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto& in = *static_cast<Input*>(opaque);
    if (whence & AVSEEK_SIZE) return in.size;
    whence &= ~AVSEEK_FORCE;
    int64_t target = whence == SEEK_SET   ? offset
                     : whence == SEEK_CUR ? in.position + offset
                     : whence == SEEK_END ? in.size + offset
                                          : -1;
    if (target < 0 || target > in.size) return AVERROR(EINVAL);
    if (in.file && std::fseek(in.file, static_cast<long>(target), SEEK_SET) != 0)
      return AVERROR(EIO);
    in.position = target;
    return target;
  }
};

// A movie is one file: references to other files or to the network are refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// One decoded stream with the packets read for it and not yet decoded.
struct Stream {
  int index = -1;
  AVCodecContext* codec = nullptr;
  std::deque<AVPacket*> packets;
  bool flushed = false;  // the end was sent to the decoder
  bool done = false;     // the decoder has given its last frame

  ~Stream() {
    for (AVPacket* packet : packets) av_packet_free(&packet);
    avcodec_free_context(&codec);
  }
  explicit operator bool() const { return codec != nullptr; }
};

struct Media {
  int outputRate = 44100;
  Input input;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  Stream video, sound;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* next = av_frame_alloc();  // the decoded video frame whose time is to come
  AVFrame* due = av_frame_alloc();   // the newest video frame whose time has come, kept to draw
  bool haveDue = false;
  bool fileEnded = false;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int resampleRate = 0;
  int resampleFormat = -1;
  AVChannelLayout resampleLayout{};
  std::vector<int16_t> pending;  // resampled sound not yet in the queue
  size_t pendingRead = 0;        // in samples
  uint64_t soundFrames = 0;      // queued since the start
  // Video timing, in ms from the start.
  int64_t firstPts = AV_NOPTS_VALUE;
  int64_t lastFrameMs = -1;
  int64_t frameMs = 40;
  int64_t nextMs = -1;  // time of the frame waiting in `next`, or -1
  int64_t videoEndMs = 0;

  ~Media() {
    av_frame_free(&due);
    av_frame_free(&next);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_channel_layout_uninit(&resampleLayout);
    // The decoders hold copies of the stream parameters, so they may go after the file.
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Reads one packet into its stream's queue; false at the end of the file or on a
  // read failure (then `error` holds it).
  bool ReadPacket(int& error) {
    error = 0;
    if (fileEnded) return false;
    int result = av_read_frame(format, packet);
    if (result < 0) {
      fileEnded = true;
      if (result != AVERROR_EOF) error = result;
      return false;
    }
    Stream* target = packet->stream_index == video.index   ? &video
                     : packet->stream_index == sound.index ? &sound
                                                           : nullptr;
    if (!target) {
      av_packet_unref(packet);
      return true;
    }
    if (target->packets.size() >= kMaxQueuedPackets) {
      AVPacket* oldest = target->packets.front();
      target->packets.pop_front();
      av_packet_free(&oldest);
    }
    AVPacket* kept = av_packet_alloc();
    if (!kept) {
      av_packet_unref(packet);
      return false;
    }
    av_packet_move_ref(kept, packet);
    target->packets.push_back(kept);
    return true;
  }

  // The next frame of a stream into `frame`. False when the stream has ended or
  // the packet budget is spent; decoding errors go to `error` and are skipped.
  bool NextFrame(Stream& s, int& budget, int& error) {
    // Every pass sends, reads or ends; the guard only stops a decoder that breaks
    // its contract.
    for (int guard = 0; !s.done; ++guard) {
      if (guard > 4 * kMaxPacketsPerStep) {
        s.done = true;
        return false;
      }
      int result = avcodec_receive_frame(s.codec, frame);
      if (result == 0) return true;
      if (result == AVERROR_EOF) {
        s.done = true;
        return false;
      }
      if (result != AVERROR(EAGAIN)) {
        if (!error) error = result;
        // A decoder that fails without asking for input is fed the end.
        if (s.flushed) {
          s.done = true;
          return false;
        }
      }
      if (s.packets.empty()) {
        if (s.flushed) {
          s.done = true;
          return false;
        }
        if (budget <= 0) return false;
        --budget;
        int read_error = 0;
        if (!ReadPacket(read_error)) {
          if (read_error && !error) error = read_error;
          if (!s.flushed) {
            s.flushed = true;
            avcodec_send_packet(s.codec, nullptr);
          }
        }
        continue;
      }
      AVPacket* queued = s.packets.front();
      result = avcodec_send_packet(s.codec, queued);
      if (result == AVERROR(EAGAIN)) continue;  // frames wait to be received first
      s.packets.pop_front();
      av_packet_free(&queued);
      if (result < 0 && result != AVERROR_EOF && !error) error = result;
    }
    return false;
  }

  int64_t FrameTimeMs(const AVFrame& f) {
    const AVStream* stream = format->streams[video.index];
    int64_t pts = f.best_effort_timestamp;
    int64_t ms = lastFrameMs < 0 ? 0 : lastFrameMs + frameMs;
    if (pts != AV_NOPTS_VALUE) {
      if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
      // Differences of damaged timestamps may overflow; such frames follow the last.
      int64_t delta;
      if (!__builtin_sub_overflow(pts, firstPts, &delta))
        ms = av_rescale_q(delta, stream->time_base, AVRational{1, 1000});
    }
    if (lastFrameMs >= 0 && (ms < lastFrameMs || ms > lastFrameMs + kMaxFrameGapMs))
      ms = lastFrameMs + frameMs;
    lastFrameMs = std::max<int64_t>(ms, 0);
    return lastFrameMs;
  }

  bool SetUpResampler(const AVFrame& f) {
    if (resampler && f.sample_rate == resampleRate && f.format == resampleFormat &&
        av_channel_layout_compare(&f.ch_layout, &resampleLayout) == 0)
      return true;
    swr_free(&resampler);
    av_channel_layout_uninit(&resampleLayout);
    if (f.sample_rate <= 0 || f.sample_rate > kMaxSampleRate || f.ch_layout.nb_channels <= 0)
      return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, outputRate,
                            const_cast<AVChannelLayout*>(&f.ch_layout),
                            static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
      swr_free(&resampler);
      return false;
    }
    resampleRate = f.sample_rate;
    resampleFormat = f.format;
    av_channel_layout_copy(&resampleLayout, &f.ch_layout);
    return true;
  }

  // Resamples `frame` (or, with none, what the resampler still holds) into `pending`.
  void Resample(const AVFrame* f) {
    if (!resampler) return;
    int in_samples = f ? f->nb_samples : 0;
    int room = swr_get_out_samples(resampler, in_samples);
    if (room <= 0) return;
    size_t used = pending.size();
    size_t room_frames = std::min<size_t>(static_cast<size_t>(room),
                                          static_cast<size_t>(outputRate) * kMaxPendingSeconds);
    pending.resize(used + room_frames * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending.data() + used)};
    int made = swr_convert(
        resampler, out, static_cast<int>(room_frames),
        f ? const_cast<const uint8_t**>(reinterpret_cast<const uint8_t* const*>(f->extended_data))
          : nullptr,
        in_samples);
    pending.resize(used + static_cast<size_t>(std::max(made, 0)) * 2);
  }
};

}  // namespace

struct Movie::Media : codecs::Media {};

Movie::Movie(int width, int height, int sample_rate)
    : m_width(width), m_height(height), m_sampleRate(sample_rate) {}

Movie::~Movie() = default;

void Movie::Fail(const std::string& what, int code) {
  if (!m_error.empty()) return;
  m_error = code ? what + ": " + Describe(code) : what;
}

bool Movie::OpenFile(const char* path) {
  m_media = std::make_unique<Media>();
  Input& in = m_media->input;
  in.file = std::fopen(path, "rb");
  if (!in.file) {
    Fail("the file cannot be opened", 0);
    return false;
  }
  if (std::fseek(in.file, 0, SEEK_END) == 0) in.size = std::max<long>(std::ftell(in.file), 0);
  std::fseek(in.file, 0, SEEK_SET);
  return Open();
}

bool Movie::OpenMemory(std::span<const uint8_t> bytes) {
  m_media = std::make_unique<Media>();
  m_media->input.memory = bytes;
  m_media->input.size = static_cast<int64_t>(bytes.size());
  return Open();
}

bool Movie::Open() {
  // Failures are reported by the caller; FFmpeg's own log would only repeat them.
  av_log_set_level(AV_LOG_QUIET);
  Media& m = *m_media;
  m.outputRate = m_sampleRate;
  if (m_width <= 0 || m_height <= 0 || m_width > kMaxSide || m_height > kMaxSide ||
      m_sampleRate <= 0 || m_sampleRate > kMaxSampleRate) {
    Fail("unusable output size or rate", 0);
    return false;
  }
  if (!m.packet || !m.frame || !m.next || !m.due) {
    Fail("out of memory", 0);
    return false;
  }
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (buffer) {
    m.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m.input, &Input::Read, nullptr,
                              &Input::Seek);
    if (!m.io) av_free(buffer);
  }
  m.format = avformat_alloc_context();
  if (!m.io || !m.format) {
    Fail("out of memory", 0);
    return false;
  }
  m.format->pb = m.io;
  m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  m.format->io_open = &RefuseNestedOpen;
  // On failure the context is freed and the pointer cleared.
  if (int result = avformat_open_input(&m.format, "movie", nullptr, nullptr); result < 0) {
    Fail("not a movie", result);
    return false;
  }
  if (int result = avformat_find_stream_info(m.format, nullptr); result < 0) {
    Fail("no streams", result);
    return false;
  }
  if (!OpenStreams()) return false;
  if (!m.video && !m.sound) {
    Fail("neither a picture nor a sound stream can be decoded", 0);
    return false;
  }
  return true;
}

bool Movie::OpenStreams() {
  Media& m = *m_media;
  for (auto [type, stream] :
       {std::pair{AVMEDIA_TYPE_VIDEO, &m.video}, std::pair{AVMEDIA_TYPE_AUDIO, &m.sound}}) {
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(m.format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) continue;
    const AVCodecParameters* parameters = m.format->streams[index]->codecpar;
    if (type == AVMEDIA_TYPE_VIDEO &&
        (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSide ||
         parameters->height > kMaxSide))
      continue;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (!codec) continue;
    codec->thread_count = 1;
    if (avcodec_parameters_to_context(codec, parameters) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
      avcodec_free_context(&codec);
      continue;
    }
    stream->codec = codec;
    stream->index = index;
  }
  if (m.video) {
    AVRational rate = av_guess_frame_rate(m.format, m.format->streams[m.video.index], nullptr);
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : kDefaultFrameRate;
    if (fps < 1 || fps > 240) fps = kDefaultFrameRate;
    m.frameMs = std::max<int64_t>(1, static_cast<int64_t>(1000.0 / fps + 0.5));
  }
  return true;
}

bool Movie::HasVideo() const { return m_media && m_media->video; }
bool Movie::HasSound() const { return m_media && m_media->sound; }

bool Movie::Advance(uint32_t elapsed_ms, uint32_t sound_until_ms, uint32_t* frame,
                    VizidoSoundSink sink, void* context) {
  if (!m_media || m_ended) return false;
  bool shown = ShowDueFrames(elapsed_ms, frame);
  QueueSound(sound_until_ms, sink, context);
  CheckEnd(elapsed_ms);
  return shown;
}

bool Movie::ShowDueFrames(uint32_t elapsed_ms, uint32_t* frame) {
  Media& m = *m_media;
  if (!m.video) return false;
  int budget = kMaxPacketsPerStep;
  int error = 0;
  for (;;) {
    if (m.nextMs < 0) {
      if (!m.NextFrame(m.video, budget, error)) break;
      av_frame_move_ref(m.next, m.frame);
      m.nextMs = m.FrameTimeMs(*m.next);
      m.videoEndMs = m.nextMs + m.frameMs;
    }
    if (m.nextMs > elapsed_ms) break;
    // Due: it replaces an older due frame, which is never scaled.
    av_frame_unref(m.due);
    av_frame_move_ref(m.due, m.next);
    m.haveDue = true;
    m.nextMs = -1;
  }
  if (error) Fail("damaged picture stream", error);
  if (!m.haveDue) return false;
  m.haveDue = false;
  const AVFrame& f = *m.due;
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide || f.format < 0) {
    av_frame_unref(m.due);
    return false;
  }
  // Without a frame the picture waits, kept, for Draw.
  return !frame || Draw(frame, m_width);
}

bool Movie::Draw(uint32_t* pixels, int pitch) {
  if (!m_media || !m_media->video || !pixels) return false;
  Media& m = *m_media;
  const AVFrame& f = *m.due;
  if (f.width <= 0 || f.height <= 0 || !f.data[0]) return false;
  m.scaler = sws_getCachedContext(m.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                  m_width, m_height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
  if (!m.scaler) return false;
  uint8_t* out[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int stride[4] = {pitch * 4, 0, 0, 0};
  return sws_scale(m.scaler, f.data, f.linesize, 0, f.height, out, stride) > 0;
}

void Movie::QueueSound(uint32_t until_ms, VizidoSoundSink sink, void* context) {
  Media& m = *m_media;
  if (!m.sound) return;
  const uint64_t wanted = uint64_t{until_ms} * static_cast<uint64_t>(m_sampleRate) / 1000;
  int budget = kMaxPacketsPerStep;
  int error = 0;
  while (m.soundFrames < wanted) {
    if (m.pendingRead < m.pending.size()) {
      size_t want_frames = static_cast<size_t>(wanted - m.soundFrames);
      size_t have = (m.pending.size() - m.pendingRead) / 2;
      size_t taken = std::min(want_frames, have);
      sink(context, m.pending.data() + m.pendingRead, taken * 2);
      m.pendingRead += taken * 2;
      m.soundFrames += taken;
      continue;
    }
    m.pending.clear();
    m.pendingRead = 0;
    if (m.sound.done) break;
    if (!m.NextFrame(m.sound, budget, error)) {
      if (m.sound.done) m.Resample(nullptr);
      if (m.pending.empty()) break;
      continue;
    }
    if (m.frame->nb_samples > 0 && m.frame->nb_samples <= kMaxFrameSamples &&
        m.SetUpResampler(*m.frame))
      m.Resample(m.frame);
    av_frame_unref(m.frame);
  }
  if (error) Fail("damaged sound stream", error);
}

void Movie::CheckEnd(uint32_t elapsed_ms) {
  Media& m = *m_media;
  bool video_over = !m.video || (m.video.done && m.nextMs < 0 && elapsed_ms >= m.videoEndMs);
  uint64_t sound_end_ms = m.soundFrames * 1000 / static_cast<uint64_t>(m_sampleRate);
  bool sound_over =
      !m.sound || (m.sound.done && m.pendingRead >= m.pending.size() && elapsed_ms >= sound_end_ms);
  if (video_over && sound_over) m_ended = true;
}

}  // namespace vizido::codecs
