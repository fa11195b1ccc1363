// backlog_screen.cpp -- the backlog screen: a page of the ring over the darkened stage
// with its speaker, counter and buttons, paging by buttons, keys and wheel, the voice of a
// page again, and the story resumed from a page
#include "screens/backlog_screen.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "data/resources.h"
#include "platform/platform.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/message_window.h"
#include "scene/screen_kit.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

// The button bar and the counter are placed at these offsets from the current window's origin.
constexpr int kButtonBarX = 332, kButtonBarY = 34;
constexpr int kCounterX = 232, kCounterY = 22;
// The cell size used to size the speaker's surface.
constexpr int kCell = 24;
using platform::kStageHeight;
using platform::kStageWidth;
// The repeat delay is keyRepeat times 250 ms, so 2 gives 500 ms.
constexpr uint32_t kMsPerRepeatStep = 250;

}  // namespace

namespace {

// Action values double as button item numbers. With None as 0, Voice to Bottom are items 1 to 6,
// and the guide voice index is item - 1.
enum class Action : uint8_t { None, Voice, Continue, Older, Newer, Top, Bottom, Exit };
// Record moves one record. Page goes on moving until it reaches a record marked as a new page.
enum class Stride : uint8_t { Record, Page };
// AsSettings shows the stage and sound only when logCg or logBgm asks for them; Always shows them
// regardless.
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

class BacklogScreen : public ResultScreen<BacklogEnd> {
 public:
  explicit BacklogScreen(ScriptEngine& e)
      : ResultScreen(e, BacklogEnd::Closed, BacklogEnd::Closed, BacklogEnd::Quit),
        m_host(e.Host()),
        m_state(e.State()),
        m_settings(m_host.GetSettings()),
        m_input(m_host.Input()),
        m_stage(e),
        m_buttons(e, GuideSound::Backlog) {
    // Each button's item is its Action value, so a hit maps straight back to an Action.
    for (const ButtonRow& button : kButtons)
      m_buttons.Add({.slot = button.slot,
                     .picture = button.picture,
                     .item = static_cast<int>(button.action),
                     .voice = static_cast<int>(button.action) - 1});
  }

  // Read, then shown; a return to the title is looked at once the frame is pumped.
  FrameShape Shape() const override {
    return {.title = FrameShape::Title::AfterPump, .show = FrameShape::Show::AfterStep};
  }

  void Enter() override {
    // Auto and skip modes are turned off when the settings ask for it. A close request left from
    // before is dropped.
    if (m_settings.autoCancel) m_engine.SetAutoMode(false);
    if (m_settings.skipCancel) m_engine.SetSkipMode(false);
    m_host.Requests().Take(Request::CloseBacklog);
    Open();
    // Page 1 is the newest record. It opens with its stage and sound shown whatever the settings
    // say.
    m_page = 1;
    ShowPage(Scene::Always);
  }

  void Exit(ScreenExit how) override {
    // Closing and a return to the title both clear the backlog slots; closing then keeps the
    // hidden stage, while the title restores it. A pending close request is dropped on every exit.
    if (how == ScreenExit::Closing) {
      ClearBacklogSlots(m_engine);
      m_stage.Keep();
    } else if (how == ScreenExit::Title) {
      ClearBacklogSlots(m_engine);
      m_stage.Restore();
    }
    m_host.Requests().Take(Request::CloseBacklog);
  }
  Place Where() const override { return Place::Backlog; }

  // Only input moves the screen, but older or newer held moves a page every frame once
  // it has been held long enough.
  bool Still() override { return !m_input.IsHeld(input::kUp | input::kDown | input::kDecide); }

  // The menu's close item resumes from the newest page.
  Step Arrive() override {
    // The screen stays unless a close request is pending, and then it resumes from page 1.
    if (!m_host.Requests().Pending(Request::CloseBacklog)) return Step::Stay;
    return Leave(Resume(1));
  }
  Sprite* Slot(int slot) { return vizido::Slot(m_engine, slot); }

  // Hides what is over the stage and puts the screen's pictures up.
  void Open() {
    // The message window's slot range and the screens' slot range are hidden for as long as the
    // screen is open.
    m_stage.Hide(slot::kFirstWindow, slot::kLastWindow);
    m_stage.Hide(slot::kFirstScreenSlot, slot::kLastScreenSlot);
    if (Sprite* overlay = Slot(slot::kBacklogOverlay);
        overlay && overlay->CreateBlank(kStageWidth, kStageHeight, 1)) {
      overlay->Picture()->FillFrame(0xFF000000u, 0);
      // The overlay is black with alpha 255 - logLumi, clamped. logLumi 255 leaves the stage
      // undimmed, and 0 covers it fully.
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
    // The name box is drawn only when its window picture is not named "NULL".
    m_nameBox = NameOf(box.picture) != "NULL";
    if (m_nameBox) {
      PutPicture(slot::kBacklogNameBox, "cg\\_WinLogNam.psd", box.x + box.frameX,
                 box.y + box.frameY, m_settings.windowAlpha);
      PutPicture(slot::kBacklogNameFrame, "cg\\_WinLogNam_F.psd", box.x + box.frameX,
                 box.y + box.frameY, 255);
    }
    Board(slot::kBacklogBoard, window);
    if (m_nameBox) Board(slot::kBacklogNameBoard, box);
    // Buttons whose picture file is missing are never put on the screen. The rest are given the
    // bar's origin.
    for (Button button : m_buttons.List()) {
      if (!m_host.GameResources().Exists(button.picture)) continue;
      button.x = window.x + kButtonBarX;
      button.y = window.y + kButtonBarY;
      m_buttons.Put(button);
    }
    // The text surface covers the whole stage and is marked ready to be drawn to.
    if (Sprite* surface = Slot(slot::kBacklogTextSurface);
        surface && surface->CreateBlank(kStageWidth, kStageHeight, 1)) {
      surface->SetPosition(0, 0);
      surface->Picture()->SetReady(true);
    }
  }

  // Pictures are loaded hidden, and ShowPage decides which ones show. A missing file is skipped
  // without an error.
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
    // Each colour channel is clamped to 0-255. Red 300, green 10 and blue -5 give 0xFFFF0A00.
    auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    board->Picture()->FillFrame(0xFF000000u | channel(m_settings.windowRed) << 16 |
                                    channel(m_settings.windowGreen) << 8 |
                                    channel(m_settings.windowBlue),
                                0);
    board->SetPosition(w.x, w.y);
    board->SetAlpha(m_settings.windowAlpha);
    board->SetVisible(false);
  }

  // Pages count from 1 for the newest record up to backlog::Count for the oldest.
  BacklogRecord& Shown() { return backlog::Record(m_state, m_page); }

  // Page p: its text, speaker, buttons and counter; the stage and sound as the settings
  // ask (or always).
  void ShowPage(Scene scene) {
    BacklogRecord& record = Shown();
    // Novel pages hide the window's frame and board.
    const bool novel_page = NovelPage(record);
    const bool frame = m_settings.windowFrame;
    auto show = [&](int s, bool on) {
      if (Sprite* sprite = Slot(s)) sprite->SetVisible(on && sprite->IsLoaded());
    };
    show(slot::kBacklogWindow, frame && !novel_page);
    show(slot::kBacklogWindowFrame, frame && !novel_page);
    show(slot::kBacklogBoard, m_settings.windowBoard && !novel_page);
    // A record with an empty speaker hides the name box, its frame and its board.
    const bool speaker = record.speaker[0] != '\0';
    show(slot::kBacklogNameBox, frame && speaker && m_nameBox);
    show(slot::kBacklogNameFrame, frame && speaker && m_nameBox);
    show(slot::kBacklogNameBoard, m_settings.windowBoard && speaker && m_nameBox);
    DrawText(record);
    DrawSpeaker(record);
    DrawCounter();
    if (scene == Scene::Always || m_settings.logCg) ShowRecordStage(m_engine, record);
    if (scene == Scene::Always || m_settings.logBgm) PlayRecordSound(m_engine, record);
    // The voice replays on every page shown when logVoice is set, whatever scene is.
    if (m_settings.logVoice) ReplayBacklogVoice(m_engine, m_page);
  }

  void DrawText(BacklogRecord& record) {
    Sprite* surface_sprite = Slot(slot::kBacklogTextSurface);
    Sprite* holder_sprite = Slot(slot::kBacklogText);
    TextRenderer* renderer = m_host.Text();
    if (!surface_sprite || !surface_sprite->IsLoaded() || !holder_sprite) return;
    Texture* surface = surface_sprite->Picture();
    // The surface is cleared and shown even when no text is drawn, so the previous page never
    // stays on screen.
    surface->FillFrame(0, 0);
    surface_sprite->SetVisible(true);
    std::string_view text = NameOf(record.text);
    if (!renderer || text.empty()) return;
    // A page of novel mode fills the novel window's cells.
    const bool novel_page = NovelPage(record);
    const WindowDefinition& window = novel_page ? m_state.windows[2] : m_state.currentWindow;
    // Size code 0 uses the message font; any other code uses the sized font at that code's height.
    const uint8_t size_code = Switches(m_state).fontSize;
    holder_sprite->CreateText(text, size_code == 0 ? font::kMessage : font::kSized, kUnreadColour,
                              window.textWidth, window.textHeight,
                              TextRenderer::HeightOfSizeCode(size_code), true);
    TextHolder& holder = holder_sprite->Holder();
    // Layout starts where the record's text started.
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
    // Worked example: a name box with textWidth 8 and textHeight 1 gives a surface of 8*24+24 by
    // 1*32+24, that is 216 by 56.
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
    // The white label is built from the shown page and the record count.
    const std::string label = backlog::CounterText(m_page, backlog::Count(m_state));
    if (!renderer->CreateLabel(*counter, label, font::kMessage, 0xFFFFFF)) return;
    const WindowDefinition& window = m_state.currentWindow;
    counter->SetPosition(window.x + kCounterX, window.y + kCounterY);
    counter->SetVisible(true);
  }

  bool ButtonWanted(Action action) {
    BacklogRecord& record = Shown();
    const int count = backlog::Count(m_state);
    switch (action) {
      case Action::Voice: {
        std::string_view voice = NameOf(record.voiceName);
        // A voice button needs a voice name that is neither empty nor "-2".
        return !voice.empty() && voice != "-2";
      }
      case Action::Continue:
        return TrackedPage(record);
      case Action::Older:
      case Action::Top:
        // Older and Top need an older record, and Newer and Bottom need a newer one.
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
    for (const ButtonRow& button : kButtons)
      if (Sprite* sprite = Slot(button.slot); sprite && sprite->IsLoaded())
        sprite->SetVisible(ButtonWanted(button.action));
    // The item under the mouse, mapped back to its Action.
    const int item = m_buttons.At(m_engine.MouseX(), m_engine.MouseY());
    const Action over = item == ButtonList::kNone ? Action::None : static_cast<Action>(item);
    // When Hover returns false, the highlight is left as it is.
    if (!m_buttons.Hover(item)) return over;
    Sprite* highlight = Slot(slot::kBacklogHighlight);
    Sprite* button = over != Action::None ? Slot(SlotOf(over)) : nullptr;
    // The highlight reuses the hovered button's picture, held on frame 1 and placed over it.
    if (highlight && button && highlight->LoadPicture(button->FileName())) {
      highlight->StopAnimation();
      highlight->SetFrame(1);
      highlight->SetPosition(button->GetX(), button->GetY());
      highlight->SetVisible(true);
    } else if (highlight) {
      highlight->SetVisible(false);
    }
    return over;
  }

  static int SlotOf(Action action) {
    for (const ButtonRow& button : kButtons)
      if (button.action == action) return button.slot;
    // Gives -1 for an action with no button, such as None or Exit.
    return -1;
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
    // Worked example for Page stride: from page 2, with records 3 and 4 unmarked and 5 marked, the
    // move lands on 5. If no marked record is found, it runs past the end and is clamped to the
    // oldest record.
    do {
      page += step;
    } while (stride == Stride::Page && page >= 1 && page <= count && !IsNewPage(page));
    page = std::clamp(page, 1, count);
    // Nothing is redrawn when the page does not change.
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
    // The keys take precedence. The decide button counts only while the cursor is over Older or
    // Newer.
    if (m_input.IsHeld(input::kUp))
      held = Action::Older;
    else if (m_input.IsHeld(input::kDown))
      held = Action::Newer;
    else if (m_input.IsHeld(input::kDecide) && (over == Action::Older || over == Action::Newer))
      held = over;
    const uint32_t now = m_host.Clock().Ticks();
    // A change of held input restarts the timer, and no page moves on that frame.
    if (held != m_held) {
      m_held = held;
      m_heldSince = now;
      return;
    }
    if (held == Action::None) return;
    // Unsigned subtraction keeps the delay right across tick wrap-around. Past the delay, a whole
    // page moves every frame.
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
        // logExit decides whether leaving resumes from the shown page or from the newest one.
        return m_settings.logExit ? Resume(m_page) : Resume(1);
      default:
        return std::nullopt;
    }
  }

  // One frame of the screen: its buttons under the cursor, then the latched input.
  Step Frame(const ScreenInput&) override {
    const Action over = PlaceButtons();
    std::optional<BacklogEnd> end;
    // Only one input is handled per frame, in this order. Each handled press is consumed.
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
      // Wheel down on the newest page leaves the backlog.
      if (m_page == 1)
        end = Resume(1);
      else
        Move(Action::Newer, WheelStride());
    } else if (m_input.WasPressed(input::kUp | input::kDown)) {
      // When both are pressed, up wins.
      const Action direction = m_input.WasPressed(input::kUp) ? Action::Older : Action::Newer;
      m_input.Consume();
      Move(direction, IconStride());
    } else if (m_input.pressed != 0) {
      // Any other press is consumed and ignored.
      m_input.Consume();
    }
    if (end) return Leave(*end);
    // The hold repeat is checked only on frames where the screen stays.
    Repeat(over);
    return Step::Stay;
  }

  // The story goes on from the start of page p.
  BacklogEnd Resume(int page) {
    // The page is clamped to the records held, and the story goes on from that record.
    m_page = std::clamp(page, 1, backlog::Count(m_state));
    return ResumeFromPage(m_engine, m_page, &m_stage);
  }

  ScriptHost& m_host;
  GameState& m_state;
  const Settings& m_settings;
  InputState& m_input;
  HiddenStage m_stage;  // the window and the screens' slots under the screen
  ButtonList m_buttons;
  // 1 is the newest record.
  int m_page = 1;
  bool m_nameBox = false;
  // The held direction and the tick at which it began, for Repeat.
  Action m_held = Action::None;
  uint32_t m_heldSince = 0;
};

}  // namespace

// A fresh screen is built for each call, so the page and the hold state start over every time.
BacklogEnd BacklogScreenModule::RunBacklog(ScriptEngine& e) { return BacklogScreen(e).Run(); }

// The module offers itself through the faces as the backlog opener.
void BacklogScreenModule::Offer(Faces& faces) { faces.Offer<BacklogOpener>(*this); }

std::unique_ptr<SceneModule> MakeBacklogScreenModule() {
  return std::make_unique<BacklogScreenModule>();
}

}  // namespace vizido
