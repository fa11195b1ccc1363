// install_record.h -- where the game is installed: a small settings file in the user's
// configuration folder, written by the player at start and read by the updater
#pragma once

#include <string>
#include <string_view>

namespace vizido::platform {

// `name` in the player's configuration folder: $XDG_CONFIG_HOME/vizido/NAME, else
// ~/.config/vizido/NAME; empty when neither folder is known.
std::string ConfigFilePath(std::string_view name);

// $XDG_CONFIG_HOME/vizido/install.ini, else ~/.config/vizido/install.ini; empty
// when neither folder is known.
std::string InstallRecordPath();

// The value of the first "KEY=" line of a record's text; empty when there is none.
std::string ParseRecordValue(std::string_view text, std::string_view key);
// The same from the record file at `path`; empty when it cannot be read.
std::string ReadRecordValue(const std::string& path, std::string_view key);

// The record's text: "Dir=FOLDER", the folder ending in a separator.
std::string FormatInstallRecord(std::string_view game_dir);
// The Dir value of a record's text; empty when there is none.
std::string ParseInstallDir(std::string_view text);
// The Dir value of the record file at `path`; empty when it cannot be read.
std::string ReadInstallDir(const std::string& path);

}  // namespace vizido::platform
