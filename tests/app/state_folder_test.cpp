// state_folder_test.cpp -- the game folder or the user's data folder for saves and settings
#include "app/state_folder.h"

#include <gtest/gtest.h>

#include "base/utf8_path.h"
#include "support/game_folder.h"

namespace vizido {
namespace {

TEST(StateFolder, TheGameFolderUnlessItIsReadOnlyOrTheUserAsks) {
  struct Case {
    const char* what;
    bool writable, userFolder;
    const char* gameData;  // GameData.ini, or null
    const char* save;      // a file already in the game folder, or null
    const char* xdg;       // $XDG_DATA_HOME
    const char* expected;  // "GAME" for the game folder, else under HOME or XDG
  };
  const Case cases[] = {
      {"writable", true, false, nullptr, nullptr, "/xdg", "GAME"},
      {"read-only", false, false, nullptr, nullptr, "/xdg", "/xdg/vizido/FOLDER"},
      {"titled", false, false, "[Game]\r\nTitle = Rain/Days\r\n", nullptr, "/xdg",
       "/xdg/vizido/Rain_Days"},
      {"title elsewhere", false, false, "[Other]\nTitle=No\n", nullptr, "/xdg",
       "/xdg/vizido/FOLDER"},
      {"no XDG", false, false, nullptr, nullptr, "", "/home/p/.local/share/vizido/FOLDER"},
      {"relative XDG", false, false, nullptr, nullptr, "rel", "/home/p/.local/share/vizido/FOLDER"},
      {"asked", true, true, nullptr, nullptr, "/xdg", "/xdg/vizido/FOLDER"},
      {"asked, saves kept", true, true, nullptr, "Save001.dat", "/xdg", "GAME"},
      {"asked, settings kept", true, true, nullptr, "Vizido.ini", "/xdg", "GAME"},
      {"read-only with saves", false, false, nullptr, "Save001.dat", "/xdg", "/xdg/vizido/FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFolder game;
    if (c.gameData) game.Write("GameData.ini", c.gameData);
    if (c.save) game.Write(c.save, "x");
    const std::string dir = game.Path().string();
    const std::string folder = game.Path().filename().string();
    StateFolder chosen = ChooseStateFolder({dir, "Vizido.ini", c.userFolder, c.xdg, "/home/p", ""},
                                           [&](const std::string&) { return c.writable; });
    std::string expected = c.expected;
    if (expected == "GAME") expected = dir;
    if (size_t at = expected.find("FOLDER"); at != std::string::npos)
      expected.replace(at, 6, folder);
    EXPECT_EQ(chosen.dir, expected);
    EXPECT_EQ(chosen.inGameFolder, expected == dir);
  }
}

// Windows keeps a user's files under %APPDATA%: the game's folder there is named by its
// title, Japanese as it is.
TEST(StateFolder, TheUsersFolderOnWindowsIsUnderAppData) {
  test::GameFolder game;
  game.Write("GameData.ini", "[Game]\r\nTitle=\x89\x4a\r\n");  // 雨 in Shift-JIS
  const std::string dir = game.Path().string();
  StateFolder chosen = ChooseStateFolder({dir, "Vizido.ini", false, "/xdg", "/home/p", "/appdata"},
                                         [](const std::string&) { return false; });
  EXPECT_EQ(chosen.dir, Utf8OfPath(PathOfUtf8("/appdata") / "Vizido" / PathOfUtf8("\xE9\x9B\xA8")));
  EXPECT_FALSE(chosen.inGameFolder);
}

}  // namespace
}  // namespace vizido
