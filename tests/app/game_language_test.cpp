// game_language_test.cpp -- a game in English is asked, told and offered its menu in
// English, and a game's own text takes the place of the engine's
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "render/glyph_source.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

class GameLanguage : public testing::Test {
 protected:
  // A page that waits, in a game whose data file is `data`; the run closes at `max_ms`.
  test::RunResult Play(const std::string& data, const std::string& events, uint32_t max_ms,
                       std::vector<uint32_t> snapshots = {}) {
    game.Write("GameData.ini", data);
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open", std::string(kWindow) + "msg \"Hello.\"\r\nkey\r\nret\r\n");
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.answer = platform::Answer::No;
    options.events = events;
    options.snapshots = std::move(snapshots);
    return run.Run(options);
  }
  bool Reported(const test::RunResult& result, const std::string& line) {
    return result.report.find(line + "\n") != std::string::npos;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
};

TEST_F(GameLanguage, AGameInEnglishIsAskedAndToldInEnglish) {
  const test::RunResult result =
      Play("[Text]\r\nLanguage=en\r\n", "300 menu CmQSave\n1400 menu CmTitle\n1500 menu CmOption\n",
           1700, {800});
  EXPECT_TRUE(Reported(result, "question\tConfirm\tReturn to the title screen?")) << result.report;
  EXPECT_TRUE(Reported(result, "form\tSettings\topen")) << result.report;
  EXPECT_TRUE(Reported(result, "question\tConfirm\tDo you really want to quit?")) << result.report;
  // The context menu's captions.
  const forms::ContextMenu& menu = run.engine->Menu();
  const struct {
    const char* item;
    const char* caption;
  } items[] = {{"CmQSave", "Quick &save"},
               {"CmQLoad", "Quick &load"},
               {"CmTitle", "Back to the &title"},
               {"CmExit", "E&xit the game"},
               {"CmOption", "&Options..."}};
  for (const auto& item : items) {
    ASSERT_NE(menu.Find(item.item), nullptr) << item.item;
    // The quick load's caption has the quick save's date after it.
    EXPECT_EQ(menu.Find(item.item)->caption.rfind(item.caption, 0), 0u)
        << menu.Find(item.item)->caption;
  }
  // The quick save's notice at the stage's top right is the English one: as wide as its
  // glyphs, where the Japanese one takes thirteen full-width cells.
  auto face = GlyphSource::Create("", FontStyle::Normal, 24, platform::Pitch::Proportional);
  ASSERT_NE(face, nullptr);
  int width = 0;
  for (char c : std::string("[Quick saved]")) width += face->Advance(static_cast<uint8_t>(c));
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(800), image));
  int inside = 0, outside = 0;
  for (int y = 4; y < 32; ++y)
    for (int x = 800 - 13 * 24; x < 800; ++x)
      if ((test::PixelAt(image, x, y) & 0xFFFFFF) == 0xFFFFFFu)
        ++(x >= 800 - width - 2 ? inside : outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST_F(GameLanguage, AGameSOwnTextTakesTheEntrysPlace) {
  const test::RunResult result = Play(
      "[Text]\r\nLanguage=en\r\n[SystemText]\r\nQuitQuestion=Leave the roof already?\r\n"
      "NoSuchText=x\r\n",
      "300 menu CmTitle\n", 600);
  EXPECT_TRUE(Reported(result, "question\tConfirm\tLeave the roof already?")) << result.report;
  EXPECT_TRUE(Reported(result, "question\tConfirm\tReturn to the title screen?")) << result.report;
  // The line no entry takes is named, in the game's language.
  EXPECT_NE(result.report.find("GameData.ini (5)\\nNo text has this key, or the text takes other "
                               "values NoSuchText=x"),
            std::string::npos)
      << result.report;
  // A Japanese game may put its own text in place too; the rest stays the original's.
  const test::RunResult japanese =
      Play(Utf8ToSjis("[SystemText]\r\nQuitQuestion=もう帰る？\r\n"), "300 menu CmTitle\n", 600);
  EXPECT_TRUE(Reported(japanese, "question\t確認\tもう帰る？")) << japanese.report;
  EXPECT_TRUE(Reported(japanese, "question\t確認\tタイトル画面に戻りますか？")) << japanese.report;
}

}  // namespace
}  // namespace vizido
