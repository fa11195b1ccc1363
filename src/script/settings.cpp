// settings.cpp -- the defaults that are not plain member initialisers
#include "script/settings.h"

#include "base/texts.h"

namespace vizido {

Settings::Settings() : fontName(text::kDefaultFontFace) {
  characterVoiceOn.fill(true);
  characterVolume.fill(255);
}

}  // namespace vizido
