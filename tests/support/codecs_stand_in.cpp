// codecs_stand_in.cpp -- a module that is not the codecs module a program expects:
// one of another interface version, or (VIZIDO_NO_ENTRY) one without the entry point
#include "platform/media_codecs.h"

#ifndef VIZIDO_NO_ENTRY
namespace {
// Only the version is read before a module is refused.
VizidoMediaCodecs MakeOther() {
  VizidoMediaCodecs table{};
  table.version = kVizidoMediaCodecsVersion + 1;
  return table;
}
const VizidoMediaCodecs kOther = MakeOther();
}  // namespace

extern "C" VIZIDO_MEDIA_EXPORT const VizidoMediaCodecs* vizido_media_codecs() { return &kOther; }
#else
extern "C" VIZIDO_MEDIA_EXPORT int vizido_something_else() { return 0; }
#endif
