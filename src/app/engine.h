// engine.h -- the one object that owns every service of the player, brings them
// up in order, runs the main loop and shuts them down in order
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/input.h"
#include "app/settings.h"
#include "platform/platform.h"
#include "platform/report.h"

namespace vizido {

class Archive;
class Resources;

// The main window's request flags: event handlers set them, the engine acts
// on them at its next poll.
struct MainFormFlags {
  bool quitRequested = false;
  bool mediaEnded = false;
  bool returnToTitleRequested = false;
  bool fontChanged = false;
  bool returnToMenuRequested = false;
  bool sceneFlag1 = false;
  bool sceneFlag2 = false;
  bool displayToggled = false;
  int mouseX = 0;
  int mouseY = 0;
  std::string fontFace;
  int fontStyle = 0;
};

struct EngineOptions {
  std::string game_dir;       // all relative paths of the game resolve here
  std::string settings_path;  // the INI file
  bool debug_mode = false;
};

// How far the bring-up got.
enum class BringUpResult : uint8_t {
  Running,     // the main loop may start
  FatalIdle,   // a fatal report was shown; the window stays until the player closes it
  FatalClose,  // a fatal report was shown and the window was closed
};

class Engine {
 public:
  Engine(platform::Platform& platform, platform::Reporter& reporter, EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Bring-up, main loop, then idle until the window is closed.
  void Run();

  BringUpResult BringUp();
  void RunMainLoop();
  void IdleUntilClosed();

  // Delivers every pending window event to its handler. The engine's waiting
  // loops call this on every pass.
  void ProcessMessages();

  bool WindowClosed() const { return m_window_closed; }
  bool DebugMode() const { return m_options.debug_mode; }
  const EngineOptions& Options() const { return m_options; }

  MainFormFlags& Flags() { return m_flags; }
  InputState& Input() { return m_input; }
  Settings& GetSettings() { return m_settings; }
  const SettingsContext& GetSettingsContext() const { return m_settings_context; }
  platform::Platform& Platform() { return m_platform; }
  platform::Reporter& Reporter() { return m_reporter; }
  // Null when the bring-up did not get that far or the container did not open.
  Archive* ScriptArchive() { return m_script_archive.get(); }
  Archive* PictureArchive() { return m_picture_archive.get(); }
  Archive* SoundArchive() { return m_sound_archive.get(); }
  Resources* GetResources() { return m_resources.get(); }
  std::mt19937& Random() { return m_random; }
  const std::vector<int>& RefreshRates() const { return m_refresh_rates; }
  int RefreshIndex() const { return m_refresh_index; }
  bool Windowed() const { return m_windowed; }
  const std::vector<uint32_t>& Frame() const { return m_frame; }

  // The close query: true when the window may close. Asks the player unless
  // the program is already ending; on yes saves what a close saves.
  bool CloseQuery();
  // Closes the window without a question (the program is ending).
  void CloseWindow();
  // Alt+Enter and the menu: windowed or full screen.
  void SetWindowed(bool windowed);
  // Shows the current stage frame.
  void PresentFrame();

 private:
  void HandleEvent(const platform::Event& event);
  void HandleAction(InputAction action);
  bool Dispatch();
  void RestartAtTitle();
  void FatalReport(std::string_view text);
  void WarnReport(std::string_view text);
  bool OpenSoundArchive();
  void FillRefreshModeTable();
  bool DesktopUsable() const;
  void Shutdown();

  platform::Platform& m_platform;
  platform::Reporter& m_reporter;
  EngineOptions m_options;
  MainFormFlags m_flags;
  InputState m_input;
  InputRouter m_router;
  Settings m_settings;
  SettingsContext m_settings_context;
  std::mt19937 m_random;

  platform::DisplayMode m_desktop;
  std::vector<int> m_refresh_rates;
  int m_refresh_index = 0;
  bool m_windowed = true;       // the check mark of the window-mode menu item
  bool m_window_open = false;
  bool m_window_closed = false;
  bool m_active = true;
  bool m_running = false;       // the main loop has started

  std::unique_ptr<Archive> m_script_archive;
  std::unique_ptr<Archive> m_picture_archive;
  std::unique_ptr<Archive> m_sound_archive;
  std::unique_ptr<Resources> m_resources;
  std::vector<uint32_t> m_frame;
};

// The single-instance guard's name, shared with the updater.
inline constexpr const char* kInstanceLockName = "EMS_AHGOE_UTHTJZ";

}  // namespace vizido
