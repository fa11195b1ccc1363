// control.cpp -- the commands the interpreter runs itself: jumps, script chaining,
// definitions, recollections, system data and the small ones
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/texts.h"
#include "data/resources.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

constexpr const char* kTopScriptPath = "scr\\open.scr";
constexpr const char* kSystemDataFile = "Save000.dat";
constexpr int kFlagUpdateDamaged = 10011;
constexpr int kReadSystemDataDamaged = 136;

std::string ScriptPathOf(std::string_view name) { return "scr\\" + std::string(name) + ".scr"; }

}  // namespace

// Handlers of the interpreter's own families. A struct so that they may use
// the engine's private members.
struct ControlCommands {
  static int Ignored(ScriptEngine& e, const CommandRow& row) {
    e.StepOverWord();
    for (int i = 0; i < row.words; ++i) e.NextWord();
    return kContinue;
  }

  static int Label(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    return kContinue;
  }

  static int SetReadMode(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    std::string value = e.NextWord();
    e.State().flags[flag::kReadTrackingOff] =
        static_cast<uint8_t>(std::clamp<int32_t>(e.Evaluate(value), 0, 255));
    return kContinue;
  }

  static int Goto(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    std::string label = e.NextWord();
    if (e.m_host.Debug().ignoreBranches) return kContinue;
    return e.Goto(label);
  }

  static int Change(ScriptEngine& e, const CommandRow& row) {
    e.StepOverWord();
    std::string name = e.NextWord();
    bool plain_change = row.a == 1;
    if (plain_change && !e.NormalRun()) {
      e.EndFastForward();
      e.m_fastForward = false;
      return kStop;
    }
    std::string path = ScriptPathOf(name);
    if (!e.TestFile(path, Quiet::No) || e.m_host.Debug().ignoreBranches) return kContinue;
    if (!e.LoadScript(path, e.m_state, e.m_run)) return kStop;
    e.SetScriptName(name);
    return kContinue;
  }

  static int Title(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    ScriptHost& host = e.m_host;
    if (host.Debug().ignoreBranches) return kContinue;
    host.Debug().autoSelect = false;
    e.SetAutoMode(false);
    e.SetSkipMode(false);
    e.m_fastForward = false;
    if (!e.NormalRun()) {
      e.ReportError(text::kTitleOnlyInTopScript, "");
      return kContinue;
    }
    ResetGameState(*e.m_state);
    if (!e.LoadScript(kTopScriptPath, e.m_state, RunKind::Normal)) return kStop;
    e.SetScriptName("open");
    host.ClearStageAndSound();
    return kContinue;
  }

  static int Define(ScriptEngine& e, const CommandRow& row) {
    e.StepOverWord();
    std::string name = e.NextWord();
    std::string value = e.NextWord();
    DefineTable& table = row.a == 0 ? e.m_host.Defines() : e.m_host.CgTable();
    if (!table.Add(name, value)) e.ReportError(text::kTableFull, name);
    return kContinue;
  }

  static int KaisouEnd(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    if (e.NormalRun()) return kContinue;
    e.m_fastForward = false;
    return kStop;
  }

  static int FlagUpdate(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    e.FlagUpdate();
    return kContinue;
  }

  static int Random(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    int32_t value = e.Evaluate(e.NextWord());
    int32_t drawn = static_cast<int32_t>(e.m_host.Random()() & 0x7FFFFFFF);
    e.m_state->registers['R' - 'A'] = value == 0 ? 0 : drawn % value;
    return kContinue;
  }

  static int ParamCalc(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    const uint8_t* flags = e.m_state->flags;
    struct Score {
      int32_t value, id;
    } scores[5] = {{flags[771] * 1000 / 30, 1},
                   {flags[772] * 1000 / 28, 2},
                   {flags[773] * 1000 / 30, 3},
                   {flags[774] * 1000 / 32, 4},
                   {flags[775] * 1000 / 16, 5}};
    // Five passes over the adjacent pairs; equal scores keep their order.
    for (int pass = 0; pass < 5; ++pass)
      for (int i = 0; i < 4; ++i)
        if (scores[i].value < scores[i + 1].value) std::swap(scores[i], scores[i + 1]);
    e.m_state->flags[0] = static_cast<uint8_t>(scores[0].id);
    e.m_state->flags[1] = static_cast<uint8_t>(scores[1].id);
    return kContinue;
  }

  static int Break(ScriptEngine& e, const CommandRow&) {
    e.StepOverWord();
    e.SetAutoMode(false);
    e.SetSkipMode(false);
    e.EndFastForward();
    e.ReportError(text::kStoppedByBreak, "");
    return kContinue;
  }
};

ScriptEngine::ScriptEngine(ScriptHost& host) : m_host(host) {
  using F = CommandFamily;
  BindHandler(F::Ignored, &ControlCommands::Ignored);
  BindHandler(F::Label, &ControlCommands::Label);
  BindHandler(F::SetReadMode, &ControlCommands::SetReadMode);
  BindHandler(F::Goto, &ControlCommands::Goto);
  BindHandler(F::Change, &ControlCommands::Change);
  BindHandler(F::Title, &ControlCommands::Title);
  BindHandler(F::Define, &ControlCommands::Define);
  BindHandler(F::KaisouEnd, &ControlCommands::KaisouEnd);
  BindHandler(F::FlagUpdate, &ControlCommands::FlagUpdate);
  BindHandler(F::Random, &ControlCommands::Random);
  BindHandler(F::ParamCalc, &ControlCommands::ParamCalc);
  BindHandler(F::Break, &ControlCommands::Break);
}

int ScriptEngine::Goto(std::string_view label) {
  auto found = m_labels.find(std::string(label));
  if (found == m_labels.end()) {
    // The search runs to the end of the text.
    m_pos = m_size;
    ReportError(text::kLabelNotFound, label);
    return kStop;
  }
  m_pos = found->second.pos;
  m_lineNumber = found->second.line;
  m_column = 0;
  return kContinue;
}

int ScriptEngine::RunRecollection(std::string_view name, int scene, Quiet /*quiet*/) {
  // The screen fades, the menu item and the restoring of channels and
  // sprites join with the screens and sound that they touch.
  GameState& main = *m_state;
  main.flags[flag::kBackgroundEffect] = 0;
  auto copy = std::make_unique<GameState>(main);
  std::memset(copy->flags, 0, flag::kFirstGlobal);
  std::memset(copy->layerName, 0, sizeof copy->layerName);
  std::memset(copy->musicName, 0, offsetof(GameState, voiceIndex) - offsetof(GameState, musicName));
  std::memset(&copy->currentWindow, 0, sizeof copy->currentWindow);
  copy->backlogHead = 0;
  copy->backlogWrapped = 0;
  copy->backlogCount = 0;
  CopyName(copy->scriptName, name);
  copy->flags[flag::kAutoRetOff] = 1;
  copy->flags[flag::kCentredChoices] = 1;
  copy->registers['K' - 'A'] = 1;
  copy->registers['L' - 'A'] = scene;

  auto second = std::make_unique<ScriptEngine>(m_host);
  second->m_handlers = m_handlers;
  second->m_clearDimming = m_clearDimming;
  second->m_rebuildStage = m_rebuildStage;
  second->m_pumpHook = m_pumpHook;
  if (second->LoadScript(ScriptPathOf(name), copy.get(), RunKind::Recollection)) {
    MainFormFlags& flags = m_host.Flags();
    // Window events are delivered between statements, as in the main loop, so
    // that a scene which never waits can still be left.
    while (!flags.quitRequested && !flags.returnToTitleRequested && second->Dispatch() != kStop)
      m_host.ProcessMessages();
  }
  SetAutoMode(false);
  SetSkipMode(false);
  m_host.Input().Consume();
  return kContinue;
}

bool ScriptEngine::CheckLineRead() {
  bool read = m_host.Tracker().IsRead(m_scriptPath, m_state->voiceIndex, ReadTracker::Mark::No);
  if (!read && NormalRun()) {
    const Settings& s = m_host.GetSettings();
    if (s.autoUnread) SetAutoMode(false);
    if (s.skipUnread) SetSkipMode(false);
    if (s.skipSelectUnread) EndFastForward();
  }
  return read;
}

void ScriptEngine::RegisterSeen(std::string_view name) {
  if (!NormalRun()) return;
  auto value = m_host.CgTable().Find(name);
  if (!value) return;
  std::string_view number = *value;
  if (!number.empty() && number[0] == 'F') number.remove_prefix(1);
  int64_t index = 0;
  size_t digits = 0;
  for (; digits < number.size() && number[digits] >= '0' && number[digits] <= '9'; ++digits)
    index = std::min<int64_t>(index * 10 + (number[digits] - '0'), kFlagCount);
  if (digits == 0 || index > kFlagCount - 1) return;
  m_state->flags[index] = 1;
  FlagUpdate();
}

void ScriptEngine::FlagUpdate() {
  auto record = std::make_unique<GameState>();
  std::string path = ResolveGamePath(m_host.GameDir(), kSystemDataFile);
  RecordReadResult read = ReadStateRecord(path, *record);
  if (read != RecordReadResult::Ok) {
    if (read == RecordReadResult::Damaged)
      ShowSystemError("SCRIPT", kFlagUpdateDamaged, text::kSaveDataDamaged, kSystemDataFile);
    ResetGameState(*record);
  }
  uint8_t kept[kFlagCount - flag::kFirstGlobal];
  std::memcpy(kept, record->flags + flag::kFirstGlobal, sizeof kept);
  *record = *m_state;
  for (int f = flag::kFirstGlobal; f < kFlagCount; ++f) {
    uint8_t file_value = kept[f - flag::kFirstGlobal];
    record->flags[f] =
        f <= flag::kLastMerged ? static_cast<uint8_t>(m_state->flags[f] | file_value) : file_value;
  }
  WriteStateRecord(path, *record);
}

void ScriptEngine::ReadSystemData() {
  std::string path = ResolveGamePath(m_host.GameDir(), kSystemDataFile);
  auto record = std::make_unique<GameState>();
  RecordReadResult read = ReadStateRecord(path, *record);
  if (read == RecordReadResult::Missing) return;
  uint8_t switches[kFlagCount - flag::kFirstSwitch];
  std::memcpy(switches, m_state->flags + flag::kFirstSwitch, sizeof switches);
  if (read == RecordReadResult::Damaged) {
    ShowSystemError("SCRIPT", kReadSystemDataDamaged, text::kSaveDataDamaged, kSystemDataFile);
    ResetGameState(*m_state);
  } else {
    *m_state = *record;
  }
  std::memcpy(m_state->flags + flag::kFirstSwitch, switches, sizeof switches);
}

}  // namespace vizido
