// check.h -- the authoring check: every script of a game walked without running it
#pragma once

#include <string>
#include <vector>

namespace vizido {

// One problem, in UTF-8: the script file as the game folder holds it ("scr/s01.txt",
// or "scr.dat/s01.scr" for a container entry), its line, and what is wrong.
struct CheckProblem {
  std::string file;
  int line = 0;
  std::string message;

  bool operator==(const CheckProblem&) const = default;
};

// Loads every script the game holds (loose files, the script container and its
// patch, each name once, in the form the engine would load) and walks its
// statements by the command table's argument shapes: undefined commands, argument
// counts, labels and scripts that are named but missing, pictures, sounds, movies
// and MIDI files the game folder lacks, conditions and expressions that do not
// parse, defined names used before their definition, text longer than its window.
// Scripts are walked from "open" along the scripts they change to, then the rest by
// name, so that definitions count in the order a player meets them. The problems
// come sorted by file and line. A name not found that is close to a known one (a
// typing slip) gets a "did you mean" with the closest.
struct CheckResult {
  std::vector<CheckProblem> problems;
  int scripts = 0;     // scripts walked
  int statements = 0;  // commands, conditions, assignments and messages walked
};
CheckResult CheckGame(const std::string& game_dir);
// The same, with one script's text given instead of read from the game (a text the
// player holds in memory): its name without folder or ending, its Shift-JIS text.
struct ScriptReplacement {
  std::string name;
  std::string sjis;
};
CheckResult CheckGame(const std::string& game_dir, const ScriptReplacement& replacement);

// "file:line: message" and a line end.
std::string FormatProblem(const CheckProblem& problem);
// "N scripts, M statements, no problems" (or "K problems") and a line end.
std::string FormatSummary(const CheckResult& result);

}  // namespace vizido
