// script_engine.h -- the interpreter: one script in memory, its readers, the
// expression language, the dispatcher and the control commands
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "render/render_services.h"
#include "script/command.h"
#include "script/command_table.h"
#include "script/faces.h"
#include "script/game_state.h"
#include "script/host.h"
#include "script/read_tracker.h"
#include "script/scene_module.h"

namespace vizido {

struct GameState;
class Screen;

enum class RunKind : uint8_t { Recollection = 0, Normal = 1 };
enum class Quiet : uint8_t { No, Yes };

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
  // Whether LoadScript would find `path` (a loose file or an entry of the container).
  bool ScriptExists(std::string_view path);
  // Scripts loaded so far: a load is work, and costs a headless run virtual time.
  uint64_t Loads() const { return m_loads; }
  // Live reload: the loose file the running script was read from (empty when it came
  // from a container), and whether that file was written since it was last looked at
  // (at most once a second; debug mode only). The next LoadScript of a forgotten
  // script reads its file again.
  std::string RunningScriptFile() const;
  bool RunningScriptWritten();
  void ForgetLastScript() { m_lastScript = {}; }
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
  Flow ExecuteAssignment();
  Flow ExecuteCondition();

  // One statement.
  Flow Dispatch();
  // The frame's two halves, which only the frame step (script/screen.h) calls: every wait
  // and screen steps its frames there. Pump delivers window events and steps every
  // module's frame work (Stop when the window is closing); Present shows the frame
  // (Rest::Allowed: the caller waits only for input; with quiet modules and a still stage
  // the frame may be followed by a wait for input).
  Flow Pump();
  void Present(Rest rest = Rest::No);

  // The innermost screen or wait that runs, on the host's stack of screens, which the
  // interpreter of a recollection shares (null between them). Setting returns the one it
  // replaces.
  Screen* CurrentScreen() const;
  Screen* SetCurrentScreen(Screen* screen);

  // Scene modules: each binds its command families and joins the hooks below,
  // which run on every module in the order they were added. The caller owns
  // the modules and keeps them alive as long as this engine. A family bound
  // before (by the interpreter or another module) stays with its first owner,
  // and the error names both.
  Result<bool> AddModule(SceneModule& module);
  const std::vector<SceneModule*>& Modules() const { return m_modules; }
  // The narrow interface a module offers (script/faces.h); null when none does.
  template <typename Face>
  Face* FaceOf() const {
    return m_faces.Find<Face>();
  }
  // The module itself, for tests and tools that look inside one; modules reach each
  // other through FaceOf.
  template <typename Module>
  Module* FindModule() const {
    for (SceneModule* module : m_modules)
      if (auto* found = dynamic_cast<Module*>(module)) return found;
    return nullptr;
  }
  const CommandHandler& HandlerOf(CommandFamily family) const;
  // The families no module has bound: their commands read their arguments and go on.
  std::vector<CommandFamily> UnboundFamilies() const;
  // Draws the stage, sound and window again from the state record (fast-forward
  // ended, a game was loaded).
  void RebuildFromState();
  // A saved game was loaded into the state record: the modules take it up,
  // then the stage is rebuilt.
  void AfterLoad();
  // The player returned to the title.
  void TitleRestart();
  // A return to the title leaves the game: the end report is armed again, both fast
  // modes end, the system data is written and the state record cleared.
  void ClearGameForTitle();
  // The program is ending.
  void Shutdown();
  // A voice line was read (the sound commands tell the modules).
  void VoiceLineReached();

  // Control flow.
  // A scene replayed from the top of its script, or from `label` in it; register L
  // holds `scene`.
  Flow RunRecollection(std::string_view name, int scene, Quiet quiet, std::string_view label = {});
  // The music an extras screen plays, started again when a recollection it ran
  // ends; empty while no extras screen is open.
  void SetExtrasMusic(std::string_view file);
  void RestartExtrasMusic();
  // True while a recollection runs in a second interpreter.
  bool RecollectionRunning() const { return m_recollectionRunning; }

  // Modes.
  // Switching a mode on hides the click-wait icon.
  void SetAutoMode(bool on);
  void SetSkipMode(bool on);
  bool AutoMode() const { return m_autoMode; }
  bool SkipMode() const { return m_skipMode; }
  bool FastForward() const { return m_fastForward; }
  void EndFastForward();

  // Whether the current voice line was read before; in a normal run an unread
  // line stops auto mode, skip mode and fast-forward as the settings ask. A page
  // with a voice line is read when its line is; a page without one is read when
  // the end-of-page command that closes it (the first at `position` or later)
  // was reached before, so no page counts as read before it was shown.
  bool CheckLineRead(int32_t position);
  // Marks the page closed by the end-of-page command at `position` as read.
  void MarkPageRead(int32_t position);

  // A picture shown or music started: in a normal run, a name listed by def_cg
  // sets its flag and the system data is written at once.
  void RegisterSeen(std::string_view name);

  // The system data file.
  void FlagUpdate();
  // Makes a gathered flag_update's write now (Frame: once its frame has passed).
  enum class Flush : uint8_t { Now, Frame };
  void FlushSystemData(Flush when = Flush::Now);
  void ReadSystemData();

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
  // Stands at `pos` of a freshly loaded script, the line counter counted up to it
  // (a saved game resumes mid-script).
  void MoveTo(int32_t pos);
  // Moves to `pos` on the next line, for a handler that takes the following
  // line into its statement: reports then name the line the script stands on.
  void ContinueOnNextLine(int32_t pos) {
    m_pos = pos;
    ++m_lineNumber;
  }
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
  void RearmEndReport() { m_endReport = true; }
  int FramesPerSecondTenths() const { return m_fpsTenths; }

 private:
  void Reset();
  bool ReadScriptBytes(std::string_view path);
  // The loose file that holds `path`: the script itself, else an author's UTF-8
  // "scr\NAME.txt" (`utf8` set); empty when neither exists.
  std::string LooseScriptFile(std::string_view path, bool& utf8) const;
  // The UTF-8 text just read as the marked Shift-JIS script, `size` bytes; characters
  // without a Shift-JIS form are reported with their lines. False when too large.
  bool ConvertUtf8Script(std::string_view path, std::string_view utf8, int64_t& size);
  bool ReuseLastScript(std::string_view path);
  // In the page, the pictures and sounds the script names, fetched ahead in its order.
  void PrefetchNamedFiles();
  void PrescanVoices();
  int EndOfPageWordAt(int32_t p) const;
  bool PageRead(int32_t position, ReadTracker::Mark mark);
  void BuildLabelIndex();
  Flow EndOfText();
  Flow ChainToNextScript();
  void ShowFramesPerSecond();
  Flow Goto(std::string_view label);

  // Assignments: the value an operator leaves in the target, and the store.
  int64_t AssignedValue(char kind, int64_t current, int32_t value, std::string_view word);
  Flow Assign(std::string_view target, char kind, int32_t value, std::string_view word);
  // Conditions: the test up to its "]" (nullopt once reported, the run stops),
  // then the block it opens is entered or passed over.
  std::optional<int32_t> ReadCondition();
  int32_t ConditionFlag(std::string_view token);
  // Passes line breaks, blanks and comments; false at the end of the text.
  bool SkipBlanksAndComments();
  Flow EnterBlock();
  Flow SkipBlock();
  void BindControlCommands();
  template <typename Hook>
  void ForEachModule(Hook hook) {
    for (SceneModule* module : m_modules) hook(*module);
  }

  friend struct ControlCommands;

  ScriptHost& m_host;
  GameState* m_state = nullptr;
  std::vector<char> m_text;                      // byte 0 is the scramble marker
  static constexpr size_t kScriptPadding = 16;   // zero bytes after the text
  static constexpr uint32_t kIdleSleepMs = 100;  // a frame of an inactive window, an idle end
  static constexpr uint32_t kScriptRecheckMs = 1000;
  // The last script as read (still scrambled) and where it came from.
  struct LastScript {
    std::string path, loose;
    std::filesystem::file_time_type written;
    uint32_t checkedAt = 0;
    std::vector<char> bytes;
  } m_lastScript;
  uint64_t m_loads = 0;
  // What live reload last saw of the running script's file.
  std::filesystem::file_time_type m_reloadSeen{};
  uintmax_t m_reloadSeenSize = 0;
  uint32_t m_reloadCheckedAt = 0;
  bool m_recollectionRunning = false;
  std::string m_extrasMusic;
  char m_lineText[kLineSize] = {};
  char m_word[kLineSize] = {};
  int32_t m_lineNumber = 1;
  int32_t m_pos = 1;
  int32_t m_size = 0;
  int32_t m_column = 0;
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

  // Script errors shown, by place ("NAME (LINE)"): a statement that fails the same way
  // over and over (a loop, a line of megabytes) is shown once, a place shows a few
  // different errors at most, and what was not shown is summed up when the run ends.
  struct PlaceErrors {
    std::set<std::string> shown;  // message and detail
    int notShown = 0;
  };
  static constexpr size_t kMaxErrorPlaces = 4096;
  static constexpr size_t kMaxErrorsShownAtAPlace = 8;
  std::map<std::string, PlaceErrors> m_errorsByPlace;
  // True when the error is to be shown; otherwise it is counted.
  bool FirstErrorOfItsKind(const std::string& place, std::string_view message,
                           std::string_view detail);

  std::array<CommandHandler, kCommandFamilyCount> m_handlers{};
  std::array<std::string_view, kCommandFamilyCount> m_handlerOwners{};  // who bound each
  std::vector<SceneModule*> m_modules;
  Faces m_faces;

  uint32_t m_fpsStart = 0;
  int m_fpsFrames = 0;
  int m_fpsTenths = 0;

  // A flag_update waiting for its frame: the script position, registers and flags it
  // saw (the record up to the scene state) and every global flag set at any of them.
  static constexpr uint32_t kSystemDataFrameMs = 16;
  static constexpr size_t kStateHeadSize = 4 + 4 + 64 + 4 * kRegisterCount + kFlagCount;
  void WriteSystemData(const GameState& state);
  bool m_systemDataPending = false;
  bool m_systemDataWritten = false;
  uint32_t m_systemDataAt = 0;
  std::array<uint8_t, kStateHeadSize> m_pendingHead{};
  std::array<uint8_t, flag::kLastMerged - flag::kFirstGlobal + 1> m_pendingGlobals{};
};

}  // namespace vizido
