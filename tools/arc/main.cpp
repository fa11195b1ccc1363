// main.cpp -- command line of vizido-arc: list, extract, pack and verify containers
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arc_tool.h"

namespace {

// Help prints this text to stdout with status 0; a usage error prints it to stderr.
constexpr const char* kUsage =
    "usage: vizido-arc list    [--plain|--scrambled] ARCHIVE\n"
    "       vizido-arc extract [--plain|--scrambled] [--decode] [--png] [--text] ARCHIVE DIR "
    "[NAME...]\n"
    "       vizido-arc pack    [--plain|--scrambled] [--scramble-scripts] [--compress-pictures] "
    "DIR ARCHIVE "
    "[NAME...]\n"
    "       vizido-arc verify  [--plain|--scrambled] ARCHIVE\n"
    "       vizido-arc decode  PICTURE OUT.png [--frame N]\n"
    "       vizido-arc compare [--tolerance N] [--at-most PERCENT] A.png B.png\n"
    "       vizido-arc make-update [--updater PROGRAM] PLAYER SCR_DAT WAV2_DAT OUT\n"
    "       vizido-arc build   [--verbose] GAMEDIR SRCDIR\n"
    "Without --plain or --scrambled the table form is guessed (--verbose reports the guess).\n"
    "extract --decode writes scripts descrambled and pictures decompressed; pack takes the\n"
    "files of DIR (or the NAMEs, in that order) and writes entries padded to 16 bytes.\n"
    "extract --png writes pictures as PNG as the engine decodes them, every frame of a PSD\n"
    "(NAME.png, or NAME.0.png, NAME.1.png, ...); decode does the same for one frame of a\n"
    "loose .bmp or .psd (names not ending in .bmp are read as PSD, as the engine does).\n"
    "build packs SRCDIR/scr (.scr, or UTF-8 .txt converted), SRCDIR/cg and SRCDIR/wav (and\n"
    "cg2, wav2 when present) into GAMEDIR's scr.dat, cg.dat, wav.dat as the engine reads them.\n"
    "extract --text writes scripts as UTF-8 NAME.txt with LF line ends, the form the player\n"
    "reads beside (or instead of) NAME.scr.\n"
    "compare counts the pixels whose channels differ by more than N (0) and fails when\n"
    "more than PERCENT (1) of them do: a snapshot held against a reference.\n"
    "make-update copies the Update program lying beside vizido-arc to OUT with the three\n"
    "files carried at its end (\"EXE_DATA\", \"EXE_DATA2\", \"EXE_DATA3\"); --updater names\n"
    "another updater program to carry them, such as the Windows Update.exe.\n";

// Command-line misuse returns status 2, apart from the 1 most commands return when their work
// fails.
int Usage(const std::string& problem) {
  if (!problem.empty()) vizido::arc::Complain(problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vizido::arc;
  // With no command, the text is printed with no problem line before it.
  if (argc < 2) return Usage("");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }

  Options options;
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Arguments not starting with "--", and everything after a bare "--", are operands, kept in
    // order. Options may sit between operands: "extract A.dat out --png" works.
    if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.operands.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--verbose" || arg == "-v") {
      options.verbose = true;
    } else if (arg == "--plain") {
      options.table = TableForm::Plain;
    } else if (arg == "--scrambled") {
      options.table = TableForm::Scrambled;
    } else if (arg == "--png" && command == "extract") {
      options.pictures_as_png = true;
    } else if ((arg == "--frame" || arg.rfind("--frame=", 0) == 0) && command == "decode") {
      // Takes either the next argument or the text after "=": "--frame=3" gives substr(8) = "3". A
      // missing value becomes "", which is refused.
      std::string value = arg == "--frame" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(8);
      char* end = nullptr;
      long frame = std::strtol(value.c_str(), &end, 10);
      // The end pointer must reach the terminator, so "3x" is refused. Frames run from 0 to 1000.
      if (value.empty() || *end != '\0' || frame < 0 || frame > 1000)
        return Usage("--frame takes a frame number");
      options.frame = int(frame);
    } else if ((arg == "--tolerance" || arg == "--at-most") && command == "compare") {
      // Both options take only the following argument, with no "=" form. !(number >= 0) also
      // refuses NaN. A tolerance of "2.7" is truncated to 2, and --at-most shares the 255 cap.
      std::string value = i + 1 < argc ? argv[++i] : "";
      char* end = nullptr;
      double number = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !(number >= 0) || number > 255)
        return Usage(arg + " takes a number from 0 to 255");
      if (arg == "--tolerance")
        options.tolerance = int(number);
      else
        options.at_most_percent = number;
    } else if (arg == "--updater" && command == "make-update") {
      if (i + 1 >= argc) return Usage("--updater takes the updater program's path");
      options.updater = argv[++i];
    } else if (arg == "--text" && command == "extract") {
      options.scripts_as_text = true;
    } else if (arg == "--decode" && command == "extract") {
      options.extract = ExtractMode::Decode;
    } else if (arg == "--scramble-scripts" && command == "pack") {
      options.scripts = ScriptMode::Scramble;
    } else if (arg == "--compress-pictures" && command == "pack") {
      options.pictures = PictureMode::Compress;
    } else {
      return Usage("unknown option '" + arg + "' for " + command);
    }
  }

  // Operand counts are checked only after every option has been parsed. list, verify, decode,
  // compare, make-update and build need exact counts; extract and pack need at least two.
  size_t count = options.operands.size();
  if (command == "list" || command == "verify") {
    if (count != 1) return Usage(command + " takes one ARCHIVE");
    return command == "list" ? List(options) : Verify(options);
  }
  if (command == "extract") {
    if (count < 2) return Usage("extract takes ARCHIVE DIR [NAME...]");
    return Extract(options);
  }
  if (command == "decode") {
    if (count != 2) return Usage("decode takes PICTURE OUT.png");
    return Decode(options);
  }
  if (command == "compare") {
    if (count != 2) return Usage("compare takes A.png B.png");
    return Compare(options);
  }
  if (command == "make-update") {
    if (count != 4) return Usage("make-update takes PLAYER SCR_DAT WAV2_DAT OUT");
    return MakeUpdate(options);
  }
  if (command == "build") {
    if (count != 2) return Usage("build takes GAMEDIR SRCDIR");
    return Build(options);
  }
  if (command == "pack") {
    if (count < 2) return Usage("pack takes DIR ARCHIVE [NAME...]");
    return Pack(options);
  }
  return Usage("unknown command '" + command + "'");
}
