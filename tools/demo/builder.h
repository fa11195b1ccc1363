// builder.h -- where the demo builder writes what it makes
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace demo {

// Output folders: one per container the build packs (scripts, pictures, the
// picture patch, sounds).
struct Builder {
  std::string source;  // demo/
  std::string stage;   // scr/, cg/, cg2/, wav/ below it
  bool Bmp(const std::string& name, const Canvas& canvas, const std::string& folder = "cg") const;
  bool Psd(const std::string& name, const std::vector<Canvas>& frames,
           const std::string& folder = "cg") const;
  bool Wave(const std::string& name, const std::vector<uint8_t>& bytes) const;
};

void BuildPictures(const Builder& b);
void BuildSaveLoadPictures(const Builder& b);
// The option screen's pictures (pictures_options.cpp).
void BuildOptionPictures(const Builder& b);
// False when a voice line had to be synthesised without espeak-ng (not an error).
bool BuildSounds(const Builder& b);
// The extras screens' pictures and music, after the pictures and sounds they reuse.
void BuildExtras(const Builder& b);
// The opening movie and the MIDI piece, loose files in the game folder.
bool BuildMedia(const std::string& game_dir);

}  // namespace demo
