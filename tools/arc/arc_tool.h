// arc_tool.h -- the commands of vizido-arc, the container tool
#pragma once

#include <string>
#include <vector>

#include "data/archive.h"

namespace vizido::arc {

enum class TableForm { Guess, Plain, Scrambled };
enum class ScriptMode { AsIs, Scramble };
enum class PictureMode { AsIs, Compress };
enum class ExtractMode { Stored, Decode };

struct Options {
  TableForm table = TableForm::Guess;
  ScriptMode scripts = ScriptMode::AsIs;
  PictureMode pictures = PictureMode::AsIs;
  ExtractMode extract = ExtractMode::Stored;
  std::vector<std::string> operands;
};

// Each command prints its results to stdout and its problems as one line each on
// stderr, and returns the process exit status.
int List(const Options& options);
int Extract(const Options& options);
int Pack(const Options& options);
int Verify(const Options& options);

// "vizido-arc: <message>" on stderr.
void Complain(const std::string& message);
void Note(const std::string& message);

}  // namespace vizido::arc
