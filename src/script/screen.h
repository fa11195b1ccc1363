// screen.h -- the one shape of the system screens and of the waits in the story:
// set-up, a step per frame that answers stay or leave, tear-down; the frame's pump
// and showing, a return to the title and the window's closing are handled here once
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vizido {

class ScriptEngine;
class ScriptHost;
struct InputState;

enum class Step : uint8_t { Stay, Leave };

// How a screen ended; a screen that left by itself keeps its own result.
enum class ScreenExit : uint8_t {
  Left,     // the screen's step (or its requests) said leave
  Title,    // it gave way to a return to the title
  Closing,  // the window is closing, or no input can ever come
};

// What a screen does with a pending return to the title.
enum class TitleAnswer : uint8_t {
  Leave,         // it leaves; the request stays for the loop below it
  TakeAndLeave,  // it leaves and takes the request (an extras room back to the title menu)
  Take,          // it takes the request and stays (the title menu is the title)
  Ignore,        // it stays; the request waits for the loop below it
};

// Where the loop's work stands around the screen's step in a frame.
struct FrameShape {
  // A screen over the stage looks at a return to the title once the frame is pumped;
  // a wait in the story before it pumps the frame.
  enum class Title : uint8_t { AfterPump, BeforePump };
  // A screen shows the frame and then reads its input, and closes when no input can
  // come after reading it; a wait looks whether input can come, reads it, then shows.
  enum class Show : uint8_t { BeforeStep, AfterStep };
  Title title = Title::AfterPump;
  Show show = Show::BeforeStep;
};

// The input of one frame as a step reads it.
struct ScreenInput {
  const ScriptEngine& engine;
  InputState& keys;  // held and latched bits; a step consumes what it takes
  // The mouse as the interpreter took it at its last pump (-1 while the window is
  // inactive); a screen nested in the step pumps again.
  int X() const;
  int Y() const;
};

// Where the player is, as the screen that runs says it: the context menu, the pad and the
// right button ask (ScreenStack). A screen that names no place belongs to the one it runs
// over (the save/load screen's preview, the gallery's viewer, a wait inside a screen).
enum class Place : uint8_t {
  Outer,    // the place of the screen under it
  Story,    // no screen runs: the script goes on
  Message,  // a page or a choice waits with its message window
  Backlog,
  SaveLoad,
  Options,    // the option screen
  TitleMenu,  // the title menu, and the load, extras and option screens it opens
};

// A place a pad's cursor can stand on: a button, an option, a slot (stage pixels).
struct PadTarget {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// A system screen or a wait. The loop calls, each frame and in its shape's order:
// Arrive (requests the screen serves, work before the player's input), Frame (hover,
// decide, cancel, keys, wheel), AfterShow; Enter before the first frame, Exit once.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual FrameShape Shape() const { return {}; }
  virtual void Enter() {}
  virtual TitleAnswer OnReturnToTitle() { return TitleAnswer::Leave; }
  virtual Step Arrive() { return Step::Stay; }
  // Whether this frame waits for the player: a run that has no input left closes.
  virtual bool AwaitsPlayer() { return true; }
  // Nothing in the screen changes by itself (no timer, no count of frames): only
  // input moves it, so the loop may wait for input while the stage is still.
  virtual bool Still() { return false; }
  virtual Step Frame(const ScreenInput& input) = 0;
  virtual Step AfterShow() { return Step::Stay; }
  virtual void Exit(ScreenExit /*how*/) {}
  // The places a pad's cursor moves between, as they stand now; a decide on one acts
  // as a click on it.
  virtual void PadTargets(std::vector<PadTarget>& /*targets*/) {}
  // A control at the stage point follows the left button while it is held (a slider's
  // knob): a finger landing there holds the button rather than tapping.
  virtual bool FollowsHeldPress(int /*x*/, int /*y*/) { return false; }
  // Where the player is while this screen runs (see Place).
  virtual Place Where() const { return Place::Outer; }

 protected:
  // Whether the mouse stands elsewhere than at the last look (or after Rehover).
  bool MouseMoved(const ScreenInput& input) {
    const int x = input.X(), y = input.Y();
    if (x == m_seenX && y == m_seenY) return false;
    m_seenX = x, m_seenY = y;
    return true;
  }
  // The hover is looked for again at the next look.
  void Rehover() { m_seenX = m_seenY = INT_MIN; }

 private:
  int m_seenX = INT_MIN, m_seenY = INT_MIN;
};

// Steps one screen frame by frame; a step never blocks, so a loop owned by someone
// else (the browser's) can drive it.
class ScreenLoop {
 public:
  ScreenLoop(ScriptEngine& engine, Screen& screen);

  // One frame (the first enters the screen); Leave once the screen has left and
  // its tear-down ran.
  Step Next();
  ScreenExit Exit() const { return m_exit; }

 private:
  std::optional<ScreenExit> Frame();
  std::optional<ScreenExit> ReturnToTitle();

  ScriptEngine& m_engine;
  ScriptHost& m_host;
  Screen& m_screen;
  Screen* m_outer = nullptr;  // the screen that ran before this one entered
  bool m_entered = false, m_left = false;
  ScreenExit m_exit = ScreenExit::Left;
};

// Runs a screen until it leaves: the one place a frame loop nests inside another.
ScreenExit RunScreen(ScriptEngine& engine, Screen& screen);

// ---- The screens that run ---------------------------------------------------------

// The screens that run, innermost last (each runs inside the step of the one below it):
// the one answer to where the player is.
class ScreenStack {
 public:
  // A screen entering goes on top; the screen a leaving one ran over is set back, which
  // takes the ones above it off; null empties the stack. Returns the top it replaces.
  Screen* Set(Screen* screen);
  Screen* Top() const { return m_screens.empty() ? nullptr : m_screens.back(); }
  // The place of the innermost screen that names one; Story when none does.
  Place Here() const;
  // Whether a screen of that place runs, however deep (the title menu under the option
  // screen it opened).
  bool Within(Place place) const;

 private:
  std::vector<Screen*> m_screens;
};

}  // namespace vizido
