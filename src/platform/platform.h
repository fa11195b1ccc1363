// platform.h -- what the engine needs from the machine: window and input, clock,
// dialogs, system services. Backends live in platform/sdl/ and platform/headless/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vizido::forms {
class Form;
}  // namespace vizido::forms

namespace vizido::platform {

// Key codes are the virtual-key numbers the input routing is written against.
namespace vk {
constexpr int kShift = 16, kControl = 17, kAlt = 18;
constexpr int kReturn = 13, kEscape = 27, kSpace = 32;
constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kF1 = 112, kF2 = 113, kF5 = 116;
// Letters and digits use their upper-case ASCII codes ('A' = 65).
}  // namespace vk

enum class MouseButton : uint8_t { Left, Middle, Right };

// A game controller's buttons and axes, laid out as on the common pads (A at the bottom
// of the four face buttons, B at the right). Names as SDL gives them: "a", "leftshoulder".
enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
inline constexpr size_t kPadButtons = static_cast<size_t>(PadButton::DpadRight) + 1;
// Sticks from -32768 (left, up) to 32767; triggers from 0 to 32767.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::RightTrigger) + 1;

enum class EventType : uint8_t {
  MouseDown,
  MouseUp,
  MouseMove,
  WheelUp,
  WheelDown,
  KeyDown,
  KeyUp,
  Activate,
  Deactivate,
  CloseRequest,
  Terminate,  // a signal asked the program to end: it closes as a confirmed close does
  DropFile,
  Expose,  // the window needs its last frame again
  // Scripted runs drive forms and the context menu by name.
  MenuPick,    // name: a context menu item, picked as if the menu had opened
  FormSet,     // name: a control of the topmost form; text: its value (UTF-8)
  FormPress,   // name: a button of the topmost form
  ChooseFile,  // path: the answer of the next file chooser (taken by the backend)
  PadButtonDown,
  PadButtonUp,
  PadAxisMotion,  // axisValue: the axis's new position
  PadRemoved,     // the last controller went away: whatever it held is let go
  ReloadScript,   // debug mode: read the running script again now (F5)
  // A finger on the stage (x, y in stage pixels; finger tells the fingers apart). The
  // engine makes the gestures of them; a backend with touch sends no mouse events of its
  // own for the fingers.
  FingerDown,
  FingerMove,
  FingerUp,
};

struct Event {
  EventType type = EventType::MouseMove;
  MouseButton button = MouseButton::Left;
  int x = 0, y = 0;  // stage coordinates (0..799, 0..599) for mouse and finger events
  int64_t finger = 0;
  int key = 0;  // virtual-key code for key events
  bool shift = false, ctrl = false, alt = false;
  std::string path;  // dropped file, native encoding
  std::string name;  // menu item or control
  std::string text;  // a control's new value, UTF-8
  PadButton padButton = PadButton::A;
  PadAxis padAxis = PadAxis::LeftX;
  int axisValue = 0;
};

struct DisplayMode {
  int width = 0, height = 0, bitsPerPixel = 0, refreshHz = 0;
};

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Ticks() = 0;  // milliseconds, wrapping like a 32-bit tick counter
  virtual void Sleep(uint32_t ms) = 0;
  virtual LocalTime Now() = 0;
};

constexpr int kStageWidth = 800;
constexpr int kStageHeight = 600;

// A rectangle of the stage, in pixels.
struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The window's own pixels for the stage, which frames are composed in where they lie:
// 800 x 600 pixels, `pitch` pixels from one row to the next, bytes B, G, R and one the
// screen ignores.
struct StagePixels {
  uint32_t* pixels = nullptr;  // null: the window has none, frames come through Present
  int pitch = 0;
  // They hold the frame shown last; otherwise the next frame is composed whole.
  bool kept = false;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool Open(std::string_view caption_sjis) = 0;
  // Fetches the next pending event; false when there is none.
  virtual bool PollEvent(Event& event) = 0;
  // Shows an 800 x 600 frame, pixels as bytes B, G, R, A.
  virtual void Present(const uint32_t* pixels) = 0;
  // The same, for a frame that differs from the one presented last only inside the
  // rectangles `changed` (none: not at all). A backend that keeps its last frame on
  // screen may update just those parts, or nothing; the default presents it whole.
  virtual void PresentChanged(const uint32_t* pixels, std::span<const FrameRect> /*changed*/) {
    Present(pixels);
  }
  // Where the next frame may be composed in place, so that it reaches the screen
  // without a copy of its own; valid until PresentStage. A backend without such
  // pixels answers none.
  virtual StagePixels LockStage() { return {}; }
  // Shows what was composed into the locked pixels: only the rectangles `changed`
  // differ from the frame shown last (none: nothing does, and the stage need not have
  // been locked).
  virtual void PresentStage(std::span<const FrameRect> /*changed*/) {}
  virtual void SetCaption(std::string_view caption_sjis) = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  // The screen's display mode: a full-screen mode, or none to restore the desktop's.
  // A backend whose full screen scales the stage over the desktop leaves it as it is.
  virtual void SetDisplayMode(const std::optional<DisplayMode>& /*mode*/) {}
  // Moves the window's top left corner to a screen point.
  virtual void SetWindowPosition(int /*x*/, int /*y*/) {}
  // A windowed window's size in points, centred on the desktop (a small tool's window);
  // the stage is scaled into it.
  virtual void SetClientSize(int /*width*/, int /*height*/) {}
  // The window's size in points when it is not full screen: the stage's size until the
  // player resizes it, and what leaving full screen gives back.
  virtual std::pair<int, int> WindowedSize() const { return {kStageWidth, kStageHeight}; }
  // The stage is scaled to whatever room a page gives it: no screen is too small for it.
  virtual bool ScaledToPage() const { return false; }
  virtual bool IsActive() const = 0;
  virtual bool IsKeyDown(int vk) const = 0;
  virtual DisplayMode DesktopMode() const = 0;
  virtual std::vector<DisplayMode> DisplayModes() const = 0;
  // Cursor from a .cur or .ani file; false leaves the default cursor.
  virtual bool SetCursorFile(const std::string& path) = 0;
  virtual void SetDefaultCursor() = 0;
  virtual void AcceptDroppedFiles(bool accept) = 0;
  // Waits until an event is pending or `ms` have passed, whichever comes first; the
  // event stays for PollEvent. A backend without real time (headless) returns at
  // once, so its virtual clock and frames go on as before.
  virtual void WaitForEvent(uint32_t /*ms*/) {}
  // Puts the pointer on a stage point (a pad's cursor moved); a backend without a
  // pointer of its own leaves it.
  virtual void MovePointer(int /*x*/, int /*y*/) {}
  // True when no input can ever arrive again (a scripted run that has
  // delivered all of its events); a waiting engine may then stop.
  virtual bool InputExhausted() const { return false; }
};

// Form, Menu and Clipboard (the text put on the clipboard) are recorded in the
// report file but never shown as boxes. Information is a notice with the
// information icon (the updater's success box).
enum class ReportKind : uint8_t {
  Fatal,
  ScriptError,
  SystemError,
  Message,
  Question,
  Form,
  Menu,
  Information,
  Clipboard
};
inline constexpr size_t kReportKinds = 9;
// One line of a popup menu as a view shows it.
struct MenuEntry {
  std::string caption;  // Shift-JIS, '&' before the access key; empty for a separator
  bool separator = false;
  bool enabled = true;
  bool checked = false;
};

enum class Buttons : uint8_t { Ok, YesNo, YesNoDefaultNo, RetryCancel };
enum class Answer : uint8_t { Ok, Yes, No, Retry, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer MessageBox(ReportKind kind, std::string_view caption_sjis,
                            std::string_view text_sjis, Buttons buttons) = 0;
  // A list to pick from; returns the index picked, or -1.
  virtual int ChooseFromList(std::string_view caption_sjis, std::string_view prompt_sjis,
                             const std::vector<std::string>& items) = 0;
  // Shows a modal form until it asks to close. False when the backend leaves the
  // waiting to the engine, which then pumps events and presents frames itself.
  virtual bool RunModalForm(forms::Form& /*form*/) { return false; }
  // The modeless forms open now, drawn over the stage with every frame; the last is on top.
  virtual void SetModelessForms(const std::vector<forms::Form*>& /*forms*/) {}
  // The context menu at a stage point; the index of the entry picked, or -1.
  virtual int PopupMenu(const std::vector<MenuEntry>& /*entries*/, int /*x*/, int /*y*/) {
    return -1;
  }
  // A file to open; nothing when the player cancels.
  virtual std::optional<std::string> ChooseFile(std::string_view /*caption_sjis*/,
                                                std::string_view /*folder*/) {
    return std::nullopt;
  }
  // A folder to write into, starting at `folder`; nothing when the user cancels.
  virtual std::optional<std::string> ChooseFolder(std::string_view /*caption_sjis*/,
                                                  std::string_view /*folder*/) {
    return std::nullopt;
  }
};

class System {
 public:
  virtual ~System() = default;
  // Mount points of optical discs, each ending in a path separator.
  virtual std::vector<std::string> OpticalDiscRoots() = 0;
  virtual bool SetClipboardText(std::string_view text_sjis) = 0;
  // Starts a program without waiting for it.
  virtual bool Launch(const std::string& program, const std::vector<std::string>& args) = 0;
};

// What an audio output pulls its sound from: interleaved 16-bit stereo frames
// at the output rate. A real device calls Render on its own thread.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void Render(int16_t* frames, size_t count) = 0;
};

// A 44100 Hz, 16-bit stereo sound output that pulls from one source.
class AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr int kBits = 16;

  virtual ~AudioOutput() = default;
  // Starts pulling from `source` (which must outlive the output or a Stop);
  // false when there is no usable device. Start on a started output restarts it.
  virtual bool Start(AudioSource& source) = 0;
  // Stops pulling; after it returns, the source is not called again.
  virtual void Stop() = 0;
  // A short description of why Start failed, for logs.
  virtual std::string LastError() const { return {}; }
};

// One backend's services. The engine borrows them; main() owns them.
struct Platform {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Window> window;
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<System> system;
  std::unique_ptr<AudioOutput> audio;  // null when the backend has no sound output
  bool headless = false;
};

}  // namespace vizido::platform
