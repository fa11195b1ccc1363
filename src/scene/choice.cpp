// choice.cpp -- window_sel, def_sel, def_selmes, def_selmes2, select, select2,
// select_center_on/off
#include "scene/choice.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/backlog.h"
#include "scene/button_bar.h"
#include "scene/live_reload.h"
#include "scene/message_window.h"
#include "scene/save_slots.h"
#include "scene/sound.h"
#include "scene/stage.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

// Row variants (script/command_table.cpp).
enum DefinitionRow : int8_t { kWindowSel = 0, kDefSel = 1, kDefSelMes = 2, kDefSelMes2 = 3 };
enum SelectRow : int8_t { kSelect2 = 0, kSelect = 1 };

constexpr int32_t kOnlyWindow = 1;  // the one choice window there is
constexpr int kChoiceArea = 334;    // the height the options share
constexpr int kTopMargin = 11;
constexpr int kCentreX = 400;
constexpr int kHalfCell = 6;                    // half the width of a byte of 24-pixel text
constexpr int kBarRaise = 2;                    // bars stand this much above their offset
constexpr std::string_view kNoOption = "NULL";  // an option, or a look without bars

// Resumed: the backlog reopened the script at an earlier page.
enum class ChoiceEnd : uint8_t { Picked, Abandoned, Quit, Resumed };

void Clear(ScriptEngine& e, int slot) {
  if (Sprite* sprite = Slot(e, slot)) sprite->Unload();
}

bool ReadTrackingOn(ScriptEngine& e) {
  return e.NormalRun() && Switches(e.State()).readTrackingOff == 0;
}

// The read mark an option leaves once taken, among the script's voice lines.
int AnswerMark(ScriptEngine& e, const ChoiceList::Option& option) {
  // A damaged save may hold any voice index; a mark past the int range is no mark.
  const int64_t mark = int64_t{e.State().voiceIndex} + option.ordinal + 1;
  return mark <= INT32_MAX ? static_cast<int>(mark) : -1;
}

// The last-choice save ("Save900.dat"): the state at the choice, before the answer.
void SaveLastChoice(ScriptEngine& e) { SaveSlot(e, save_slot::kLastChoice); }
// The choice's backlog page, kChoiceUnanswered with the scene snapshot.
void RecordChoiceInBacklog(ScriptEngine& e) {
  WriteBacklogSnapshot(e);
  WriteBacklogPage(e, "", text::kChoiceUnanswered);
}
// The answer's page takes the place of that one.
void ReplaceChoiceInBacklog(ScriptEngine& e, std::string_view answer_page) {
  ReplaceLastBacklogText(e, answer_page);
}

Flow DefineLook(ScriptEngine& e, Command& c) {
  std::string number_text = c.Word();
  const int32_t number = e.Evaluate(number_text);
  ChoiceLook& look = e.State().choice;
  for (int32_t& value : look.values) value = c.Number();
  CopyName(look.picture, c.Word());
  look.argument13 = c.Number();
  look.pictureY = c.Number();
  // The values are kept all the same.
  if (number != kOnlyWindow) e.ReportError(text::kUnsupportedWindow, number_text);
  return Flow::Continue;
}

Flow AddOption(ChoiceList& list, ScriptEngine& e, Command& c) {
  std::string text = c.Word(ChoiceList::kTextSize);
  if (list.options.size() >= ChoiceList::kMaxOptions) {
    e.ReportError(text::kTooManyChoices, text);
    return Flow::Continue;
  }
  if (text != kNoOption)
    list.options.push_back(
        {text.substr(0, FitWithoutSplitting(text, ChoiceList::kOptionSize - 1)), list.nextOrdinal});
  ++list.nextOrdinal;
  return Flow::Continue;
}

Flow Define(ChoiceModule& module, ScriptEngine& e, Command& c) {
  ChoiceList& list = module.List();
  switch (c.Row().variant) {
    case kWindowSel:
      return DefineLook(e, c);
    case kDefSel:
      return AddOption(list, e, c);
    case kDefSelMes:
      list.question = c.Word(ChoiceList::kTextSize);
      return Flow::Continue;
    case kDefSelMes2:
      list.speaker = c.Word(ChoiceList::kTextSize);
      return Flow::Continue;
    default:
      return Flow::Continue;
  }
}

// Whether the player took this option in an earlier play, for the grey.
bool TakenBefore(ScriptEngine& e, const ChoiceList::Option& option) {
  if (!e.Host().GetSettings().selected || !ReadTrackingOn(e)) return false;
  return e.Host().Tracker().IsRead(e.ScriptPath(), AnswerMark(e, option), ReadTracker::Mark::No);
}

// Texts, hit areas, bars and the hidden highlight of every option.
void LayOutOptions(const ChoiceList& list, ScriptEngine& e) {
  TextRenderer* renderer = e.Host().Text();
  const Settings& s = e.Host().GetSettings();
  const ChoiceLook& look = e.State().choice;
  const std::string_view picture = NameOf(look.picture);
  const std::string bar =
      picture.empty() || picture == kNoOption ? "" : stage::PicturePath(e, picture);
  const int count = static_cast<int>(list.options.size());
  for (int j = 0; j < count; ++j) {
    const ChoiceList::Option& option = list.options[static_cast<size_t>(j)];
    const ChoiceRow row = ChoiceRowAt(j, count, option.text.size());
    const int text_y = row.top + look.TextY();
    uint32_t colour = kUnreadColour;
    if (TakenBefore(e, option)) {
      const auto g = static_cast<uint32_t>(std::clamp(std::min(s.readTextLevel, 254), 0, 254));
      colour = g << 16 | g << 8 | g;
    }
    Sprite* label = Slot(e, slot::kChoiceTexts + j);
    int text_x = row.textX;
    if (label && renderer && renderer->CreateLabel(*label, option.text, font::kMessage, colour)) {
      // A label of glyphs by their advances is centred by its own width.
      if (renderer->Latin() == LatinText::Words) text_x = kCentreX - (label->GetWidth() - 4) / 2;
      label->SetPosition(text_x, text_y);
    }
    // The hit area is the text's box, drawn as nothing.
    if (Sprite* area = Slot(e, slot::kChoiceHitAreas + j);
        area && label && label->IsLoaded() &&
        area->CreateBlank(label->GetWidth(), label->GetHeight(), 1)) {
      area->SetPosition(text_x, text_y);
      area->SetVisible(true);
    }
    Sprite* bar_sprite = Slot(e, slot::kChoiceBars + j);
    if (bar.empty() || !bar_sprite || !bar_sprite->LoadPicture(bar)) continue;
    bar_sprite->StopAnimation();
    bar_sprite->SetFrame(0);
    bar_sprite->SetPosition(0, row.top + look.pictureY - kBarRaise);
    bar_sprite->SetAlpha(s.windowAlpha);
    bar_sprite->SetVisible(true);
  }
  const std::string highlight = "cg\\" + std::string(picture) + "_S.psd";
  if (Sprite* sprite = Slot(e, slot::kChoiceHighlight);
      sprite && !bar.empty() && e.Host().GameResources().Exists(highlight) &&
      sprite->LoadPicture(highlight)) {
    sprite->SetAlpha(255);
    sprite->SetVisible(false);
  }
}

void ClearOptions(ScriptEngine& e) {
  for (int j = 0; j < slot::kMaxChoices; ++j)
    for (int first : {slot::kChoiceHitAreas, slot::kChoiceBars, slot::kChoiceTexts})
      Clear(e, first + j);
  Clear(e, slot::kChoiceHighlight);
}

// The wait for the player's pick, one step per frame.
class ChoiceWait : public ResultScreen<ChoiceEnd> {
 public:
  ChoiceWait(ChoiceModule& module, MessageWindow* message, ScriptEngine& e)
      : ResultScreen(e, ChoiceEnd::Abandoned, ChoiceEnd::Abandoned, ChoiceEnd::Quit),
        m_module(module),
        m_message(message),
        m_host(e.Host()),
        m_input(m_host.Input()),
        m_count(static_cast<int>(module.List().options.size())),
        m_bar(BarButtons(e)) {
    m_module.SetHovered(-1);
  }

 private:
  FrameShape Shape() const override {
    return {.title = FrameShape::Title::BeforePump, .show = FrameShape::Show::AfterStep};
  }

  // The context menu (hiding the window) opens during a choice as during a page.
  Place Where() const override { return Place::Message; }

  Step Arrive() override {
    // A quick or last-choice load moves the script elsewhere: the choice is left.
    if (m_engine.NormalRun() && TakeSaveRequests(m_engine) == SaveRequest::Loaded)
      return Leave(ChoiceEnd::Abandoned);
    if (m_host.Debug().autoSelect && m_count > 0) {
      m_module.SetHovered(0);
      return Leave(ChoiceEnd::Picked);
    }
    return Step::Stay;
  }

  // The options, then the window's buttons.
  void PadTargets(std::vector<PadTarget>& targets) override {
    std::vector<ItemArea> areas;
    for (int j = 0; j < m_count; ++j)
      for (int first : {slot::kChoiceHitAreas, slot::kChoiceBars})
        if (const Sprite* sprite = Slot(m_engine, first + j); sprite && sprite->IsLoaded())
          areas.push_back(
              {j, {sprite->GetX(), sprite->GetY(), sprite->GetWidth(), sprite->GetHeight()}});
    AreaTargets(targets, areas, [this](int x, int y) { return OptionAt(x, y); });
    if (WindowShown()) ButtonTargets(m_engine, targets);
  }

  // Auto and skip mode hold at a choice without the player.
  bool AwaitsPlayer() override { return !m_engine.AutoMode() && !m_engine.SkipMode(); }
  bool Still() override { return AwaitsPlayer(); }

  Step Frame(const ScreenInput& input) override {
    if (auto end = Reload()) return Leave(*end);
    // Skipping to the next choice (the context menu, a key) would stop here at
    // once; the stage is drawn already.
    if (m_engine.FastForward()) {
      m_engine.SetFastForward(false);
      Clear(m_engine, slot::kFastForwardIndicator);
    }
    if (MouseMoved(input)) SetHovered(OptionAt(input.X(), input.Y()));
    FollowButtons();
    if (auto end = LatchedInput()) return Leave(*end);
    ShowHover();
    return Step::Stay;
  }

  // An edited script read again starts the page of the choice over.
  std::optional<ChoiceEnd> Reload() {
    if (!m_engine.NormalRun() || !m_engine.Host().Requests().Take(Request::ReloadScript))
      return std::nullopt;
    switch (ReloadRunningScript(m_engine)) {
      case ReloadEnd::Resumed:
        return ChoiceEnd::Resumed;
      case ReloadEnd::Quit:
        return ChoiceEnd::Quit;
      case ReloadEnd::Kept:
        break;
    }
    return std::nullopt;
  }

  bool WindowShown() { return !m_message || m_message->WindowShown(m_engine); }
  int Hovered() const { return m_module.Hovered(); }
  void SetHovered(int index) { m_module.SetHovered(index); }

  // The first option whose hit area or bar is under the cursor, or -1.
  int OptionAt(int x, int y) {
    for (int j = 0; j < m_count; ++j) {
      const Sprite* area = Slot(m_engine, slot::kChoiceHitAreas + j);
      if (area && area->IsLoaded() && x >= area->GetX() && x < area->GetX() + area->GetWidth() &&
          y >= area->GetY() && y < area->GetY() + area->GetHeight())
        return j;
      if (const Sprite* bar = Slot(m_engine, slot::kChoiceBars + j); bar && bar->HitTest(x, y))
        return j;
    }
    return -1;
  }

  // The window's buttons show their highlight under the cursor; a mode switched at
  // the choice (a key, the menu) shows on its button at once, as at a page.
  void FollowButtons() {
    m_over = WindowShown() ? ButtonAt(m_engine) : 0;
    ShowModes(m_engine, m_over);
    if (m_over == m_button) return;
    RestButton(m_engine, m_button);
    if (Sprite* now = Slot(m_engine, m_over)) now->SetFrame(1);
    m_bar.Hover(m_over == 0 ? ButtonList::kNone : m_over);
    m_button = m_over;
  }

  // Up and left move the highlight up, down and right move it down, round at both ends.
  void MoveHighlight(int by) {
    if (m_count == 0) return;
    const int from = Hovered();
    if (from < 0)
      SetHovered(by > 0 ? 0 : m_count - 1);
    else
      SetHovered((from + by + m_count) % m_count);
  }

  // Latched input, the first kind that applies; taking it consumes every latched bit.
  std::optional<ChoiceEnd> LatchedInput() {
    const uint32_t pressed = m_input.pressed;
    if (pressed == 0) return std::nullopt;
    m_input.Consume();
    // Any input while the window is hidden brings it back.
    if (!WindowShown()) {
      if (m_message) m_message->ToggleWindow(m_engine);
      return std::nullopt;
    }
    if (pressed & (input::kUp | input::kLeft)) {
      MoveHighlight(-1);
    } else if (pressed & (input::kDown | input::kRight)) {
      MoveHighlight(1);
    } else if (pressed & input::kCancel) {
      if (m_message) m_message->ToggleWindow(m_engine);
    } else if (pressed & input::kDecide) {
      if (Hovered() >= 0) return ChoiceEnd::Picked;
      // Elsewhere a click ends both fast modes, as at a page, and may press a button.
      m_engine.SetAutoMode(false);
      m_engine.SetSkipMode(false);
      if (m_over == slot::kFirstButton) return Backlog();
      if (m_over != 0 && PressButton(m_engine, m_over, WaitKind::Choice))
        return ChoiceEnd::Abandoned;
    } else if (pressed & input::kWheelUp) {
      return Backlog();
    } else if (auto mode = ScreenKeyMode(m_engine, pressed)) {
      if (OpenSaveLoadScreen(m_engine, *mode)) return ChoiceEnd::Abandoned;
    }
    return std::nullopt;
  }

  // The backlog over the choice, from the wheel or the log button.
  std::optional<ChoiceEnd> Backlog() {
    switch (OpenBacklog(m_engine)) {
      case BacklogEnd::Resumed:
        return ChoiceEnd::Resumed;
      case BacklogEnd::Quit:
        return ChoiceEnd::Quit;
      default:
        return std::nullopt;
    }
  }

  // The highlight stands behind the hovered option's bar; the other options'
  // hit areas show. A hidden window has no hover.
  void ShowHover() {
    const bool shown = WindowShown();
    if (!shown) SetHovered(-1);
    const int hovered = Hovered();
    for (int j = 0; j < m_count; ++j)
      if (Sprite* area = Slot(m_engine, slot::kChoiceHitAreas + j); area && area->IsLoaded())
        area->SetVisible(shown && j != hovered);
    Sprite* highlight = Slot(m_engine, slot::kChoiceHighlight);
    if (!highlight || !highlight->IsLoaded()) return;
    const Sprite* bar = hovered >= 0 ? Slot(m_engine, slot::kChoiceBars + hovered) : nullptr;
    if (bar && bar->IsLoaded()) highlight->SetPosition(bar->GetX(), bar->GetY());
    highlight->SetVisible(bar && bar->IsLoaded());
  }

  ChoiceModule& m_module;
  MessageWindow* m_message;
  ScriptHost& m_host;
  InputState& m_input;
  const int m_count;
  ButtonList m_bar;  // for the guide voices of its buttons
  int m_button = 0;  // the button shown highlighted
  int m_over = 0;    // the button under the cursor in this pass
};

ChoiceEnd WaitForPick(ChoiceModule& module, MessageWindow* message, ScriptEngine& e) {
  return ChoiceWait(module, message, e).Run();
}

Flow Select(ChoiceModule& module, ScriptEngine& e, Command& c) {
  std::string number_text = c.Word();
  if (e.Evaluate(number_text) != kOnlyWindow) e.ReportError(text::kUnsupportedWindow, number_text);
  ScriptHost& host = e.Host();
  if (!host.Debug().autoSelect) e.EndFastForward();
  Clear(e, slot::kFastForwardIndicator);
  ChoiceList& list = module.List();
  if (c.Row().variant == kSelect && !host.DebugMode() && list.options.size() >= 2) {
    const size_t count = list.options.size();
    const size_t a = host.Random()() % count, b = host.Random()() % count;
    std::swap(list.options[a], list.options[b]);
  }
  MessageWindow* message = e.FaceOf<MessageWindow>();
  GameState& state = e.State();
  if (e.NormalRun()) {
    RefreshMenus(e);
    if (MainMenuState* menu = host.MainMenu()) menu->nextChoice = false;
  }
  if (!e.FastForward()) {
    LayOutOptions(list, e);
    if (!Switches(state).windowOff) LayOutButtons(e);
    if (message) message->ShowQuestion(e, list.question, list.speaker);
  }
  if (ReadTrackingOn(e))
    host.Tracker().IsRead(e.ScriptPath(), state.voiceIndex, ReadTracker::Mark::Yes);
  Clear(e, slot::kWaitIcon);
  RecordChoiceInBacklog(e);

  const ChoiceEnd end = WaitForPick(module, message, e);
  // The window is closing: the choice stays as it was on the last frame.
  if (end == ChoiceEnd::Quit) return Flow::Stop;
  DisableMenus(e);
  if (end == ChoiceEnd::Resumed) {
    // The resumed page stands in the window already; only the options go.
    ClearOptions(e);
    module.SetHovered(-1);
    list.options.clear();
    list.nextOrdinal = 0;
    return Flow::Continue;
  }
  const int picked = module.Hovered();
  std::optional<ChoiceList::Option> answer;
  if (end == ChoiceEnd::Picked && picked >= 0 && picked < static_cast<int>(list.options.size()))
    answer = list.options[static_cast<size_t>(picked)];
  if (message) message->ClearQuestion(e);
  ClearOptions(e);
  module.SetHovered(-1);
  list.options.clear();
  list.nextOrdinal = 0;
  if (!answer) return Flow::Continue;

  if (e.NormalRun()) SaveLastChoice(e);
  state.registers['S' - 'A'] = answer->ordinal + 1;
  if (ReadTrackingOn(e))
    host.Tracker().IsRead(e.ScriptPath(), AnswerMark(e, *answer), ReadTracker::Mark::Yes);
  if (host.DebugMode()) host.FlagsChanged();
  ReplaceChoiceInBacklog(e, std::string(text::kChoiceAnswerOpen) + answer->text +
                                std::string(text::kChoiceAnswerClose));
  return Flow::Continue;
}

Flow SelectCenter(ScriptEngine& e, Command& c) {
  Switches(e.State()).centredChoices = c.Row().variant == 1 ? 1 : 0;
  return Flow::Continue;
}

}  // namespace

ChoiceRow ChoiceRowAt(int index, int count, size_t text_bytes) {
  const int spacing = kChoiceArea / (std::max(count, 0) + 1);
  const int bytes = static_cast<int>(std::min<size_t>(text_bytes, ChoiceList::kOptionSize));
  return {.textX = kCentreX - bytes * kHalfCell, .top = index * spacing + spacing + kTopMargin};
}

void ChoiceModule::Bind(CommandBinder& binder) {
  using F = CommandFamily;
  binder.Bind<&Define>(F::ChoiceDefinition, *this);
  binder.Bind<&Select>(F::Select, *this);
  binder.Bind<&SelectCenter>(F::SelectCenter);
}

void ChoiceModule::TitleRestart(ScriptEngine&) {
  m_list.options.clear();
  m_list.nextOrdinal = 0;
  m_hovered = -1;
}

std::unique_ptr<SceneModule> MakeChoiceModule() { return std::make_unique<ChoiceModule>(); }

}  // namespace vizido
