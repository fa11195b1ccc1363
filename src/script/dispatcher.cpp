// dispatcher.cpp -- one statement per call, and the pump and present of waiting commands
#include <cstring>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

constexpr uint32_t kIdleSleepMs = 100;
constexpr uint32_t kFpsWindowMs = 1000;
constexpr int kFpsSlot = 299;
constexpr int kSkipIndicatorSlot = 298;
constexpr int kWaitIconSlot = 79;

bool WordContainsEquals(const char* word) {
  for (size_t i = 0; word[i] != '\0';) {
    if (IsLeadByte(static_cast<uint8_t>(word[i]))) {
      i += word[i + 1] != '\0' ? 2 : 1;
      continue;
    }
    if (word[i] == '=') return true;
    ++i;
  }
  return false;
}

// Reads the arguments of a command whose work has not been built: up to the
// row's count, on the command's own line, stopping at a comment.
int ConsumeArguments(ScriptEngine& engine, const CommandRow& row) {
  engine.StepOverWord();
  for (int i = 0; i < row.words; ++i) {
    int32_t pos = engine.Position();
    while (engine.ByteAt(pos) == ' ' || engine.ByteAt(pos) == '\t') ++pos;
    char c = engine.ByteAt(pos);
    if (c == '\0' || c == '\r' || c == '\n' || c == ';') break;
    engine.NextWord();
  }
  return kContinue;
}

// A text line while the message window is not built: the line is passed over.
int SkipTextLine(ScriptEngine& engine) {
  int32_t pos = engine.Position();
  while (pos < engine.Size() && engine.ByteAt(pos) != '\r' && engine.ByteAt(pos) != '\n') ++pos;
  engine.SetPosition(pos);
  return kContinue;
}

}  // namespace

void ScriptEngine::BindHandler(CommandFamily family, CommandHandler handler) {
  m_handlers[static_cast<size_t>(family)] = handler;
}

CommandHandler ScriptEngine::HandlerOf(CommandFamily family) const {
  return m_handlers[static_cast<size_t>(family)];
}

int ScriptEngine::Dispatch() {
  ReadWord(m_word, kLineSize);
  ReadLine();
  if (m_host.DebugMode()) {
    std::string caption =
        std::string(ScriptName()) + " (" + std::to_string(m_lineNumber) + ") : " + m_lineText;
    m_host.SetCaption(caption);
  }
  if (m_word[0] == '\0') return EndOfText();

  const uint8_t first = static_cast<uint8_t>(m_word[0]);
  if (first == ';') {
    // The rest of the line is a comment; CR or LF ends it.
    StepOverWord();
    while (m_pos < m_size && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
    return kContinue;
  }
  if (first == '}') {
    ++m_pos;
    return kContinue;
  }
  if (first == '[') return ExecuteCondition();
  if (WordContainsEquals(m_word)) return ExecuteAssignment();

  const CommandRow* row = nullptr;
  if (first == '$' || IsLeadByte(first)) {
    row = &CommandTable()[0];  // the message handler, as "msg"
    CommandHandler handler = HandlerOf(CommandFamily::Message);
    return handler ? handler(*this, *row) : SkipTextLine(*this);
  }
  row = FindCommand(m_word);
  if (!row) {
    ReportError(text::kUndefinedCommand, m_word);
    StepOverWord();
    return kContinue;
  }
  if (row->clearsDimming && m_clearDimming) m_clearDimming(*this);
  CommandHandler handler = HandlerOf(row->family);
  return handler ? handler(*this, *row) : ConsumeArguments(*this, *row);
}

int ScriptEngine::EndOfText() {
  if (m_endReport && !m_host.Debug().ignoreBranches) {
    ReportError(text::kRanToEnd, "");
    m_endReport = false;
    m_host.ScriptRanToEnd();
  } else if (m_endReport) {
    // The walk through every script goes on with the next one in the container.
    Archive* archive = m_host.ScriptArchive();
    std::string current = std::string(ScriptName()) + ".scr";
    int32_t count = archive ? archive->Count() : 0;
    int32_t found = -1;
    for (int32_t i = 0; i < count && found < 0; ++i)
      if (const char* name = archive->NameAt(i); name && EqualsIgnoreCase(name, current)) found = i;
    for (int32_t i = found + 1; found >= 0 && i < count; ++i) {
      const char* name = archive->NameAt(i);
      if (!name || EqualsIgnoreCase(name, "open.scr")) continue;
      std::string next(name);
      if (size_t dot = next.rfind('.'); dot != std::string::npos) next.erase(dot);
      SetScriptName(next);
      if (!LoadScript("scr\\" + next + ".scr", m_state, m_run)) return kStop;
      return kContinue;
    }
    ReportError(text::kRanToEnd, "");
    m_endReport = false;
    m_host.ScriptRanToEnd();
    return kContinue;
  }
  m_host.Clock().Sleep(kIdleSleepMs);
  IdleStep(false);
  return kContinue;
}

int ScriptEngine::Pump() {
  m_host.ProcessMessages();
  // Channel fades, streaming and voice ducking.
  if (m_pumpHook) m_pumpHook(*this);
  if (m_renderPending) {
    Present();
    m_renderPending = false;
  }
  MainFormFlags& flags = m_host.Flags();
  if (flags.quitRequested) return 0;
  bool active = m_host.WindowActive() || m_host.GetSettings().noActive;
  m_mouseX = active ? flags.mouseX : -1;
  m_mouseY = active ? flags.mouseY : -1;
  InputState& input = m_host.Input();
  input.held &= ~(input::kWheelUp | input::kWheelDown);
  if (m_host.CtrlHeld() && m_host.WindowActive())
    input.held |= input::kCtrl;
  else
    input.held &= ~input::kCtrl;
  return 1;
}

void ScriptEngine::Present() {
  platform::Clock& clock = m_host.Clock();
  if (!m_host.WindowActive() && !m_host.GetSettings().noActive) {
    clock.Sleep(kIdleSleepMs);
    return;
  }
  m_host.PresentStage();
  uint32_t now = clock.Ticks();
  if (m_fpsFrames == 0 && m_fpsStart == 0) m_fpsStart = now;
  uint32_t elapsed = now - m_fpsStart;
  if (elapsed >= kFpsWindowMs) {
    m_fpsTenths = static_cast<int>(static_cast<uint64_t>(m_fpsFrames) * 10000 / elapsed);
    m_fpsFrames = 0;
    m_fpsStart = now;
    ShowFramesPerSecond();
  }
  ++m_fpsFrames;
}

void ScriptEngine::ShowFramesPerSecond() {
  Sprite* meter = m_host.SpriteAt(kFpsSlot);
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
  switch (m_host.GetSettings().timeTop) {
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

int ScriptEngine::IdleStep(bool render) {
  MainFormFlags& flags = m_host.Flags();
  if (flags.quitRequested) return 1;
  Pump();
  if (render) Present();
  if (flags.returnToTitleRequested) {
    m_endReport = true;
    SetAutoMode(false);
    SetSkipMode(false);
    if (m_state) ResetGameState(*m_state);
    return 1;
  }
  return 0;
}

void ScriptEngine::EndFastForward() {
  if (!m_fastForward) return;
  m_fastForward = false;
  SetAutoMode(false);
  SetSkipMode(false);
  if (Sprite* indicator = m_host.SpriteAt(kSkipIndicatorSlot)) indicator->Unload();
  if (m_rebuildStage) m_rebuildStage(*this);
}

void ScriptEngine::SetAutoMode(bool on) {
  if (on && !m_autoMode)
    if (Sprite* icon = m_host.SpriteAt(kWaitIconSlot)) icon->SetVisible(false);
  m_autoMode = on;
}

void ScriptEngine::SetSkipMode(bool on) {
  if (on && !m_skipMode)
    if (Sprite* icon = m_host.SpriteAt(kWaitIconSlot)) icon->SetVisible(false);
  m_skipMode = on;
}

}  // namespace vizido
