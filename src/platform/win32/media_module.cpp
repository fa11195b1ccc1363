// media_module.cpp -- opening the movie and MIDI codecs module (codecs.dll) with LoadLibraryW
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "platform/media_codecs.h"
#include "platform/win32/wide.h"

namespace vizido::platform {

// The module lies beside the program, as the zip lays them out.
std::string MediaCodecsPath() {
  const std::string program = ExecutablePath();
  if (program.empty()) return {};
  return Utf8((std::filesystem::path(Wide(program)).parent_path() / L"codecs.dll").wstring());
}

namespace {

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring said(text ? text : L"", length);
  if (text) LocalFree(text);
  while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' '))
    said.pop_back();
  return said.empty() ? "error " + std::to_string(code) : Utf8(said);
}

}  // namespace

Result<std::shared_ptr<const MediaCodecs>> MediaCodecs::Open(const std::string& path) {
  const std::string what = "the movie and MIDI module " + path;
  if (path.empty()) return Error{"the movie and MIDI module has no known place"};
  // No dialog from the system when the file is missing or damaged: the caller reports it.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD failure = GetLastError();
  SetErrorMode(previous);
  if (!library) return Error{what + " cannot be opened: " + SystemMessage(failure)};
  using Entry = const VizidoMediaCodecs* (*)();
  auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(GetProcAddress(library, kVizidoMediaCodecsEntry)));
  const VizidoMediaCodecs* table = entry ? entry() : nullptr;
  if (!table || table->version != kVizidoMediaCodecsVersion) {
    std::string found = table ? "interface version " + std::to_string(table->version)
                              : std::string("no entry point ") + kVizidoMediaCodecsEntry;
    FreeLibrary(library);
    return Error{what + " has " + found + ", this program needs version " +
                 std::to_string(kVizidoMediaCodecsVersion)};
  }
  // The module links its libraries in: nothing of theirs stays loaded after it.
  return std::shared_ptr<const MediaCodecs>(new MediaCodecs(library, table));
}

MediaCodecs::~MediaCodecs() { FreeLibrary(static_cast<HMODULE>(m_library)); }

}  // namespace vizido::platform
