// title_menu.cpp -- menu: the system data read, the title screen, the highlight by
// mouse and keys, and the five choices
#include "screens/title_menu.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "data/resources.h"
#include "render/sprite.h"
#include "scene/save_slots.h"
#include "scene/sound.h"
#include "screens/entry_points.h"
#include "screens/title_screen.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

// A state flag whose nonzero value unlocks the extras choice, as the debug switch extrasAll also
// does.
constexpr int kExtrasFlag = 2000;
// The title's stage slots 0..169, faded and unloaded when the menu ends.
constexpr int kLastStageSlot = 169;
constexpr int kMusicFadeStep = -5;

enum class MenuEnd : uint8_t { NewGame, Loaded, ReturnAtOnce, Closing };

void DeleteResumeSlot(ScriptEngine& e) {
  // The error_code overload makes a missing resume file no failure. It is deleted on every new
  // game and after a load from the title.
  std::error_code error;
  std::filesystem::remove(ResolveGamePath(e.Host().StateDir(), SlotFileName(save_slot::kResume)),
                          error);
}

// The window closes while the title runs.
void LeaveForClosing(ScriptEngine& e) {
  if (audio::SoundChannel* music = e.Host().Channel(channel::kMusic))
    music->StartFade(music->Volume(), kMusicFadeStep);
  UnloadSlots(e, 0, kLastStageSlot);
}

class TitleScreen : public ResultScreen<MenuEnd> {
 public:
  TitleScreen(TitleMenuModule& module, ScriptEngine& e)
      : ResultScreen(e, MenuEnd::Closing, MenuEnd::Closing, MenuEnd::Closing),
        m_module(module),
        m_host(e.Host()),
        m_buttons(title::MenuButtons(e, module.extrasUnlocked)) {}

 private:
  void Enter() override { Show(); }
  // The title is where a return to the title leads: the request is done.
  TitleAnswer OnReturnToTitle() override { return TitleAnswer::Take; }
  // Saves are refused and the return to the title is off while the menu runs.
  Place Where() const override { return Place::TitleMenu; }
  // Only the pointer and the keys move the menu.
  bool Still() override { return true; }

  void PadTargets(std::vector<PadTarget>& targets) override {
    std::vector<ItemArea> areas;
    m_buttons.Areas(areas);
    AreaTargets(targets, areas, [this](int x, int y) { return m_buttons.At(x, y); });
  }

  Step Frame(const ScreenInput& input) override {
    FollowDebugSwitch();
    // The highlight comes from the button under a moved mouse. It is lit after input, so a key
    // move shows in the same frame.
    if (MouseMoved(input)) m_module.highlighted = m_buttons.At(input.X(), input.Y());
    if (auto end = FollowInput(input.keys)) return Leave(*end);
    m_buttons.Light(m_module.highlighted);
    return Step::Stay;
  }

  void Show() {
    title::ShowTitle(m_engine, m_buttons);
    // Each showing clears the highlight and finds it again from the pointer.
    m_module.highlighted = title::kNone;
    Rehover();
    title::FadeSlots(m_engine, title::kFirstSlot, title::kLastSlot, 0, 255);
  }

  // The debug menu's "all extras on" may change while the title stands.
  void FollowDebugSwitch() {
    const bool unlocked = m_engine.State().flags[kExtrasFlag] != 0 || m_host.Debug().extrasAll;
    // Buttons are rebuilt only when the unlock state changes, because a rebuild puts the title up
    // again.
    if (unlocked == m_module.extrasUnlocked) return;
    m_module.extrasUnlocked = unlocked;
    m_buttons = title::MenuButtons(m_engine, unlocked);
    Show();
  }

  std::optional<MenuEnd> FollowInput(InputState& input) {
    const uint32_t pressed = input.pressed;
    if (pressed == 0) return std::nullopt;
    input.Consume();
    int& item = m_module.highlighted;
    // Up wins over down, and either wins over decide. A decide with nothing highlighted does
    // nothing.
    if (pressed & input::kUp) {
      item = title::StepItem(item, -1, m_module.extrasUnlocked);
    } else if (pressed & input::kDown) {
      item = title::StepItem(item, 1, m_module.extrasUnlocked);
    } else if ((pressed & input::kDecide) && item != title::kNone) {
      return Choose(item);
    }
    return std::nullopt;
  }

  std::optional<MenuEnd> Choose(int item) {
    switch (item) {
      case title::kStart:
        // Nothing of the extras start is kept, and the resume save is deleted, so the new game
        // cannot resume the old one.
        ClearForNewGame(m_engine, false);
        DeleteResumeSlot(m_engine);
        return MenuEnd::NewGame;
      case title::kLoad:
        if (!RunLoadScreen(m_engine)) return std::nullopt;
        return MenuEnd::Loaded;
      case title::kExtras: {
        RunExtrasScreens(m_engine);
        const uint8_t request = m_engine.State().flags[flag::kExtrasStart];
        // A value of 1 or 2 left in kExtrasStart by the extras screens starts a new game that
        // keeps it. Any other value puts the title up again.
        if (request == 1 || request == 2) {
          ClearForNewGame(m_engine, true);
          DeleteResumeSlot(m_engine);
          return MenuEnd::NewGame;
        }
        Show();
        return std::nullopt;
      }
      case title::kOptions:
        // A true result ends the menu with ReturnAtOnce, which Menu answers with Continue and no
        // fade.
        if (RunOptionScreen(m_engine)) return MenuEnd::ReturnAtOnce;
        return std::nullopt;
      case title::kExit:
        m_host.RequestClose();
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  TitleMenuModule& m_module;
  ScriptHost& m_host;
  ButtonList m_buttons;
};

Flow Menu(TitleMenuModule& module, ScriptEngine& e, Command&) {
  ScriptHost& host = e.Host();
  e.ReadSystemData();
  Switches(e.State()).backgroundEffect = 0;
  module.extrasUnlocked = e.State().flags[kExtrasFlag] != 0 || host.Debug().extrasAll;

  TitleScreen screen(module, e);
  const MenuEnd end = screen.Run();
  // Closing fades the music and unloads slots; Loaded removes the title's slots and the resume
  // file; only NewGame goes on to the fade below.
  switch (end) {
    case MenuEnd::Closing:
      LeaveForClosing(e);
      return Flow::Stop;
    case MenuEnd::Loaded:
      UnloadSlots(e, title::kFirstSlot, title::kLastSlot);
      DeleteResumeSlot(e);
      return Flow::Continue;
    case MenuEnd::ReturnAtOnce:
      return Flow::Continue;
    case MenuEnd::NewGame:
      break;
  }
  Switches(e.State()).backgroundEffect = 0;
  if (audio::SoundChannel* music = host.Channel(channel::kMusic))
    music->SetVolume(host.GetSettings().volumeBgm, audio::Remember::Yes);
  // All stage slots fade from 255 to 0. A failed fade stops the script.
  if (!title::FadeSlots(e, 0, kLastStageSlot, 255, 0)) return Flow::Stop;
  UnloadSlots(e, 0, kLastStageSlot);
  return Flow::Continue;
}

}  // namespace

void ClearForNewGame(ScriptEngine& e, bool keep_extras_start) {
  GameState& state = e.State();
  // Flags from kExtrasStart to the end are kept aside. Everything from scriptName to the end of
  // the state is zeroed, and fields before scriptName keep their values.
  constexpr int kKept = kFlagCount - flag::kExtrasStart;
  uint8_t kept[kKept];
  std::memcpy(kept, state.flags + flag::kExtrasStart, sizeof kept);
  auto* bytes = reinterpret_cast<uint8_t*>(&state);
  const size_t from = offsetof(GameState, scriptName);
  std::memset(bytes + from, 0, sizeof state - from);
  // The kept flags after kExtrasStart go back in from kFirstGlobal on. kExtrasStart itself returns
  // only when keep_extras_start is set.
  std::memcpy(state.flags + flag::kFirstGlobal, kept + 1, sizeof kept - 1);
  if (keep_extras_start) state.flags[flag::kExtrasStart] = kept[0];
  // The new game starts at script "open" with font size 0, and the message fonts are rebuilt for
  // that size.
  CopyName(state.scriptName, "open");
  Switches(state).fontSize = 0;
  e.Host().RebuildMessageFonts();
}

void TitleMenuModule::Bind(CommandBinder& binder) {
  binder.Bind<&Menu>(CommandFamily::Menu, *this);
}

std::unique_ptr<SceneModule> MakeTitleMenuModule() { return std::make_unique<TitleMenuModule>(); }

}  // namespace vizido
