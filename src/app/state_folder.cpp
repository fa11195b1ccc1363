// state_folder.cpp -- the game folder or the user's data folder for what a game writes
#include "app/state_folder.h"

#include <filesystem>
#include <fstream>

#include "base/sjis.h"
#include "base/utf8_path.h"

namespace vizido {

namespace {

namespace fs = std::filesystem;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A folder name from a title: no separators, no leading dots, not empty.
std::string FolderName(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
#ifdef _WIN32
  // Nor the characters Windows refuses in a name.
  for (char& c : name)
    if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos) c = '_';
#endif
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  if (name.size() > 200) name.resize(200);
  return name;
}

// True when the settings file already exists in the game folder or any entry's name is 11 bytes
// starting with "Save" and ending with ".dat", such as "Save001.dat". An error while listing ends
// the loop, and entries not yet seen count as absent.
bool HoldsStateFiles(const std::string& game_dir, const std::string& settings_name) {
  std::error_code error;
  if (fs::exists(PathOfUtf8(game_dir) / PathOfUtf8(settings_name), error)) return true;
  for (fs::directory_iterator it(PathOfUtf8(game_dir), error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = Utf8OfPath(it->path().filename());
    if (name.size() == 11 && name.starts_with("Save") && name.ends_with(".dat")) return true;
  }
  return false;
}

}  // namespace

std::string GameTitle(const std::string& game_dir) {
  std::ifstream file(PathOfUtf8(game_dir) / "GameData.ini", std::ios::binary);
  if (!file) return {};
  std::string line;
  bool in_game = false;
  // At most 10000 lines are read. Each section header resets in_game, so only keys under a header
  // exactly "[Game]" count. The first Title found there wins and is converted from Shift JIS.
  for (int lines = 0; lines < 10000 && std::getline(file, line); ++lines) {
    std::string_view text = Trim(line);
    if (!text.empty() && text.front() == '[') {
      in_game = text == "[Game]";
      continue;
    }
    size_t equals = text.find('=');
    if (in_game && equals != std::string_view::npos && Trim(text.substr(0, equals)) == "Title")
      return SjisToUtf8(Trim(text.substr(equals + 1)));
  }
  return {};
}

StateFolder ChooseStateFolder(const StateFolderInputs& inputs,
                              const std::function<bool(const std::string&)>& writable) {
  const bool game_writable = writable(inputs.gameDir);
  // A writable game folder is kept even under --user-folder once it holds saves or settings, so
  // existing state is not left behind.
  if (game_writable && (!inputs.userFolder || HoldsStateFiles(inputs.gameDir, inputs.settingsName)))
    return {inputs.gameDir, true};
  std::string name = FolderName(GameTitle(inputs.gameDir));
  if (name.empty())
    name = FolderName(Utf8OfPath(PathOfUtf8(inputs.gameDir).lexically_normal().filename()));
  if (name.empty())
    name = FolderName(
        Utf8OfPath(PathOfUtf8(inputs.gameDir).lexically_normal().parent_path().filename()));
  if (name.empty()) name = "game";
  // A non-empty appData selects the Windows layout, and the XDG rules are then skipped.
  if (!inputs.appData.empty())
    return {Utf8OfPath(PathOfUtf8(inputs.appData) / "Vizido" / PathOfUtf8(name)), false};
  // A relative $XDG_DATA_HOME is ignored in favour of $HOME/.local/share.
  fs::path base = !inputs.xdgDataHome.empty() && fs::path(inputs.xdgDataHome).is_absolute()
                      ? fs::path(inputs.xdgDataHome)
                      : fs::path(inputs.home) / ".local" / "share";
  return {(base / "vizido" / name).string(), false};
}

}  // namespace vizido
