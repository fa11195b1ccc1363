// main.cpp -- vizido-demo: builds the demo game's files from demo/ into a staging
// folder, one subfolder per container (the build then packs them with vizido-arc)
//   vizido-demo [--texts] SOURCE_DIR STAGE_DIR GAME_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/script_text.h"
#include "builder.h"

namespace fs = std::filesystem;

namespace demo {

bool Builder::Bmp(const std::string& name, const Canvas& canvas, const std::string& folder) const {
  return WriteFileBytes(stage + "/" + folder + "/" + name + ".bmp", demo::Bmp24(canvas));
}
bool Builder::Psd(const std::string& name, const std::vector<Canvas>& frames,
                  const std::string& folder) const {
  return WriteFileBytes(stage + "/" + folder + "/" + name + ".psd", LayeredPsd(frames));
}
bool Builder::Wave(const std::string& name, const std::vector<uint8_t>& bytes) const {
  return WriteFileBytes(stage + "/wav/" + name + ".wav", bytes);
}

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// UTF-8 text to Shift-JIS with CR LF line ends, as the player converts an author's
// "scr\NAME.txt"; a character CP932 lacks is an error with its line, so a script
// never ships with a silent substitution.
bool ToSjis(const fs::path& path, std::string& out) {
  vizido::ConvertedScript converted = vizido::Utf8ScriptToSjis(ReadText(path));
  if (!converted.unmappedLines.empty()) {
    std::fprintf(stderr, "vizido-demo: %s:%d: a character has no Shift-JIS form\n",
                 path.string().c_str(), converted.unmappedLines.front());
    return false;
  }
  out = std::move(converted.sjis);
  return true;
}

}  // namespace
}  // namespace demo

// Scripts ("N" marks a plain script; the packer scrambles them), the game's tables and the
// settings a fresh installation starts with, converted to Shift-JIS.
bool ConvertTexts(const demo::Builder& b, const fs::path& game) {
  for (const auto& entry : fs::directory_iterator(fs::path(b.source) / "scr")) {
    if (entry.path().extension() != ".txt") continue;
    std::string sjis;
    if (!demo::ToSjis(entry.path(), sjis)) return false;
    demo::WriteFileText((fs::path(b.stage) / "scr" / entry.path().stem()).string() + ".scr",
                        "N" + sjis);
  }
  for (const char* name : {"GameData.ini", "Default.ini"}) {
    std::string data;
    if (!demo::ToSjis(fs::path(b.source) / name, data)) return false;
    demo::WriteFileText((game / name).string(), data);
  }
  return true;
}

int main(int argc, char** argv) {
  // --texts: only the scripts and the tables, for a game in another language that takes
  // the pictures and sounds of the one built before it.
  const bool texts_only = argc == 5 && std::string(argv[1]) == "--texts";
  if (argc != 4 && !texts_only) {
    std::fputs("usage: vizido-demo [--texts] SOURCE_DIR STAGE_DIR GAME_DIR\n", stderr);
    return 2;
  }
  if (texts_only) ++argv;
  auto began = std::chrono::steady_clock::now();
  demo::Builder b{argv[1], argv[2]};
  fs::path game = argv[3];
  std::error_code error;
  fs::remove_all(b.stage, error);
  for (const char* folder : {"scr", "cg", "cg2", "wav"})
    if (!texts_only || std::string_view(folder) == "scr")
      fs::create_directories(fs::path(b.stage) / folder);
  fs::create_directories(game);
  if (!ConvertTexts(b, game)) return 1;
  if (texts_only) return 0;

  demo::BuildPictures(b);
  demo::BuildOptionPictures(b);
  bool spoken = demo::BuildSounds(b);
  demo::BuildExtras(b);
  if (!demo::BuildMedia(game.string())) return 1;
  if (!spoken)
    std::fputs("vizido-demo: espeak-ng missing or failing: voice lines are synthesised murmurs\n",
               stderr);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  began)
                .count();
  std::printf("vizido-demo: built in %lld ms\n", static_cast<long long>(ms));
  return 0;
}
