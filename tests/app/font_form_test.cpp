// font_form_test.cpp -- the message font dialog's answer
#include "app/forms/font_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vizido::forms {
namespace {

const std::vector<std::string> kFaces = {"IPAGothic", "IPAMincho", "Noto Sans CJK JP"};

TEST(FontForm, OkTakesTheFaceAndTheStyle) {
  FontForm form(kFaces, "IPAGothic", 0);
  form.Open();
  EXPECT_EQ(form.Find("CBoxFace")->value, 0);
  EXPECT_EQ(form.Find("RbRegular")->value, 1);
  EXPECT_TRUE(form.Set("CBoxFace", 1));
  EXPECT_TRUE(form.Set("RbBoldItalic", 1));
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_EQ(form.Result(), ModalResult::Ok);
  EXPECT_TRUE(form.CloseRequested());
  EXPECT_EQ(form.Face(), "IPAMincho");
  EXPECT_EQ(form.Style(), 3);
}

TEST(FontForm, UnderlineKeepsTheStyleCodeButTakesTheFace) {
  FontForm form(kFaces, "IPAGothic", 2);
  form.Open();
  form.Set("CBoxFace", 2);
  form.Set("RbBold", 1);
  form.Set("CbUnderline", 1);
  form.Press("BtOk");
  EXPECT_EQ(form.Face(), "Noto Sans CJK JP");
  EXPECT_EQ(form.Style(), 2);
}

// The dialog opens showing the face the settings name even when it is not installed
// (another face draws the text then); OK keeps it.
TEST(FontForm, AFaceNotInstalledIsShownAndStaysUnlessAnotherIsChosen) {
  const std::string ms_gothic = "\x82\x6C\x82\x72 Gothic";
  FontForm form(kFaces, ms_gothic, 7);  // a style code out of range too
  form.Open();
  const Control* face = form.Find("CBoxFace");
  ASSERT_EQ(face->value, 0);
  EXPECT_EQ(face->items[0], ms_gothic);
  EXPECT_EQ(face->items.size(), kFaces.size() + 1);
  EXPECT_EQ(form.Find("RbBoldItalic")->value, 1);
  form.Press("BtOk");
  EXPECT_EQ(form.Face(), ms_gothic);
  EXPECT_EQ(form.Style(), 3);
}

// The sample is drawn again for every face and style chosen, before OK.
TEST(FontForm, TheSampleFollowsTheChosenFaceAndStyle) {
  std::vector<std::pair<std::string, int>> drawn;
  FontForm form(kFaces, "IPAMincho", 0, [&drawn](std::string_view face, int style) {
    drawn.emplace_back(std::string(face), style);
    FontSample sample;
    sample.picture = std::make_shared<Picture>(Picture{1, 1, {0xFF000000u}});
    sample.exact = face != "Noto Sans CJK JP";
    sample.family_sjis = "IPAGothic";
    return sample;
  });
  form.Open();
  auto first = form.Find("PbSample")->picture;
  ASSERT_TRUE(first);
  EXPECT_FALSE(form.Find("LbStandIn")->visible);
  form.Set("RbBold", 1);
  form.Set("CBoxFace", 2);
  form.Set("RbItalic", 1);
  const std::vector<std::pair<std::string, int>> expected = {
      {"IPAMincho", 0}, {"IPAMincho", 1}, {"Noto Sans CJK JP", 1}, {"Noto Sans CJK JP", 2}};
  EXPECT_EQ(drawn, expected);
  EXPECT_NE(form.Find("PbSample")->picture, first);
  // A face drawn by a stand-in says which.
  EXPECT_TRUE(form.Find("LbStandIn")->visible);
  EXPECT_NE(form.Find("LbStandIn")->caption.find("IPAGothic"), std::string::npos);
}

TEST(FontForm, CancelChangesNothing) {
  FontForm form(kFaces, "IPAGothic", 1);
  form.Open();
  form.Set("CBoxFace", 1);
  form.Set("RbItalic", 1);
  form.Press("BtCansel");
  EXPECT_EQ(form.Result(), ModalResult::Cancel);
  EXPECT_EQ(form.Face(), "IPAGothic");
  EXPECT_EQ(form.Style(), 1);
}

}  // namespace
}  // namespace vizido::forms
