// engine.h -- the one object that owns every service of the player, brings them
// up in order, runs the main loop and shuts them down in order
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/debug_tools.h"
#include "app/form_host.h"
#include "app/forms/context_menu.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/window_mode.h"
#include "audio/channel_roles.h"
#include "platform/platform.h"
#include "platform/report.h"
#include "script/game_data.h"
#include "script/host.h"
#include "script/input_state.h"
#include "script/scene_module.h"
#include "script/screen.h"

namespace vizido {

class Archive;
class DefineTable;
class EngineOptionsHost;
class DisplayDevice;
namespace audio {
class CodecDriver;
}  // namespace audio
class ReadTracker;
class Resources;
class ScriptEngine;
class TextRenderer;
class SpriteTable;
namespace forms {
class DebugForm;
class FlagForm;
class JumpForm;
class OptionsForm;
}  // namespace forms
class EngineDebugHost;
struct GameState;

struct EngineOptions {
  std::string game_dir;       // all relative paths of the game resolve here
  std::string settings_path;  // the INI file
  bool debug_mode = false;
  std::ostream* trace = nullptr;  // one line per executed statement, when set
  std::string state_dir;          // saves and the read tracker; empty: the game folder
  std::string codecs_path;        // the codecs module; empty: beside the program
  // The updater's record of where the game is installed; off for the shared demo, which
  // no update is meant for.
  bool record_installation = true;
};

// How far the bring-up got.
enum class BringUpResult : uint8_t {
  Running,     // the main loop may start
  FatalIdle,   // a fatal report was shown; the window stays until the player closes it
  FatalClose,  // a fatal report was shown and the window was closed
};

// AssumeYes: the question is asked (and recorded) but a no does not stop the close;
// Unasked: nobody is there to ask (a signal), the close goes on as after a yes.
enum class CloseAnswer : uint8_t { Ask, AssumeYes, Unasked };

class Engine : public ScriptHost {
 public:
  Engine(platform::Platform& platform, platform::Reporter& reporter, EngineOptions options);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Bring-up, main loop, then idle until the window is closed.
  void Run();

  BringUpResult BringUp();
  void RunMainLoop();
  void IdleUntilClosed();

  // Delivers every pending window event to its handler. The engine's waiting
  // loops call this on every pass.
  void ProcessMessages() override;

  bool WindowClosed() const { return m_windowClosed; }
  // Null until the bring-up created it.
  ScriptEngine* Script() { return m_script.get(); }

  // The close query: true when the window may close. Asks the player unless
  // the program is already ending; on yes saves what a close saves.
  bool CloseQuery(CloseAnswer answer = CloseAnswer::Ask);
  // Closes the window without a question (the program is ending).
  void CloseWindow();
  // The display-mode switch: windowed (the 800 x 600 window centred, the desktop mode
  // restored) or full screen (the chosen refresh mode, when there is one); Alt+Enter,
  // the menu and the bring-up use it.
  enum class Marks : uint8_t { Keep, Update };
  void SetWindowed(bool windowed, Marks marks = Marks::Update);
  bool Windowed() const { return m_windowed; }
  const WindowModeMarks& ModeMarks() const { return m_marks; }
  // Draws and shows the stage, at most one frame per 17 ms.
  void PresentFrame();

  // Shows a form over the game: a modal one holds the caller until it closes;
  // a modeless one stays open while the game runs, until it asks to close.
  void ShowForm(forms::Form& form);
  const FormHost& OpenForms() const { return m_forms; }
  // Prepares the context menu as a right click would, reports what it shows, and
  // shows it at a stage point; with a name, picks that item instead of asking.
  void PopUpContextMenu(int x, int y, std::string_view pick = {});
  const forms::ContextMenu& Menu() const { return m_menu; }
  // The return-to-title question; yes requests the return.
  void AskReturnToTitle() override;
  // The message font dialog: OK takes the face and style into the settings, rebuilds
  // the four message fonts and marks the change for the text drawn next.
  void OpenFontDialog() override;
  // The name dialog of the options over the given name.
  bool EditGivenName() override;
  SettingEffects* Effects() override;

  // The interpreter's view of the services.
  platform::Reporter& Reporter() override { return m_reporter; }
  platform::Clock& Clock() override { return *m_platform.clock; }
  Resources& GameResources() override { return *m_resources; }
  Archive* ScriptArchive() override { return m_scriptArchive.get(); }
  InputState& Input() override { return m_input; }
  MainFormFlags& Flags() override { return m_flags; }
  ScreenStack& Screens() override { return m_screens; }
  RequestQueue& Requests() override { return m_requests; }
  Settings& GetSettings() override { return m_settings; }
  ReadTracker& Tracker() override { return *m_tracker; }
  DefineTable& Defines() override { return *m_defines; }
  DefineTable& CgTable() override { return *m_cgTable; }
  std::mt19937& Random() override { return m_random; }
  GameState& MainState() override { return *m_state; }
  DebugOptions& Debug() override { return m_debug; }
  bool DebugMode() const override { return m_options.debug_mode; }
  const std::string& GameDir() const override { return m_options.game_dir; }
  std::string CodecsPath() const override {
    return m_options.codecs_path.empty() ? ScriptHost::CodecsPath() : m_options.codecs_path;
  }
  const std::string& StateDir() const override {
    return m_options.state_dir.empty() ? m_options.game_dir : m_options.state_dir;
  }
  bool WindowActive() override { return m_active; }
  bool CtrlHeld() override;
  void SetCaption(std::string_view caption_sjis) override;
  void PresentStage() override;
  void PresentStillStage() override;
  void ScriptRanToEnd() override;
  void ClearStageAndSound() override;
  // Null until the bring-up created them.
  DisplayDevice* Display() override { return m_display.get(); }
  Sprite* SpriteAt(int slot) override;
  TextRenderer* Text() override { return m_text.get(); }
  // Rebuilds the four message fonts from the font settings and the state's size code.
  void BuildMessageFonts();
  void RebuildMessageFonts() override { BuildMessageFonts(); }
  bool CloseWhenNoInputCanCome() override;
  void RequestClose() override;
  bool AskSaveComment(std::string& comment_sjis, SlotUse slot) override;
  void TraceStatement(std::string_view script, int32_t line, std::string_view text) override;
  void FlagsChanged() override;
  void ShowScriptError(std::string_view caption_sjis, std::string_view text_sjis) override;
  // Null until the bring-up created them.
  audio::SoundDevice* Sound() override { return m_sound.get(); }
  audio::SoundChannel* Channel(int index) override;
  const GameData& Data() const override { return m_gameData; }
  MainMenuState* MainMenu() override { return &m_mainMenu; }

 private:
  // The window's own events here; input goes its way through the router, and the engine
  // carries out the actions it asks for.
  void HandleEvent(const platform::Event& event);
  void HandleActions(const InputActions& actions, const platform::Event& event = {});
  void HandleAction(InputAction action);
  void DropFile(const std::string& path);
  void HandleFormEvent(const platform::Event& event);
  void RunModalForm(forms::Form& form);
  void ShowModelessForms();
  forms::MenuContext MenuState() const;
  void ActOnMenu(forms::MenuRequest request);
  void OpenOptionsDialog();
  // The debug tools (engine_debug.cpp); each does nothing outside debug mode.
  friend class EngineDebugHost;
  void ActOnDebugRequest(forms::MenuRequest request);
  void ShowRunningLine();
  void CopyRunningLine();
  void OpenEditor();
  void ShowFlagViewer();
  void AskJumpTarget();
  void StartDebugJump(int32_t line);
  std::string UnreadSearch();
  forms::DebugForm& DebugDialog();
  EngineOptionsHost& OptionsHostOf();
  void WriteSettingsFile();
  friend class EngineOptionsHost;
  std::string GameFile(std::string_view name) const;
  bool GameFileExists(std::string_view name) const;
  std::string StateFile(std::string_view name) const;
  bool StateFileExists(std::string_view name) const;
  void RestartAtTitle();
  void RemoveStaleTemporaries();

  // The first script, and the read marks' file in the state folder.
  static constexpr const char* kTopScript = "scr\\open.scr";
  static constexpr const char* kReadTrackerFile = "SaveXXX.dat";
  void StepFastForward();
  void FatalReport(std::string_view text);
  void WarnReport(std::string_view text);
  // The bring-up steps in their order. A step that returns false has shown its fatal report.
  bool CheckGameFolder();
  void RecordInstallation();
  void ReadDisplayModes();
  bool OpenWindow();
  bool CreateDisplay();
  void CreateSpriteSlots();
  void LoadCodec();
  void CreateSoundDevice();
  void OpenContainers();
  bool OpenSoundContainer();
  void CreateResources();
  void LoadGameData();
  void LoadReadTracker();
  void SaveReadTrackerNowAndThen();
  void CreateInterpreter();
  bool AddSceneModules();
  bool StartTopScript();
  bool LoadSettings();  // true: the player left the game in a window
  bool CheckDesktop();
  void ApplyWindowMode(bool windowed);
  void CreateTextRenderer();
  void ChooseCursor();
  void Shutdown();

  platform::Platform& m_platform;
  platform::Reporter& m_reporter;
  EngineOptions m_options;
  MainFormFlags m_flags;
  RequestQueue m_requests;
  InputState m_input;
  ScreenStack m_screens;
  InputRouter m_router;
  Settings m_settings;
  SettingsContext m_settingsContext;
  std::mt19937 m_random;

  platform::DisplayMode m_desktop;
  std::vector<int> m_refreshRates;
  bool m_windowed = true;  // the device's mode
  WindowModeMarks m_marks;
  int m_refreshIndex = -1;  // the refresh table entry chosen, -1 for none
  bool m_windowOpen = false;
  bool m_windowClosed = false;
  bool m_eventsBeforePresent = false;  // the pump took events since the last frame
  bool m_active = true;
  bool m_running = false;  // the main loop has started

  std::unique_ptr<Archive> m_scriptArchive;
  std::unique_ptr<Archive> m_pictureArchive;
  std::unique_ptr<Archive> m_soundArchive;
  std::unique_ptr<Resources> m_resources;
  std::unique_ptr<GameState> m_state;
  std::unique_ptr<ReadTracker> m_tracker;
  uint64_t m_trackerSavedMarks = 0;
  uint32_t m_trackerSavedAt = 0;
  std::unique_ptr<DefineTable> m_defines;
  std::unique_ptr<DefineTable> m_cgTable;
  DebugOptions m_debug;
  std::vector<std::unique_ptr<SceneModule>> m_modules;  // in hook order; outlive m_script
  std::unique_ptr<ScriptEngine> m_script;
  std::unique_ptr<DisplayDevice> m_display;
  std::unique_ptr<SpriteTable> m_sprites;
  std::unique_ptr<TextRenderer> m_text;
  std::unique_ptr<audio::CodecDriver> m_codec;
  std::unique_ptr<audio::SoundDevice> m_sound;
  std::array<std::unique_ptr<audio::SoundChannel>, channel::kCount> m_channels;
  GameData m_gameData;
  FormHost m_forms;
  forms::ContextMenu m_menu;
  MainMenuState m_mainMenu;
  std::unique_ptr<EngineOptionsHost> m_optionsHost;
  std::unique_ptr<forms::OptionsForm> m_optionsForm;
  debug::RecentLines m_recentLines;
  std::unique_ptr<EngineDebugHost> m_debugHost;
  std::unique_ptr<forms::DebugForm> m_debugForm;
  std::unique_ptr<forms::FlagForm> m_flagForm;
  std::unique_ptr<forms::JumpForm> m_jumpForm;
  int m_busyPasses = 0;
  static constexpr uint32_t kFastForwardFrameMs = 100;
  uint32_t m_fastForwardFrameAt = 0;
};

}  // namespace vizido
