// settings.h -- the settings INI file: reading with defaults and conversions, writing
#pragma once

#include <string>
#include <vector>

#include "script/settings.h"

namespace vizido {

// What reading and writing need besides the values.
struct SettingsContext {
  bool debug_mode = false;
  // Entries of the character voice table (keys "0".."n-1"); at most 20.
  int character_voices = 0;
  // Refresh rates of the full-screen modes, in the refresh list's order.
  std::vector<int> refresh_rates;
};

struct SettingsReadResult {
  bool start_windowed = true;
  int refresh_index = 0;  // the refresh list entry Display/Refresh selects
  bool file_found = false;
};

// Reads every key from the file at `path` into `settings`; missing keys and
// values that are not numbers take their defaults.
SettingsReadResult ReadSettings(const std::string& path, Settings& settings,
                                const SettingsContext& context);

// Writes the keys to the file at `path`, keeping everything else in it.
// `windowed` is the display's current mode.
bool WriteSettings(const std::string& path, const Settings& settings, bool windowed,
                   const SettingsContext& context);

// The picture-change speed of older files (positive scale) on today's 0..-11 scale.
int ConvertEffectSpeed(int value);

// The settings file of an executable: its extension replaced by ".ini",
// or ".ini" appended when it has none.
std::string SettingsPathFor(const std::string& executable_path);

}  // namespace vizido
