// host.h -- what the interpreter needs from the application around it
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/media_codecs.h"
#include "platform/midi_output.h"
#include "platform/platform.h"
#include "platform/report.h"
#include "script/input_state.h"
#include "script/main_menu.h"
#include "script/requests.h"
#include "script/settings.h"

namespace vizido {

// Whether a save slot holds a save.
enum class SlotUse : uint8_t { Empty, Used };

class Archive;
class DefineTable;
class DisplayDevice;
class Sprite;
class TextRenderer;
class ReadTracker;
class Resources;
class ScreenStack;
class SettingEffects;
struct GameData;
struct GameState;
namespace audio {
class SoundChannel;
class SoundDevice;
}  // namespace audio

// The main window's states, each set by the one that owns it and read by the window
// and the menus. Requests (a quick save, a return to the title, ...) are not states:
// they go through the request queue; where the player is, the screens that run say
// (Screens()).
struct MainFormFlags {
  // Alt+Enter switched between window and full screen since the start.
  bool displayToggled = false;
  std::string fontFace;
  int fontStyle = 0;
};

// Switches of the debug menu that change how scripts run.
struct DebugOptions {
  bool ignoreBranches = false;  // walk every script: conditions true, jumps ignored
  bool autoSelect = false;      // choices are picked automatically
  bool extrasAll = false;       // every extras item unlocked
};

// The application's services as the interpreter sees them. The application
// implements it; tests may too.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  virtual platform::Reporter& Reporter() = 0;
  virtual platform::Clock& Clock() = 0;
  virtual Resources& GameResources() = 0;
  virtual Archive* ScriptArchive() = 0;  // null when it did not open
  virtual InputState& Input() = 0;
  virtual MainFormFlags& Flags() = 0;
  // The screens and waits that run, innermost last: where the player is.
  virtual ScreenStack& Screens() = 0;
  // Requests for the loop that runs (script/requests.h).
  virtual RequestQueue& Requests() = 0;
  // The window is closing: every loop leaves.
  bool Closing() { return Requests().Pending(Request::Quit); }
  virtual Settings& GetSettings() = 0;
  virtual ReadTracker& Tracker() = 0;
  virtual DefineTable& Defines() = 0;
  virtual DefineTable& CgTable() = 0;
  virtual std::mt19937& Random() = 0;
  virtual GameState& MainState() = 0;
  virtual DebugOptions& Debug() = 0;
  virtual bool DebugMode() const = 0;
  virtual const std::string& GameDir() const = 0;
  // Where saves, system data and the read tracker are written: the game folder, or
  // the user's data folder when the game folder is read-only.
  virtual const std::string& StateDir() const { return GameDir(); }
  // Where the movie and MIDI codecs module is opened from.
  virtual std::string CodecsPath() const { return platform::MediaCodecsPath(); }
  // The system's MIDI output, which plays MIDI where the codecs have no synthesizer.
  virtual Result<std::unique_ptr<platform::MidiOutput>> OpenMidiOutput() {
    return platform::OpenMidiOutput();
  }

  // Delivers pending window events to their handlers.
  virtual void ProcessMessages() = 0;
  virtual bool WindowActive() = 0;
  virtual bool CtrlHeld() = 0;
  virtual void SetCaption(std::string_view caption_sjis) = 0;
  // Draws the stage and presents it, at most one frame per 17 ms.
  virtual void PresentStage() = 0;
  // The same, when nothing but input can change what the running screen, the sound
  // and the stage show: a host may wait for input after a frame that drew nothing new.
  virtual void PresentStillStage() { PresentStage(); }
  // The main script ran off its end and reported it.
  virtual void ScriptRanToEnd() = 0;
  // Clears every sprite slot and stops every sound channel (a return to the top script).
  virtual void ClearStageAndSound() = 0;

  // The stage and sound services the scene commands work on; null when their
  // bring-up step failed or has not run (every user tests for null).
  virtual DisplayDevice* Display() { return nullptr; }
  virtual Sprite* SpriteAt(int /*slot*/) { return nullptr; }  // slots 0-299
  virtual TextRenderer* Text() { return nullptr; }
  // Makes the message fonts again after the text size code changed.
  virtual void RebuildMessageFonts() {}
  // A wait for the player finds that no input can ever come (a scripted run that
  // has delivered all of its events and has no time limit): the run closes as a
  // player would, and the wait sees the window closing. False when input may come.
  virtual bool CloseWhenNoInputCanCome() { return false; }
  // The player asks to close the main window: the close question follows.
  virtual void RequestClose() {}
  // The save comment dialog: shows `comment_sjis` and on OK replaces it with what the
  // player typed; false when the player cancelled. A host without dialogs keeps it.
  // Its first line says whether OK saves into an empty slot or over a save.
  virtual bool AskSaveComment(std::string& /*comment_sjis*/, SlotUse /*slot*/) { return true; }
  virtual audio::SoundDevice* Sound() { return nullptr; }
  virtual audio::SoundChannel* Channel(int /*index*/) { return nullptr; }  // channels 0-6
  // Every statement the interpreter is about to run: the script's name, the
  // line, and the line from the statement on (Shift-JIS).
  virtual void TraceStatement(std::string_view /*script*/, int32_t /*line*/,
                              std::string_view /*text*/) {}
  // Flags or registers were assigned (an assignment, random, a choice's answer):
  // the debug flag viewer shows them again.
  virtual void FlagsChanged() {}
  // The script error report: "NAME (NUMBER)" and its three lines. The application
  // may show it in a form of its own; the default is the report's box.
  virtual void ShowScriptError(std::string_view caption_sjis, std::string_view text_sjis);
  // The game's data tables (character voices, ...); empty without a data file.
  virtual const GameData& Data() const;

  // The settings' own dialogs and what a changed setting does at once, for the
  // option screen; null or nothing where no application stands behind.
  virtual SettingEffects* Effects() { return nullptr; }
  // The message font dialog: OK takes the face and style and marks the change.
  virtual void OpenFontDialog() {}
  // The name dialog over the given name; true when OK closed it.
  virtual bool EditGivenName() { return false; }
  // The return-to-title question; yes requests the return.
  virtual void AskReturnToTitle() {}
  // The main menu's item states; null where no menu stands behind.
  virtual MainMenuState* MainMenu() { return nullptr; }
};

}  // namespace vizido
