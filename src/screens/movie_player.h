// movie_player.h -- one movie played over the stage: FFmpeg decodes it, its frames
// are scaled to 800 x 600 and shown at the file's frame rate, its sound is queued
// for a mixer voice
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/pcm_queue.h"

namespace vizido {

// The portable counterpart of the DirectShow player: made for one movie, driven by
// the caller's clock (virtual in headless runs), destroyed afterwards. Nothing
// here touches the screen or the mixer; the caller shows Frame() and attaches
// Sound() to a voice.
class MoviePlayer {
 public:
  // Pictures wider or taller than this are refused.
  static constexpr int kMaxSide = 4096;
  // Sound decoded ahead of the clock, so the output never waits for the decoder.
  static constexpr uint32_t kSoundLeadMs = 250;

  MoviePlayer();
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Opens a file on disk, or bytes in memory that must outlive the player. False
  // with Error() set when the file is no movie FFmpeg can decode.
  bool OpenFile(const std::string& path);
  bool OpenMemory(std::span<const uint8_t> bytes);

  // Decodes what is due `elapsed_ms` after the start: the newest frame whose time
  // has come is scaled into Frame(), and sound is queued up to kSoundLeadMs past it.
  void Advance(uint32_t elapsed_ms);

  bool HasVideo() const;
  bool HasSound() const;
  // 800 x 600 pixels, bytes B, G, R, A; valid once FramesShown() > 0.
  const std::vector<uint32_t>& Frame() const { return m_frame; }
  int FramesShown() const { return m_framesShown; }
  audio::PcmQueue& Sound() { return m_sound; }
  // True once, the first time it is asked after the movie has played to its end.
  bool PollCompleted();
  bool Ended() const { return m_ended; }
  // The first failure met while opening or decoding; empty when there was none.
  const std::string& Error() const { return m_error; }
  // Releases the decoders and the file.
  void Close();

 private:
  struct Media;
  bool Open();
  bool OpenStreams();
  void Fail(const std::string& what, int code);
  void ShowDueFrames(uint32_t elapsed_ms);
  void QueueSound(uint32_t elapsed_ms);
  void CheckEnd(uint32_t elapsed_ms);

  std::unique_ptr<Media> m_media;
  std::vector<uint32_t> m_frame;
  audio::PcmQueue m_sound;
  int m_framesShown = 0;
  bool m_ended = false;
  bool m_completionReported = false;
  std::string m_error;
};

}  // namespace vizido
