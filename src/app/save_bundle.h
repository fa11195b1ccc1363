// save_bundle.h -- a game's saves in one file, to take them to another machine or browser:
// the save slots with their pictures, the resume slot, the system data, the read marks and
// the settings
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/folder.h"

namespace vizido {

// Larger files are refused before they are read.
constexpr uint64_t kMaxSaveBundleBytes = 512u << 20;

struct BundledFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct SaveBundle {
  std::string game;  // the game's title, UTF-8; empty when it has none
  std::vector<BundledFile> files;
};

// The settings file's name inside a bundle, whatever the player's program is called.
inline constexpr std::string_view kBundledSettings = "Vizido.ini";

// Every name a bundle may carry. The quick save and the last-choice save live for one run
// only and are never carried.
std::vector<std::string> BundledNames();

std::vector<uint8_t> EncodeSaveBundle(const SaveBundle& bundle);
// Checks everything (the header, the version, each file's name, size and checksum, the
// whole file's checksum) before anything is returned.
Result<SaveBundle> DecodeSaveBundle(std::span<const uint8_t> bytes);

// The files of a state folder that a bundle carries (the settings file `settings_name`);
// an unreadable one is an error.
Result<SaveBundle> CollectSaves(const platform::Folder& state, std::string game,
                                std::string_view settings_name);

// Writes a bundle's files into a state folder (its settings as `settings_name`), each whole
// before it takes its name. A slot the bundle carries loses the pictures the bundle has not
// for it; slots it does not carry stay. The number of files written, or what stopped the
// writing.
Result<size_t> RestoreSaves(platform::Folder& state, const SaveBundle& bundle,
                            std::string_view settings_name);

// A saves file read whole and checked: a damaged file, one larger than any saves file, or
// one of another game (both titled, the titles differ) is refused.
Result<SaveBundle> ReadSaveBundle(const std::string& file, const std::string& game);

// The two ends as files: the saves of the state folder `state_dir` written to `file`, and a
// file's saves taken into it. The number of files carried, or what went wrong.
Result<size_t> ExportSaves(const std::string& state_dir, const std::string& game,
                           std::string_view settings_name, const std::string& file);
Result<size_t> ImportSaves(const std::string& file, const std::string& state_dir,
                           const std::string& game, std::string_view settings_name);

}  // namespace vizido
