// codec.h -- the Ogg Vorbis codec that the bring-up sets up before the sound device
#pragma once

namespace vizido::audio {

// Holds whether Ogg Vorbis sounds can be decoded. Without a loaded driver
// (or with none at all), sounds in the Vorbis formats fail to open.
class CodecDriver {
 public:
  // Checks that the Vorbis library answers; false when it cannot be used.
  bool Load();
  void Release() { m_vorbis = false; }
  bool VorbisReady() const { return m_vorbis; }

 private:
  bool m_vorbis = false;
};

}  // namespace vizido::audio
