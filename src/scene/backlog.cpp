// backlog.cpp -- the backlog ring's writers, and the screen that pages through it
#include "scene/backlog.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/message_window.h"
#include "scene/save_slots.h"
#include "scene/screen_kit.h"
#include "scene/sound.h"
#include "scene/stage.h"
#include "scene/system_commands.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace backlog {

namespace {
// Maps any index, negative ones included, into the ring. For example, -1 becomes kBacklogCapacity
// - 1.
int Wrap(int64_t index) {
  return static_cast<int>(((index % kBacklogCapacity) + kBacklogCapacity) % kBacklogCapacity);
}
}  // namespace

// The slot the next record is written into, normalised even when a save holds out-of-range
// numbers.
int Head(const GameState& state) { return Wrap(state.backlogHead); }

int Count(const GameState& state) { return std::clamp(state.backlogCount, 0, kBacklogCapacity); }

// Page 1 is the newest finished record, the one just behind the head. For example, with the head
// at 0, page 1 is slot kBacklogCapacity - 1.
BacklogRecord& Record(GameState& state, int page) {
  return state.backlog[Wrap(int64_t{Head(state)} - page)];
}

BacklogRecord& HeadRecord(GameState& state) { return state.backlog[Head(state)]; }

// Moves the head past a finished record; a step off the end wraps to 0 and sets the wrapped flag.
// The count stops growing at capacity.
void Advance(GameState& state) {
  int head = Head(state) + 1;
  if (head > kBacklogCapacity - 1) {
    head = 0;
    state.backlogWrapped = 1;
  }
  state.backlogHead = head;
  state.backlogCount = std::min(Count(state) + 1, kBacklogCapacity);
}

void Rewind(GameState& state, int pages) {
  pages = std::clamp(pages, 0, Count(state));
  // The wrapped flag stands for the 256 the head has passed; it stays set while the
  // head is still past them after going back.
  int64_t head = int64_t{Head(state)} + (state.backlogWrapped != 0 ? kBacklogCapacity : 0) - pages;
  state.backlogWrapped = head >= kBacklogCapacity ? 1 : 0;
  state.backlogHead = Wrap(head);
  state.backlogCount = Count(state) - pages;
}

// Brings head, count and wrapped flag back into range and returns whether head, count or a flag
// above 1 were out of range. Any nonzero flag becomes 1.
bool Repair(GameState& state) {
  bool damaged = state.backlogHead != Head(state) || state.backlogCount != Count(state) ||
                 state.backlogWrapped > 1;
  state.backlogHead = Head(state);
  state.backlogCount = Count(state);
  state.backlogWrapped = state.backlogWrapped != 0 ? 1 : 0;
  return damaged;
}

std::string CounterText(int page, int count) {
  char label[32];
  // Numbers pages from the oldest: with 10 records, page 1 (the newest) reads " 10/10" and page 10
  // reads "  1/10".
  std::snprintf(label, sizeof label, "%3d/%d", count - page + 1, count);
  return label;
}

}  // namespace backlog

namespace {

constexpr int kBacklogRepaired = 4500;  // the number of the damaged-ring report

// Null when the engine offers no backlog module; every caller checks.
BacklogModule* ModuleOf(ScriptEngine& e) { return e.FaceOf<BacklogModule>(); }

// A window's place plus its text offset. A damaged save may hold any numbers there;
// the sum stays in range.
int32_t ClampedSum(int32_t a, int32_t b) {
  // Added in 64 bits, so two extreme values cannot overflow before the clamp.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// A name cut to a 32-byte field without splitting a double-byte character.
template <size_t N>
void CopyWhole(char (&field)[N], std::string_view text) {
  // Keeps at most N - 1 bytes, cut where FitWithoutSplitting allows, so no double-byte character
  // is split.
  CopyName(field, text.substr(0, FitWithoutSplitting(text, N - 1)));
}

// The layer records between the state and a backlog record, either way.
template <typename From, typename To>
void CopyLayerRecords(const From& from, To& to, LayerParts parts) {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    CopyWhole(to.layerName[layer], NameOf(from.layerName[layer]));
    to.layerX[layer] = from.layerX[layer];
    to.layerY[layer] = from.layerY[layer];
    to.layerBrightness[layer] = from.layerBrightness[layer];
    to.layerAlpha[layer] = from.layerAlpha[layer];
    // Look copies name, place, brightness and alpha; WithMotion also copies wrap and velocity.
    if (parts == LayerParts::Look) continue;
    to.layerWrap[layer] = from.layerWrap[layer];
    to.layerVelocityX[layer] = from.layerVelocityX[layer];
    to.layerVelocityY[layer] = from.layerVelocityY[layer];
  }
}

// The speaker as the record keeps it: a speaker that is just a name marker is that name.
std::string RecordedSpeaker(ScriptEngine& e, std::string_view speaker) {
  const Settings& s = e.Host().GetSettings();
  // The user's actual names are stored, so the record reads the same if the settings change later.
  if (speaker == text::kGivenNamePlaceholder) return s.userName;
  if (speaker == text::kFamilyNamePlaceholder) return s.userFamily;
  return std::string(speaker);
}

void WriteVoice(GameState& state, BacklogRecord& record) {
  CopyName(record.voiceName, NameOf(state.voiceName));
}

// The page end: window picture, text start and the new-page flag, then the head moves.
void EndRecord(ScriptEngine& e, BacklogRecord& record, int32_t text_y) {
  GameState& state = e.State();
  const WindowDefinition& window = state.currentWindow;
  CopyName(record.windowPicture, NameOf(window.picture));
  record.textStartX = ClampedSum(window.x, window.textX);
  record.textStartY = text_y;
  BacklogModule::Writing* writing = ModuleOf(e) ? &ModuleOf(e)->For(e) : nullptr;
  // With no module, every record counts as starting a new page.
  record.newPage = writing == nullptr || writing->pageStartsEmpty ? 1 : 0;
  if (writing) {
    writing->pageStartsEmpty = false;
    writing->snapshotTaken = false;
    writing->textStarted = false;
  }
  backlog::Advance(state);
}

// The snapshot, with where the story resumes for it (see ResumePosition).
void WriteSnapshot(ScriptEngine& e, int32_t resume_point) {
  GameState& state = e.State();
  // Writes into the head slot, the one the coming page will complete.
  BacklogRecord& record = backlog::HeadRecord(state);
  WriteVoice(state, record);
  CopyWhole(record.scriptName, NameOf(state.scriptName));
  CopyWhole(record.musicName, NameOf(state.musicName));
  CopyWhole(record.channel2Name, NameOf(state.channel2Name));
  CopyWhole(record.channel5Name, NameOf(state.channel5Name));
  CopyWhole(record.channel6Name, NameOf(state.channel6Name));
  record.channel2Loop = state.channel2Loop;
  record.channel5Loop = state.channel5Loop;
  record.channel6Loop = state.channel6Loop;
  // The voice index field holds the resume point in the encoding ResumePosition reads.
  record.voiceIndex = resume_point;
  std::memcpy(record.registers, state.registers, sizeof record.registers);
  std::memcpy(record.flags, state.flags, sizeof record.flags);
  CopyLayers(state, record, LayerParts::WithMotion);
  // Stops TakeBacklogSnapshotOnce from overwriting this snapshot before the page ends.
  if (BacklogModule* module = ModuleOf(e)) module->For(e).snapshotTaken = true;
}

// Where a record's script resumes. A voice index (0 and up) is the voice line's
// position; text without a voice line resumes at its own statement, -2 - position;
// -1 is the script's start.
int32_t ResumePosition(ScriptEngine& e, std::string_view path, int32_t point) {
  if (point >= 0)
    return Switches(e.State()).readTrackingOff == 0
               ? e.Host().Tracker().PositionOfVoice(path, point)
               : 1;
  // For example, -7 gives position 5, while -1 gives -1, which is out of range and becomes 1.
  const int64_t position = -2 - int64_t{point};
  return position >= 1 && position < e.Size() ? static_cast<int32_t>(position) : 1;
}

// The position where line `line` of a script's text (from byte 1) begins; the last
// line's when the text is shorter.
int32_t StartOfLine(std::string_view text, int32_t line) {
  size_t at = 0;
  for (int32_t current = 1; current < line; ++current) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return static_cast<int32_t>(at) + 1;
}

}  // namespace

void CopyLayers(const GameState& from, BacklogRecord& to, LayerParts parts) {
  CopyLayerRecords(from, to, parts);
}

void CopyLayers(const BacklogRecord& from, GameState& to, LayerParts parts) {
  CopyLayerRecords(from, to, parts);
}

// The resume point is the voice line's index in the current state.
void WriteBacklogSnapshot(ScriptEngine& e) { WriteSnapshot(e, e.State().voiceIndex); }

void TakeBacklogSnapshotOnce(ScriptEngine& e, int32_t start) {
  BacklogModule* module = ModuleOf(e);
  if (!module) return;
  BacklogModule::Writing& writing = module->For(e);
  // The record's first text says whether its page started empty.
  if (!writing.textStarted) {
    writing.textStarted = true;
    if (MessageWindow* window = e.FaceOf<MessageWindow>())
      writing.pageStartsEmpty = window->StartsNewPage(e);
  }
  // A start of 1 or more is stored as -2 - start (40 becomes -42, which ResumePosition turns back
  // into 40); anything else is stored as -1, the script's start.
  if (!writing.snapshotTaken) WriteSnapshot(e, start >= 1 ? -2 - start : -1);
}

void WriteBacklogPage(ScriptEngine& e, std::string_view speaker, std::string_view text) {
  GameState& state = e.State();
  BacklogRecord& record = backlog::HeadRecord(state);
  WriteVoice(state, record);
  CopyWhole(record.speaker, RecordedSpeaker(e, speaker));
  CopyWhole(record.text, text);
  const WindowDefinition& window = state.currentWindow;
  // The text's vertical start is the window's place plus its text offset.
  EndRecord(e, record, ClampedSum(window.y, window.textY));
}

// Steps back one record and rewrites it with no speaker. In novel mode the vertical start comes
// from window 2, while EndRecord still takes the picture and horizontal start from the current
// window.
void ReplaceLastBacklogText(ScriptEngine& e, std::string_view text) {
  GameState& state = e.State();
  if (backlog::Count(state) == 0) return;
  backlog::Rewind(state, 1);
  BacklogRecord& record = backlog::HeadRecord(state);
  WriteVoice(state, record);
  CopyName(record.speaker, "");
  CopyWhole(record.text, text);
  const bool novel = Switches(state).novelMode != 0;
  const WindowDefinition& window = novel ? state.windows[2] : state.currentWindow;
  // Set before EndRecord so the rewritten record is marked as a new page.
  if (BacklogModule* module = ModuleOf(e)) module->For(e).pageStartsEmpty = true;
  EndRecord(e, record, ClampedSum(window.y, window.textY));
  // Set again because EndRecord clears it, so the record written next also starts a page.
  if (BacklogModule* module = ModuleOf(e)) module->For(e).pageStartsEmpty = true;
}

bool ReplayBacklogVoice(ScriptEngine& e, int page) {
  GameState& state = e.State();
  if (page < 1 || page > backlog::Count(state)) return false;
  std::string_view voice = NameOf(backlog::Record(state, page).voiceName);
  // An empty name or the name "-2" has nothing to replay.
  if (voice.empty() || voice == "-2") return false;
  return PlayVoice(e, voice, VoiceOrigin::Backlog);
}

namespace {

// A ring out of range (a damaged or foreign file) is brought back into it and reported.
void CheckRing(ScriptEngine& e) {
  GameState& state = e.State();
  // The raw values are kept for the report, because Repair overwrites them.
  const int32_t head = state.backlogHead, count = state.backlogCount;
  if (!backlog::Repair(state)) return;
  e.ShowSystemError("BACKLOG", kBacklogRepaired, text::kSaveDataDamaged,
                    "head " + std::to_string(head) + ", count " + std::to_string(count));
}

void LayersTakeRecord(ScriptEngine& e, const BacklogRecord& record) {
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (Sprite* sprite = Slot(e, stage::kRecordSlots[layer]); sprite && sprite->IsLoaded()) {
      sprite->SetBrightness(record.layerBrightness[layer]);
      sprite->SetAlpha(record.layerAlpha[layer]);
      sprite->SetVisible(true);
    }
}

}  // namespace

bool NovelPage(const BacklogRecord& record) {
  // Reads the switch from the record's own copy of the flags, at the field's offset within the
  // switch block.
  return record.flags[flag::kFirstSwitch + offsetof(SceneSwitches, novelMode)] != 0;
}

bool TrackedPage(const BacklogRecord& record) {
  return record.flags[flag::kFirstSwitch + offsetof(SceneSwitches, readTrackingOff)] == 0;
}

void ShowRecordStage(ScriptEngine& e, const BacklogRecord& record) {
  GameState& state = e.State();
  // Names and places are compared before the copy below, which would make them equal.
  bool same = true;
  for (int layer = 0; layer < kLayerCount; ++layer)
    same = same && NameOf(record.layerName[layer]) == NameOf(state.layerName[layer]) &&
           record.layerX[layer] == state.layerX[layer] &&
           record.layerY[layer] == state.layerY[layer];
  // The copy happens whether or not anything differs, motion included.
  CopyLayers(record, state, LayerParts::WithMotion);
  const size_t tint = flag::kFirstSwitch + offsetof(SceneSwitches, tint);
  const size_t effect = flag::kFirstSwitch + offsetof(SceneSwitches, backgroundEffect);
  // Compares the bytes from tint through backgroundEffect, plus two particle flags. The stage is
  // rebuilt only when these or the layers differ.
  same = same && std::memcmp(state.flags + tint, record.flags + tint, effect + 1 - tint) == 0 &&
         std::memcmp(state.flags + flag::kParticles, record.flags + flag::kParticles, 2) == 0;
  if (same) return;
  std::memcpy(state.flags + tint, record.flags + tint, effect + 1 - tint);
  std::memcpy(state.flags + flag::kParticles, record.flags + flag::kParticles, 2);
  RebuildLayers(e);
  LayersTakeRecord(e, record);
  ReplayParticles(e);
}

void PlayRecordSound(ScriptEngine& e, const BacklogRecord& record) {
  GameState& state = e.State();
  // Only names are compared: loop settings that differ alone do not restart the sound.
  const bool same = NameOf(record.musicName) == NameOf(state.musicName) &&
                    NameOf(record.channel2Name) == NameOf(state.channel2Name) &&
                    NameOf(record.channel5Name) == NameOf(state.channel5Name) &&
                    NameOf(record.channel6Name) == NameOf(state.channel6Name);
  // Music that plays on is not started again from its beginning.
  if (same) return;
  CopyName(state.musicName, NameOf(record.musicName));
  CopyName(state.channel2Name, NameOf(record.channel2Name));
  CopyName(state.channel5Name, NameOf(record.channel5Name));
  CopyName(state.channel6Name, NameOf(record.channel6Name));
  state.channel2Loop = record.channel2Loop;
  state.channel5Loop = record.channel5Loop;
  state.channel6Loop = record.channel6Loop;
  RestoreSound(e);
}

void ClearBacklogSlots(ScriptEngine& e) {
  // Unloads the overlay slot, then the range from the text slot to the counter slot. Fast forward
  // stops, and pending save requests are dropped.
  UnloadSlots(e, slot::kBacklogOverlay, slot::kBacklogOverlay);
  UnloadSlots(e, slot::kBacklogText, slot::kBacklogCounter);
  e.SetFastForward(false);
  DropSaveRequests(e.Host().Requests());
}

BacklogEnd ResumeFromPage(ScriptEngine& e, int page, HiddenStage* screen_stage,
                          std::optional<int32_t> reload_line) {
  GameState& state = e.State();
  ScriptHost& host = e.Host();
  // With an empty ring the clamp upper bound is below 1, so callers check the count first.
  page = std::clamp(page, 1, backlog::Count(state));
  const BacklogRecord& chosen = backlog::Record(state, page);
  // The chosen record's stage and sound are shown even when the story cannot resume from it below.
  ShowRecordStage(e, chosen);
  PlayRecordSound(e, chosen);
  if (host.GetSettings().logVoice) ReplayBacklogVoice(e, page);
  // The screen's pictures go and the stage under it comes back.
  auto close_screen = [&] {
    ClearBacklogSlots(e);
    if (screen_stage) screen_stage->Restore();
  };
  const std::string chosen_path = "scr\\" + std::string(NameOf(chosen.scriptName)) + ".scr";
  // A record that never had a scene, or names a script the game no longer has, leaves
  // the story where it stands.
  if (chosen.scriptName[0] == '\0' || !e.ScriptExists(chosen_path)) {
    // A record without a script closes quietly; a named but missing script is reported.
    if (chosen.scriptName[0] != '\0') e.ReportError(text::kFileMissing, chosen_path);
    close_screen();
    return BacklogEnd::Closed;
  }
  // After going back `page` records, the head slot is the chosen record and newer records leave
  // the count.
  backlog::Rewind(state, page);
  const BacklogRecord& record = backlog::HeadRecord(state);
  CopyName(state.voiceName, NameOf(record.voiceName));
  CopyName(state.musicName, NameOf(record.musicName));
  CopyName(state.channel2Name, NameOf(record.channel2Name));
  std::memcpy(state.registers, record.registers, sizeof state.registers);
  std::memcpy(state.flags, record.flags, sizeof state.flags);
  // Motion was already copied by ShowRecordStage; here only the look is restored.
  CopyLayers(record, state, LayerParts::Look);
  const std::string name(NameOf(record.scriptName));
  const std::string path = "scr\\" + name + ".scr";
  const int32_t voice_index = record.voiceIndex;
  const bool continued = record.newPage == 0;
  const std::string previous_text =
      continued ? std::string(NameOf(backlog::Record(state, 1).text)) : std::string();
  // The screen closes before the script loads, so the stage it hid is back first.
  close_screen();
  CopyName(state.scriptName, name);
  if (!e.LoadScript(path, &state, e.Run())) return BacklogEnd::Quit;
  int32_t position = ResumePosition(e, path, voice_index);
  // A reload line applies only to records that resume at a statement (-2 and below), not at a
  // voice line.
  if (reload_line && voice_index <= -2) position = StartOfLine(e.Text(), *reload_line);
  e.MoveTo(position);
  host.RebuildMessageFonts();
  state.currentWindow = state.windows[Switches(state).novelMode != 0 ? 2 : 0];
  if (BacklogModule* module = ModuleOf(e)) {
    module->For(e).pageStartsEmpty = !continued;
    module->For(e).textStarted = false;
    // The head record keeps the snapshot the page is resumed with.
    module->For(e).snapshotTaken = true;
  }
  if (MessageWindow* window = e.FaceOf<MessageWindow>())
    window->ResumePage(e, previous_text, !continued);
  RefreshAffectionDisplay(e);
  // The stage's pan; the camera offset is the shake's and stays.
  if (page != 1)
    if (DisplayDevice* display = host.Display()) display->SetShakeX(0);
  ReplayParticles(e);
  LayersTakeRecord(e, record);
  return BacklogEnd::Resumed;
}

BacklogEnd OpenBacklog(ScriptEngine& e) {
  // A damaged ring is repaired before its count decides whether the screen opens.
  CheckRing(e);
  BacklogOpener* screen = e.FaceOf<BacklogOpener>();
  if (!screen || backlog::Count(e.State()) == 0) return BacklogEnd::NotOpened;
  return screen->RunBacklog(e);
}

// Resumes at the newest page with no screen to close, optionally at a given line.
BacklogEnd ResumeNewestPage(ScriptEngine& e, int32_t line) {
  CheckRing(e);
  if (backlog::Count(e.State()) == 0) return BacklogEnd::NotOpened;
  return ResumeFromPage(e, 1, nullptr, line);
}

void BacklogModule::Offer(Faces& faces) { faces.Offer<BacklogModule>(*this); }

void BacklogModule::VoiceLineReached(ScriptEngine& e) { WriteBacklogSnapshot(e); }

void BacklogModule::BeginRecollection(ScriptEngine&) { m_recollection = Writing{}; }

// The loaded state has no snapshot yet, so the next text takes one.
void BacklogModule::AfterLoad(ScriptEngine& e) {
  For(e).snapshotTaken = false;
  CheckRing(e);
}

// The normal run and a recollection each keep separate page-writing state, so a recollection does
// not disturb the main story's pending record.
BacklogModule::Writing& BacklogModule::For(const ScriptEngine& e) {
  return e.NormalRun() ? m_main : m_recollection;
}

std::unique_ptr<SceneModule> MakeBacklogModule() { return std::make_unique<BacklogModule>(); }

}  // namespace vizido
