// dispatcher.cpp -- one statement per call
#include <cstring>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"
#include "script/text_lines.h"

namespace vizido {

namespace {

bool WordContainsEquals(const char* word) {
  for (size_t i = 0; word[i] != '\0';) {
    // The second byte of a double-byte character is skipped, so it is never taken for '='. A lead
    // byte just before the terminator steps only one byte, which keeps the scan from reading past
    // the end.
    if (IsLeadByte(static_cast<uint8_t>(word[i]))) {
      i += word[i + 1] != '\0' ? 2 : 1;
      continue;
    }
    if (word[i] == '=') return true;
    ++i;
  }
  return false;
}

// A text line while no message window is built: the line is passed over.
Flow SkipTextLine(ScriptEngine& engine) {
  int32_t pos = engine.Position();
  while (pos < engine.Size() && engine.ByteAt(pos) != '\r' && engine.ByteAt(pos) != '\n') ++pos;
  engine.SetPosition(pos);
  return Flow::Continue;
}

}  // namespace

Command::Command(ScriptEngine& engine, const CommandRow& row)
    : m_engine(engine), m_row(row), m_start(engine.Position()) {}

std::string Command::Word(size_t max) {
  // The count of words read lets `SkipRest` know how many argument words remain.
  ++m_read;
  return m_engine.NextWord(max);
}

int32_t Command::Number() { return m_engine.Evaluate(Word()); }

bool Command::HasWordOnLine() const {
  int32_t pos = m_engine.Position();
  while (m_engine.ByteAt(pos) == ' ' || m_engine.ByteAt(pos) == '\t') ++pos;
  char c = m_engine.ByteAt(pos);
  // A NUL, CR, LF or ';' after blanks means the line holds no further word.
  return c != '\0' && c != '\r' && c != '\n' && c != ';';
}

void Command::SkipRest() {
  while (m_read < static_cast<int>(m_row.args.size()) && HasWordOnLine()) Word();
}

Result<bool> ScriptEngine::AddModule(SceneModule& module) {
  m_modules.push_back(&module);
  CommandBinder binder(m_handlers.data(), m_handlerOwners.data(), module.Name());
  module.Bind(binder);
  module.Offer(m_faces);
  if (binder.Refused().empty()) return true;
  // Only the first refused family is reported. The message names the first table word of that
  // family and both owners.
  const CommandFamily family = binder.Refused().front();
  std::string_view word = "?";
  for (const CommandRow& row : CommandTable())
    if (row.family == family) {
      word = row.word;
      break;
    }
  return Error{"the command family of '" + std::string(word) + "' is bound by both '" +
               std::string(m_handlerOwners[static_cast<size_t>(family)]) + "' and '" +
               std::string(module.Name()) + "'"};
}

const CommandHandler& ScriptEngine::HandlerOf(CommandFamily family) const {
  return m_handlers[static_cast<size_t>(family)];
}

std::vector<CommandFamily> ScriptEngine::UnboundFamilies() const {
  std::vector<CommandFamily> unbound;
  for (size_t i = 0; i < kCommandFamilyCount; ++i)
    if (!m_handlers[i]) unbound.push_back(static_cast<CommandFamily>(i));
  return unbound;
}

void ScriptEngine::RebuildFromState() {
  SetAutoMode(false);
  SetSkipMode(false);
  // The fast-forward indicator is unloaded before the modules rebuild, so no module redraws it
  // from the state.
  if (Sprite* indicator = m_host.SpriteAt(slot::kFastForwardIndicator)) indicator->Unload();
  ForEachModule([this](SceneModule& m) { m.RebuildFromState(*this); });
}

void ScriptEngine::AfterLoad() {
  // Each module's load step runs before the shared rebuild.
  ForEachModule([this](SceneModule& m) { m.AfterLoad(*this); });
  RebuildFromState();
}

void ScriptEngine::TitleRestart() {
  ForEachModule([this](SceneModule& m) { m.TitleRestart(*this); });
}

void ScriptEngine::Shutdown() {
  // Pending system data is written before the modules shut down.
  FlushSystemData();
  ForEachModule([this](SceneModule& m) { m.Shutdown(*this); });
}

void ScriptEngine::VoiceLineReached() {
  ForEachModule([this](SceneModule& m) { m.VoiceLineReached(*this); });
}

Flow ScriptEngine::Dispatch() {
  // The whole line is read as well, for the debug caption and the statement trace.
  ReadWord(m_word, kLineSize);
  ReadLine();
  if (m_host.DebugMode()) {
    std::string caption =
        std::string(ScriptName()) + " (" + std::to_string(m_lineNumber) + ") : " + m_lineText;
    m_host.SetCaption(caption);
  }
  if (m_word[0] == '\0') return EndOfText();
  m_host.TraceStatement(ScriptName(), m_lineNumber, m_lineText);

  const uint8_t first = static_cast<uint8_t>(m_word[0]);
  if (first == ';') {
    // The rest of the line is a comment; CR or LF ends it.
    StepOverWord();
    while (m_pos < m_size && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
    return Flow::Continue;
  }
  // Only the brace byte itself is stepped over, so the rest of the line is read as the next
  // statement.
  if (first == '}') {
    ++m_pos;
    return Flow::Continue;
  }
  // The order of tests matters. Marked text comes first, then '[' conditions, then assignments
  // containing '=', then text lines, then table commands.
  const MarkedText marked = MarkedTextOf(m_host.Data());
  // A marked line is text whatever follows the mark, a "[" or an "=" too.
  const bool marked_line =
      first == static_cast<uint8_t>(kTextLineMark) && BeginsText(first, marked);
  if (!marked_line && first == '[') return ExecuteCondition();
  if (!marked_line && WordContainsEquals(m_word)) return ExecuteAssignment();

  if (BeginsText(first, marked)) {
    // A text line goes to the message handler as "msg" does, with the line
    // itself as its text: the word is not stepped over.
    const CommandHandler& handler = HandlerOf(CommandFamily::Message);
    if (!handler) return SkipTextLine(*this);
    // The text line runs with row 0 of the table. The handler reads the line from the current
    // position.
    Command command(*this, CommandTable()[0]);
    return handler(*this, command);
  }
  const CommandRow* row = FindCommand(m_word);
  if (!row) {
    ReportError(text::kUndefinedCommand, m_word);
    // The unknown word is stepped over, and any remaining words on the line are read as following
    // statements.
    StepOverWord();
    return Flow::Continue;
  }
  // Modules lift the darkening before the command runs, and before its words are read.
  if (row->undims) ForEachModule([this](SceneModule& m) { m.BeforeSceneChange(*this); });
  Command command(*this, *row);
  StepOverWord();
  const CommandHandler& handler = HandlerOf(row->family);
  if (!handler) {
    // A family with no handler still consumes its arguments, so they are not dispatched as
    // statements.
    command.SkipRest();
    return Flow::Continue;
  }
  return handler(*this, command);
}

Flow ScriptEngine::EndOfText() {
  FlushSystemData();
  // There is no choice ahead to skip to.
  EndFastForward();
  // The end is reported once per arming. A debug run that ignores branches chains to the next
  // script instead. While idle at the end, each call sleeps and steps one unshown frame.
  if (m_endReport && !m_host.Debug().ignoreBranches) {
    ReportError(text::kRanToEnd, "");
    m_endReport = false;
    m_host.ScriptRanToEnd();
  } else if (m_endReport) {
    return ChainToNextScript();
  }
  m_host.Clock().Sleep(kIdleSleepMs);
  StepFrame(*this, {.show = false});
  return Flow::Continue;
}

// The debug walk through every script goes on with the next one in the container.
Flow ScriptEngine::ChainToNextScript() {
  Archive* archive = m_host.ScriptArchive();
  std::string current = std::string(ScriptName()) + ".scr";
  int32_t count = archive ? archive->Count() : 0;
  int32_t found = -1;
  // Script names in the container are compared case-insensitively with the current name plus
  // ".scr".
  for (int32_t i = 0; i < count && found < 0; ++i)
    if (const char* name = archive->NameAt(i); name && EqualsIgnoreCase(name, current)) found = i;
  for (int32_t i = found + 1; found >= 0 && i < count; ++i) {
    const char* name = archive->NameAt(i);
    // "open.scr" is passed over, so the walk never restarts the top script.
    if (!name || EqualsIgnoreCase(name, "open.scr")) continue;
    std::string next(name);
    // Everything from the last dot on is cut. For example, "ch02.scr" becomes "ch02".
    if (size_t dot = next.rfind('.'); dot != std::string::npos) next.erase(dot);
    SetScriptName(next);
    if (!LoadScript("scr\\" + next + ".scr", m_state, m_run)) return Flow::Stop;
    return Flow::Continue;
  }
  ReportError(text::kRanToEnd, "");
  m_endReport = false;
  m_host.ScriptRanToEnd();
  return Flow::Continue;
}

void ScriptEngine::ShowFramesPerSecond() {
  Sprite* meter = m_host.SpriteAt(slot::kFrameRate);
  TextRenderer* text = m_host.Text();
  if (!meter) return;
  if (!m_host.DebugMode() || !text) {
    meter->SetVisible(false);
    return;
  }
  std::string label =
      std::to_string(m_fpsTenths / 10) + "." + std::to_string(m_fpsTenths % 10) + " FPS";
  text->CreateLabel(*meter, label, font::kMessage, kUnreadColour);
  // The corner is the one the extra display uses.
  const int width = 24 * static_cast<int>(label.size());
  const int left = 12, right = 788 - width / 2, top = 0, bottom = 576;
  // The save/load screen's title stands at the top: while it is open the read-out takes
  // the bottom corner of its side, so it covers neither the title nor the slots.
  int corner = m_host.GetSettings().timeTop;
  // On the save/load screen, corner 0 becomes 1 and corner 2 becomes 3, which moves the read-out
  // down on the same side.
  if (m_host.Screens().Here() == Place::SaveLoad && (corner == 0 || corner == 2)) ++corner;
  switch (corner) {
    case 1:
      meter->SetPosition(left, bottom);
      break;
    case 2:
      meter->SetPosition(right, top);
      break;
    case 3:
      meter->SetPosition(right, bottom);
      break;
    default:
      meter->SetPosition(left, top);
      break;
  }
}

void ScriptEngine::ClearGameForTitle() {
  // The end-of-text report is re-armed, so the next run to the end reports again.
  m_endReport = true;
  SetAutoMode(false);
  SetSkipMode(false);
  // Pending data is written from the state before the reset clears it.
  FlushSystemData();
  if (m_state) ResetGameState(*m_state);
}

void ScriptEngine::EndFastForward() {
  if (!m_fastForward) return;
  m_fastForward = false;
  SetAutoMode(false);
  SetSkipMode(false);
  if (Sprite* indicator = m_host.SpriteAt(slot::kFastForwardIndicator)) indicator->Unload();
  RebuildFromState();
}

void ScriptEngine::SetAutoMode(bool on) {
  // The wait icon is hidden only when the mode switches from off to on.
  if (on && !m_autoMode)
    if (Sprite* icon = m_host.SpriteAt(slot::kWaitIcon)) icon->SetVisible(false);
  m_autoMode = on;
}

void ScriptEngine::SetSkipMode(bool on) {
  if (on && !m_skipMode)
    if (Sprite* icon = m_host.SpriteAt(slot::kWaitIcon)) icon->SetVisible(false);
  m_skipMode = on;
}

}  // namespace vizido
