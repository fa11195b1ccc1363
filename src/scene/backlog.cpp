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
int Wrap(int64_t index) {
  return static_cast<int>(((index % kBacklogCapacity) + kBacklogCapacity) % kBacklogCapacity);
}
}  // namespace

int Head(const GameState& state) { return Wrap(state.backlogHead); }

int Count(const GameState& state) { return std::clamp(state.backlogCount, 0, kBacklogCapacity); }

BacklogRecord& Record(GameState& state, int page) {
  return state.backlog[Wrap(int64_t{Head(state)} - page)];
}

BacklogRecord& HeadRecord(GameState& state) { return state.backlog[Head(state)]; }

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
  std::snprintf(label, sizeof label, "%3d/%d", count - page + 1, count);
  return label;
}

}  // namespace backlog

namespace {

constexpr int kButtonBarX = 332, kButtonBarY = 34;
constexpr int kCounterX = 232, kCounterY = 22;
constexpr int kCell = 24;
using platform::kStageHeight;
using platform::kStageWidth;
constexpr uint32_t kMsPerRepeatStep = 250;
constexpr int kBacklogRepaired = 4500;  // the number of the damaged-ring report
// No button under the cursor (slot 0 is the background, a slot like any other).
constexpr int kNoSlot = -1;

BacklogModule* ModuleOf(ScriptEngine& e) { return e.FaceOf<BacklogModule>(); }

// A window's place plus its text offset. A damaged save may hold any numbers there;
// the sum stays in range.
int32_t ClampedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// A name cut to a 32-byte field without splitting a double-byte character.
template <size_t N>
void CopyWhole(char (&field)[N], std::string_view text) {
  CopyName(field, text.substr(0, FitWithoutSplitting(text, N - 1)));
}

// The eight layer records between the state and a backlog record, either way.
template <typename From, typename To>
void CopyLayers(const From& from, To& to) {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    CopyWhole(to.layerName[layer], NameOf(from.layerName[layer]));
    to.layerX[layer] = from.layerX[layer];
    to.layerY[layer] = from.layerY[layer];
    to.layerBrightness[layer] = from.layerBrightness[layer];
    to.layerAlpha[layer] = from.layerAlpha[layer];
    to.layerWrap[layer] = from.layerWrap[layer];
    to.layerVelocityX[layer] = from.layerVelocityX[layer];
    to.layerVelocityY[layer] = from.layerVelocityY[layer];
  }
}

// The speaker as the record keeps it: a speaker that is just a name marker is that name.
std::string RecordedSpeaker(ScriptEngine& e, std::string_view speaker) {
  const Settings& s = e.Host().GetSettings();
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
  record.voiceIndex = resume_point;
  std::memcpy(record.registers, state.registers, sizeof record.registers);
  std::memcpy(record.flags, state.flags, sizeof record.flags);
  CopyLayers(state, record);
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
  if (!writing.snapshotTaken) WriteSnapshot(e, start >= 1 ? -2 - start : -1);
}

void WriteBacklogPage(ScriptEngine& e, std::string_view speaker, std::string_view text) {
  GameState& state = e.State();
  BacklogRecord& record = backlog::HeadRecord(state);
  WriteVoice(state, record);
  CopyWhole(record.speaker, RecordedSpeaker(e, speaker));
  CopyWhole(record.text, text);
  const WindowDefinition& window = state.currentWindow;
  EndRecord(e, record, ClampedSum(window.y, window.textY));
}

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
  if (BacklogModule* module = ModuleOf(e)) module->For(e).pageStartsEmpty = true;
  EndRecord(e, record, ClampedSum(window.y, window.textY));
  if (BacklogModule* module = ModuleOf(e)) module->For(e).pageStartsEmpty = true;
}

bool ReplayBacklogVoice(ScriptEngine& e, int page) {
  GameState& state = e.State();
  if (page < 1 || page > backlog::Count(state)) return false;
  std::string_view voice = NameOf(backlog::Record(state, page).voiceName);
  if (voice.empty() || voice == "-2") return false;
  return PlayVoice(e, voice, VoiceOrigin::Backlog);
}

namespace {

enum class Action : uint8_t { None, Voice, Continue, Older, Newer, Top, Bottom, Exit };
enum class Stride : uint8_t { Record, Page };
enum class Scene : uint8_t { AsSettings, Always };

struct ButtonRow {
  int slot;
  const char* picture;
  Action action;
};
constexpr ButtonRow kButtons[] = {
    {slot::kBacklogVoice, "cg\\_lVo.psd", Action::Voice},
    {slot::kBacklogContinue, "cg\\_lCont.psd", Action::Continue},
    {slot::kBacklogOlder, "cg\\_lPrev.psd", Action::Older},
    {slot::kBacklogNewer, "cg\\_lNext.psd", Action::Newer},
    {slot::kBacklogTop, "cg\\_lTop.psd", Action::Top},
    {slot::kBacklogBottom, "cg\\_lBottom.psd", Action::Bottom},
};

// A record's scene switches, from its flags.
bool NovelPage(const BacklogRecord& record) {
  return record.flags[flag::kFirstSwitch + offsetof(SceneSwitches, novelMode)] != 0;
}
bool TrackedPage(const BacklogRecord& record) {
  return record.flags[flag::kFirstSwitch + offsetof(SceneSwitches, readTrackingOff)] == 0;
}

// A ring out of range (a damaged or foreign file) is brought back into it and reported.
void CheckRing(ScriptEngine& e) {
  GameState& state = e.State();
  const int32_t head = state.backlogHead, count = state.backlogCount;
  if (!backlog::Repair(state)) return;
  e.ShowSystemError("BACKLOG", kBacklogRepaired, text::kSaveDataDamaged,
                    "head " + std::to_string(head) + ", count " + std::to_string(count));
}

class BacklogScreen : public Screen {
 public:
  explicit BacklogScreen(ScriptEngine& e)
      : m_engine(e),
        m_host(e.Host()),
        m_state(e.State()),
        m_settings(m_host.GetSettings()),
        m_input(m_host.Input()) {}

  BacklogEnd Run() {
    if (backlog::Count(m_state) == 0) return BacklogEnd::NotOpened;
    RunScreen(m_engine, *this);
    return m_end;
  }

  // The newest page again without showing the screen (a reload of the script).
  BacklogEnd ResumeNewest(int32_t line) {
    if (backlog::Count(m_state) == 0) return BacklogEnd::NotOpened;
    m_reloadLine = line;
    return Resume(1);
  }

 private:
  // Read, then shown; a return to the title is looked at once the frame is pumped.
  FrameShape Shape() const override {
    return {.title = FrameShape::Title::AfterPump, .show = FrameShape::Show::AfterStep};
  }

  void Enter() override {
    if (m_settings.autoCancel) m_engine.SetAutoMode(false);
    if (m_settings.skipCancel) m_engine.SetSkipMode(false);
    m_host.Requests().Take(Request::CloseBacklog);
    Open();
    m_page = 1;
    ShowPage(Scene::Always);
  }

  void Exit(ScreenExit how) override {
    if (how == ScreenExit::Closing) {
      CleanUp();
      m_end = BacklogEnd::Quit;
    } else if (how == ScreenExit::Title) {
      CleanUp();
      RestoreSlots();
      m_end = BacklogEnd::Closed;
    }
    m_host.Requests().Take(Request::CloseBacklog);
  }
  Place Where() const override { return Place::Backlog; }

  // Only input moves the screen, but older or newer held moves a page every frame once
  // it has been held long enough.
  bool Still() override { return !m_input.IsHeld(input::kUp | input::kDown | input::kDecide); }

  // The menu's close item resumes from the newest page.
  Step Arrive() override {
    if (!m_host.Requests().Pending(Request::CloseBacklog)) return Step::Stay;
    m_end = Resume(1);
    return Step::Leave;
  }
  Sprite* Slot(int slot) { return m_host.SpriteAt(slot); }

  // Hides what is over the stage and puts the screen's pictures up.
  void Open() {
    for (int s = slot::kFirstWindow; s <= slot::kLastWindow; ++s)
      if (Sprite* sprite = Slot(s); sprite && sprite->IsVisible()) {
        m_windowSlots.set(static_cast<size_t>(s - slot::kFirstWindow));
        sprite->SetVisible(false);
      }
    for (int s = slot::kFirstScreenSlot; s <= slot::kLastScreenSlot; ++s)
      if (Sprite* sprite = Slot(s); sprite && sprite->IsVisible()) {
        m_screenSlots.set(static_cast<size_t>(s - slot::kFirstScreenSlot));
        sprite->SetVisible(false);
      }
    if (Sprite* overlay = Slot(slot::kBacklogOverlay);
        overlay && overlay->CreateBlank(kStageWidth, kStageHeight, 1)) {
      overlay->Picture()->FillFrame(0xFF000000u, 0);
      overlay->SetAlpha(255 - std::clamp(m_settings.logLumi, 0, 255));
      overlay->SetPosition(0, 0);
      overlay->SetVisible(true);
    }
    const WindowDefinition& window = m_state.currentWindow;
    const WindowDefinition& box = m_state.windows[1];
    PutPicture(slot::kBacklogWindow, "cg\\_WinLog.psd", window.x + window.frameX,
               window.y + window.frameY, m_settings.windowAlpha);
    PutPicture(slot::kBacklogWindowFrame, "cg\\_WinLog_F.psd", window.x + window.frameX,
               window.y + window.frameY, 255);
    m_nameBox = NameOf(box.picture) != "NULL";
    if (m_nameBox) {
      PutPicture(slot::kBacklogNameBox, "cg\\_WinLogNam.psd", box.x + box.frameX,
                 box.y + box.frameY, m_settings.windowAlpha);
      PutPicture(slot::kBacklogNameFrame, "cg\\_WinLogNam_F.psd", box.x + box.frameX,
                 box.y + box.frameY, 255);
    }
    Board(slot::kBacklogBoard, window);
    if (m_nameBox) Board(slot::kBacklogNameBoard, box);
    for (const ButtonRow& button : kButtons) {
      Sprite* sprite = Slot(button.slot);
      if (!sprite || !m_host.GameResources().Exists(button.picture)) continue;
      if (!sprite->LoadPicture(button.picture)) continue;
      sprite->StopAnimation();
      sprite->SetFrame(0);
      sprite->SetPosition(window.x + kButtonBarX, window.y + kButtonBarY);
    }
    if (Sprite* surface = Slot(slot::kBacklogTextSurface);
        surface && surface->CreateBlank(kStageWidth, kStageHeight, 1)) {
      surface->SetPosition(0, 0);
      surface->Picture()->SetReady(true);
    }
  }

  void PutPicture(int s, const char* picture, int x, int y, int alpha) {
    Sprite* sprite = Slot(s);
    if (!sprite || !m_host.GameResources().Exists(picture) || !sprite->LoadPicture(picture)) return;
    sprite->SetPosition(x, y);
    sprite->SetAlpha(alpha);
    sprite->SetVisible(false);
  }

  // A board in the window's colour under a picture, as the message window has.
  void Board(int s, const WindowDefinition& w) {
    Sprite* board = Slot(s);
    if (!board || w.width <= 0 || w.height <= 0 || !board->CreateBlank(w.width, w.height, 1))
      return;
    auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    board->Picture()->FillFrame(0xFF000000u | channel(m_settings.windowRed) << 16 |
                                    channel(m_settings.windowGreen) << 8 |
                                    channel(m_settings.windowBlue),
                                0);
    board->SetPosition(w.x, w.y);
    board->SetAlpha(m_settings.windowAlpha);
    board->SetVisible(false);
  }

  BacklogRecord& Shown() { return backlog::Record(m_state, m_page); }

  // Page p: its text, speaker, buttons and counter; the stage and sound as the settings
  // ask (or always).
  void ShowPage(Scene scene) {
    BacklogRecord& record = Shown();
    const bool novel_page = NovelPage(record);
    const bool frame = m_settings.windowFrame;
    auto show = [&](int s, bool on) {
      if (Sprite* sprite = Slot(s)) sprite->SetVisible(on && sprite->IsLoaded());
    };
    show(slot::kBacklogWindow, frame && !novel_page);
    show(slot::kBacklogWindowFrame, frame && !novel_page);
    show(slot::kBacklogBoard, m_settings.windowBoard && !novel_page);
    const bool speaker = record.speaker[0] != '\0';
    show(slot::kBacklogNameBox, frame && speaker && m_nameBox);
    show(slot::kBacklogNameFrame, frame && speaker && m_nameBox);
    show(slot::kBacklogNameBoard, m_settings.windowBoard && speaker && m_nameBox);
    DrawText(record);
    DrawSpeaker(record);
    DrawCounter();
    if (scene == Scene::Always || m_settings.logCg) ShowStage(record);
    if (scene == Scene::Always || m_settings.logBgm) PlaySound(record);
    if (m_settings.logVoice) ReplayBacklogVoice(m_engine, m_page);
  }

  void DrawText(BacklogRecord& record) {
    Sprite* surface_sprite = Slot(slot::kBacklogTextSurface);
    Sprite* holder_sprite = Slot(slot::kBacklogText);
    TextRenderer* renderer = m_host.Text();
    if (!surface_sprite || !surface_sprite->IsLoaded() || !holder_sprite) return;
    Texture* surface = surface_sprite->Picture();
    surface->FillFrame(0, 0);
    surface_sprite->SetVisible(true);
    std::string_view text = NameOf(record.text);
    if (!renderer || text.empty()) return;
    // A page of novel mode fills the novel window's cells.
    const bool novel_page = NovelPage(record);
    const WindowDefinition& window = novel_page ? m_state.windows[2] : m_state.currentWindow;
    const uint8_t size_code = Switches(m_state).fontSize;
    holder_sprite->CreateText(text, size_code == 0 ? font::kMessage : font::kSized, kUnreadColour,
                              window.textWidth, window.textHeight,
                              TextRenderer::HeightOfSizeCode(size_code), true);
    TextHolder& holder = holder_sprite->Holder();
    holder.x = record.textStartX;
    holder.y = record.textStartY;
    renderer->LayoutMessage(holder, surface);
  }

  // The speaker centred in the name box, as the message window places it.
  void DrawSpeaker(BacklogRecord& record) {
    Sprite* surface = Slot(slot::kBacklogNameSurface);
    TextRenderer* renderer = m_host.Text();
    if (!surface) return;
    std::string_view name = NameOf(record.speaker);
    if (name.empty() || !renderer) {
      surface->SetVisible(false);
      return;
    }
    const WindowDefinition& box = m_state.windows[1];
    if (!surface->CreateBlank(std::max(1, box.textWidth * kCell + kCell),
                              std::max(1, box.textHeight * 32 + kCell), 1))
      return;
    TextHolder holder;
    holder.text = std::string(name);
    holder.columns = NameColumns(box, name, renderer->Latin());
    holder.rows = std::max(box.textHeight, 1);
    renderer->LayoutMessage(holder, surface->Picture());
    surface->SetPosition(box.x + box.textX + NameOffset(box, name, holder, renderer->Latin()),
                         box.y + box.textY);
    surface->SetVisible(true);
  }

  void DrawCounter() {
    Sprite* counter = Slot(slot::kBacklogCounter);
    TextRenderer* renderer = m_host.Text();
    if (!counter || !renderer) return;
    const std::string label = backlog::CounterText(m_page, backlog::Count(m_state));
    if (!renderer->CreateLabel(*counter, label, font::kMessage, 0xFFFFFF)) return;
    const WindowDefinition& window = m_state.currentWindow;
    counter->SetPosition(window.x + kCounterX, window.y + kCounterY);
    counter->SetVisible(true);
  }

  // The stage of the record's snapshot: layers with the tint of their page, the
  // background effect and the particles. The state record takes it; leaving the
  // screen always resumes from a record, which sets it again.
  void ShowStage(const BacklogRecord& record) {
    bool same = true;
    for (int layer = 0; layer < kLayerCount; ++layer)
      same = same && NameOf(record.layerName[layer]) == NameOf(m_state.layerName[layer]) &&
             record.layerX[layer] == m_state.layerX[layer] &&
             record.layerY[layer] == m_state.layerY[layer];
    CopyLayers(record, m_state);
    const size_t tint = flag::kFirstSwitch + offsetof(SceneSwitches, tint);
    const size_t effect = flag::kFirstSwitch + offsetof(SceneSwitches, backgroundEffect);
    same = same && std::memcmp(m_state.flags + tint, record.flags + tint, effect + 1 - tint) == 0 &&
           std::memcmp(m_state.flags + flag::kParticles, record.flags + flag::kParticles, 2) == 0;
    if (same) return;
    std::memcpy(m_state.flags + tint, record.flags + tint, effect + 1 - tint);
    std::memcpy(m_state.flags + flag::kParticles, record.flags + flag::kParticles, 2);
    RebuildLayers(m_engine);
    LayersTakeRecord(record);
    ReplayParticles(m_engine);
  }

  void LayersTakeRecord(const BacklogRecord& record) {
    for (int layer = 0; layer < kLayerCount; ++layer)
      if (Sprite* sprite = Slot(stage::kRecordSlots[layer]); sprite && sprite->IsLoaded()) {
        sprite->SetBrightness(record.layerBrightness[layer]);
        sprite->SetAlpha(record.layerAlpha[layer]);
        sprite->SetVisible(true);
      }
  }

  // The record's music and effects, started again only when they differ.
  void PlaySound(const BacklogRecord& record) {
    const bool same = NameOf(record.musicName) == NameOf(m_state.musicName) &&
                      NameOf(record.channel2Name) == NameOf(m_state.channel2Name) &&
                      NameOf(record.channel5Name) == NameOf(m_state.channel5Name) &&
                      NameOf(record.channel6Name) == NameOf(m_state.channel6Name);
    // Music that plays on is not started again from its beginning.
    if (same) return;
    CopyName(m_state.musicName, NameOf(record.musicName));
    CopyName(m_state.channel2Name, NameOf(record.channel2Name));
    CopyName(m_state.channel5Name, NameOf(record.channel5Name));
    CopyName(m_state.channel6Name, NameOf(record.channel6Name));
    m_state.channel2Loop = record.channel2Loop;
    m_state.channel5Loop = record.channel5Loop;
    m_state.channel6Loop = record.channel6Loop;
    RestoreSound(m_engine);
  }

  bool ButtonWanted(Action action) {
    BacklogRecord& record = Shown();
    const int count = backlog::Count(m_state);
    switch (action) {
      case Action::Voice: {
        std::string_view voice = NameOf(record.voiceName);
        return !voice.empty() && voice != "-2";
      }
      case Action::Continue:
        return TrackedPage(record);
      case Action::Older:
      case Action::Top:
        return m_page < count;
      case Action::Newer:
      case Action::Bottom:
        return m_page > 1;
      default:
        return false;
    }
  }

  // The buttons of the shown page, and the highlight that follows the cursor.
  Action PlaceButtons() {
    Action over = Action::None;
    int over_slot = kNoSlot;
    for (const ButtonRow& button : kButtons) {
      Sprite* sprite = Slot(button.slot);
      if (!sprite || !sprite->IsLoaded()) continue;
      const bool shown = ButtonWanted(button.action);
      sprite->SetVisible(shown);
      if (shown && sprite->HitTest(m_engine.MouseX(), m_engine.MouseY())) {
        over = button.action;
        over_slot = button.slot;
      }
    }
    if (over_slot != m_hoveredSlot) {
      Sprite* highlight = Slot(slot::kBacklogHighlight);
      Sprite* button = over_slot != kNoSlot ? Slot(over_slot) : nullptr;
      if (highlight && button && highlight->LoadPicture(button->FileName())) {
        highlight->StopAnimation();
        highlight->SetFrame(1);
        highlight->SetPosition(button->GetX(), button->GetY());
        highlight->SetVisible(true);
      } else if (highlight) {
        highlight->SetVisible(false);
      }
      if (over != Action::None)
        PlayGuideSound(m_engine, GuideSound::Backlog, static_cast<int>(over) - 1);
      m_hoveredSlot = over_slot;
    }
    return over;
  }

  // A finger on the older or newer button holds it as the mouse's button does: the
  // pages turn on while it stays, where a long press would leave the backlog.
  bool FollowsHeldPress(int x, int y) override {
    for (const ButtonRow& button : kButtons) {
      if (button.action != Action::Older && button.action != Action::Newer) continue;
      Sprite* sprite = Slot(button.slot);
      if (sprite && sprite->IsLoaded() && ButtonWanted(button.action) && sprite->HitTest(x, y))
        return true;
    }
    return false;
  }

  bool IsNewPage(int page) { return backlog::Record(m_state, page).newPage != 0; }

  void Move(Action direction, Stride stride) {
    const int count = backlog::Count(m_state);
    int page = m_page;
    const int step = direction == Action::Older ? 1 : -1;
    do {
      page += step;
    } while (stride == Stride::Page && page >= 1 && page <= count && !IsNewPage(page));
    page = std::clamp(page, 1, count);
    if (page == m_page) return;
    m_page = page;
    ShowPage(Scene::AsSettings);
  }

  void GoTo(int page) {
    page = std::clamp(page, 1, backlog::Count(m_state));
    if (page == m_page) return;
    m_page = page;
    ShowPage(Scene::AsSettings);
  }

  Stride IconStride() const { return m_settings.logIcon != 0 ? Stride::Page : Stride::Record; }
  Stride WheelStride() const { return m_settings.logWheel != 0 ? Stride::Page : Stride::Record; }

  // Holding older or newer (a key, or the mouse on its button) past Key/Repeat x 250 ms
  // moves a page every frame.
  void Repeat(Action over) {
    Action held = Action::None;
    if (m_input.IsHeld(input::kUp))
      held = Action::Older;
    else if (m_input.IsHeld(input::kDown))
      held = Action::Newer;
    else if (m_input.IsHeld(input::kDecide) && (over == Action::Older || over == Action::Newer))
      held = over;
    const uint32_t now = m_host.Clock().Ticks();
    if (held != m_held) {
      m_held = held;
      m_heldSince = now;
      return;
    }
    if (held == Action::None) return;
    if (now - m_heldSince >
        static_cast<uint32_t>(std::max(m_settings.keyRepeat, 0)) * kMsPerRepeatStep)
      Move(held, Stride::Page);
  }

  std::optional<BacklogEnd> Act(Action action) {
    switch (action) {
      case Action::Voice:
        ReplayBacklogVoice(m_engine, m_page);
        return std::nullopt;
      case Action::Continue:
        return Resume(m_page);
      case Action::Older:
      case Action::Newer:
        Move(action, IconStride());
        return std::nullopt;
      case Action::Top:
        GoTo(backlog::Count(m_state));
        return std::nullopt;
      case Action::Bottom:
        GoTo(1);
        return std::nullopt;
      case Action::Exit:
        return m_settings.logExit ? Resume(m_page) : Resume(1);
      default:
        return std::nullopt;
    }
  }

  // One frame of the screen: its buttons under the cursor, then the latched input.
  Step Frame(const ScreenInput&) override {
    const Action over = PlaceButtons();
    std::optional<BacklogEnd> end;
    if (m_input.WasPressed(input::kDecide) && over != Action::None) {
      m_input.Consume();
      end = Act(over);
    } else if (m_input.WasPressed(input::kCancel)) {
      m_input.Consume();
      end = Act(Action::Exit);
    } else if (m_input.WasPressed(input::kMiddle)) {
      m_input.Consume();
      if (ButtonWanted(Action::Voice)) ReplayBacklogVoice(m_engine, m_page);
    } else if (m_input.WasPressed(input::kEnd)) {
      m_input.Consume();
      end = Resume(m_page);
    } else if (m_input.WasPressed(input::kWheelUp)) {
      m_input.Consume();
      Move(Action::Older, WheelStride());
    } else if (m_input.WasPressed(input::kWheelDown)) {
      m_input.Consume();
      if (m_page == 1)
        end = Resume(1);
      else
        Move(Action::Newer, WheelStride());
    } else if (m_input.WasPressed(input::kUp | input::kDown)) {
      const Action direction = m_input.WasPressed(input::kUp) ? Action::Older : Action::Newer;
      m_input.Consume();
      Move(direction, IconStride());
    } else if (m_input.pressed != 0) {
      m_input.Consume();
    }
    if (end) {
      m_end = *end;
      return Step::Leave;
    }
    Repeat(over);
    return Step::Stay;
  }

  void RestoreSlots() {
    for (int s = slot::kFirstWindow; s <= slot::kLastWindow; ++s)
      if (m_windowSlots.test(static_cast<size_t>(s - slot::kFirstWindow)))
        if (Sprite* sprite = Slot(s)) sprite->SetVisible(true);
    for (int s = slot::kFirstScreenSlot; s <= slot::kLastScreenSlot; ++s)
      if (m_screenSlots.test(static_cast<size_t>(s - slot::kFirstScreenSlot)))
        if (Sprite* sprite = Slot(s)) sprite->SetVisible(true);
    m_windowSlots.reset();
    m_screenSlots.reset();
  }

  // The overlay and the screen's slots go; requests that were pending are dropped.
  void CleanUp() {
    if (Sprite* overlay = Slot(slot::kBacklogOverlay)) overlay->Unload();
    for (int s = slot::kBacklogText; s <= slot::kBacklogCounter; ++s)
      if (Sprite* sprite = Slot(s)) sprite->Unload();
    m_engine.SetFastForward(false);
    DropSaveRequests(m_host.Requests());
  }

  // The story goes on from the start of page p: the ring goes back to it, the scene of
  // its record comes back, and the script is opened again at its voice line.
  BacklogEnd Resume(int page) {
    m_page = std::clamp(page, 1, backlog::Count(m_state));
    ShowPage(Scene::Always);
    const BacklogRecord& chosen = Shown();
    const std::string chosen_path = "scr\\" + std::string(NameOf(chosen.scriptName)) + ".scr";
    // A record that never had a scene, or names a script the game no longer has, leaves
    // the story where it stands.
    if (chosen.scriptName[0] == '\0' || !m_engine.ScriptExists(chosen_path)) {
      if (chosen.scriptName[0] != '\0') m_engine.ReportError(text::kFileMissing, chosen_path);
      CleanUp();
      RestoreSlots();
      return BacklogEnd::Closed;
    }
    backlog::Rewind(m_state, m_page);
    const BacklogRecord& record = backlog::HeadRecord(m_state);
    CopyName(m_state.voiceName, NameOf(record.voiceName));
    CopyName(m_state.musicName, NameOf(record.musicName));
    CopyName(m_state.channel2Name, NameOf(record.channel2Name));
    std::memcpy(m_state.registers, record.registers, sizeof m_state.registers);
    std::memcpy(m_state.flags, record.flags, sizeof m_state.flags);
    for (int layer = 0; layer < kLayerCount; ++layer) {
      CopyName(m_state.layerName[layer], NameOf(record.layerName[layer]));
      m_state.layerX[layer] = record.layerX[layer];
      m_state.layerY[layer] = record.layerY[layer];
      m_state.layerBrightness[layer] = record.layerBrightness[layer];
      m_state.layerAlpha[layer] = record.layerAlpha[layer];
    }
    const std::string name(NameOf(record.scriptName));
    const std::string path = "scr\\" + name + ".scr";
    const int32_t voice_index = record.voiceIndex;
    const bool continued = record.newPage == 0;
    const std::string previous_text =
        continued ? std::string(NameOf(backlog::Record(m_state, 1).text)) : std::string();
    CleanUp();
    RestoreSlots();
    CopyName(m_state.scriptName, name);
    if (!m_engine.LoadScript(path, &m_state, m_engine.Run())) return BacklogEnd::Quit;
    int32_t position = ResumePosition(m_engine, path, voice_index);
    if (m_reloadLine && voice_index <= -2) position = StartOfLine(m_engine.Text(), *m_reloadLine);
    m_engine.MoveTo(position);
    m_host.RebuildMessageFonts();
    m_state.currentWindow = m_state.windows[Switches(m_state).novelMode != 0 ? 2 : 0];
    if (BacklogModule* module = ModuleOf(m_engine)) {
      module->For(m_engine).pageStartsEmpty = !continued;
      module->For(m_engine).textStarted = false;
      // The head record keeps the snapshot the page is resumed with.
      module->For(m_engine).snapshotTaken = true;
    }
    if (MessageWindow* window = m_engine.FaceOf<MessageWindow>())
      window->ResumePage(m_engine, previous_text, !continued);
    RefreshAffectionDisplay(m_engine);
    // The stage's pan; the camera offset is the shake's and stays.
    if (m_page != 1)
      if (DisplayDevice* display = m_host.Display()) display->SetShakeX(0);
    ReplayParticles(m_engine);
    LayersTakeRecord(record);
    return BacklogEnd::Resumed;
  }

  ScriptEngine& m_engine;
  ScriptHost& m_host;
  GameState& m_state;
  const Settings& m_settings;
  InputState& m_input;
  BacklogEnd m_end = BacklogEnd::Closed;
  int m_page = 1;
  bool m_nameBox = false;
  int m_hoveredSlot = kNoSlot;
  Action m_held = Action::None;
  uint32_t m_heldSince = 0;
  std::optional<int32_t> m_reloadLine;
  std::bitset<slot::kLastWindow - slot::kFirstWindow + 1> m_windowSlots;
  std::bitset<slot::kLastScreenSlot - slot::kFirstScreenSlot + 1> m_screenSlots;
};

}  // namespace

BacklogEnd OpenBacklog(ScriptEngine& e) {
  CheckRing(e);
  return BacklogScreen(e).Run();
}

BacklogEnd ResumeNewestPage(ScriptEngine& e, int32_t line) {
  CheckRing(e);
  return BacklogScreen(e).ResumeNewest(line);
}

void BacklogModule::Offer(Faces& faces) { faces.Offer<BacklogModule>(*this); }

void BacklogModule::VoiceLineReached(ScriptEngine& e) { WriteBacklogSnapshot(e); }

void BacklogModule::BeginRecollection(ScriptEngine&) { m_recollection = Writing{}; }

void BacklogModule::AfterLoad(ScriptEngine& e) {
  For(e).snapshotTaken = false;
  CheckRing(e);
}

BacklogModule::Writing& BacklogModule::For(const ScriptEngine& e) {
  return e.NormalRun() ? m_main : m_recollection;
}

std::unique_ptr<SceneModule> MakeBacklogModule() { return std::make_unique<BacklogModule>(); }

}  // namespace vizido
