// script_engine.h -- the interpreter: one script in memory, its readers, the
// expression language, the dispatcher and the control commands
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/command_table.h"
#include "script/host.h"
#include "script/message_state.h"

namespace vizido {

struct GameState;

enum class RunKind : uint8_t { Recollection = 0, Normal = 1 };
enum class Quiet : uint8_t { No, Yes };

// Statement results: the run goes on, or it ends (the window closes, or a
// recollection returns).
constexpr int kContinue = 1;
constexpr int kStop = 0;

class ScriptEngine {
 public:
  static constexpr size_t kLineSize = 1024;
  static constexpr size_t kArgumentSize = 64;
  static constexpr size_t kPathSize = 256;
  // Scripts larger than this are refused as damaged.
  static constexpr size_t kMaxScriptSize = 64u << 20;
  static constexpr int32_t kEvaluationError = INT32_MIN;

  explicit ScriptEngine(ScriptHost& host);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Loading and the readers every command uses.
  bool LoadScript(std::string_view path, GameState* state, RunKind run);
  uint8_t SkipLineBreaks();
  // The next word into dst (at most max - 1 bytes and a NUL); pos stays at its
  // start, the caller steps over it.
  void ReadWord(char* dst, size_t max);
  // ReadWord into a buffer of `max` bytes and step over it.
  std::string NextWord(size_t max = kArgumentSize);
  void ReadLine();
  static bool IsLeadByte(uint8_t byte);
  bool TestFile(std::string_view path, Quiet quiet);

  // Reports.
  void ReportScriptError(std::string_view message, std::string_view detail, std::string_view name,
                         int number, std::string_view line_text);
  // A message about the current line of the current script.
  void ReportError(std::string_view message, std::string_view detail);
  void ReportParameterError(std::string_view detail);
  // "%s (%d)\n%s %s" in a "System Error" box; name is cut after its last backslash.
  void ShowSystemError(std::string_view name, int number, std::string_view message,
                       std::string_view detail);

  // Expressions and the statements built on them.
  int32_t Evaluate(std::string_view text);
  int ExecuteAssignment();
  int ExecuteCondition();

  // One statement.
  int Dispatch();
  int Pump();
  void Present();
  int IdleStep(bool render);

  // Commands whose work is owned by other modules are bound here.
  void BindHandler(CommandFamily family, CommandHandler handler);
  CommandHandler HandlerOf(CommandFamily family) const;
  // Lifts the full-screen text mode's dimming before the commands that need it.
  using DimmingHook = void (*)(ScriptEngine& engine);
  void BindDimmingClear(DimmingHook hook) { m_clearDimming = hook; }
  // Draws the stage again from the state record when fast-forward ends.
  void BindStageRebuild(DimmingHook hook) { m_rebuildStage = hook; }
  // Steps the sound channels' fades and the voice ducking on every Pump.
  using PumpHook = void (*)(ScriptEngine& engine);
  void BindPumpHook(PumpHook hook) { m_pumpHook = hook; }

  // Control flow.
  int RunRecollection(std::string_view name, int scene, Quiet quiet);

  // Modes.
  // Switching a mode on hides the click-wait icon.
  void SetAutoMode(bool on);
  void SetSkipMode(bool on);
  bool AutoMode() const { return m_autoMode; }
  bool SkipMode() const { return m_skipMode; }
  bool FastForward() const { return m_fastForward; }
  void EndFastForward();
  // The test that cuts a waiting stage effect short, once per frame: Ctrl held,
  // a pending click (consumed: register C = 1, auto and skip off; it cancels only
  // with [Effect] ClickCancel), skip mode, auto mode with [Skip] Effect.
  bool EffectCancel();
  // The whole-stage fades' shorter test: Ctrl held or a pending click (consumed).
  bool StageFadeCancel();

  // Whether the current voice line was read before; in a normal run an unread
  // line stops auto mode, skip mode and fast-forward as the settings ask.
  bool CheckLineRead();

  // A picture shown or music started: in a normal run, a name listed by def_cg
  // sets its flag and the system data is written at once.
  void RegisterSeen(std::string_view name);

  // The system data file.
  void FlagUpdate();
  void ReadSystemData();

  // The message window's state, kept across script changes.
  MessageState& Message() { return m_message; }
  void SetFastForward(bool on) { m_fastForward = on; }

  // State used by the commands.
  ScriptHost& Host() { return m_host; }
  GameState& State() { return *m_state; }
  GameState* StatePointer() { return m_state; }
  bool NormalRun() const { return m_run == RunKind::Normal; }
  RunKind Run() const { return m_run; }
  const char* Word() const { return m_word; }
  const char* LineText() const { return m_lineText; }
  int32_t LineNumber() const { return m_lineNumber; }
  int32_t Position() const { return m_pos; }
  void SetPosition(int32_t pos) { m_pos = pos; }
  int32_t Size() const { return m_size; }
  std::string_view Text() const;  // the script from byte 1
  // The script byte at `pos`, or NUL past the end.
  char ByteAt(int32_t pos) const { return pos >= 0 && pos < m_size ? m_text[pos] : '\0'; }
  const std::string& ScriptPath() const { return m_scriptPath; }
  std::string_view ScriptName() const;
  void SetScriptName(std::string_view name);
  void StepOverWord();
  int32_t MouseX() const { return m_mouseX; }
  int32_t MouseY() const { return m_mouseY; }
  void RequestRender() { m_renderPending = true; }
  void RearmEndReport() { m_endReport = true; }
  int FramesPerSecondTenths() const { return m_fpsTenths; }

 private:
  void Reset();
  bool ReadScriptBytes(std::string_view path);
  void PrescanVoices();
  void BuildLabelIndex();
  int EndOfText();
  void ShowFramesPerSecond();
  int Goto(std::string_view label);

  friend struct ControlCommands;

  ScriptHost& m_host;
  bool m_renderPending = false;
  GameState* m_state = nullptr;
  std::vector<char> m_text;  // byte 0 is the scramble marker
  char m_lineText[kLineSize] = {};
  char m_word[kLineSize] = {};
  int32_t m_lineNumber = 1;
  int32_t m_pos = 1;
  int32_t m_size = 0;
  int32_t m_column = 0;
  MessageState m_message;
  RunKind m_run = RunKind::Normal;
  std::string m_scriptPath;
  int32_t m_mouseX = -1, m_mouseY = -1;

  bool m_endReport = true;
  bool m_autoMode = false;
  bool m_skipMode = false;
  bool m_fastForward = false;

  // Label name -> the position behind its first "@name" word and the line it is on.
  struct LabelTarget {
    int32_t pos;
    int32_t line;
  };
  std::unordered_map<std::string, LabelTarget> m_labels;

  std::array<CommandHandler, kCommandFamilyCount> m_handlers{};
  DimmingHook m_clearDimming = nullptr;
  DimmingHook m_rebuildStage = nullptr;
  PumpHook m_pumpHook = nullptr;

  uint32_t m_fpsStart = 0;
  int m_fpsFrames = 0;
  int m_fpsTenths = 0;
};

}  // namespace vizido
