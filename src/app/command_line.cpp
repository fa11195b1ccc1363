// command_line.cpp -- parsing the player's options
#include "app/command_line.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/host.h"

namespace vizido {

// The #ifdef branches select adjacent string literals, so each build concatenates only one
// platform's folder wording into this single constant.
const char* const kUsage =
    "usage: Vizido [OpenDebugMode|CloseDebugMode] [--game DIR | DIR] [--headless] [--events FILE]\n"
    "              [--answer yes|no] [--max-ms N] [--snapshot MS:FILE.png]... [--report FILE]\n"
    "              [--audio-out FILE.wav] [--trace FILE] [--strict]\n"
    "              [--date YYYY-MM-DDTHH:MM:SS] [--quiet] [--user-folder]\n"
    "              [--virtual-pad FILE]  (with OpenDebugMode, in a window)\n"
    "       Vizido --check [--game DIR]\n"
    "       Vizido --export-saves FILE | --import-saves FILE [--game DIR] [--user-folder]\n"
    "       Vizido --help\n"
    "Without a game folder the player's own folder is the game folder when it holds a game;\n"
    "else the folder last chosen, while it holds one, else the installed demo\n"
#ifdef _WIN32
    "(demo\\ beside Vizido.exe), else a folder browser asks and its choice is remembered\n"
    "in %APPDATA%\\Vizido\\game.ini.\n"
#else
    "(../share/games/vizido/demo), else a folder browser asks and its choice is remembered\n"
    "in $XDG_CONFIG_HOME/vizido/game.ini.\n"
#endif
    "--check walks every script without playing and prints each problem as FILE:LINE: TEXT.\n"
    "--export-saves writes the game's saves, system data, read marks and settings into one\n"
    "file; --import-saves takes such a file's back (while no player window is open).\n"
    "Reports are also printed on standard error when it is a terminal; --quiet stops that.\n"
#ifdef _WIN32
    "Saves and settings go to the game folder, or to %APPDATA%\\Vizido\\GAME when the\n"
#else
    "Saves and settings go to the game folder, or to $XDG_DATA_HOME/vizido/GAME when the\n"
#endif
    "game folder is read-only or --user-folder is given (a game folder with saves keeps them).\n"
    "exit status: 0 ended normally, 1 another instance runs, 2 bad command line or no\n"
    "display, 3 ended by a fatal error, 4 --strict and a script or system error was reported,\n"
    "5 --check found problems, 6 the saves could not be exported or imported\n";

namespace {

// Accepts only a whole unsigned decimal number: from_chars must consume every character, so "",
// "12ms" or "-5" fail, and a value past uint32_t such as "4294967296" reports out of range and
// fails too.
bool ParseMs(const std::string& text, uint32_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Walks the arguments once and stops at the first bad one with its message; only the very first
// argument may be the OpenDebugMode or CloseDebugMode word, which sets debug_mode and is skipped.
// A repeated value option overwrites the earlier value, except --snapshot, which accumulates.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  size_t i = 0;
  if (!args.empty()) {
    if (args[0] == "OpenDebugMode")
      line.debug_mode = true, i = 1;
    else if (args[0] == "CloseDebugMode")
      line.debug_mode = false, i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Takes the next argument as the option's value and advances i past it, so the loop's ++i
    // lands on the following option; fails when the option is the last argument.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Scratch value for options that are checked before being stored.
    std::string text;
    if (option == "--headless") {
      line.headless = true;
    } else if (option == "--strict") {
      line.strict = true;
    } else if (option == "--check") {
      line.check = true;
    } else if (option == "--help") {
      line.help = true;
    } else if (option == "--user-folder") {
      line.user_folder = true;
    } else if (option == "--quiet") {
      line.quiet = true;
    } else if (option == "--game") {
      if (!value(line.game_dir)) return Error{"--game needs a folder"};
    } else if (option == "--events") {
      if (!value(line.events_file)) return Error{"--events needs a file"};
    } else if (option == "--report") {
      if (!value(line.report_file)) return Error{"--report needs a file"};
    } else if (option == "--trace") {
      if (!value(line.trace_file)) return Error{"--trace needs a file"};
    } else if (option == "--virtual-pad") {
      if (!value(line.virtual_pad)) return Error{"--virtual-pad needs a file"};
    } else if (option == "--export-saves") {
      if (!value(line.export_saves)) return Error{"--export-saves needs a file"};
    } else if (option == "--import-saves") {
      if (!value(line.import_saves)) return Error{"--import-saves needs a file"};
    } else if (option == "--audio-out") {
      if (!value(line.audio_out)) return Error{"--audio-out needs a file"};
    } else if (option == "--answer") {
      // Only the exact lower-case words yes and no are accepted.
      if (!value(text) || (text != "yes" && text != "no")) return Error{"--answer takes yes or no"};
      line.answer = text == "yes" ? platform::Answer::Yes : platform::Answer::No;
    } else if (option == "--max-ms") {
      if (!value(text) || !ParseMs(text, line.max_ms))
        return Error{"--max-ms needs a number of milliseconds"};
    } else if (option == "--date") {
      // Stores ParseLocalTime's result and tests it in one step; a result that converts to false
      // rejects the option.
      if (!value(text) || !(line.local_time = platform::ParseLocalTime(text)))
        return Error{"--date takes YYYY-MM-DDTHH:MM:SS"};
    } else if (option == "--snapshot") {
      // Splits at the first colon, so "1500:shots/a.png" gives 1500 ms and path "shots/a.png",
      // while "100:C:\x.png" keeps "C:\x.png" whole as the path; an empty or non-numeric time, or
      // nothing after the colon, is refused.
      size_t colon = std::string::npos;
      platform::Snapshot shot;
      if (!value(text) || (colon = text.find(':')) == std::string::npos ||
          !ParseMs(text.substr(0, colon), shot.ms) || colon + 1 == text.size())
        return Error{"--snapshot takes MS:FILE.png"};
      shot.path = text.substr(colon + 1);
      line.snapshots.push_back(shot);
    } else if (!option.starts_with("-") && line.game_dir.empty()) {
      line.game_dir = option;  // as a desktop entry passes it
    } else {
      return Error{"unknown option '" + option + "'"};
    }
  }
  // Combination rules run after the loop, so they hold whatever order the options came in.
  if (!line.export_saves.empty() && !line.import_saves.empty())
    return Error{"--export-saves and --import-saves go one at a time"};
  // A simulated controller is an author's tool for a window.
  if (!line.virtual_pad.empty() && (!line.debug_mode || line.headless))
    return Error{"--virtual-pad needs OpenDebugMode and a window"};
  return line;
}

// Windowed runs all share the platform lock name; a headless run gets that name plus "-headless-"
// and 16 hex digits of a 64-bit FNV-1a hash of its folder, so headless runs on different folders
// get different names.
std::string InstanceLockName(bool headless, const std::string& game_dir) {
  if (!headless) return platform::kInstanceLockName;
  std::error_code error;
  // weakly_canonical makes different spellings of one folder hash alike; if it fails, the folder
  // text is hashed as given.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(game_dir, error);
  const std::string folder = error ? game_dir : canonical.string();
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "%s-headless-%016llx", platform::kInstanceLockName,
                static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace vizido
