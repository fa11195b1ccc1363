// message.h -- the message window: window definitions, text pages, the speaker's
// name box, the end-of-page wait with auto and skip modes, novel mode
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scene/save_slots.h"
#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;

// The message window's state: the page being written, the speaker, the text
// cursor and the window's visibility. Kept across script changes.
struct MessageState {
  static constexpr size_t kPageSize = 2000;

  bool pageExists = false;     // made by "window 0"
  std::string page;            // the text of the current page (at most kPageSize - 1 bytes)
  bool speakerExists = false;  // made by msg2, sized by the name box's text width
  size_t speakerCapacity = 0;
  std::string speaker;
  // Where the next text starts, in the window surface, and how many characters
  // the page has drawn.
  int cursorX = 0, cursorY = 0;
  int lastCharacter = 0;
  int carriedIndent = -1;
  bool newPage = true;
  bool windowShown = false;
  // Slots 30-79 that were visible when window_off hid them.
  uint64_t hiddenSlots = 0;
  // A debug jump's target line (0: none); reaching it ends fast-forward.
  int32_t jumpTargetLine = 0;
};

// The message window: window definitions, text pages and lines, the speaker's
// name box, the end-of-page wait, novel mode and the lifting of its darkening.
class MessageModule : public SceneModule {
 public:
  std::string_view Name() const override { return "message"; }
  void Bind(CommandBinder& binder) override;
  void BeforeSceneChange(ScriptEngine& engine) override;
  void ScriptLoading(ScriptEngine& engine) override;
  void BeginRecollection(ScriptEngine& second) override;
  void RebuildFromState(ScriptEngine& engine) override;
  void AfterLoad(ScriptEngine& engine) override;

  // A recollection writes its pages apart from the game's.
  MessageState& StateFor(const ScriptEngine& engine);

  // The context menu's hide/show item: the window's slots go or come back, as
  // the cancel key and window_on do.
  bool WindowShown(const ScriptEngine& engine) { return StateFor(engine).windowShown; }
  void ToggleWindow(ScriptEngine& engine);
  // The window back where its definition puts it, after the player dragged it.
  void ResetWindowPosition(ScriptEngine& engine);

  // A choice's question takes the page, drawn in the window's text area, and
  // its speaker the name box; once the choice is over both go and the next
  // text starts a new page.
  void ShowQuestion(ScriptEngine& engine, std::string_view question_sjis,
                    std::string_view speaker_sjis);
  void ClearQuestion(ScriptEngine& engine);

 private:
  MessageState m_main;
  MessageState m_recollection;
};

// Starts skipping to the next choice: the script runs without drawing.
void StartFastForward(ScriptEngine& engine);

// The window's button bar, which the wait of a choice shares with the page's.
void LayOutButtons(ScriptEngine& engine);
// The button under the cursor, or 0.
int ButtonAt(ScriptEngine& engine);
// The screen F1 (load) or F2 (save) opens at a page or choice wait: only while its
// button would show.
std::optional<SaveLoadMode> ScreenKeyMode(ScriptEngine& engine, uint32_t pressed);
// What a click on a button does; true when the wait ends.
enum class WaitKind : uint8_t { Page, Choice };
bool PressButton(ScriptEngine& engine, int button, WaitKind wait);

// The captions the context menu shows for the two modes.
std::string_view AutoMenuCaption(bool on);
std::string_view SkipMenuCaption(bool on);

}  // namespace vizido
