// game_choice.cpp -- the own folder, the remembered folder, the installed demo or the chooser
#include "app/game_choice.h"

#include <filesystem>

#include "base/sjis.h"
#include "base/texts.h"
#include "base/utf8_path.h"
#include "data/file_write.h"
#include "data/resources.h"
#include "platform/install_record.h"

namespace vizido {

namespace {

namespace fs = std::filesystem;

// The key under [Game] that both FormatRememberedGame and ReadRememberedGame use.
constexpr std::string_view kGameKey = "Dir";

// Absolute, without dots or a closing separator: the form the record keeps.
std::string PlainFolder(const std::string& folder) {
  std::error_code error;
  // An error yields an empty string, which HoldsGame rejects.
  fs::path path = fs::absolute(folder, error).lexically_normal();
  if (error) return {};
  // Normalising "/games/x/" leaves an empty file name. The parent path gives "/games/x", while a
  // bare root is kept as it is.
  if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
  return path.string();
}

}  // namespace

bool HoldsGame(const std::string& folder) {
  std::error_code error;
  // Empty or non-directory folders fail before any script lookup.
  if (folder.empty() || !fs::is_directory(folder, error)) return false;
  return fs::is_regular_file(ResolveGamePath(folder, "scr.dat"), error) ||
         fs::is_directory(ResolveGamePath(folder, "scr"), error);
}

std::string InstalledDemoFolder(const std::string& own_folder) {
#ifdef _WIN32
  // The Windows zip holds the demo beside the programs.
  return Utf8OfPath(PathOfUtf8(own_folder) / "demo");
#else
  // An own folder of /usr/bin gives /usr/share/games/vizido/demo.
  return (fs::path(own_folder) / ".." / "share" / "games" / "vizido" / "demo")
      .lexically_normal()
      .string();
#endif
}

GameChoice ChooseGame(const GameChoiceInputs& inputs,
                      const std::function<bool(const std::string&)>& holds_game) {
  if (holds_game(inputs.ownFolder)) return {GameSource::OwnFolder, inputs.ownFolder};
  // An empty remembered folder is skipped without asking `holds_game`.
  if (!inputs.rememberedFolder.empty() && holds_game(inputs.rememberedFolder))
    return {GameSource::Remembered, inputs.rememberedFolder};
  const std::string demo = InstalledDemoFolder(inputs.ownFolder);
  if (holds_game(demo)) return {GameSource::InstalledDemo, demo};
  return {GameSource::Chooser, {}};
}

std::optional<std::string> AskForGame(platform::Dialogs& dialogs, platform::Reporter& reporter,
                                      const std::string& start) {
  for (;;) {
    std::optional<std::string> chosen = dialogs.ChooseFolder(text::kChooseGamePrompt, start);
    // An empty choice is treated like a cancel.
    if (!chosen || chosen->empty()) return std::nullopt;
    const std::string folder = PlainFolder(*chosen);
    if (HoldsGame(folder)) return folder;
    // The message appends the chosen path converted to Shift-JIS, and the loop opens the browser
    // again from `start`.
    reporter.Report(platform::ReportKind::Message, text::kVersionCaption,
                    std::string(text::kNoGameInFolder) + Utf8ToSjis(*chosen));
  }
}

std::string RememberedGamePath() { return platform::ConfigFilePath("game.ini"); }

std::string FormatRememberedGame(const std::string& folder) {
  return "[Game]\n" + std::string(kGameKey) + "=" + folder + "\n";
}

std::string ReadRememberedGame(const std::string& path) {
  // The record holds what the player chose, made absolute; anything else is not ours.
  std::string folder = platform::ReadRecordValue(path, kGameKey);
  // A relative or empty value reads as no record.
  return fs::path(folder).is_absolute() ? folder : std::string();
}

bool RememberGame(const std::string& path, const std::string& folder) {
  if (path.empty()) return false;
  std::error_code error;
  // A failure to make the folder is ignored here. The write's result alone decides the return
  // value.
  fs::create_directories(fs::path(path).parent_path(), error);
  return WriteWholeFile(path, FormatRememberedGame(folder));
}

}  // namespace vizido
