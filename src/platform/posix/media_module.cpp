// media_module.cpp -- opening the movie and MIDI codecs module with the dynamic loader
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/media_codecs.h"

namespace vizido::platform {

std::string MediaCodecsPath() {
  std::filesystem::path program = ExecutablePath();
  if (program.empty()) return {};
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path installed =
      (folder / VIZIDO_MEDIA_FROM_BIN / "codecs.so").lexically_normal();
  // A player copied into a game folder, as games ship it, finds the module beside it.
  std::error_code error;
  if (!std::filesystem::exists(installed, error) &&
      std::filesystem::exists(folder / "codecs.so", error))
    return (folder / "codecs.so").string();
  return installed.string();
}

Result<std::shared_ptr<const MediaCodecs>> MediaCodecs::Open(const std::string& path) {
  const std::string what = "the movie and MIDI module " + path;
  if (path.empty()) return Error{"the movie and MIDI module has no known place"};
  // Local: the codecs' symbols stay out of the program's and other modules' way.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // The loader's reason starts with the path again.
    const char* said = ::dlerror();
    std::string_view reason = said ? said : "unknown reason";
    if (reason.starts_with(path + ": ")) reason.remove_prefix(path.size() + 2);
    return Error{what + " cannot be opened: " + std::string(reason)};
  }
  using Entry = const VizidoMediaCodecs* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(library, kVizidoMediaCodecsEntry));
  const VizidoMediaCodecs* table = entry ? entry() : nullptr;
  if (!table || table->version != kVizidoMediaCodecsVersion) {
    std::string found = table ? "interface version " + std::to_string(table->version)
                              : std::string("no entry point ") + kVizidoMediaCodecsEntry;
    ::dlclose(library);
    return Error{what + " has " + found + ", this program needs version " +
                 std::to_string(kVizidoMediaCodecsVersion)};
  }
  // Those of the codecs' libraries that cannot be unloaded are kept from now on (one
  // reference that is never given back); the rest go when the module is closed.
  for (const char* const* name = table->keptLoaded; name && *name; ++name)
    ::dlopen(*name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return std::shared_ptr<const MediaCodecs>(new MediaCodecs(library, table));
}

MediaCodecs::~MediaCodecs() {
  if constexpr (kUnloadsWhenClosed) ::dlclose(m_library);
}

}  // namespace vizido::platform
