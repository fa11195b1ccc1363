// font_form_test.cpp -- the message font dialog's answer
#include "app/forms/font_form.h"

#include <gtest/gtest.h>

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

TEST(FontForm, AFaceNotInstalledStaysUnlessAnotherIsChosen) {
  FontForm form(kFaces, "\x82\x6C\x82\x72 Gothic", 7);  // a style code out of range too
  form.Open();
  EXPECT_EQ(form.Find("CBoxFace")->value, -1);
  EXPECT_EQ(form.Find("RbBoldItalic")->value, 1);
  form.Press("BtOk");
  EXPECT_EQ(form.Face(), "\x82\x6C\x82\x72 Gothic");
  EXPECT_EQ(form.Style(), 3);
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
