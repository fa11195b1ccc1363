// make_update.cpp -- vizido-arc make-update: the updater program beside this tool, with
// a player, a script container and a sound patch container carried at its end
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "arc_tool.h"
#include "data/file_write.h"
#include "platform/host.h"
#include "updater/payload.h"

namespace vizido::arc {
namespace {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

int MakeUpdate(const Options& options) {
  // The updater beside this tool, named as this system names programs ("Update.exe" beside
  // "vizido-arc.exe"), unless another system's updater is asked for.
  std::filesystem::path tool = platform::ExecutablePath();
  std::string updater = options.updater;
  if (updater.empty() && !tool.empty())
    updater = (tool.parent_path() / ("Update" + tool.extension().string())).string();
  std::vector<uint8_t> program;
  if (updater.empty() || !ReadBytes(updater, program) || program.empty()) {
    Complain("cannot read the updater program '" + updater + "'");
    return 1;
  }
  static constexpr const char* kNames[] = {"EXE_DATA", "EXE_DATA2", "EXE_DATA3"};
  std::vector<updater::Payload> payloads;
  for (size_t i = 0; i < 3; ++i) {
    updater::Payload payload{kNames[i], {}};
    if (!ReadBytes(options.operands[i], payload.bytes)) {
      Complain("cannot read '" + options.operands[i] + "'");
      return 1;
    }
    if (payload.bytes.empty())
      Note("'" + options.operands[i] + "' is empty: the updater refuses it");
    payloads.push_back(std::move(payload));
  }
  const std::string& out = options.operands[3];
  if (!WriteWholeFile(out, updater::AppendPayloads(program, payloads))) {
    Complain("cannot write '" + out + "'");
    return 1;
  }
  ::chmod(out.c_str(), 0755);
  Note("wrote " + out);
  return 0;
}

}  // namespace vizido::arc
