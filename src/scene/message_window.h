// message_window.h -- what the other modules and the application need of the message
// window: its module offers this face (script/faces.h)
#pragma once

#include <cstdint>
#include <string_view>

namespace vizido {

class ScriptEngine;
struct TextHolder;
struct WindowDefinition;
enum class LatinText : uint8_t;

// The name box as the window and the backlog lay it out: the cells that hold a name on one
// line, and how far right of the box's text area the laid-out name starts, centred (by
// its bytes, a full-width character 24 pixels, as the original does; in words by the width
// its layout took).
int NameColumns(const WindowDefinition& box, std::string_view name_sjis, LatinText latin);
int NameOffset(const WindowDefinition& box, std::string_view name_sjis, const TextHolder& laid_out,
               LatinText latin);

class MessageWindow {
 public:
  // The page written so far (Shift-JIS), as a save's default comment takes it.
  virtual std::string_view PageText(const ScriptEngine& engine) = 0;
  // Whether the next text starts a new page.
  virtual bool StartsNewPage(const ScriptEngine& engine) = 0;

  // The context menu's hide/show item: the window's slots go or come back, as
  // the cancel key and window_on do.
  virtual bool WindowShown(const ScriptEngine& engine) = 0;
  virtual void ToggleWindow(ScriptEngine& engine) = 0;
  // The window back where its definition puts it, after the player dragged it.
  virtual void ResetWindowPosition(ScriptEngine& engine) = 0;

  // A choice's question takes the page, drawn in the window's text area, and
  // its speaker the name box; once the choice is over both go and the next
  // text starts a new page.
  virtual void ShowQuestion(ScriptEngine& engine, std::string_view question_sjis,
                            std::string_view speaker_sjis) = 0;
  virtual void ClearQuestion(ScriptEngine& engine) = 0;

  // The backlog resumes the story at a page: `previous_text` stands on it when the
  // page continued an earlier one; the window is drawn again from the state record.
  virtual void ResumePage(ScriptEngine& engine, std::string_view previous_text, bool new_page) = 0;
  // A debug jump: skipping to the next choice ends at the page at or past `line`.
  virtual void SetJumpTarget(ScriptEngine& engine, int32_t line) = 0;

 protected:
  ~MessageWindow() = default;
};

}  // namespace vizido
