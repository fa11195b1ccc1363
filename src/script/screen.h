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

// Runs a screen until it leaves, a frame at a time through StepScreen below: the one
// place a frame loop nests inside another.
ScreenExit RunScreen(ScriptEngine& engine, Screen& screen);

// ---------------------------------------------------------------------------------------
// The frame step. Every wait in the engine (a transition, an effect, a sound, the movie,
// the typing of text, a drag) and every screen takes its frames here and nowhere else: the
// frame's input (the window's events, every module's frame work), the showing of the
// frame, the window's closing and a return to the title are answered once, below.

// What the player does to cut a wait short; the rule is looked at once a frame, and a
// click it looks at is taken.
enum class CutShort : uint8_t {
  Never,        // nothing: only the window's closing or a return to the title ends it
  Effect,       // a stage effect: Ctrl, a click (register C = 1, both fast modes end;
                // it cuts only with [Effect] ClickCancel), skip mode, auto mode with
                // [Skip] Effect
  StageFade,    // a whole-stage fade: Ctrl, or a click
  Held,         // a move a click does not cut: Ctrl, skip mode, auto mode with [Skip] Effect
  Click,        // typed text: a click, which ends both fast modes
  ClickOrHeld,  // the first look at typed text, novel mode's darkening: Click, Ctrl, skip
  Decide,       // the date, the sky, the movie: a click
  Music,        // a wait for the music: Ctrl, skip mode, a click (register C = 1)
  Sound,        // a wait for another channel: Ctrl, skip mode, a click (register C = 1,
                // both fast modes end; it cuts only with [Effect] ClickCancel)
};

// Where in its frame a wait's rule looks at the input.
enum class CutLook : uint8_t {
  BeforeShow,   // on the frame's input, before the wait's work: a frame cut short is not shown
  AfterShow,    // once the frame is shown
  BeforeInput,  // before the frame takes its input, on what the frames before it left
};

// How one frame of a wait goes.
struct WaitFrame {
  CutShort cut = CutShort::Never;
  CutLook look = CutLook::BeforeShow;
  bool show = true;           // false: the frame takes its input and shows nothing
  bool awaitsPlayer = false;  // only the player ends the wait: a run with no input left closes
  // The wait's own end, looked at once the frame is shown, before the player's.
  std::function<bool()> over = nullptr;
};

// How a frame of a wait ended.
enum class FrameEnd : uint8_t {
  Go,        // the frame was shown; the wait goes on
  Done,      // the wait's own work or end said so
  CutShort,  // the player cut it short
  Title,     // a return to the title is pending and the screen that runs leaves for it (a
             // wait outside every screen ends); the request stays for the loop below
  Closing,   // the window is closing, or no input can ever come
};

// One frame of a wait: a pending return to the title, the frame's input (ending the wait
// when the window is closing), `work` (the wait's own work between the input and the
// showing: Leave ends the wait before the frame is shown), the showing, the wait's own
// end; the rule looks where `wait.look` says. Work that needs no input goes before it.
FrameEnd StepFrame(ScriptEngine& engine, const WaitFrame& wait = {},
                   const std::function<Step()>& work = {});
// The same with the rule looked at before the frame is shown, as most waits do.
inline FrameEnd StepFrame(ScriptEngine& engine, CutShort cut,
                          const std::function<Step()>& work = {}) {
  return StepFrame(engine, WaitFrame{.cut = cut}, work);
}

// One frame of a screen in its shape; an exit once it leaves (RunScreen's frame).
std::optional<ScreenExit> StepScreen(ScriptEngine& engine, Screen& screen);

// Whether the player's input cuts a wait short by `rule` now (a click it looks at is taken);
// a page wait's fast modes look at clicks the same way.
bool PlayerCuts(ScriptEngine& engine, CutShort rule);

// Shows the stage as it stands, taking no input: the last frame of a fade, the stage once a
// page was passed, the main loop's own frames.
void ShowFrame(ScriptEngine& engine);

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
