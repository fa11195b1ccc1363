// debug_forms.h -- the script authors' forms: the running line ("デバッグ"), the flag
// viewer ("フラグ") and the jump target ("スキップ先")
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/form.h"

namespace vizido::forms {

// What the running-line form shows, and the work its buttons ask for.
class DebugFormHost {
 public:
  virtual ~DebugFormHost() = default;
  // BtEdJump: the script at the running line in the editor.
  virtual void OpenEditor() = 0;
  // BtUnread: the memo's text for the first unread voice line.
  virtual std::string UnreadSearch() = 0;
  // The editor fields changed; the settings file keeps them.
  virtual void EditorSettingsChanged(std::string_view path_sjis, std::string_view scripts_sjis,
                                     std::string_view jump_option_sjis) = 0;
};

// The eight resource names of the scene, in the order of the form's fields.
struct SceneResources {
  std::array<std::string, 8> names{};  // background, sprites 0-3, music, effect, voice
};

// "デバッグ": the running line, the recent lines, the scene's resource names and the
// editor settings; also the layout of the script error report.
class DebugForm : public DialogForm {
 public:
  static constexpr int kEditorFieldBytes = 1023;

  explicit DebugForm(DebugFormHost& host);

  // Fills the form for the running line: "NAME (LINE)", the recent lines (each ended
  // by a line feed) and the resource names.
  void ShowRunningLine(std::string_view script, int32_t line, std::string_view recent_lines,
                       const SceneResources& resources);
  // Fills it for a script error: "NAME (NUMBER)" and the three lines of the report.
  void ShowScriptError(std::string_view caption, std::string_view report_text);
  // The settings file's editor keys, as the fields show them.
  void SetEditorSettings(std::string_view path_sjis, std::string_view scripts_sjis,
                         std::string_view jump_option_sjis);

 protected:
  void OnShow() override { ResetResult(); }
  void Changed(Control& control) override;
  void Pressed(Control& control) override;

 private:
  DebugFormHost& m_host;
};

// What the flag viewer reads; nothing is ever written back.
class FlagSource {
 public:
  virtual ~FlagSource() = default;
  virtual int FlagValue(int number) const = 0;         // 0..2047
  virtual int32_t RegisterValue(int index) const = 0;  // 0..25 for A..Z
  // The definition text of a name of the define table.
  virtual std::optional<std::string> Definition(std::string_view name_sjis) const = 0;
};

// "フラグ", modeless: a page of 100 flags from a start number, the registers, and a
// name of the define table looked up with the flag it stands for.
class FlagForm : public Form {
 public:
  static constexpr int kFlagCount = 2048;
  static constexpr int kPageStep = 100;
  static constexpr int kLastPageStart = 2000;
  static constexpr int kGridRows = 11, kGridColumns = 11;
  static constexpr int kRegisterCount = 26;
  static constexpr int kRegisterF = 'F' - 'A';

  explicit FlagForm(const FlagSource& source);

  // Reads the flags and registers again (after assignments, a choice, a load).
  void Refresh();
  int Start() const { return m_start; }
  void Cancel() override { RequestClose(); }
  // Flags are watched changing while the story is clicked on.
  bool GameTakesInput() const override { return true; }

 protected:
  void OnShow() override { Refresh(); }
  void Changed(Control& control) override;
  void Pressed(Control& control) override;

 private:
  void MoveStart(int by);
  void LookUpMacro();

  const FlagSource& m_source;
  int m_start = 0;
};

// "スキップ先": the line to skip to. OK with a number above 0 gives the target; the
// field is emptied however the form closed.
class JumpForm : public DialogForm {
 public:
  static constexpr int kFieldBytes = 11;

  JumpForm();
  std::optional<int32_t> Target() const { return m_target; }
  void Cancel() override;

 protected:
  void OnShow() override;
  void Pressed(Control& control) override;

 private:
  std::optional<int32_t> m_target;
};

// The whole text as a decimal integer (an optional sign, blanks around it); nothing
// for anything else or a value beyond 32 bits.
std::optional<int32_t> ParseWholeNumber(std::string_view text);

}  // namespace vizido::forms
