// movie_player.h -- one movie played over the stage: the codecs module decodes it, its
// frames are scaled to 800 x 600 and shown at the file's frame rate, its sound is
// queued for a mixer voice
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/pcm_queue.h"
#include "platform/media_codecs.h"
#include "render/video_pictures.h"

namespace vizido {

// The portable counterpart of the DirectShow player: made for one movie, driven by
// the caller's clock (virtual in headless runs), destroyed afterwards. Nothing
// here touches the screen or the mixer; the caller shows Frame() and attaches
// Sound() to a voice. The codecs module is open from OpenFile to Close.
class MoviePlayer : public VideoPictures {
 public:
  // Sound decoded ahead of the clock, so the output never waits for the decoder.
  static constexpr uint32_t kSoundLeadMs = 250;

  // `codecs_path`: where the codecs module lies (a test may name another place).
  explicit MoviePlayer(std::string codecs_path = platform::MediaCodecsPath());
  ~MoviePlayer() override;
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Opens a file on disk, or bytes in memory that must outlive the player. False
  // with Error() set when the file is no movie the codecs can decode, or when the
  // codecs module cannot be opened.
  bool OpenFile(const std::string& path);
  bool OpenMemory(std::span<const uint8_t> bytes);

  // Decodes what is due `elapsed_ms` after the start: the newest frame whose time
  // has come is kept to be drawn, and sound is queued up to kSoundLeadMs past it.
  void Advance(uint32_t elapsed_ms);

  bool HasVideo() const;
  bool HasSound() const;
  // 800 x 600 pixels, bytes B, G, R, A; valid once FramesShown() > 0. The picture is
  // scaled into it when asked for.
  const std::vector<uint32_t>& Frame() const;
  // The newest picture scaled straight into `pixels` (the window's, say).
  void DrawPicture(uint32_t* pixels, int pitch) const override;
  int FramesShown() const { return m_framesShown; }
  audio::PcmQueue& Sound() { return m_sound; }
  // True once, the first time it is asked after the movie has played to its end.
  bool PollCompleted();
  bool Ended() const { return m_ended; }
  // The first failure met while opening or decoding; empty when there was none.
  const std::string& Error() const { return m_error; }
  // Releases the decoders, the file and the codecs module.
  void Close();

 private:
  bool Open(const char* path, std::span<const uint8_t> bytes);

  std::string m_codecsPath;
  // Declared before the movie: the module stays until the movie is closed.
  std::shared_ptr<const platform::MediaCodecs> m_codecs;
  VizidoMovie* m_movie = nullptr;
  mutable std::vector<uint32_t> m_frame;
  mutable bool m_frameDrawn = false;  // m_frame holds the newest picture
  audio::PcmQueue m_sound;
  int m_framesShown = 0;
  bool m_ended = false;
  bool m_completionReported = false;
  std::string m_error;
};

}  // namespace vizido
