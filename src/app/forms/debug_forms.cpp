// debug_forms.cpp -- the running-line form, the flag viewer and the jump form
#include "app/forms/debug_forms.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/texts.h"

namespace vizido::forms {

namespace {

// The eight edit names, in the same order as SceneResources::names, so that ShowRunningLine can
// copy names[i] into kResourceFields[i]; kResourceLabels gives each field's caption at the same
// index.
constexpr std::array<std::string_view, 8> kResourceFields = {"EdBg",  "EdSp0", "EdSp1", "EdSp2",
                                                             "EdSp3", "EdBgm", "EdSe",  "EdVo"};
constexpr std::array<std::string_view, 8> kResourceLabels = {"BG",  "SP0", "SP1", "SP2",
                                                             "SP3", "BGM", "SE",  "VO"};

// Builds a read-only edit; every other Control field keeps its default.
Control ReadOnlyEdit(std::string_view name, std::string_view caption) {
  return {.name = std::string(name),
          .kind = ControlKind::Edit,
          .caption = std::string(caption),
          .readOnly = true};
}

Control Button(std::string_view name, std::string_view caption) {
  return {.name = std::string(name), .kind = ControlKind::Button, .caption = std::string(caption)};
}

// Formats one int into a 32-byte buffer; snprintf cuts a longer result rather than writing past
// it, and the cells built here ("%4d", "%7d", "  +%d") stay well under that.
std::string Formatted(const char* format, int value) {
  char cell[32];
  std::snprintf(cell, sizeof cell, format, value);
  return cell;
}

}  // namespace

// Trims only spaces and tabs from both ends, drops one leading '+', then requires from_chars to
// consume every remaining byte. " +42\t" gives 42 and "-7" gives -7, because from_chars reads the
// minus itself. "12a", an all-blank text and "3000000000" (out of int32_t range) give nothing.
std::optional<int32_t> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

DebugForm::DebugForm(DebugFormHost& host)
    : DialogForm("TDebugForm", std::string(text::kDebugFormCaption)), m_host(host) {
  // Controls are looked up later by name through Find and FindMutable, so these names must match
  // the ones used in ShowRunningLine, SetEditorSettings, Changed and Pressed.
  Add(ReadOnlyEdit("EdLine", ""));
  Add({.name = "Memo", .kind = ControlKind::Memo});
  for (size_t i = 0; i < kResourceFields.size(); ++i)
    Add(ReadOnlyEdit(kResourceFields[i], kResourceLabels[i]));
  Add({.name = "GbEditor", .kind = ControlKind::Group, .caption = "Editor"});
  // The three editor fields share kEditorFieldBytes with SetEditorSettings, which cuts incoming
  // settings to the same length.
  Add({.name = "EdEditorPath",
       .kind = ControlKind::Edit,
       .caption = "Path",
       .parent = "GbEditor",
       .maxBytes = kEditorFieldBytes});
  Add({.name = "EdScrPath",
       .kind = ControlKind::Edit,
       .caption = "Scr Path",
       .parent = "GbEditor",
       .maxBytes = kEditorFieldBytes});
  Add({.name = "EdJumpOption",
       .kind = ControlKind::Edit,
       .caption = "Jump Option",
       .parent = "GbEditor",
       .maxBytes = kEditorFieldBytes});
  // The usual way out first.
  Add(Button("BtClose", text::kCloseButton));
  Add(Button("BtUnread", text::kUnreadButton));
  Add(Button("BtEdJump", text::kMenuEditor));
}

void DebugForm::ShowRunningLine(std::string_view script, int32_t line,
                                std::string_view recent_lines, const SceneResources& resources) {
  FindMutable("EdLine")->text = std::string(script) + " (" + std::to_string(line) + ")";
  FindMutable("Memo")->text = std::string(recent_lines);
  // Each of the eight fields gets the resource name at its own index.
  for (size_t i = 0; i < kResourceFields.size(); ++i)
    FindMutable(kResourceFields[i])->text = resources.names[i];
}

void DebugForm::ShowScriptError(std::string_view caption, std::string_view report_text) {
  FindMutable("EdLine")->text = std::string(caption);
  std::string memo(report_text);
  // Makes a non-empty report end in a line feed; an empty report stays empty, and one that already
  // ends in a line feed is left as it is.
  if (!memo.empty() && memo.back() != '\n') memo += '\n';
  FindMutable("Memo")->text = std::move(memo);
}

void DebugForm::SetEditorSettings(std::string_view path_sjis, std::string_view scripts_sjis,
                                  std::string_view jump_option_sjis) {
  const auto limit = static_cast<size_t>(kEditorFieldBytes);
  FindMutable("EdEditorPath")->text = CutToBytes(path_sjis, limit);
  FindMutable("EdScrPath")->text = CutToBytes(scripts_sjis, limit);
  FindMutable("EdJumpOption")->text = CutToBytes(jump_option_sjis, limit);
}

// An edit to any one of the three editor fields sends all three current values to the host
// together; edits to other controls are ignored.
void DebugForm::Changed(Control& control) {
  if (control.name != "EdEditorPath" && control.name != "EdScrPath" &&
      control.name != "EdJumpOption")
    return;
  m_host.EditorSettingsChanged(Find("EdEditorPath")->text, Find("EdScrPath")->text,
                               Find("EdJumpOption")->text);
}

void DebugForm::Pressed(Control& control) {
  // The dialog's result is set to Ok before the host is asked to open the editor.
  if (control.name == "BtEdJump") {
    Finish(ModalResult::Ok);
    m_host.OpenEditor();
  } else if (control.name == "BtUnread") {
    // The memo ends up holding whatever text the host's unread search returns.
    FindMutable("Memo")->text.clear();
    FindMutable("Memo")->text = m_host.UnreadSearch();
  } else if (control.name == "BtClose") {
    Finish(ModalResult::Ok);
  }
}

FlagForm::FlagForm(const FlagSource& source)
    : Form("TFlagForm", std::string(text::kFlagFormCaption), false), m_source(source) {
  // The start field holds at most six bytes and begins at "0", matching the initial m_start.
  Add({.name = "EdStart",
       .kind = ControlKind::Edit,
       .caption = std::string(text::kFlagStartLabel),
       .text = "0",
       .maxBytes = 6});
  Add(Button("BtPrev", "-100"));
  Add(Button("BtNext", "+100"));
  Add({.name = "SgFlag", .kind = ControlKind::Grid});
  Add({.name = "SgSystem", .kind = ControlKind::Grid});
  Add({.name = "GbMacro", .kind = ControlKind::Group, .caption = std::string(text::kMacroGroup)});
  Add({.name = "EdMacro",
       .kind = ControlKind::Edit,
       .caption = "Name",
       .parent = "GbMacro",
       .maxBytes = 63});
  // These read-only edits sit in the macro group; only LookUpMacro writes their text.
  Control definition = ReadOnlyEdit("EdDefine", "Define");
  definition.parent = "GbMacro";
  Add(std::move(definition));
  Control value = ReadOnlyEdit("EdValue", "Value");
  value.parent = "GbMacro";
  Add(std::move(value));
  Add(Button("BtOk", text::kOkButton));
  Add(Button("BtCancel", text::kCancelButton));
  // Fills both grids now, so the form has content even before OnShow refreshes it.
  Refresh();
}

// Rebuilds both grids from the source on every call. SgFlag gets a header row plus kGridRows - 1 =
// 10 rows of ten flags. Row r starts at m_start + 10 * r, shows that number as its first cell,
// then a tab before each value. With m_start = 2040, row 0 shows flags 2040..2047 and two empty
// cells, and rows 1..9 are unlabelled empty rows because they start at 2050 or above.
void FlagForm::Refresh() {
  std::vector<std::string> flags;
  std::string header;
  // The header's first cell stays empty; the column titles are the offsets "  +0" to "  +9".
  for (int column = 0; column < kGridColumns - 1; ++column)
    header += "\t" + Formatted("  +%d", column);
  flags.push_back(std::move(header));
  for (int row = 0; row < kGridRows - 1; ++row) {
    const int row_start = m_start + row * 10;
    std::string cells;
    if (row_start < kFlagCount) cells = Formatted("%4d", row_start);
    for (int column = 0; column < kGridColumns - 1; ++column) {
      const int number = row_start + column;
      cells += '\t';
      if (number < kFlagCount) cells += Formatted("%4d", m_source.FlagValue(number));
    }
    flags.push_back(std::move(cells));
  }
  FindMutable("SgFlag")->items = std::move(flags);

  std::string letters, values;
  // SgSystem has two tab-separated rows: the letters A..Z, and under each letter the register
  // value at that index.
  for (int index = 0; index < kRegisterCount; ++index) {
    if (index > 0) {
      letters += '\t';
      values += '\t';
    }
    letters += Formatted("   %c", 'A' + index);
    // F holds the engine's own work value, which means nothing to an author.
    values += index == kRegisterF ? std::string("XXXXXXX")
                                  : Formatted("%7d", m_source.RegisterValue(index));
  }
  FindMutable("SgSystem")->items = {std::move(letters), std::move(values)};
}

// Moves by a page and clamps the start to 0..kLastPageStart: from 1950, +100 gives 2000; from 50,
// -100 gives 0. The start field is rewritten with the clamped number before the grids refresh.
void FlagForm::MoveStart(int by) {
  m_start = std::clamp(m_start + by, 0, kLastPageStart);
  FindMutable("EdStart")->text = std::to_string(m_start);
  Refresh();
}

// Both result fields are cleared first, so an empty name, an unknown name or a definition that is
// not a flag leaves them blank.
void FlagForm::LookUpMacro() {
  Control& definition = *FindMutable("EdDefine");
  Control& value = *FindMutable("EdValue");
  definition.text.clear();
  value.text.clear();
  const std::string& name = Find("EdMacro")->text;
  std::optional<std::string> found = name.empty() ? std::nullopt : m_source.Definition(name);
  if (!found) return;
  definition.text = *found;
  // Only a definition beginning with 'F' is read as a flag. "F12" shows flag 12's value, while
  // "F", "F-1", "F2048" and "Fx" show the definition with no value.
  if (found->empty() || (*found)[0] != 'F') return;
  std::optional<int32_t> number = ParseWholeNumber(std::string_view(*found).substr(1));
  if (number && *number >= 0 && *number < kFlagCount)
    value.text = std::to_string(m_source.FlagValue(*number));
}

void FlagForm::Changed(Control& control) {
  if (control.name == "EdStart") {
    std::optional<int32_t> start = ParseWholeNumber(control.text);
    // A typed start is clamped to 0..kFlagCount - 1 rather than to kLastPageStart, so typing 2047
    // gives a page holding a single flag. Text that is not a whole number falls back to 0. The
    // field's own text is not rewritten.
    m_start = start ? std::clamp<int32_t>(*start, 0, kFlagCount - 1) : 0;
    Refresh();
  } else if (control.name == "EdMacro") {
    LookUpMacro();
    Refresh();
  }
}

void FlagForm::Pressed(Control& control) {
  if (control.name == "BtPrev")
    MoveStart(-kPageStep);
  else if (control.name == "BtNext")
    MoveStart(kPageStep);
  else if (control.name == "BtOk" || control.name == "BtCancel")
    RequestClose();
}

JumpForm::JumpForm() : DialogForm("TJumpForm", std::string(text::kJumpFormCaption)) {
  Add({.name = "EdJump", .kind = ControlKind::Edit, .maxBytes = kFieldBytes});
  Add(Button("BtOk", text::kOkButton));
  Add(Button("BtCancel", text::kCancelButton));
  SetInitialFocus("EdJump");
  SetDefaultButton("BtOk");
}

// Each showing clears the previous result and target, so Target() reports only a number accepted
// during this showing.
void JumpForm::OnShow() {
  ResetResult();
  m_target.reset();
}

void JumpForm::Pressed(Control& control) {
  if (control.name == "BtOk") {
    // Any text other than a whole number above 0 ("0", "-5", "abc", empty) leaves m_target empty,
    // yet the form still finishes with Ok, so callers must check Target() rather than the result.
    // The field is cleared on both paths.
    std::optional<int32_t> line = ParseWholeNumber(Find("EdJump")->text);
    if (line && *line > 0) m_target = line;
    FindMutable("EdJump")->text.clear();
    Finish(ModalResult::Ok);
  } else if (control.name == "BtCancel") {
    Cancel();
  }
}

// Clears the field before the base cancel, so the next showing does not start with a cancelled
// entry.
void JumpForm::Cancel() {
  FindMutable("EdJump")->text.clear();
  DialogForm::Cancel();
}

}  // namespace vizido::forms
