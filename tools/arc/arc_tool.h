// arc_tool.h -- the commands of vizido-arc, the container tool
#pragma once

#include <string>
#include <vector>

#include "data/archive.h"
#include "platform/folder.h"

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
  bool pictures_as_png = false;    // extract --png
  bool verbose = false;            // notes such as the guessed table form
  bool scripts_as_text = false;    // extract --text: scripts as UTF-8 "NAME.txt"
  bool scripts_from_text = false;  // pack: UTF-8 "NAME.txt" becomes the entry "NAME.scr"
  int frame = 0;                   // decode --frame N
  std::string updater;             // make-update --updater PROGRAM
  int tolerance = 0;               // compare: a channel may differ this much
  double at_most_percent = 1.0;    // compare: the share of differing pixels allowed
  std::vector<std::string> operands;
};

// Each command prints its results to stdout and its problems as one line each on
// stderr, and returns the process exit status.
int List(const Options& options);
int Extract(const Options& options);
int Pack(const Options& options);
int Verify(const Options& options);
// build GAMEDIR SRCDIR: scr.dat, cg.dat and wav.dat (and cg2.dat, wav2.dat when their
// folders exist) packed from SRCDIR's scr/, cg/, wav/ as the engine reads them.
int Build(const Options& options);
// make-update PLAYER SCR_DAT WAV2_DAT OUT: the Update program beside this tool, carrying them.
int MakeUpdate(const Options& options);
// decode PICTURE OUT.png: one frame of a loose BMP or PSD as the engine decodes it.
int Decode(const Options& options);
// compare A.png B.png: the share of pixels that differ; status 1 above the bound.
int Compare(const Options& options);

// Writes a container picture's frames as FOLDER/FILE_NAME.png (one frame) or
// FILE_NAME.N.png (several). False when nothing was written: the caller writes the
// entry's bytes instead; `damaged` says whether a problem was reported.
bool ExtractPicturePng(std::string_view name, const std::vector<uint8_t>& stored,
                       platform::Folder& folder, const std::string& file_name, bool& damaged);

// Writes `name` whole inside `folder`: a link lying there is replaced, never written
// through. Complains and returns false when it cannot.
bool WriteInto(platform::Folder& folder, const std::string& name,
               const std::vector<uint8_t>& bytes);

// "vizido-arc: <message>" on stderr.
void Complain(const std::string& message);
void Note(const std::string& message);

}  // namespace vizido::arc
