// movie_player.cpp -- one movie through the codecs module's table
#include "screens/movie_player.h"

#include <algorithm>
#include <cstdint>

#include "audio/mixer.h"
#include "platform/platform.h"

namespace vizido {
namespace {

// The sound queue holds kOutputRate frames, the same rate the decoder is opened at.
constexpr size_t kQueueFrames = audio::Mixer::kOutputRate;
// Every pixel of the cached frame starts as this value until a first frame is drawn.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr size_t kErrorBytes = 512;

// The codecs call this with decoded samples. The context is m_sound, passed in by Advance.
void PushSound(void* context, const int16_t* samples, size_t count) {
  static_cast<audio::PcmQueue*>(context)->Push(std::span<const int16_t>(samples, count));
}

}  // namespace

MoviePlayer::MoviePlayer(std::string codecs_path)
    : m_codecsPath(std::move(codecs_path)),
      m_frame(size_t(platform::kStageWidth) * platform::kStageHeight, kOpaque),
      m_sound(kQueueFrames) {}

MoviePlayer::~MoviePlayer() { Close(); }

// The movie is closed through the table before the codecs module that owns that table is released.
// With nothing open, this only resets m_codecs.
void MoviePlayer::Close() {
  if (m_movie) m_codecs->Table().movieClose(m_movie);
  m_movie = nullptr;
  m_codecs.reset();
}

bool MoviePlayer::OpenFile(const std::string& path) { return Open(path.c_str(), {}); }

bool MoviePlayer::OpenMemory(std::span<const uint8_t> bytes) { return Open(nullptr, bytes); }

// A file passes a path and an empty span, and memory passes a null path. m_error keeps only the
// first error. A failed movie open calls Close, so the codecs module is let go again.
bool MoviePlayer::Open(const char* path, std::span<const uint8_t> bytes) {
  Close();
  auto codecs = platform::MediaCodecs::Open(m_codecsPath);
  if (!codecs) {
    if (m_error.empty()) m_error = codecs.ErrorMessage();
    return false;
  }
  m_codecs = std::move(*codecs);
  char error[kErrorBytes] = {};
  m_movie = m_codecs->Table().movieOpen(path, bytes.data(), bytes.size(), platform::kStageWidth,
                                        platform::kStageHeight, audio::Mixer::kOutputRate, error,
                                        sizeof error);
  if (!m_movie) {
    if (m_error.empty()) m_error = error;
    Close();
    return false;
  }
  return true;
}

bool MoviePlayer::HasVideo() const { return m_movie && m_codecs->Table().movieHasVideo(m_movie); }
bool MoviePlayer::HasSound() const { return m_movie && m_codecs->Table().movieHasSound(m_movie); }

// The decoder is given sound up to kSoundLeadMs ahead of the picture. The min keeps the sum from
// wrapping past UINT32_MAX. A true result means a new frame: the count rises, and the cached frame
// is marked stale for Frame.
void MoviePlayer::Advance(uint32_t elapsed_ms) {
  if (!m_movie || m_ended) return;
  const VizidoMediaCodecs& table = m_codecs->Table();
  const uint32_t sound_until = elapsed_ms + std::min(kSoundLeadMs, UINT32_MAX - elapsed_ms);
  if (table.movieAdvance(m_movie, elapsed_ms, sound_until, nullptr, &PushSound, &m_sound)) {
    ++m_framesShown;
    m_frameDrawn = false;
  }
  if (m_error.empty()) m_error = table.movieError(m_movie);
  m_ended = table.movieEnded(m_movie);
}

// The cache is drawn at most once per new frame. Before the first frame, it returns the initial
// fill.
const std::vector<uint32_t>& MoviePlayer::Frame() const {
  if (!m_frameDrawn && m_movie && m_framesShown > 0)
    m_frameDrawn = m_codecs->Table().movieDraw(m_movie, m_frame.data(), platform::kStageWidth);
  return m_frame;
}

// The codecs first try to draw straight into the target at its pitch. Failing that, the cached
// frame is copied row by row, with pitch counted in pixels.
void MoviePlayer::DrawPicture(uint32_t* pixels, int pitch) const {
  if (m_movie && m_codecs->Table().movieDraw(m_movie, pixels, pitch)) return;
  const std::vector<uint32_t>& frame = Frame();
  for (int row = 0; row < platform::kStageHeight; ++row)
    std::copy_n(frame.data() + ptrdiff_t(row) * platform::kStageWidth, platform::kStageWidth,
                pixels + ptrdiff_t(row) * pitch);
}

// Returns true once, on the first call after the movie ends, and false on every call after that.
bool MoviePlayer::PollCompleted() {
  if (!m_ended || m_completionReported) return false;
  m_completionReported = true;
  return true;
}

}  // namespace vizido
