// media_linked.cpp -- the movie and MIDI codecs linked into the program, for builds
// without a dynamic loader worth the name (the browser's) and for the fuzz targets
#include "platform/media_codecs.h"

namespace vizido::platform {

std::string MediaCodecsPath() { return {}; }

Result<std::shared_ptr<const MediaCodecs>> MediaCodecs::Open(const std::string& /*path*/) {
  return std::shared_ptr<const MediaCodecs>(new MediaCodecs(nullptr, vizido_media_codecs()));
}

MediaCodecs::~MediaCodecs() = default;

}  // namespace vizido::platform
