// texts_test.cpp -- the table of the system's texts: its sets, a game's own texts, the keys
// the authoring guide lists
#include "base/texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/sjis.h"

namespace vizido {
namespace {

// The set in use is the process's: each test puts the original's back.
class Texts : public testing::Test {
 protected:
  void TearDown() override { text::Use(text::TextSet()); }
};

TEST_F(Texts, TheLanguageChoosesTheBuiltInSet) {
  const struct {
    const char* language;
    const char* question;  // UTF-8
  } cases[] = {
      {"", "本当に終了してもよろしいですか？"},   {"ja", "本当に終了してもよろしいですか？"},
      {"JA", "本当に終了してもよろしいですか？"}, {"en", "Do you really want to quit?"},
      {"fr", "Do you really want to quit?"},  // no French set: English is nearer
  };
  for (const auto& c : cases) {
    text::Use(text::TextSet::ForLanguage(c.language));
    EXPECT_EQ(SjisToUtf8(text::kQuitQuestion), c.question) << c.language;
  }
  // What the layout works with stays as it is.
  EXPECT_EQ(SjisToUtf8(text::kGivenNamePlaceholder), "●名●");
}

TEST_F(Texts, AGameSOwnTextTakesOneEntrysPlace) {
  text::TextSet set = text::TextSet::ForLanguage("en");
  EXPECT_TRUE(set.Override("QuitQuestion", "Leave the roof already?"));
  // A key no entry has, and a text that would read other arguments, are refused.
  EXPECT_FALSE(set.Override("QuitQuestin", "x"));
  EXPECT_FALSE(set.Override("ScriptErrorRepeatedFormat", "%s more"));
  EXPECT_FALSE(set.Override("UnreadOffsetFormat", "%d (0x%X)"));
  EXPECT_TRUE(set.Override("UnreadOffsetFormat", "at 0x%X, byte %d"));
  text::Use(std::move(set));
  EXPECT_EQ(std::string_view(text::kQuitQuestion), "Leave the roof already?");
  EXPECT_EQ(std::string_view(text::kTitleQuestion), "Return to the title screen?");
  EXPECT_EQ(std::string_view(text::kScriptErrorRepeatedFormat),
            "%d more errors at this place were not shown");
  EXPECT_EQ(std::string_view(text::kUnreadOffsetFormat), "at 0x%X, byte %d");
}

TEST_F(Texts, EveryEntryHasBothTextsTakingTheSameArguments) {
  for (const text::TextEntry& entry : text::TextTable()) {
    SCOPED_TRACE(std::string(entry.key));
    EXPECT_FALSE(entry.japanese.empty());
    EXPECT_FALSE(entry.english.empty());
    // The English one passes as a game's own text would: it reads the same arguments.
    text::TextSet set;
    EXPECT_TRUE(set.Override(entry.key, entry.english));
    ASSERT_TRUE(text::FindText(entry.key).has_value());
    EXPECT_EQ(text::FindText(entry.key)->Key(), entry.key);
  }
}

// The authoring guide lists every key, so that a game's author can name it.
TEST_F(Texts, TheAuthoringGuideListsEveryKey) {
  std::ifstream file(VIZIDO_SOURCE_DIR "/docs/authoring.md");
  ASSERT_TRUE(file);
  std::stringstream guide;
  guide << file.rdbuf();
  for (const text::TextEntry& entry : text::TextTable())
    EXPECT_NE(guide.str().find("| `" + std::string(entry.key) + "` |"), std::string::npos)
        << entry.key;
}

}  // namespace
}  // namespace vizido
