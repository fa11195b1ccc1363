// debug_forms_test.cpp -- the running-line form, the flag viewer and the jump form
#include "app/forms/debug_forms.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace vizido::forms {
namespace {

// Flag n holds n mod 251, register i holds (i + 1) * 1000; two defines.
class FakeSource : public FlagSource {
 public:
  // Returning number mod 251 makes every cell computable, e.g. flag 300 shows 49 and flag 2047
  // shows 2047 - 8 * 251 = 39.
  int FlagValue(int number) const override { return number % 251; }
  // Register A (index 0) reads 1000 and Z (index 25) reads 26000.
  int32_t RegisterValue(int index) const override { return (index + 1) * 1000; }
  // Unknown names, the empty name among them, give nullopt, which the NONE and empty macro cases
  // rely on.
  std::optional<std::string> Definition(std::string_view name) const override {
    auto found = defines.find(std::string(name));
    if (found == defines.end()) return std::nullopt;
    return found->second;
  }
  // One define names a flag in range, one names no flag, one names a flag past the range and one
  // has no number after F, covering each path of the macro lookup.
  std::map<std::string, std::string> defines{
      {"KISS", "F300"}, {"NAME", "Dazovu"}, {"FAR", "F9999"}, {"ODD", "Fx"}};
};

// The grid is a header row plus ten rows of ten flags, each with a label cell first; from start 0
// row r holds flags 10 * (r - 1) on, so row 3 is flags 20-29, padded to four characters.
TEST(FlagForm, GridShowsAPageOfFlagsAndTheRegistersWithFHidden) {
  FakeSource source;
  FlagForm form(source);
  form.Open();
  EXPECT_FALSE(form.Modal());
  EXPECT_EQ(SjisToUtf8(form.Caption()), "フラグ");
  const Control& grid = *form.Find("SgFlag");
  ASSERT_EQ(grid.items.size(), 11u);
  std::vector<std::string> header = GridCells(grid.items[0]);
  ASSERT_EQ(header.size(), 11u);
  EXPECT_EQ(header[0], "");
  EXPECT_EQ(header[1], "  +0");
  EXPECT_EQ(header[10], "  +9");
  std::vector<std::string> row = GridCells(grid.items[3]);  // flags 20-29
  EXPECT_EQ(row[0], "  20");
  EXPECT_EQ(row[1], "  20");
  EXPECT_EQ(row[10], "  29");

  // The registers' grid has a letter row and a value row of 26 cells each, values padded to seven
  // characters; index 5 shows XXXXXXX where the source would give 6000.
  const Control& system = *form.Find("SgSystem");
  ASSERT_EQ(system.items.size(), 2u);
  std::vector<std::string> letters = GridCells(system.items[0]),
                           values = GridCells(system.items[1]);
  ASSERT_EQ(letters.size(), 26u);
  ASSERT_EQ(values.size(), 26u);
  EXPECT_EQ(letters[0], "   A");
  EXPECT_EQ(letters[25], "   Z");
  EXPECT_EQ(values[0], "   1000");
  EXPECT_EQ(values[4], "   5000");
  EXPECT_EQ(values[5], "XXXXXXX");
  EXPECT_EQ(values[25], "  26000");
}

// From start 2000 the ten rows reach 2099, but only flags below 2048 are filled: row 5 starts at
// 2040 and fills 2040-2047, leaving two cells empty, and from row 6 on even the label is empty.
TEST(FlagForm, StartNear2048ShowsTheLastFlagsAndLeavesTheRestEmpty) {
  FakeSource source;
  FlagForm form(source);
  form.Open();
  ASSERT_TRUE(form.SetText("EdStart", "2000"));
  const std::vector<std::string>& rows = form.Find("SgFlag")->items;
  ASSERT_EQ(rows.size(), 11u);
  for (int r = 1; r <= 10; ++r) {
    std::vector<std::string> cells = GridCells(rows[static_cast<size_t>(r)]);
    ASSERT_EQ(cells.size(), 11u) << r;
    const int row_start = 2000 + (r - 1) * 10;
    EXPECT_EQ(cells[0], row_start < 2048 ? std::to_string(row_start) : "") << r;
    for (int c = 1; c <= 10; ++c) {
      const int flag = row_start + c - 1;
      char expected[8];
      // The expected cell uses the grid's four-wide padding, e.g. flag 2000 gives 2000 - 7 * 251 =
      // 243, shown as " 243".
      std::snprintf(expected, sizeof expected, "%4d", flag % 251);
      EXPECT_EQ(cells[static_cast<size_t>(c)], flag < 2048 ? std::string(expected) : "")
          << "flag " << flag;
    }
  }
}

// The steps run in order, each from the previous start: "-" at 0 stays 0, "+" stops at 2000 rather
// than 2050, text that is no number or is negative sets 0, and 5000 clamps to 2047 while the field
// keeps the typed text until a button rewrites it.
TEST(FlagForm, StartMovesByHundredsWithinItsRangeAndTakesWhatIsTyped) {
  FakeSource source;
  FlagForm form(source);
  form.Open();
  struct Step {
    const char* action;  // "-", "+" or the text typed
    int start;
    const char* field;
  } steps[] = {
      {"-", 0, "0"},       {"+", 100, "100"}, {"1950", 1950, "1950"}, {"+", 2000, "2000"},
      {"+", 2000, "2000"}, {"abc", 0, "abc"}, {"-30", 0, "-30"},      {"5000", 2047, "5000"},
      {"-", 1947, "1947"},  // from a typed start beyond the last page
  };
  for (const Step& step : steps) {
    std::string action = step.action;
    if (action == "-")
      ASSERT_TRUE(form.Press("BtPrev"));
    else if (action == "+")
      ASSERT_TRUE(form.Press("BtNext"));
    else
      ASSERT_TRUE(form.SetText("EdStart", action));
    // Both the start and the field are checked, since typed text stays in the field as typed while
    // the buttons write the new start into it.
    EXPECT_EQ(form.Start(), step.start) << action;
    EXPECT_EQ(form.Find("EdStart")->text, step.field) << action;
  }
}

// Typing a macro name fills the definition, and the value only when the definition is F with a
// number of a flag in range: 300 gives 300 mod 251 = 49, while a plain word, F9999, Fx and an
// unknown name give an empty value.
TEST(FlagForm, MacroLooksUpTheDefineAndTheFlagItNames) {
  FakeSource source;
  FlagForm form(source);
  form.Open();
  struct Case {
    const char* name;
    const char* definition;
    const char* value;
  } cases[] = {
      {"KISS", "F300", "49"},  // 300 mod 251
      {"NAME", "Dazovu", ""}, {"FAR", "F9999", ""}, {"ODD", "Fx", ""},
      {"NONE", "", ""},       {"", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(form.SetText("EdMacro", c.name));
    EXPECT_EQ(form.Find("EdDefine")->text, c.definition) << c.name;
    EXPECT_EQ(form.Find("EdValue")->text, c.value) << c.name;
  }
  // The looked-up fields are the form's own; nothing is written back.
  EXPECT_FALSE(form.SetText("EdDefine", "F1"));
  // These fields refuse edits, so SetText returns false.
  EXPECT_FALSE(form.SetText("EdValue", "1"));
  // OK only asks the form to close.
  EXPECT_TRUE(form.Press("BtOk"));
  EXPECT_TRUE(form.CloseRequested());
}

// Only flag 7 follows the changeable member, so the test can tell a refresh from the values read
// at opening.
TEST(FlagForm, RefreshShowsValuesThatChangedSinceItOpened) {
  struct Changing : FakeSource {
    int FlagValue(int number) const override { return number == 7 ? seven : 0; }
    int seven = 0;
  } source;
  FlagForm form(source);
  form.Open();
  // Flag 7 lies in row 1 (flags 0-9), cell 8, because cell 0 is the label.
  EXPECT_EQ(GridCells(form.Find("SgFlag")->items[1])[8], "   0");
  source.seven = 42;
  form.Refresh();
  EXPECT_EQ(GridCells(form.Find("SgFlag")->items[1])[8], "  42");
}

// Only a positive number within range becomes a target, spaces around it allowed; zero, negatives,
// trailing letters, empty text, the eleven-digit value and any Cancel leave no target.
TEST(JumpForm, OnlyAPositiveNumberIsATargetAndTheFieldIsAlwaysEmptied) {
  struct Case {
    const char* typed;
    bool ok;  // OK, else Cancel
    std::optional<int32_t> target;
  } cases[] = {
      {"120", true, 120},           {" 7 ", true, 7},
      {"0", true, std::nullopt},    {"-5", true, std::nullopt},
      {"abc", true, std::nullopt},  {"12x", true, std::nullopt},
      {"", true, std::nullopt},     {"99999999999", true, std::nullopt},
      {"120", false, std::nullopt},
  };
  // Each case uses a fresh form, so no target carries over from the case before.
  for (const Case& c : cases) {
    JumpForm form;
    form.Open();
    EXPECT_EQ(SjisToUtf8(form.Caption()), "スキップ先");
    form.SetText("EdJump", c.typed);
    ASSERT_TRUE(form.Press(c.ok ? "BtOk" : "BtCancel"));
    EXPECT_TRUE(form.CloseRequested()) << c.typed;
    EXPECT_EQ(form.Target(), c.target) << c.typed;
    EXPECT_EQ(form.Find("EdJump")->text, "") << c.typed;
  }
}

// The host counts editor openings, answers every unread search with a fixed text, and joins the
// three editor settings with '|' so one string shows what was passed.
class RecordingDebugHost : public DebugFormHost {
 public:
  void OpenEditor() override { ++editorOpened; }
  std::string UnreadSearch() override { return "found\n"; }
  void EditorSettingsChanged(std::string_view path, std::string_view scripts,
                             std::string_view option) override {
    settings = std::string(path) + "|" + std::string(scripts) + "|" + std::string(option);
  }
  int editorOpened = 0;
  std::string settings;
};

// The resource names are read by position: 0 is the background, 1 to 4 the sprites (index 4 shows
// in EdSp3), then music, sound effect and voice; the two empty sprite names sit between.
TEST(DebugForm, RunningLineShowsTheLineTheRecentLinesAndTheResources) {
  RecordingDebugHost host;
  DebugForm form(host);
  SceneResources resources;
  resources.names = {"bg01", "sp_a", "", "", "sp_d", "bgm03", "se_door", "v0001"};
  // The running line is set before Open, and the line field joins the script name and line number
  // as "story (42)".
  form.ShowRunningLine("story", 42, "A=1\nmsg\n", resources);
  form.Open();
  EXPECT_TRUE(form.Modal());
  EXPECT_EQ(SjisToUtf8(form.Caption()), "デバッグ");
  EXPECT_EQ(form.Find("EdLine")->text, "story (42)");
  EXPECT_EQ(form.Find("Memo")->text, "A=1\nmsg\n");
  EXPECT_EQ(form.Find("EdBg")->text, "bg01");
  EXPECT_EQ(form.Find("EdSp3")->text, "sp_d");
  EXPECT_EQ(form.Find("EdBgm")->text, "bgm03");
  EXPECT_EQ(form.Find("EdSe")->text, "se_door");
  EXPECT_EQ(form.Find("EdVo")->text, "v0001");
  EXPECT_FALSE(form.SetText("EdBg", "other"));  // shown, not edited

  // The unread button replaces the memo with the host's search result.
  EXPECT_TRUE(form.Press("BtUnread"));
  EXPECT_EQ(form.Find("Memo")->text, "found\n");
  EXPECT_TRUE(form.Press("BtClose"));
  EXPECT_TRUE(form.CloseRequested());
  // Closing does not open the editor.
  EXPECT_EQ(host.editorOpened, 0);
}

// The settings are given as path, scripts folder and jump option; editing one field sends all
// three to the host at once.
TEST(DebugForm, EditorFieldsGoToTheSettingsAndTheEditorButtonCloses) {
  RecordingDebugHost host;
  DebugForm form(host);
  form.SetEditorSettings("gvim", "/src/", "+%d %s");
  form.Open();
  EXPECT_EQ(form.Find("EdJumpOption")->text, "+%d %s");
  ASSERT_TRUE(form.SetText("EdScrPath", "/work/scr/"));
  EXPECT_EQ(host.settings, "gvim|/work/scr/|+%d %s");
  // The editor button opens the editor through the host and also closes the form.
  EXPECT_TRUE(form.Press("BtEdJump"));
  EXPECT_EQ(host.editorOpened, 1);
  EXPECT_TRUE(form.CloseRequested());
}

// The memo gets the whole report with a newline appended after its last line.
TEST(DebugForm, ScriptErrorFillsTheLineAndTheThreeLinesOfTheReport) {
  RecordingDebugHost host;
  DebugForm form(host);
  const std::string report =
      Utf8ToSjis("スクリプトエラー\nラベルが見つからない nowhere\ngoto nowhere");
  form.ShowScriptError("open (2)", report);
  EXPECT_EQ(form.Find("EdLine")->text, "open (2)");
  EXPECT_EQ(form.Find("Memo")->text, report + "\n");
}

}  // namespace
}  // namespace vizido::forms
