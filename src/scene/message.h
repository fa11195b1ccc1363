// message.h -- the message window: window definitions, text pages, the speaker's
// name box, the end-of-page wait with auto and skip modes, novel mode
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scene/button_bar.h"
#include "scene/message_window.h"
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
class MessageModule : public SceneModule, public MessageWindow {
 public:
  std::string_view Name() const override { return "message"; }
  void Bind(CommandBinder& binder) override;
  void Offer(Faces& faces) override;
  void BeforeSceneChange(ScriptEngine& engine) override;
  void ScriptLoading(ScriptEngine& engine) override;
  void BeginRecollection(ScriptEngine& second) override;
  void RebuildFromState(ScriptEngine& engine) override;
  void AfterLoad(ScriptEngine& engine) override;

  // A recollection writes its pages apart from the game's.
  MessageState& StateFor(const ScriptEngine& engine);

  // The face the other modules see (scene/message_window.h).
  std::string_view PageText(const ScriptEngine& engine) override { return StateFor(engine).page; }
  bool StartsNewPage(const ScriptEngine& engine) override { return StateFor(engine).newPage; }
  bool WindowShown(const ScriptEngine& engine) override { return StateFor(engine).windowShown; }
  void ToggleWindow(ScriptEngine& engine) override;
  void ResetWindowPosition(ScriptEngine& engine) override;
  void ShowQuestion(ScriptEngine& engine, std::string_view question_sjis,
                    std::string_view speaker_sjis) override;
  void ClearQuestion(ScriptEngine& engine) override;
  void ResumePage(ScriptEngine& engine, std::string_view previous_text, bool new_page) override;
  void SetJumpTarget(ScriptEngine& engine, int32_t line) override {
    StateFor(engine).jumpTargetLine = line;
  }

 private:
  MessageState m_main;
  MessageState m_recollection;
};

// The captions the context menu shows for the two modes.
std::string_view AutoMenuCaption(bool on);
std::string_view SkipMenuCaption(bool on);

}  // namespace vizido
