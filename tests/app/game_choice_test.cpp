// game_choice_test.cpp -- the game a start without a game folder plays, and the folder
// the player chose remembered for the next start
#include "app/game_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "base/sjis.h"
#include "support/game_folder.h"
#include "support/recording_dialogs.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

// The own folder wins when it holds a game, then the remembered folder, then the installed demo;
// with none of them the chooser is left to ask. A folder holds a game with scr.dat in any letter
// case or with loose scripts under scr, never with cg.dat alone.
TEST(GameChoice, OwnFolderThenRememberedFolderThenInstalledDemoThenChooser) {
  enum Holds : uint8_t { Nothing, Script, LooseScripts, ScriptUpperCase, PicturesOnly };
  struct Case {
    const char* what;
    Holds own;
    bool demo;
    Holds remembered;  // Nothing with `rememberedGone` false: an empty folder stays
    bool rememberedGone;
    GameSource expected;
  };
  const Case cases[] = {
      {"own folder with a game", Script, true, Script, false, GameSource::OwnFolder},
      {"own folder with loose scripts", LooseScripts, true, Nothing, true, GameSource::OwnFolder},
      {"own folder, names in capitals", ScriptUpperCase, false, Nothing, true,
       GameSource::OwnFolder},
      {"own folder without scripts", PicturesOnly, true, Nothing, true, GameSource::InstalledDemo},
      {"installed demo", Nothing, true, Nothing, true, GameSource::InstalledDemo},
      {"remembered before the demo", Nothing, true, Script, false, GameSource::Remembered},
      {"remembered, no demo", Nothing, false, LooseScripts, false, GameSource::Remembered},
      {"nothing at all", Nothing, false, Nothing, true, GameSource::Chooser},
      {"remembered emptied, demo", Nothing, true, Nothing, false, GameSource::InstalledDemo},
      {"remembered emptied, no demo", Nothing, false, PicturesOnly, false, GameSource::Chooser},
      {"remembered removed, no demo", Nothing, false, Script, true, GameSource::Chooser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFolder root;
    // The folder is created even for Nothing, so an empty but existing folder can be tested apart
    // from a missing one.
    auto fill = [&](const std::string& folder, Holds holds) {
      fs::create_directories(root / folder);
      if (holds == Script) root.Write(folder + "/scr.dat", "x");
      if (holds == ScriptUpperCase) root.Write(folder + "/SCR.DAT", "x");
      if (holds == LooseScripts) root.Write(folder + "/scr/open.txt", "x");
      if (holds == PicturesOnly) root.Write(folder + "/cg.dat", "x");
    };
    fill("bin", c.own);
    // The demo sits under share/games/vizido/demo beside bin in the same root, and the cases
    // expect it to be found from there.
    if (c.demo) fill("share/games/vizido/demo", Script);
    // With rememberedGone set, the remembered path names nothing on disk.
    if (!c.rememberedGone) fill("games/picked", c.remembered);

    const std::string own = (root / "bin");
    const GameChoice choice = ChooseGame({own, (root / "games/picked")});
    EXPECT_EQ(choice.source, c.expected);
    switch (c.expected) {
      case GameSource::OwnFolder:
        EXPECT_EQ(choice.folder, own);
        break;
      case GameSource::Remembered:
        EXPECT_EQ(choice.folder, (root / "games/picked"));
        break;
      case GameSource::InstalledDemo:
        EXPECT_EQ(choice.folder, (root / "share/games/vizido/demo"));
        break;
      // For the chooser no folder is given; asking is left to the caller.
      default:
        EXPECT_EQ(choice.folder, "");
    }
  }
}

// An empty remembered path must not be read as the current folder: a game is put there, and the
// demo is still expected.
TEST(GameChoice, NoRememberedFolderIsNotTheCurrentFolder) {
  test::GameFolder root;
  root.Write("share/games/vizido/demo/scr.dat", "x");
  fs::create_directories(root / "bin");
  const fs::path before = fs::current_path();
  fs::current_path(root.Path());
  root.Write("scr.dat", "x");  // a game where the player was started from
  const GameChoice choice = ChooseGame({(root / "bin"), ""});
  // The current folder is restored right after the call, so the later checks and tests run where
  // they started.
  fs::current_path(before);
  EXPECT_EQ(choice.source, GameSource::InstalledDemo);
}

// Answers the folder browser from a list, then cancels.
class ChoosingDialogs : public test::RecordingDialogs {
 public:
  // Records every caption, converted to UTF-8, and every start folder, then returns the next
  // queued answer; an empty queue answers nullopt as the player's cancel.
  std::optional<std::string> ChooseFolder(std::string_view caption_sjis,
                                          std::string_view folder) override {
    captions.push_back(SjisToUtf8(caption_sjis));
    starts.emplace_back(folder);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::string> answers{};
  std::vector<std::string> captions{}, starts{};
};

TEST(GameChoice, TheBrowserAsksUntilAFolderHoldsAGameOrThePlayerCancels) {
  test::GameFolder root;
  root.Write("game/scr.dat", "x");
  fs::create_directories(root / "empty");
  {
    SCOPED_TRACE("a folder without a game, then a game");
    ChoosingDialogs dialogs;
    platform::Reporter reporter(dialogs);
    // The second answer has a trailing slash, and the result is expected without it.
    dialogs.answers = {(root / "empty"), (root / "game/")};
    EXPECT_EQ(AskForGame(dialogs, reporter, "/start"), (root / "game"));
    // The browser was shown twice, with the same caption and start folder both times.
    EXPECT_EQ(dialogs.captions, std::vector<std::string>(2, "遊ぶゲームのフォルダを指定"));
    EXPECT_EQ(dialogs.starts, std::vector<std::string>(2, "/start"));
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    // The refusal names the folder after a line break; only one message appears, because the
    // second answer held a game.
    EXPECT_EQ(dialogs.Texts()[0], "このフォルダにはゲームがありません\n" + (root / "empty"));
  }
  {
    SCOPED_TRACE("a relative answer");
    ChoosingDialogs dialogs;
    platform::Reporter reporter(dialogs);
    const fs::path before = fs::current_path();
    fs::current_path(root.Path());
    dialogs.answers = {"./game"};
    // A relative answer is made absolute against the current folder, so the expected result is the
    // full path under root.
    const std::optional<std::string> chosen = AskForGame(dialogs, reporter, "/start");
    fs::current_path(before);
    EXPECT_EQ(chosen, (root / "game"));
  }
  {
    SCOPED_TRACE("cancelled after a folder without a game");
    ChoosingDialogs dialogs;
    platform::Reporter reporter(dialogs);
    dialogs.answers = {(root / "empty")};
    EXPECT_EQ(AskForGame(dialogs, reporter, "/start"), std::nullopt);
    // The first answer had no game, and the second showing found the queue empty and cancelled.
    EXPECT_EQ(dialogs.captions.size(), 2u);
  }
}

TEST(GameChoice, TheRememberedFolderIsWrittenAndReadBack) {
  test::TempDir config;
  const std::string path = (config.Path() / "vizido" / "game.ini").string();
  // The vizido folder does not exist yet, and a missing record reads as empty; RememberGame still
  // succeeds, creating what it needs.
  EXPECT_EQ(ReadRememberedGame(path), "");
  ASSERT_TRUE(RememberGame(path, "/games/雨 の日"));
  EXPECT_EQ(ReadRememberedGame(path), "/games/雨 の日");
  // A second write replaces the first rather than adding to it.
  ASSERT_TRUE(RememberGame(path, "/games/other"));
  EXPECT_EQ(ReadRememberedGame(path), "/games/other");
  EXPECT_EQ(ReadRememberedGame(""), "");
  // A relative folder is written without error, but reading treats it as no record and gives
  // empty.
  ASSERT_TRUE(RememberGame(path, "games/relative"));
  EXPECT_EQ(ReadRememberedGame(path), "");
}

#ifdef _WIN32
TEST(GameChoice, TheRecordLivesUnderAppData) {
  const char* app_data = std::getenv("APPDATA");
  // The old value is kept and put back at the end, so later tests see the environment as before.
  const std::string saved = app_data ? app_data : "";
  ::_putenv_s("APPDATA", "C:\\Users\\p\\AppData\\Roaming");
  EXPECT_EQ(RememberedGamePath(), "C:\\Users\\p\\AppData\\Roaming\\Vizido\\game.ini");
  ::_putenv_s("APPDATA", saved.c_str());
}
#else
TEST(GameChoice, TheRecordLivesInTheUsersConfigurationFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string saved_config = config ? config : "", saved_home = home ? home : "";
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/p", 1);
  // An absolute XDG_CONFIG_HOME is used directly, with vizido/game.ini under it.
  EXPECT_EQ(RememberedGamePath(), "/xdg/vizido/game.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  // A relative XDG_CONFIG_HOME is ignored, and the record falls back to .config under HOME, the
  // same as when it is unset.
  EXPECT_EQ(RememberedGamePath(), "/home/p/.config/vizido/game.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RememberedGamePath(), "/home/p/.config/vizido/game.ini");
  // Each variable is put back only if it was set before; one that was unset stays unset.
  if (config) ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  if (home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}
#endif

}  // namespace
}  // namespace vizido
