// control.cpp -- the commands the interpreter runs itself: jumps, script chaining,
// definitions, recollections, system data and the small ones
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "base/texts.h"
#include "data/resources.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"

namespace vizido {

// The head of the record is two 4-byte fields, 64 bytes, the registers at 4 bytes each and then
// the flag bytes. `layerName` must begin right after the last flag, with no padding between them.
static_assert(offsetof(GameState, layerName) == 4 + 4 + 64 + 4 * kRegisterCount + kFlagCount,
              "the record's head ends with the flags");

namespace {

constexpr const char* kTopScriptPath = "scr\\open.scr";
constexpr const char* kSystemDataFile = "Save000.dat";
constexpr int kFlagUpdateDamaged = 10011;
constexpr int kReadSystemDataDamaged = 136;

// For example, the name "ch01" gives "scr\ch01.scr".
std::string ScriptPathOf(std::string_view name) { return "scr\\" + std::string(name) + ".scr"; }

}  // namespace

// Handlers of the interpreter's own families. A struct so that they may use
// the engine's private members.
struct ControlCommands {
  static Flow Label(ScriptEngine&, Command&) { return Flow::Continue; }

  // The word is evaluated as an expression and clamped into a byte. For example, 300 is stored as
  // 255 and -1 as 0.
  static Flow SetReadMode(ScriptEngine& e, Command& c) {
    std::string value = c.Word();
    Switches(e.State()).readTrackingOff =
        static_cast<uint8_t>(std::clamp<int32_t>(e.Evaluate(value), 0, 255));
    return Flow::Continue;
  }

  static Flow Goto(ScriptEngine& e, Command& c) {
    std::string label = c.Word();
    // While the debug option ignores branches, the label word is still consumed, so the line is
    // left in the same place either way.
    if (e.m_host.Debug().ignoreBranches) return Flow::Continue;
    return e.Goto(label);
  }

  static Flow Change(ScriptEngine& e, Command& c) {
    std::string name = c.Word();
    // Variant 1 is the plain change. Outside a normal run, such as a recollection, it does not
    // load anything: it leaves fast-forward and stops the run.
    bool plain_change = c.Row().variant == 1;
    if (plain_change && !e.NormalRun()) {
      e.EndFastForward();
      e.m_fastForward = false;
      return Flow::Stop;
    }
    std::string path = ScriptPathOf(name);
    // A script file that fails the test, or a debug run that ignores branches, passes over the
    // command, and the current script goes on.
    if (!e.TestFile(path, Quiet::No) || e.m_host.Debug().ignoreBranches) return Flow::Continue;
    if (!e.LoadScript(path, e.m_state, e.m_run)) return Flow::Stop;
    e.SetScriptName(name);
    return Flow::Continue;
  }

  static Flow Title(ScriptEngine& e, Command&) {
    ScriptHost& host = e.m_host;
    if (host.Debug().ignoreBranches) return Flow::Continue;
    host.Debug().autoSelect = false;
    e.SetAutoMode(false);
    e.SetSkipMode(false);
    e.m_fastForward = false;
    // The title is refused outside a normal run. The modes above have still been switched off.
    if (!e.NormalRun()) {
      e.ReportError(text::kTitleOnlyInTopScript, "");
      return Flow::Continue;
    }
    // The game state is reset before the top script is loaded into it, so the top script starts
    // from a cleared record.
    ResetGameState(*e.m_state);
    if (!e.LoadScript(kTopScriptPath, e.m_state, RunKind::Normal)) return Flow::Stop;
    e.SetScriptName("open");
    host.ClearStageAndSound();
    return Flow::Continue;
  }

  static Flow Define(ScriptEngine& e, Command& c) {
    std::string name = c.Word();
    std::string value = c.Word();
    // Variant 0 writes to the expression defines. Any other variant writes to the picture table
    // that `RegisterSeen` reads.
    DefineTable& table = c.Row().variant == 0 ? e.m_host.Defines() : e.m_host.CgTable();
    if (!table.Add(name, value)) e.ReportError(text::kTableFull, name);
    return Flow::Continue;
  }

  static Flow RecollectionEnd(ScriptEngine& e, Command&) {
    // In a normal run this command does nothing. Only a recollection run ends here.
    if (e.NormalRun()) return Flow::Continue;
    e.m_fastForward = false;
    return Flow::Stop;
  }

  static Flow FlagUpdate(ScriptEngine& e, Command&) {
    e.FlagUpdate();
    return Flow::Continue;
  }

  static Flow Random(ScriptEngine& e, Command& c) {
    int32_t value = c.Number();
    // Masking to 31 bits keeps the drawn number non-negative, so the remainder is never negative,
    // even for a negative bound. For example, drawn 17 with a value of 5 stores 2 in register R. A
    // value of 0 stores 0 instead of dividing.
    int32_t drawn = static_cast<int32_t>(e.m_host.Random()() & 0x7FFFFFFF);
    e.m_state->registers['R' - 'A'] = value == 0 ? 0 : drawn % value;
    if (e.m_host.DebugMode()) e.m_host.FlagsChanged();
    return Flow::Continue;
  }

  // Each of flags 771 to 775 is scaled to a score by its own divisor. For example, flag 771 = 15
  // gives 15*1000/30 = 500. The ids of the two highest scores go to flags 0 and 1.
  static Flow ParamCalc(ScriptEngine& e, Command&) {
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
    // Four passes would already be enough for five entries. Because swaps happen only on a strict
    // less-than, ties keep the lower id first.
    e.m_state->flags[0] = static_cast<uint8_t>(scores[0].id);
    e.m_state->flags[1] = static_cast<uint8_t>(scores[1].id);
    return Flow::Continue;
  }

  static Flow Break(ScriptEngine& e, Command&) {
    e.SetAutoMode(false);
    e.SetSkipMode(false);
    e.EndFastForward();
    e.ReportError(text::kStoppedByBreak, "");
    return Flow::Continue;
  }
};

// The interpreter binds its own families first. A scene module that later binds one of these
// families is refused by `AddModule`.
ScriptEngine::ScriptEngine(ScriptHost& host) : m_host(host) { BindControlCommands(); }

void ScriptEngine::BindControlCommands() {
  using F = CommandFamily;
  using C = ControlCommands;
  CommandBinder binder(m_handlers.data(), m_handlerOwners.data(), "interpreter");
  binder.Bind<&C::Label>(F::Label);
  binder.Bind<&C::SetReadMode>(F::SetReadMode);
  binder.Bind<&C::Goto>(F::Goto);
  binder.Bind<&C::Change>(F::Change);
  binder.Bind<&C::Title>(F::Title);
  binder.Bind<&C::Define>(F::Define);
  binder.Bind<&C::RecollectionEnd>(F::RecollectionEnd);
  binder.Bind<&C::FlagUpdate>(F::FlagUpdate);
  binder.Bind<&C::Random>(F::Random);
  binder.Bind<&C::ParamCalc>(F::ParamCalc);
  binder.Bind<&C::Break>(F::Break);
}

Flow ScriptEngine::Goto(std::string_view label) {
  // Labels are looked up by exact text in the table built for the loaded script.
  auto found = m_labels.find(std::string(label));
  if (found == m_labels.end()) {
    // The search runs to the end of the text.
    m_pos = m_size;
    ReportError(text::kLabelNotFound, label);
    return Flow::Stop;
  }
  m_pos = found->second.pos;
  // The column restarts at 0 because the stored position is the start of the label's line.
  m_lineNumber = found->second.line;
  m_column = 0;
  return Flow::Continue;
}

bool ScriptEngine::PageRead(int32_t position, ReadTracker::Mark mark) {
  ReadTracker& tracker = m_host.Tracker();
  // A line with a voice is tracked by script path and voice index. Other lines are tracked by the
  // first page mark at or after `position`. An index of -1 means the page has no mark and counts
  // as unread.
  if (m_state->voiceName[0] != '\0') return tracker.IsRead(m_scriptPath, m_state->voiceIndex, mark);
  const std::string pages = PageMarksName(m_scriptPath);
  const int index = tracker.IndexAtOrAfter(pages, position);
  return index >= 0 && tracker.IsRead(pages, index, mark);
}

// The lookup is made with `Mark::Yes` and its answer is discarded.
void ScriptEngine::MarkPageRead(int32_t position) { PageRead(position, ReadTracker::Mark::Yes); }

bool ScriptEngine::CheckLineRead(int32_t position) {
  bool read = PageRead(position, ReadTracker::Mark::No);
  // Reaching an unread line in a normal run can end auto, skip or fast-forward, each according to
  // its own setting. In a recollection run nothing changes.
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
  // The table value may carry a leading 'F'. For example, "F123" sets flag 123 to 1. "12ab" uses
  // 12, and "F" alone has no digits and is ignored.
  if (!number.empty() && number[0] == 'F') number.remove_prefix(1);
  int64_t index = 0;
  size_t digits = 0;
  for (; digits < number.size() && number[digits] >= '0' && number[digits] <= '9'; ++digits)
    index = std::min<int64_t>(index * 10 + (number[digits] - '0'), kFlagCount);
  if (digits == 0 || index > kFlagCount - 1) return;
  m_state->flags[index] = 1;
  FlagUpdate();
}

// A script that writes the system data in a loop without waiting (or a picture
// registered over and over while fast-forwarding) would write the megabyte file for
// every statement: within one frame the writes after the first are gathered and made
// once, at the next frame, the end of the text, the title or the shutdown. The record
// carries the script position, registers and flags of the last flag_update, and every
// global flag any of them had.
void ScriptEngine::FlagUpdate() {
  // A run that is not normal writes its copy at once and skips the gathering.
  if (!NormalRun()) {  // a recollection's state copy does not outlive its run
    WriteSystemData(*m_state);
    return;
  }
  // The head is captured now, so a deferred write carries this call's position, registers and
  // flags, not those current at flush time.
  std::memcpy(m_pendingHead.data(), StateBytes(*m_state), m_pendingHead.size());
  // Global flags are OR-ed into the pending set. A flag raised by an earlier call in the same
  // frame still reaches the file even if it is cleared before the flush.
  for (int f = flag::kFirstGlobal; f <= flag::kLastMerged; ++f)
    m_pendingGlobals[f - flag::kFirstGlobal] |= m_state->flags[f];
  const uint32_t now = m_host.Clock().Ticks();
  m_systemDataPending = true;
  // The tick difference is unsigned, so it stays correct when the clock wraps. The first write
  // since start is never deferred.
  if (m_systemDataWritten && now - m_systemDataAt < kSystemDataFrameMs) return;
  FlushSystemData(Flush::Now);
}

void ScriptEngine::FlushSystemData(Flush when) {
  if (!m_systemDataPending || !m_state) return;
  // `Flush::Frame` waits until the interval has passed. Any other flush writes whatever is
  // pending.
  if (when == Flush::Frame && m_host.Clock().Ticks() - m_systemDataAt < kSystemDataFrameMs) return;
  m_systemDataPending = false;
  // The current state supplies the fields beyond the head. The captured head and the gathered
  // globals are then laid over it.
  auto state = std::make_unique<GameState>(*m_state);
  std::memcpy(StateBytes(*state), m_pendingHead.data(), m_pendingHead.size());
  for (int f = flag::kFirstGlobal; f <= flag::kLastMerged; ++f)
    state->flags[f] |= m_pendingGlobals[f - flag::kFirstGlobal];
  m_pendingGlobals.fill(0);
  m_systemDataWritten = true;
  m_systemDataAt = m_host.Clock().Ticks();
  WriteSystemData(*state);
}

void ScriptEngine::WriteSystemData(const GameState& state) {
  auto file = std::make_unique<GameState>();
  std::string path = ResolveGamePath(m_host.StateDir(), kSystemDataFile);
  // A missing file is treated as a reset record without an error message. A damaged file also
  // shows the error.
  RecordReadResult read = ReadStateRecord(path, *file);
  if (read != RecordReadResult::Ok) {
    if (read == RecordReadResult::Damaged)
      ShowSystemError("SCRIPT", kFlagUpdateDamaged, text::kSaveDataDamaged, kSystemDataFile);
    ResetGameState(*file);
  }
  auto record = std::make_unique<GameState>(state);
  // Flags up to `kLastMerged` are the union of the record and the file, so a write never clears
  // one. Later global flags are always taken from the file as it stands.
  for (int f = flag::kFirstGlobal; f < kFlagCount; ++f) {
    uint8_t file_value = file->flags[f];
    record->flags[f] =
        f <= flag::kLastMerged ? static_cast<uint8_t>(state.flags[f] | file_value) : file_value;
  }
  // Pictures registered over and over (a fast-forwarded loop) would rewrite the
  // megabyte file each time with the bytes it already holds.
  record->checksum = GameStateChecksum(*record);
  // Identical bytes are not written again. A file that was missing or damaged is always rewritten.
  if (read == RecordReadResult::Ok &&
      std::memcmp(StateBytes(*record), StateBytes(*file), kGameStateSize) == 0)
    return;
  WriteStateRecord(path, *record);
}

void ScriptEngine::ReadSystemData() {
  // Pending writes are flushed first, so the file read back includes them.
  FlushSystemData();
  std::string path = ResolveGamePath(m_host.StateDir(), kSystemDataFile);
  auto record = std::make_unique<GameState>();
  RecordReadResult read = ReadStateRecord(path, *record);
  if (read == RecordReadResult::Missing) return;
  // The switch flags, from `kFirstSwitch` to the end, are kept across the load. Everything else is
  // replaced by the file record, or reset if the file is damaged.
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
