// engine_debug.cpp -- the script authors' tools: the running line, its copy, the
// editor, the flag viewer, the jump to a line, the debug switches, the unread search
// and the script error report in the running-line form
#include "app/engine_debug.h"

#include "app/engine.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "scene/message.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"
#include "script/text_lines.h"

namespace vizido {

using platform::ReportKind;

namespace {
// Beyond any script's last line: the jump runs to the next script.
constexpr int32_t kNextScriptLine = 32000;
}  // namespace

// Forwards to the engine's own editor launch, which returns at once outside debug mode or before
// the interpreter exists.
void EngineDebugHost::OpenEditor() { m_engine.OpenEditor(); }

// Hands the engine's unread search report back to the form as it stands.
std::string EngineDebugHost::UnreadSearch() { return m_engine.UnreadSearch(); }

// Takes the form's three editor fields into the engine's settings; DebugDialog passes these
// settings back to the form each time it is fetched, so the next opening shows them.
void EngineDebugHost::EditorSettingsChanged(std::string_view path_sjis,
                                            std::string_view scripts_sjis,
                                            std::string_view jump_option_sjis) {
  Settings& settings = m_engine.m_settings;
  settings.editorPath = path_sjis;
  settings.editorScrPath = scripts_sjis;
  settings.editorJumpOption = jump_option_sjis;
}

int EngineDebugHost::FlagValue(int number) const {
  // A number outside the flag range reads as 0 rather than indexing past the state's array, so a 0
  // here cannot be told apart from a stored 0.
  if (number < 0 || number >= kFlagCount) return 0;
  return m_engine.m_state->flags[number];
}

int32_t EngineDebugHost::RegisterValue(int index) const {
  // Same guard for registers: an index outside 0 to kRegisterCount - 1 gives 0.
  if (index < 0 || index >= kRegisterCount) return 0;
  return m_engine.m_state->registers[index];
}

std::optional<std::string> EngineDebugHost::Definition(std::string_view name_sjis) const {
  // An unknown name gives nullopt, not an empty text, so the caller can tell a missing definition
  // from an empty one; a found view is copied into an owned string.
  std::optional<std::string_view> found = m_engine.m_defines->Find(name_sjis);
  if (!found) return std::nullopt;
  return std::string(*found);
}

void Engine::ActOnDebugRequest(forms::MenuRequest request) {
  // Requests that ActOnMenu does not handle itself land here; outside debug mode every one of them
  // is ignored, so a debug item picked in a normal run does nothing.
  if (!m_options.debug_mode) return;
  using R = forms::MenuRequest;
  switch (request) {
    case R::NowLine:
      ShowRunningLine();
      break;
    case R::DebugCopy:
      CopyRunningLine();
      break;
    case R::Editor:
      OpenEditor();
      break;
    case R::Flags:
      ShowFlagViewer();
      break;
    case R::Jump:
      AskJumpTarget();
      break;
    case R::NextScript:
      // The next-script item reuses the line jump with a target no script reaches.
      StartDebugJump(kNextScriptLine);
      break;
    // The check marks follow the switches when the menu is next prepared.
    case R::DebugRoot:
      // Each switch flips on every pick; MenuState copies all three into the menu context.
      m_debug.ignoreBranches = !m_debug.ignoreBranches;
      break;
    case R::DebugSelect:
      m_debug.autoSelect = !m_debug.autoSelect;
      break;
    case R::Omake:
      m_debug.extrasAll = !m_debug.extrasAll;
      break;
    // Requests that are neither tools nor switches are dropped.
    default:
      break;
  }
}

forms::DebugForm& Engine::DebugDialog() {
  // Host and form are built on first use and kept in the engine's members, so the form keeps its
  // state between openings; the host is shared with the flag viewer.
  if (!m_debugHost) m_debugHost = std::make_unique<EngineDebugHost>(*this);
  if (!m_debugForm) m_debugForm = std::make_unique<forms::DebugForm>(*m_debugHost);
  // Refilled from the settings on every fetch, so edits taken by EditorSettingsChanged show in the
  // form.
  m_debugForm->SetEditorSettings(m_settings.editorPath, m_settings.editorScrPath,
                                 m_settings.editorJumpOption);
  return *m_debugForm;
}

void Engine::ShowRunningLine() {
  // Needs the interpreter for the script name and line; before the bring-up creates it the request
  // is ignored.
  if (!m_options.debug_mode || !m_script) return;
  forms::DebugForm& form = DebugDialog();
  forms::SceneResources resources;
  const GameState& state = *m_state;
  // Resource names 0 to 4 are the five layer names, 5 the music, 6 the second channel and 7 the
  // voice.
  for (size_t i = 0; i < 5; ++i) resources.names[i] = NameOf(state.layerName[i]);
  resources.names[5] = NameOf(state.musicName);
  resources.names[6] = NameOf(state.channel2Name);
  resources.names[7] = NameOf(state.voiceName);
  form.ShowRunningLine(m_script->ScriptName(), m_script->LineNumber(), m_recentLines.Text(),
                       resources);
  // ShowForm does nothing for a form already open, so a second request while it shows only
  // refreshes its contents.
  ShowForm(form);
}

void Engine::CopyRunningLine() {
  if (!m_options.debug_mode || !m_script) return;
  // Builds the same name, line and recent-lines text the running-line form shows, puts it on the
  // clipboard and also records it through the reporter under the clipboard kind.
  std::string text =
      debug::ClipboardText(m_script->ScriptName(), m_script->LineNumber(), m_recentLines.Text());
  m_platform.system->SetClipboardText(text);
  m_reporter.Record(ReportKind::Clipboard, "", text);
}

void Engine::OpenEditor() {
  if (!m_options.debug_mode || !m_script) return;
  // The scripts folder is joined straight to the name and ".scr" with no separator added, so
  // editorScrPath needs its own trailing one.
  const std::string script =
      m_settings.editorScrPath + std::string(m_script->ScriptName()) + ".scr";
  std::vector<std::string> arguments;
  // The jump-option template yields the argument list; each argument, like the program path, is
  // converted from Shift JIS to UTF-8 before launching.
  for (const std::string& argument :
       debug::EditorArguments(m_settings.editorJumpOption, script, m_script->LineNumber()))
    arguments.push_back(SjisToUtf8(argument));
  const std::string program = SjisToUtf8(m_settings.editorPath);
  // An empty editor path and a failed launch give the same message.
  if (program.empty() || !m_platform.system->Launch(program, arguments))
    m_reporter.Report(ReportKind::Message, text::kVersionCaption, text::kLaunchFailed);
}

void Engine::ShowFlagViewer() {
  if (!m_options.debug_mode) return;
  // Creates the debug host here if the running-line form has not already.
  if (!m_debugHost) m_debugHost = std::make_unique<EngineDebugHost>(*this);
  if (!m_flagForm) m_flagForm = std::make_unique<forms::FlagForm>(*m_debugHost);
  // An open viewer is refreshed in place instead of being shown again.
  if (m_flagForm->IsOpen()) {
    m_flagForm->Refresh();
    return;
  }
  ShowForm(*m_flagForm);
}

void Engine::FlagsChanged() {
  // Keeps an open viewer in step with flag writes; with no viewer, or a closed one, nothing
  // happens.
  if (m_flagForm && m_flagForm->IsOpen()) m_flagForm->Refresh();
}

void Engine::AskJumpTarget() {
  if (!m_options.debug_mode) return;
  if (!m_jumpForm) m_jumpForm = std::make_unique<forms::JumpForm>();
  ShowForm(*m_jumpForm);
  // Target() is read as soon as ShowForm returns; an empty target starts no jump.
  if (std::optional<int32_t> line = m_jumpForm->Target()) StartDebugJump(*line);
}

// Skips as the next-choice function does, until a page at or past the line.
void Engine::StartDebugJump(int32_t line) {
  if (!m_options.debug_mode || !m_script) return;
  // The jump works through the message window face; without one nothing happens.
  MessageWindow* window = m_script->FaceOf<MessageWindow>();
  if (!window) return;
  // The target is set first, then the fast-forward that watches for it.
  window->SetJumpTarget(*m_script, line);
  StartFastForward(*m_script);
  PresentFrame();  // the skip indicator shows at once
}

std::string Engine::UnreadSearch() {
  std::string report;
  // The callback returns true once it has built a report and false for a script with no unread
  // voice, so report only ever holds a report from a script that had one.
  debug::ForEachScript(m_options.game_dir, m_scriptArchive.get(),
                       [this, &report](std::string_view name, std::string_view text) {
                         std::optional<int32_t> found = debug::FirstUnreadVoice(
                             text,
                             [this, name](int index) { return m_tracker->WasRead(name, index); },
                             MarkedTextOf(m_gameData));
                         if (!found) return false;
                         report = debug::UnreadReport(name, text, *found);
                         return true;
                       });
  // With no unread voice found the answer is the no-unread text plus a line break, never empty.
  return report.empty() ? std::string(text::kNoUnread) + "\n" : report;
}

void Engine::ShowScriptError(std::string_view caption_sjis, std::string_view text_sjis) {
  // A headless run answers reports by policy, so its errors stay plain report lines.
  const bool in_form = m_options.debug_mode && !m_platform.headless && m_windowOpen &&
                       !m_windowClosed && !(m_debugForm && m_debugForm->IsOpen());
  if (!in_form) {
    ScriptHost::ShowScriptError(caption_sjis, text_sjis);
    return;
  }
  // Recorded through the reporter first, so the error is logged even though the form, not a report
  // box, shows it.
  m_reporter.Record(ReportKind::ScriptError, caption_sjis, text_sjis);
  forms::DebugForm& form = DebugDialog();
  form.ShowScriptError(caption_sjis, text_sjis);
  ShowForm(form);
}

}  // namespace vizido
