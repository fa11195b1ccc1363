// settings.cpp -- the key table, reading with defaults and conversions, writing
#include "app/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <variant>

#include "app/profile.h"
#include "base/sjis.h"
#include "base/texts.h"

namespace vizido {
namespace {

// Always rows are written back; Never rows are only read; DebugOnly rows are written only when
// context.debug_mode is set.
enum class Write : uint8_t { Always, Never, DebugOnly };

struct IntRange {
  int min, max;
};
// The whole 32-bit range, so clamping changes nothing.
constexpr IntRange kAny{INT32_MIN, INT32_MAX};
constexpr IntRange kByte{0, 255};

using Field = std::variant<bool Settings::*, int Settings::*, std::string Settings::*>;

// One row per profile key. range applies only to int fields, and buffer only to string fields.
struct Key {
  const char* section;
  const char* key;
  Field field;
  IntRange range = kAny;  // numbers outside it are clamped
  // A string value keeps at most buffer - 1 bytes, as FitWithoutSplitting counts them.
  size_t buffer = kEditorBufferSize;
  Write write = Write::Always;
};

// In reading order. Defaults are the member initialisers of Settings.
const Key kKeys[] = {
    {"Display", "Window", &Settings::window},
    {"Display", "Time", &Settings::time, {0, 2}},
    {"Display", "Date", &Settings::date},
    {"Display", "TimeTop", &Settings::timeTop, {0, 3}},
    {"Display", "DrawWait", &Settings::drawWait, {0, 3}},
    {"Display", "Refresh", &Settings::refresh},
    {"Font", "Name", &Settings::fontName, kAny, kFontFaceBufferSize},
    {"Font", "Style", &Settings::fontStyle, {0, 3}},
    {"Message", "Speed", &Settings::messageSpeed, kByte},
    {"Message", "Readed", &Settings::greyReadText},
    {"Message", "ReadedLumi", &Settings::readTextLevel, kByte},
    {"Message", "ReadedLumi2", &Settings::readOutlineLevel, kByte},
    {"Message", "MojiType", &Settings::letterStyle, {0, 2}},
    {"Message", "RetPosi", &Settings::waitIconPlacement, {0, 1}},
    {"Message", "Selected", &Settings::selected},
    {"Skip2", "Cancel", &Settings::skipCancel},
    {"Skip2", "Unread", &Settings::skipUnread},
    {"Skip2", "Wait", &Settings::skipWait, kByte},
    {"Skip", "Wait", &Settings::autoWait, kByte},
    {"Skip", "Voice", &Settings::autoNoVoice},
    {"Skip", "Effect", &Settings::autoEffect},
    {"Skip", "Cancel", &Settings::autoCancel},
    {"Skip", "Unread", &Settings::autoUnread},
    {"SkipSelect", "Unread", &Settings::skipSelectUnread},
    {"Window", "Red", &Settings::windowRed, kByte},
    {"Window", "Green", &Settings::windowGreen, kByte},
    {"Window", "Blue", &Settings::windowBlue, kByte},
    {"Window", "Alpha", &Settings::windowAlpha, kByte},
    {"Window", "Guide", &Settings::windowGuide},
    {"Window", "Drag", &Settings::windowDrag, {0, 2}},
    {"Window", "Window", &Settings::windowFrame},
    {"Window", "Board", &Settings::windowBoard},
    {"Window", "Icon", &Settings::windowIcon},
    {"Volume", "Bgm", &Settings::volumeBgm, kByte},
    {"Volume", "Se", &Settings::volumeSe, kByte},
    {"Volume", "Voice", &Settings::volumeVoice, kByte},
    {"Volume", "Pan", &Settings::volumePan},
    {"Volume", "SeX", &Settings::volumeSeX, kByte},
    {"Volume", "BgmOn", &Settings::bgmOn},
    {"Volume", "SeOn", &Settings::seOn},
    {"Volume", "VoOn", &Settings::voiceOn},
    {"Volume", "SeXOn", &Settings::seXOn},
    {"User", "Name", &Settings::userName, kAny, kNameBufferSize},
    {"User", "Family", &Settings::userFamily, kAny, kNameBufferSize},
    {"Save", "OverWriteCheck", &Settings::overWriteCheck},
    {"Save", "Recall", &Settings::recall},
    {"Save", "SamWin", &Settings::thumbnailsShowWindow},
    {"Save", "SamSaveBig", &Settings::fullSizeThumbnails},
    {"Effect", "Speed", &Settings::effectSpeed},
    {"Effect", "ClickCancel", &Settings::effectClickCancel},
    {"Effect", "WaitCancel", &Settings::effectWaitCancel},
    {"Voice", "Next", &Settings::voiceNext},
    {"Voice", "Rate", &Settings::voiceRate, {0, 3}},
    {"Voice", "Guide", &Settings::voiceGuide},
    {"Voice", "GuideNo", &Settings::voiceGuideNo, {0, INT32_MAX}},
    {"Bgm", "AllBgm", &Settings::allBgm},
    {"Bgm", "BgmDown", &Settings::bgmDown},
    {"Bgm", "BgmDownRate", &Settings::bgmDownRate, {0, 9}},
    {"Key", "Repeat", &Settings::keyRepeat, {0, 8}},
    {"Key", "Context", &Settings::keyContext},
    {"Log", "Lumi", &Settings::logLumi, kByte},
    {"Log", "Exit", &Settings::logExit},
    {"Log", "Cg", &Settings::logCg},
    {"Log", "Bgm", &Settings::logBgm},
    {"Log", "Voice", &Settings::logVoice},
    {"Log", "Icon", &Settings::logIcon, {0, 1}},
    {"Log", "Wheel", &Settings::logWheel, {0, 1}},
    {"Movie", "Play", &Settings::moviePlay, {0, 2}},
    {"Midi", "SoundFont", &Settings::soundFont, kAny, kSoundFontBufferSize, Write::Never},
    {"System", "NoActive", &Settings::noActive},
    {"Koukando", "Alpha", &Settings::affectionAlpha, kByte, 0, Write::Never},
    {"Mouse", "Type", &Settings::mouseType, {0, 1}},
    {"Mouse", "Name", &Settings::mouseName, kAny, kMouseNameBufferSize},
    // CharaVoice and CharaVolume come here; they depend on the voice table.
    {"Novel", "NovelRate", &Settings::novelRate, kByte},
    {"Novel", "NovelSpd", &Settings::novelSpd, {0, 16}},
    {"Novel", "NovelDisp", &Settings::novelDisp},
    {"Novel", "NovelMoji", &Settings::novelTextDuringEffects},
    {"Novel", "NovelPage", &Settings::novelPage},
    {"Niji", "Rain1", &Settings::rain1, kAny, 0, Write::Never},
    {"Niji", "Rain2", &Settings::rain2, kAny, 0, Write::Never},
    {"Editor", "Path", &Settings::editorPath, kAny, kEditorBufferSize, Write::DebugOnly},
    {"Editor", "Scr Path", &Settings::editorScrPath, kAny, kEditorBufferSize, Write::DebugOnly},
    {"Editor", "Jump Option", &Settings::editorJumpOption, kAny, kEditorBufferSize,
     Write::DebugOnly},
};

// The CharaVoice and CharaVolume rows are handled when the loop reaches Novel/NovelRate, so they
// sit just before the Novel keys in both reading and writing.
constexpr const char* kCharaVoicesBefore = "Novel";

// A decimal integer as the profile functions read one: blanks, a sign and
// digits, anything after them ignored. No digits, or a value beyond 32 bits: none.
std::optional<int> ParseInteger(std::string_view text) {
  // Examples: "  -12abc" gives -12, "+7" gives 7, "abc" gives none, "99999999999" gives none. '+'
  // is skipped by hand because from_chars accepts only '-'.
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos < text.size() && text[pos] == '+') ++pos;
  int64_t value = 0;
  const char* begin = text.data() + pos;
  auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end == begin) return std::nullopt;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// A missing key or text with no digits gives nullopt, and the caller then keeps the member's
// default.
std::optional<int> ReadInteger(const ProfileFile& file, const char* section, std::string_view key) {
  auto text = file.Get(section, key);
  if (!text) return std::nullopt;
  return ParseInteger(*text);
}

void ReadKey(const ProfileFile& file, const Key& key, Settings& settings) {
  if (auto field = std::get_if<std::string Settings::*>(&key.field)) {
    // A key that is present but empty still replaces the default with an empty string.
    if (auto text = file.Get(key.section, key.key))
      settings.*(*field) = text->substr(0, FitWithoutSplitting(*text, key.buffer - 1));
    return;
  }
  auto value = ReadInteger(file, key.section, key.key);
  // A key that is absent or not a number leaves the member's initialiser in place.
  if (!value) return;
  if (auto field = std::get_if<bool Settings::*>(&key.field)) {
    // Any non-zero integer, negative ones included, reads as true.
    settings.*(*field) = *value != 0;
    return;
  }
  // Example: Display/Time = 7 with range {0, 2} gives 2, and -5 gives 0.
  int number = std::clamp(*value, key.range.min, key.range.max);
  settings.*std::get<int Settings::*>(key.field) = number;
}

std::string KeyText(const Key& key, const Settings& settings) {
  if (auto field = std::get_if<std::string Settings::*>(&key.field)) return settings.*(*field);
  // Bools are written as "1" or "0", ints in decimal, strings as stored.
  if (auto field = std::get_if<bool Settings::*>(&key.field)) return settings.*(*field) ? "1" : "0";
  return std::to_string(settings.*std::get<int Settings::*>(key.field));
}

int CharacterCount(const SettingsContext& context) {
  // A negative count gives no character rows; larger counts are capped at kMaxCharacterVoices.
  return std::clamp(context.character_voices, 0, kMaxCharacterVoices);
}

}  // namespace

int ConvertEffectSpeed(int value) {
  // Values of 0 or less are kept, with -11 as the floor. Positive values map to the first
  // threshold they reach: 30 fails 65 and 33, reaches 25, and gives -2; 100 gives 0; 1 gives -11.
  if (value <= 0) return std::max(value, -11);
  static constexpr struct {
    int from, speed;
  } kScale[] = {{65, 0}, {33, -1}, {25, -2}, {17, -3}, {13, -4}, {9, -5},
                {7, -6}, {5, -7},  {4, -8},  {3, -9},  {2, -10}, {1, -11}};
  for (const auto& step : kScale)
    if (value >= step.from) return step.speed;
  return -11;
}

SettingsReadResult ReadSettings(const std::string& path, Settings& settings,
                                const SettingsContext& context) {
  ProfileFile file;
  SettingsReadResult result;
  // A missing or oversized file still leaves an empty profile to read from, so every setting keeps
  // its default.
  result.file_found = file.Load(path);
  for (const Key& key : kKeys) {
    if (std::string_view(key.section) == kCharaVoicesBefore &&
        std::string_view(key.key) == "NovelRate") {
      for (int i = 0; i < CharacterCount(context); ++i) {
        std::string name = std::to_string(i);
        if (auto on = ReadInteger(file, "CharaVoice", name))
          settings.characterVoiceOn[i] = *on != 0;
        if (auto volume = ReadInteger(file, "CharaVolume", name))
          settings.characterVolume[i] = std::clamp(*volume, 0, 255);
      }
    }
    ReadKey(file, key, settings);
  }
  // The conversion runs after every key is read, so the member holds the converted speed from here
  // on.
  settings.effectSpeed = ConvertEffectSpeed(settings.effectSpeed);
  for (size_t i = 0; i < context.refresh_rates.size(); ++i) {
    // The first matching rate gives refresh_index. If none matches, the result keeps
    // SettingsReadResult's own default.
    if (context.refresh_rates[i] == settings.refresh) {
      result.refresh_index = static_cast<int>(i);
      break;
    }
  }
  result.start_windowed = settings.window;
  return result;
}

bool WriteSettings(const std::string& path, const Settings& values, bool windowed,
                   const SettingsContext& context) {
  ProfileFile file;
  // The load result is ignored: a missing file starts empty. Set keeps every other line, comment
  // and their order.
  file.Load(path);
  Settings settings = values;
  // The window key takes the windowed argument, not values.window.
  settings.window = windowed;
  for (const Key& key : kKeys) {
    if (std::string_view(key.section) == kCharaVoicesBefore &&
        std::string_view(key.key) == "NovelRate") {
      for (int i = 0; i < CharacterCount(context); ++i) {
        std::string name = std::to_string(i);
        // Character rows are written before the Write checks, so they are written whatever the
        // policy.
        file.Set("CharaVoice", name, settings.characterVoiceOn[i] ? "1" : "0");
        file.Set("CharaVolume", name, std::to_string(settings.characterVolume[i]));
      }
    }
    // Never rows keep whatever the file already holds for them.
    if (key.write == Write::Never) continue;
    if (key.write == Write::DebugOnly && !context.debug_mode) continue;
    file.Set(key.section, key.key, KeyText(key, settings));
  }
  return file.Save(path);
}

std::string SettingsPathFor(const std::string& executable_path) {
  // Only '/' is looked for as a separator. Example: "/g/play.exe" gives "/g/play.ini", and
  // "/g/v1.2/play" has its dot before the slash, so it gives "/g/v1.2/play.ini".
  size_t slash = executable_path.find_last_of('/');
  size_t dot = executable_path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return executable_path.substr(0, dot) + ".ini";
  return executable_path + ".ini";
}

}  // namespace vizido
