// entry_forms_test.cpp -- the name and comment entry forms
#include "app/forms/entry_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "base/sjis.h"
#include "base/texts.h"

namespace vizido::forms {
namespace {

// Full-width letters in Shift-JIS.
constexpr std::string_view kA = "\x82\x60", kB = "\x82\x61", kC = "\x82\x62", kD = "\x82\x63";
// The full-width space is dropped by the name filter wherever it appears, so a name made only of
// it filters to empty.
constexpr std::string_view kIdeographicSpace = "\x81\x40";

// Joins the parts in order, so multi-character Shift-JIS strings can be built from the two-byte
// constants; an empty list gives an empty string.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined += part;
  return joined;
}

// Both names are set before Open, because Open loads the current name into the edit field and the
// limit line; the same form is returned so a test can chain on it.
NameForm& OpenName(NameForm& form, std::string_view current, std::string_view fallback) {
  form.SetCurrentName(current);
  form.SetDefaultName(fallback);
  form.Open();
  return form;
}

TEST(NameForm, KeepsOnlyFullWidthCharactersWithinTheLimit) {
  NameForm form;
  OpenName(form, Cat({kA}), "");
  EXPECT_EQ(SjisToUtf8(form.Caption()), "名前の変更");
  // Six bytes hold the default three full-width characters of two bytes each, which is why four
  // letters below keep only three.
  EXPECT_EQ(form.Find("EdName")->maxBytes, 6);

  // Half-width letters become full-width rather than vanish.
  EXPECT_TRUE(form.SetText("EdName", "ABC"));
  EXPECT_EQ(form.Find("EdName")->text, Cat({kA, kB, kC}));
  EXPECT_TRUE(form.Find("BtOk")->enabled);
  // The field empties, and an empty name disables OK, so the press below returns false and the
  // form stays open.
  EXPECT_TRUE(form.SetText("EdName", Cat({kIdeographicSpace})));
  EXPECT_EQ(form.Find("EdName")->text, "");
  EXPECT_FALSE(form.Find("BtOk")->enabled);
  EXPECT_FALSE(form.Press("BtOk"));

  EXPECT_TRUE(form.SetText("EdName", Cat({kA, kB, kC})));
  EXPECT_EQ(form.Find("EdName")->text, Cat({kA, kB, kC}));
  EXPECT_TRUE(form.Find("BtOk")->enabled);
  // The fourth character would need bytes seven and eight, past the six-byte limit, so it is
  // dropped whole and never split.
  EXPECT_TRUE(form.SetText("EdName", Cat({kA, kB, kC, kD})));
  EXPECT_EQ(form.Find("EdName")->text, Cat({kA, kB, kC}));

  // A full-width space typed between two characters disappears at once.
  EXPECT_TRUE(form.SetText("EdName", Cat({kA, kIdeographicSpace, kB})));
  EXPECT_EQ(form.Find("EdName")->text, Cat({kA, kB}));

  // The field reaches CurrentName only through OK; the result is Ok and a close is requested.
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_TRUE(form.CloseRequested());
  EXPECT_EQ(form.Result(), ModalResult::Ok);
  EXPECT_EQ(form.CurrentName(), Cat({kA, kB}));
}

TEST(NameForm, CancelKeepsTheNameAndDefaultOffersTheDefault) {
  NameForm form;
  OpenName(form, Cat({kA}), "Dazovu");
  EXPECT_TRUE(form.SetText("EdName", Cat({kB, kC})));
  // Cancel leaves CurrentName at what was set before Open, although the field had been edited to
  // two other characters.
  EXPECT_TRUE(form.Press("BtCansel"));
  EXPECT_EQ(form.Result(), ModalResult::Cancel);
  EXPECT_EQ(form.CurrentName(), Cat({kA}));

  // Closed ends the first showing before Open starts a second one, and the reopened field shows
  // the kept name, not the cancelled edit.
  form.Closed();
  form.Open();
  EXPECT_EQ(form.Find("EdName")->text, Cat({kA}));
  EXPECT_TRUE(form.SetText("EdName", "x"));
  EXPECT_TRUE(form.Press("BtDefault"));
  // The default is put into the field as given, here in half-width letters, and it enables OK.
  EXPECT_EQ(form.Find("EdName")->text, "Dazovu");
  EXPECT_TRUE(form.Find("BtOk")->enabled);
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_EQ(form.CurrentName(), "Dazovu");
}

TEST(NameForm, TheFilterDropsBrokenAndSingleByteCharacters) {
  struct Case {
    std::string in, out;
  };
  // A lead byte at the end has no trail byte and is dropped; single-byte characters of either
  // range are removed; the second byte of a two-byte character stays even when it equals the
  // backslash code.
  const Case cases[] = {
      {"", ""},
      {"\x82", ""},                                 // a lead byte without its partner
      {Cat({"a", kA, "\xB1", kB}), Cat({kA, kB})},  // ASCII and half-width katakana
      {Cat({kIdeographicSpace, kIdeographicSpace}), ""},
      {"\x83\x5C", "\x83\x5C"},  // a trail byte that looks like a backslash stays
  };
  for (const Case& c : cases) EXPECT_EQ(FilterName(c.in), c.out) << c.in;
}

// What the player types (UTF-8, as the view and the events file give it), what the
// field keeps, and what the line under it says.
TEST(NameForm, HalfWidthBecomesFullWidthAndWhatDoesNotFitIsSaid) {
  struct Case {
    const char* typed;
    const char* kept;
    const char* says;
    bool alert;
  };
  // Each sound mark joins the kana before it, so six half-width inputs give three characters and
  // 3/3 with no alert; alert is true only where something was dropped or refused.
  const Case cases[] = {
      {"Ken", "Ｋｅｎ", "全角で3文字まで（3/3）", false},
      {"k2", "ｋ２", "全角で3文字まで（2/3）", false},
      {"ﾊﾙｶ", "ハルカ", "全角で3文字まで（3/3）", false},
      {"ｶﾞﾊﾟｳﾞ", "ガパヴ", "全角で3文字まで（3/3）", false},
      {"ﾞｱ", "゛ア", "全角で3文字まで（2/3）", false},  // a mark with nothing to join
      {"ハルカゼ", "ハルカ", "全角で3文字までです。入りきらない文字は入りません", true},
      {"Kenji", "Ｋｅｎ", "全角で3文字までです。入りきらない文字は入りません", true},
      {"ハ ル", "ハル", "空白と、全角にできない文字は入りません", true},
      {"ハ\tル", "ハル", "空白と、全角にできない文字は入りません", true},
      {"", "", "全角で3文字まで（0/3）", false},
  };
  for (const Case& c : cases) {
    // A fresh form for each case, so no text or alert from one case carries into the next.
    NameForm form;
    OpenName(form, "", "");
    // The form works in Shift-JIS bytes, so the typed text is converted before SetText and the
    // results are converted back to compare.
    EXPECT_TRUE(form.SetText("EdName", Utf8ToSjis(c.typed))) << c.typed;
    EXPECT_EQ(SjisToUtf8(form.Find("EdName")->text), c.kept) << c.typed;
    EXPECT_EQ(SjisToUtf8(form.Find("LbLimit")->caption), c.says) << c.typed;
    EXPECT_EQ(form.Find("LbLimit")->alert, c.alert) << c.typed;
  }
}

TEST(NameForm, TheLimitLineSaysTheLimitWhenTheFormOpensAndAfterTheDefault) {
  NameForm form;
  // Set before Open, so the limit line built on opening already counts against four characters:
  // the one-character current name reads 1/4.
  form.SetMaxCharacters(4);
  OpenName(form, Cat({kA}), Cat({kB, kC}));
  EXPECT_EQ(SjisToUtf8(form.Find("LbLimit")->caption), "全角で4文字まで（1/4）");
  form.SetText("EdName", Utf8ToSjis("アイウエオ"));
  EXPECT_TRUE(form.Find("LbLimit")->alert);
  // Default loads the two-character default, recounts the line as 2/4 and clears the alert left by
  // the fifth typed character.
  form.Press("BtDefault");
  EXPECT_FALSE(form.Find("LbLimit")->alert);
  EXPECT_EQ(SjisToUtf8(form.Find("LbLimit")->caption), "全角で4文字まで（2/4）");
}

TEST(CommentForm, CutsAt56BytesWithoutSplittingAndDropsBackslashes) {
  struct Case {
    std::string in, out;
  };
  // Fifty-five single bytes plus a two-byte character would end at byte 57, so the character goes
  // whole and 55 bytes remain; with 54 in front it ends at exactly 56 and stays.
  const std::string double_at_55 = std::string(55, 'x') + std::string(kA);
  const Case cases[] = {
      {std::string(60, 'x'), std::string(56, 'x')},
      {double_at_55, std::string(55, 'x')},
      {std::string(54, 'x') + std::string(kA), std::string(54, 'x') + std::string(kA)},
      {"C:\\save\\", "C:save"},
      {"\x83\x5C\\", "\x83\x5C"},
  };
  for (const Case& c : cases) {
    CommentForm form;
    form.Open();
    EXPECT_TRUE(form.SetText("EdComment", c.in));
    EXPECT_EQ(form.Find("EdComment")->text, c.out) << c.in;
  }
}

TEST(CommentForm, TheNoCommentMarkIsEmptiedAndOnlyOkGivesTheComment) {
  CommentForm form;
  // The no-comment mark is never shown: Open empties the field.
  form.SetComment(CommentForm::kNoCommentMark);
  form.Open();
  EXPECT_EQ(form.Find("EdComment")->text, "");
  EXPECT_TRUE(form.SetText("EdComment", "new"));
  // Cancel keeps the typed text out of ResultComment, which stays empty.
  form.Cancel();
  EXPECT_EQ(form.Result(), ModalResult::Cancel);
  EXPECT_EQ(form.ResultComment(), "");

  form.Closed();
  form.SetComment("old\\one");
  form.Open();
  // Open already drops the backslash from the given comment, so OK returns it without the
  // backslash too.
  EXPECT_EQ(form.Find("EdComment")->text, "oldone");
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_EQ(form.Result(), ModalResult::Ok);
  EXPECT_EQ(form.ResultComment(), "oldone");
}

// Saving into an empty slot overwrites nothing, and the dialog does not say it does.
TEST(CommentForm, TheFirstLineSaysWhetherOkOverwrites) {
  CommentForm form;
  // SetSlot rewrites Label1 at once, with no Open needed.
  form.SetSlot(CommentForm::Slot::Empty);
  EXPECT_EQ(SjisToUtf8(form.Find("Label1")->caption), "［ＯＫ］でセーブ");
  form.SetSlot(CommentForm::Slot::Used);
  EXPECT_EQ(SjisToUtf8(form.Find("Label1")->caption), "［ＯＫ］で上書き");
}

TEST(EntryForms, AnyBytesFilterToWellFormedText) {
  // A fixed seed makes every run check the same 500 inputs, with lengths cycling from 0 to 79.
  uint32_t seed = 12345;
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    size_t length = round % 80;
    for (size_t i = 0; i < length; ++i) {
      // A linear congruential step; only its top eight bits are kept as the byte, because the low
      // bits of such a generator repeat with short periods.
      seed = seed * 1664525u + 1013904223u;
      bytes += static_cast<char>(seed >> 24);
    }
    std::string name = FilterName(bytes);
    // A filtered name must be whole two-byte characters: even length, each pair starting with a
    // lead byte and none the full-width space.
    ASSERT_EQ(name.size() % 2, 0u);
    for (size_t at = 0; at < name.size(); at += 2) {
      ASSERT_TRUE(IsLeadByte(static_cast<uint8_t>(name[at])));
      ASSERT_NE(name.substr(at, 2), kIdeographicSpace);
    }
    std::string comment = FilterComment(bytes);
    ASSERT_LE(comment.size(), CommentForm::kMaxCommentBytes);
    // The walk steps one or two bytes per character; a step past the end would mean a lead byte
    // cut from its trail, and a single-byte backslash must never be left.
    for (size_t at = 0; at < comment.size();) {
      bool lead = IsLeadByte(static_cast<uint8_t>(comment[at]));
      ASSERT_TRUE(lead || comment[at] != '\\');
      at += lead ? 2 : 1;
      ASSERT_LE(at, comment.size());
    }
  }
}

}  // namespace
}  // namespace vizido::forms
