// install_record.h -- where the game is installed: a small settings file in the user's
// configuration folder, written by the player at start and read by the updater
#pragma once

#include <string>
#include <string_view>

namespace vizido::platform {

// $XDG_CONFIG_HOME/vizido/install.ini, else ~/.config/vizido/install.ini; empty
// when neither folder is known.
std::string InstallRecordPath();

// The record's text: "Dir=FOLDER", the folder ending in a separator.
std::string FormatInstallRecord(std::string_view game_dir);
// The Dir value of a record's text; empty when there is none.
std::string ParseInstallDir(std::string_view text);
// The Dir value of the record file at `path`; empty when it cannot be read.
std::string ReadInstallDir(const std::string& path);

}  // namespace vizido::platform
