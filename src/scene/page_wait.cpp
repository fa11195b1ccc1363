// page_wait.cpp -- the wait at the end of a page: Ctrl, skip and auto mode, the
// window's buttons, the keys and the wheel, dragging the window
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "render/sprite.h"
#include "scene/backlog.h"
#include "scene/button_bar.h"
#include "scene/live_reload.h"
#include "scene/message_parts.h"
#include "scene/save_slots.h"
#include "scene/sound.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido::message {

namespace {

bool OverWindow(ScriptEngine& e) {
  const WindowDefinition& w = e.State().currentWindow;
  return e.MouseX() >= w.x && e.MouseX() < w.x + w.width && e.MouseY() >= w.y &&
         e.MouseY() < w.y + w.height;
}

// Follows the held button until it is released; true when the press moved the
// window (a press that stays put is a click).
bool DragWindow(ScriptEngine& e) {
  constexpr int kDragThreshold = 4;
  ScriptHost& host = e.Host();
  GameState& state = e.State();
  const bool vertical_only = host.GetSettings().windowDrag == 2;
  const int start_x = e.MouseX(), start_y = e.MouseY();
  int moved_x = 0, moved_y = 0;
  bool dragging = false;
  while (host.Input().IsHeld(input::kDecide)) {
    if (StepFrame(e) != FrameEnd::Go) break;
    int dx = vertical_only ? 0 : e.MouseX() - start_x, dy = e.MouseY() - start_y;
    if (!dragging && std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) continue;
    dragging = true;
    for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot)
      if (Sprite* sprite = Slot(e, slot); sprite && sprite->IsLoaded())
        sprite->SetPosition(sprite->GetX() + dx - moved_x, sprite->GetY() + dy - moved_y);
    state.currentWindow.x += dx - moved_x;
    state.currentWindow.y += dy - moved_y;
    moved_x = dx, moved_y = dy;
  }
  host.Input().Consume();
  return dragging;
}

// The wait at the end of a page, one step per frame: each kind of input has a
// step of its own, and a step that ends the wait says how.
class PageWait : public ResultScreen<WaitEnd> {
 public:
  PageWait(MessageState& m, ScriptEngine& e, Skippable skippable, Page page)
      : ResultScreen(e, WaitEnd::Advance, WaitEnd::Title, WaitEnd::Quit),
        m_message(m),
        m_host(e.Host()),
        m_input(m_host.Input()),
        m_clock(m_host.Clock()),
        m_settings(m_host.GetSettings()),
        m_skippable(skippable),
        m_page(page),
        m_start(m_clock.Ticks()),
        m_autoStart(m_start),
        m_bar(BarButtons(e)) {}

 private:
  FrameShape Shape() const override {
    return {.title = FrameShape::Title::BeforePump, .show = FrameShape::Show::AfterStep};
  }

  // The window's buttons, then the window itself, where a decide passes the page.
  void PadTargets(std::vector<PadTarget>& targets) override {
    if (!m_message.windowShown) return;
    ButtonTargets(m_engine, targets);
    const WindowDefinition& w = m_engine.State().currentWindow;
    targets.push_back({w.x, w.y, w.width, w.height});
  }
  // The context menu opens on a right click only while a page waits.
  Place Where() const override { return Place::Message; }

  // Auto mode, skip mode and Ctrl pass the page without the player.
  bool AwaitsPlayer() override {
    return !m_engine.AutoMode() && !m_engine.SkipMode() && !m_input.IsHeld(input::kCtrl);
  }

  // Once the wait icon is placed, a page waiting for the player changes only by input.
  bool Still() override {
    return m_placed && AwaitsPlayer() && !(m_page == Page::Continues && m_settings.novelPage);
  }

  Step Frame(const ScreenInput&) override {
    if (m_engine.NormalRun() && TakeSaveRequests(m_engine) == SaveRequest::Loaded)
      return Leave(WaitEnd::Loaded);
    if (auto end = Reload()) return Leave(*end);
    // Skipping to the next choice began during the wait (a key, the menu, a button).
    if (m_engine.FastForward()) return Leave(WaitEnd::Advance);
    m_active = m_host.WindowActive() || m_settings.noActive;
    m_happened = false;
    if (auto end = CtrlAndSkip()) return Leave(*end);
    if (auto end = AutoTiming()) return Leave(*end);
    FollowHover();
    if (auto end = LatchedInput()) return Leave(*end);
    return Step::Stay;
  }

  Step AfterShow() override {
    if (!m_happened && m_message.windowShown) PlaceWaitIcon(m_message, m_engine);
    m_placed = true;
    if (m_page == Page::Continues && m_settings.novelPage) return Leave(WaitEnd::Advance);
    return Step::Stay;
  }

  // An edited script read again starts this page over.
  std::optional<WaitEnd> Reload() {
    if (!m_engine.NormalRun() || !m_host.Requests().Take(Request::ReloadScript))
      return std::nullopt;
    switch (ReloadRunningScript(m_engine)) {
      case ReloadEnd::Resumed:
        return WaitEnd::Resumed;
      case ReloadEnd::Quit:
        return WaitEnd::Quit;
      case ReloadEnd::Kept:
        break;
    }
    return std::nullopt;
  }

  // Ctrl held passes the page at once; skip mode passes it after its wait unless
  // a click ends the mode. A hidden window stops both fast modes.
  std::optional<WaitEnd> CtrlAndSkip() {
    if (m_input.IsHeld(input::kCtrl) && m_message.windowShown && m_skippable == Skippable::Yes)
      return WaitEnd::Advance;
    if (!m_message.windowShown) {
      m_engine.SetAutoMode(false);
      m_engine.SetSkipMode(false);
    }
    if (!m_engine.SkipMode()) return std::nullopt;
    if (PlayerCuts(m_engine, CutShort::Click))
      m_happened = true;
    else if (Elapsed(m_start) >= static_cast<uint32_t>(std::max(m_settings.skipWait, 0)) * 4u &&
             m_active)
      return WaitEnd::Advance;
    return std::nullopt;
  }

  // Auto mode passes the page once the voice has ended and its wait has run.
  std::optional<WaitEnd> AutoTiming() {
    if (!m_engine.AutoMode() || m_skippable == Skippable::No) return std::nullopt;
    if (PlayerCuts(m_engine, CutShort::Click)) {
      m_happened = true;
      return std::nullopt;
    }
    audio::SoundChannel* voice = m_host.Channel(channel::kVoice);
    if (!m_settings.autoNoVoice && voice && voice->IsPlaying()) m_autoStart = m_clock.Ticks();
    if (Elapsed(m_autoStart) >=
            static_cast<uint32_t>(std::max(m_settings.autoWait, 0)) * 19u + 100u &&
        m_active)
      return WaitEnd::Advance;
    return std::nullopt;
  }

  // The window's buttons follow the cursor.
  void FollowHover() {
    m_over = m_message.windowShown ? ButtonAt(m_engine) : 0;
    ShowModes(m_engine, m_over);
    if (m_over == m_hovered) return;
    RestButton(m_engine, m_hovered);
    // The last-choice button lights only while the menu offers the last choice.
    const MainMenuState* menu = m_host.MainMenu();
    if (Sprite* now = Slot(m_engine, m_over);
        now && (m_over != kPrevSelect || !menu || menu->lastChoice))
      now->SetFrame(1);
    m_bar.Hover(m_over == 0 ? ButtonList::kNone : m_over);
    m_hovered = m_over;
  }

  // Latched input, the first kind that applies; taking it consumes every latched bit.
  std::optional<WaitEnd> LatchedInput() {
    if (!m_message.windowShown && m_input.pressed != 0) return WakeWindow();
    if (m_input.WasPressed(input::kWheelUp)) return Wheel(input::kWheelUp);
    if (auto mode = ScreenKeyMode(m_engine, m_input.pressed)) return ScreenKey(*mode);
    if (m_engine.NormalRun() && m_input.WasPressed(input::kShiftDown))
      return Key(input::kShiftDown);
    if (m_engine.NormalRun() &&
        (m_input.pressed & (input::kShiftUp | input::kShiftF1 | input::kShiftF2)) != 0) {
      // Taken at the next pass, as the context menu's requests are.
      RequestSaveByKeys(m_engine, m_input.pressed);
      m_input.Consume();
      m_happened = true;
      return std::nullopt;
    }
    if (m_input.WasPressed(input::kWheelDown)) return Wheel(input::kWheelDown);
    if (m_input.WasPressed(input::kCancel)) return Key(input::kCancel);
    if (m_input.WasPressed(input::kDecide)) return Click();
    if (m_input.pressed != 0) m_input.Consume();
    return std::nullopt;
  }

  // Any input while the window is hidden brings it back.
  std::optional<WaitEnd> WakeWindow() {
    m_input.Consume();
    ShowHiddenWindow(m_message, m_engine);
    m_happened = true;
    return std::nullopt;
  }

  // The wheel: down passes the page; up opens the backlog when its button would show.
  std::optional<WaitEnd> Wheel(uint32_t bit) {
    m_input.Consume();
    if (bit == input::kWheelDown) return WaitEnd::Advance;
    if (ButtonShown(m_engine, kLog)) return Backlog();
    m_happened = true;
    return std::nullopt;
  }

  // The backlog over the waiting page; leaving it resumes the story from a page.
  std::optional<WaitEnd> Backlog() {
    m_happened = true;
    switch (OpenBacklog(m_engine)) {
      case BacklogEnd::Resumed:
        return WaitEnd::Resumed;
      case BacklogEnd::Quit:
        return WaitEnd::Quit;
      default:
        return std::nullopt;
    }
  }

  // F1 and F2 open the load and save screens, as their buttons do.
  std::optional<WaitEnd> ScreenKey(SaveLoadMode mode) {
    m_input.Consume();
    return SaveLoad(mode);
  }

  // The save/load screen over the waiting page; a load leaves the page behind.
  std::optional<WaitEnd> SaveLoad(SaveLoadMode mode) {
    m_happened = true;
    if (OpenSaveLoadScreen(m_engine, mode)) return WaitEnd::Loaded;
    return std::nullopt;
  }

  // Shift+Down skips to the next choice; the cancel key hides the window.
  std::optional<WaitEnd> Key(uint32_t bit) {
    m_input.Consume();
    if (bit == input::kShiftDown) {
      StartFastForward(m_engine);
      return WaitEnd::Advance;
    }
    HideWindow(m_message, m_engine);
    m_happened = true;
    return std::nullopt;
  }

  // A click ends both fast modes, then passes the page, presses the button under
  // the cursor, or drags the window.
  std::optional<WaitEnd> Click() {
    m_input.Consume();
    m_engine.SetAutoMode(false);
    m_engine.SetSkipMode(false);
    if (m_over == 0) {
      if (!Dragged()) return WaitEnd::Advance;
    } else if (m_over == kLog) {
      if (auto end = Backlog()) return end;
    } else if (m_over == kLoad || m_over == kSave) {
      if (auto end = SaveLoad(m_over == kLoad ? SaveLoadMode::Load : SaveLoadMode::Save))
        return end;
    } else if (PressButton(m_engine, m_over, WaitKind::Page)) {
      return WaitEnd::Advance;
    }
    ShowWaitIcon(m_message, m_engine, m_page);
    m_happened = true;
    return std::nullopt;
  }

  // A press on the window that turns into a drag moves it instead of passing the page.
  bool Dragged() {
    return m_input.IsHeld(input::kDecide) && m_settings.windowDrag != 0 && OverWindow(m_engine) &&
           DragWindow(m_engine);
  }

  uint32_t Elapsed(uint32_t since) const { return m_clock.Ticks() - since; }

  MessageState& m_message;
  ScriptHost& m_host;
  InputState& m_input;
  platform::Clock& m_clock;
  const Settings& m_settings;
  const Skippable m_skippable;
  const Page m_page;
  const uint32_t m_start;
  uint32_t m_autoStart;
  ButtonList m_bar;   // for the guide voices of its buttons
  int m_hovered = 0;  // the button shown highlighted
  int m_over = 0;     // the button under the cursor in this pass
  bool m_active = false;
  // Something was taken in this pass: the wait icon stays where it is.
  bool m_happened = false;
  bool m_placed = false;  // AfterShow has run once
};

}  // namespace

WaitEnd WaitAtPageEnd(MessageState& m, ScriptEngine& e, Skippable skippable, Page page) {
  return PageWait(m, e, skippable, page).Run();
}

}  // namespace vizido::message
