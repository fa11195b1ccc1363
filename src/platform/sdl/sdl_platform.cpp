// sdl_platform.cpp -- the SDL2 backend's services: clock, dialogs and system over the window
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/host.h"
#include "platform/message_box.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_file_chooser.h"
#include "platform/sdl/sdl_form_view.h"
#include "platform/sdl/sdl_menu_view.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_ui.h"
#include "platform/sdl/sdl_window.h"

namespace vizido::platform {
namespace {

class SdlClock : public Clock {
 public:
  uint32_t Ticks() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }
  LocalTime Now() override { return LocalTimeNow(); }
};

// SDL's own box, for when no window can be made: it draws with the desktop's
// core fonts, so Japanese may come out unreadable.
void ShowSystemBox(MessageBoxModel& box, SDL_Window* parent) {
  Uint32 flags = box.Icon() == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                 : box.Icon() == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < box.Buttons().size(); ++i) {
    Uint32 button_flags = 0;
    if (i == box.Focused()) button_flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (static_cast<int>(i) == box.EscapeButton())
      button_flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({button_flags, static_cast<int>(i), box.Buttons()[i].label.c_str()});
  }
  SDL_MessageBoxData request{
      flags,       parent, box.Caption().c_str(), box.Text().c_str(), static_cast<int>(data.size()),
      data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&request, &pressed) == 0 && pressed >= 0) {
    box.Click(static_cast<size_t>(pressed));
    return;
  }
  std::fprintf(stderr, "%s: %s\n", box.Caption().c_str(), box.Text().c_str());
  box.Key(BoxKey::Escape);
}

class SdlDialogs : public Dialogs {
 public:
  explicit SdlDialogs(SdlWindow& window) : m_window(window) {}

  Answer MessageBox(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                    Buttons buttons) override {
    MessageBoxModel box =
        MessageBoxModel::ForReport(kind, SjisToUtf8(caption_sjis), SjisToUtf8(text_sjis), buttons);
    Show(box);
    return static_cast<Answer>(box.Result());
  }

  int ChooseFromList(std::string_view caption_sjis, std::string_view prompt_sjis,
                     const std::vector<std::string>& items) override {
    if (items.empty()) return -1;
    MessageBoxModel box =
        MessageBoxModel::ForList(SjisToUtf8(caption_sjis), SjisToUtf8(prompt_sjis), items);
    Show(box);
    return std::max(box.Result(), 0);
  }

  bool RunModalForm(forms::Form& form) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) {
      // Nothing to draw it with: the form is cancelled rather than left unseen.
      std::fprintf(stderr, "Vizido: no dialog font: form %s cancelled\n", form.Name().c_str());
      form.Cancel();
      return true;
    }
    FormView view(*ui, form);
    m_window.RunModal(view, UiNav::Keyboard);
    return true;
  }

  void SetModelessForms(const std::vector<forms::Form*>& forms) override {
    m_window.SetModelessForms(forms);
  }

  std::optional<std::string> ChooseFile(std::string_view caption_sjis,
                                        std::string_view folder) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) return std::nullopt;
    FileChooserView view(*ui, SjisToUtf8(caption_sjis), std::filesystem::path(folder));
    m_window.RunModal(view, UiNav::Keyboard);
    return view.Chosen();
  }

  std::optional<std::string> ChooseFolder(std::string_view caption_sjis,
                                          std::string_view folder) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) return std::nullopt;
    FileChooserView view(*ui, SjisToUtf8(caption_sjis), std::filesystem::path(folder),
                         FileChooserView::Target::Folder);
    m_window.RunModal(view, UiNav::Keyboard);
    return view.Chosen();
  }

  int PopupMenu(const std::vector<MenuEntry>& entries, int x, int y) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui || entries.empty()) return -1;
    auto [window_x, window_y] = m_window.StageToWindow(x, y);
    MenuView view(*ui, entries, window_x, window_y);
    // The menu answers its keys itself, as the system's menus do.
    m_window.RunModal(view, UiNav::Off);
    return view.Picked();
  }

 private:
  // In the game window, opened first when the box comes before the engine
  // opened it; SDL's own box only when no window can be made.
  void Show(MessageBoxModel& box) {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) {
      ShowSystemBox(box, m_window.Handle());
      return;
    }
    MessageBoxView view(*ui, box);
    m_window.RunModal(view);
  }

  SdlWindow& m_window;
};

class SdlSystem : public HostSystem {
 public:
  bool SetClipboardText(std::string_view text_sjis) override {
    return SDL_SetClipboardText(SjisToUtf8(text_sjis).c_str()) == 0;
  }
};

}  // namespace

bool CreateSdlPlatform(Platform& platform, const SdlOptions& options) {
  // One close request per press of the close button: without this SDL follows
  // the window's close with a quit, which would answer the close question at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGTERM and SIGINT are not the player closing the window: the program catches
  // them itself (CatchTerminationSignals) rather than have SDL make a quit of them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game and the dialogs read the fingers themselves (SdlUi::FollowPointer says why).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  KeepHeapSmall();
#ifdef _WIN32
  // The end of the session (logoff, shutdown) reaches the window as messages SDL passes
  // by: taken as a signal is, so the run ends as a confirmed close does.
  SDL_SetWindowsMessageHook(
      [](void*, void*, unsigned int message, Uint64, Sint64) {
        constexpr unsigned kQueryEndSession = 0x0011, kEndSession = 0x0016;
        if (message == kQueryEndSession || message == kEndSession) RequestTermination();
      },
      nullptr);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Vizido: no display (%s)\n", SDL_GetError());
    return false;
  }
  // Without controller support the game is played with mouse and keys as before.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "Vizido: no game controllers (%s)\n", SDL_GetError());
  auto window = std::make_unique<SdlWindow>();
  if (!options.virtual_pad.empty() && !window->AttachVirtualPad(options.virtual_pad)) return false;
  platform.dialogs = std::make_unique<SdlDialogs>(*window);
  platform.window = std::move(window);
  platform.clock = std::make_unique<SdlClock>();
  platform.system = std::make_unique<SdlSystem>();
  platform.audio = CreateSdlAudioOutput();
  platform.headless = false;
  return true;
}

}  // namespace vizido::platform
