// form_test.cpp -- the control rules every form shares
#include "forms/form.h"

#include <gtest/gtest.h>

namespace vizido::forms {
namespace {

class SampleForm : public Form {
 public:
  SampleForm() : Form("TSampleForm", "sample", false) {
    Add({.name = "TsA", .kind = ControlKind::Page});
    Add({.name = "TsB", .kind = ControlKind::Page, .visible = false});
    Add({.name = "TbVol", .kind = ControlKind::Slider, .maximum = 255, .parent = "TsA"});
    Add({.name = "RbOne", .kind = ControlKind::Radio, .value = 1, .parent = "TsA", .group = "g"});
    Add({.name = "RbTwo", .kind = ControlKind::Radio, .parent = "TsA", .group = "g"});
    Add({.name = "CBox", .kind = ControlKind::Combo, .items = {"a", "b"}, .parent = "TsA"});
    Add({.name = "EdName", .kind = ControlKind::Edit, .parent = "TsA", .maxBytes = 6});
    Add({.name = "CbHidden", .kind = ControlKind::Check, .parent = "TsB"});
    Add({.name = "BtOk", .kind = ControlKind::Button});
  }
  int changes = 0, presses = 0;
  using Form::RadioIndex;

 protected:
  void Changed(Control&) override { ++changes; }
  void Pressed(Control&) override { ++presses; }
};

TEST(Form, InputIsClampedAndReachesOnlyUsableControls) {
  SampleForm form;
  EXPECT_TRUE(form.Set("TbVol", 999));
  EXPECT_EQ(form.Find("TbVol")->value, 255);
  EXPECT_TRUE(form.Set("TbVol", -5));
  EXPECT_EQ(form.Find("TbVol")->value, 0);
  EXPECT_TRUE(form.Set("CBox", 7));
  EXPECT_EQ(form.Find("CBox")->value, -1);
  // Radios of a group exclude each other and cannot be unchosen.
  EXPECT_TRUE(form.Set("RbTwo", 1));
  EXPECT_EQ(form.RadioIndex("g"), 1);
  EXPECT_EQ(form.Find("RbOne")->value, 0);
  EXPECT_FALSE(form.Set("RbTwo", 0));
  // A control on a hidden page, an unknown one, or the wrong kind of input: refused.
  EXPECT_FALSE(form.Set("CbHidden", 1));
  EXPECT_FALSE(form.Set("Nothing", 1));
  EXPECT_FALSE(form.Press("TbVol"));
  EXPECT_FALSE(form.SetText("BtOk", "x"));
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_EQ(form.changes, 4);
  EXPECT_EQ(form.presses, 1);
}

TEST(Form, EditsKeepTheirByteLimitWithoutSplittingACharacter) {
  SampleForm form;
  // "あいう" is six bytes in Shift-JIS; "aあいう" would split the last one.
  EXPECT_TRUE(form.SetText("EdName", "a\x82\xA0\x82\xA2\x82\xA4"));
  EXPECT_EQ(form.Find("EdName")->text, "a\x82\xA0\x82\xA2");
  EXPECT_EQ(CutToBytes("abcdefgh", 6), "abcdef");
  EXPECT_EQ(CutToBytes("\x82", 6), "\x82");  // a lone lead byte at the end stays one byte
}

// A grid row's cells as every view and test reads them: empty cells stay.
TEST(Form, GridRowsSplitIntoCellsAtEachTab) {
  const struct {
    const char* row;
    std::vector<std::string> cells;
  } cases[] = {
      {"", {""}},
      {"  20\t  21", {"  20", "  21"}},
      {"\ta\t", {"", "a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(GridCells(c.row), c.cells) << c.row;
}

}  // namespace
}  // namespace vizido::forms
