// state_folder.h -- where a game's saves, settings file and read tracker are written
#pragma once

#include <functional>
#include <string>

namespace vizido {

struct StateFolderInputs {
  std::string gameDir;
  std::string settingsName;  // the settings file's name ("Vizido.ini")
  bool userFolder =
      false;  // --user-folder: the user's data folder even when the game's is writable
  std::string xdgDataHome;  // $XDG_DATA_HOME, may be empty
  std::string home;         // $HOME
  // %APPDATA% on Windows: when set, the user's folder is APPDATA\Vizido\NAME.
  std::string appData;
};

struct StateFolder {
  std::string dir;
  bool inGameFolder = true;
};

// `[Game] Title` of the folder's GameData.ini, as UTF-8; empty when there is none.
std::string GameTitle(const std::string& game_dir);

// The game folder when it is writable; otherwise, or with --user-folder, the user's
// folder $XDG_DATA_HOME/vizido/GAME (~/.local/share/vizido/GAME without the variable),
// GAME being the `[Game] Title` of GameData.ini or else the game folder's name. A game
// folder that already holds saves or settings keeps them while it stays writable.
// `writable` answers whether files can be made in a folder.
StateFolder ChooseStateFolder(const StateFolderInputs& inputs,
                              const std::function<bool(const std::string&)>& writable);

}  // namespace vizido
