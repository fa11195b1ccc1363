// headless.h -- a real backend without a screen: virtual clock, scripted input,
// frames captured to PNG on request, message boxes answered by policy
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace vizido::platform {

struct TimedEvent {
  uint32_t ms = 0;
  Event event;
};

struct Snapshot {
  uint32_t ms = 0;
  std::string path;
};

struct HeadlessOptions {
  std::vector<TimedEvent> events;
  Answer answer = Answer::Yes;  // to every question box (yes retries, no cancels)
  uint32_t max_ms = 0;          // 0: no limit
  std::vector<Snapshot> snapshots;
  DisplayMode desktop{1920, 1080, 32, 60};
  std::string audio_out;                // a WAVE file for what the sound output plays; empty: none
  std::optional<LocalTime> local_time;  // the local date at virtual 0 ms; none: the machine's
};

// Parses an events file: one event per line, "<virtual ms> <event> [args]".
// Key events expand to their press and release; a click to button down and up.
Result<std::vector<TimedEvent>> ParseEvents(const std::string& text);
// An events file read and parsed; the error names the file when it cannot be read.
Result<std::vector<TimedEvent>> ReadEventsFile(const std::string& path);

// "YYYY-MM-DDTHH:MM:SS" as a valid local date and time.
std::optional<LocalTime> ParseLocalTime(std::string_view text);

// The virtual-key code of an events-file key name ("Enter", "F1", "a"); 0 when unknown.
int KeyCodeFromName(const std::string& name);
// A game controller's button or axis by its events-file name ("a", "leftshoulder",
// "righty": SDL's names, letter case aside); nothing when unknown.
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

class VirtualClock : public Clock {
 public:
  uint32_t Ticks() override { return m_now; }
  void Sleep(uint32_t ms) override {
    m_now += ms;
    if (m_onAdvance) m_onAdvance();
  }
  // The machine's local time, or the start given plus the virtual time passed.
  LocalTime Now() override;
  void SetLocalStart(const std::optional<LocalTime>& start) { m_localStart = start; }
  // Called after every advance of the time (the headless sound output renders then).
  void SetAdvanceHook(std::function<void()> hook) { m_onAdvance = std::move(hook); }

 private:
  uint32_t m_now = 0;
  std::optional<LocalTime> m_localStart;
  std::function<void()> m_onAdvance;
};

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(Clock& clock, HeadlessOptions& options);
  // Says which snapshots the run ended too early to write.
  ~HeadlessWindow() override;

  bool Open(std::string_view caption_sjis) override;
  bool PollEvent(Event& event) override;
  void Present(const uint32_t* pixels) override;
  void SetCaption(std::string_view caption_sjis) override { m_caption = caption_sjis; }
  const std::string& Caption() const { return m_caption; }  // Shift-JIS, as it was last set
  void SetFullscreen(bool fullscreen) override { m_fullscreen = fullscreen; }
  bool IsFullscreen() const override { return m_fullscreen; }
  void SetDisplayMode(const std::optional<DisplayMode>& mode) override { m_displayMode = mode; }
  void SetClientSize(int width, int height) override {
    if (width > 0 && height > 0) m_windowedSize = {width, height};
  }
  std::pair<int, int> WindowedSize() const override { return m_windowedSize; }
  void SetWindowPosition(int x, int y) override {
    m_windowX = x;
    m_windowY = y;
  }
  // What the switches left: the display mode (none: the desktop's) and the window's place.
  const std::optional<DisplayMode>& CurrentDisplayMode() const { return m_displayMode; }
  int WindowX() const { return m_windowX; }
  int WindowY() const { return m_windowY; }
  bool IsActive() const override { return m_active; }
  bool IsKeyDown(int vk) const override;
  DisplayMode DesktopMode() const override { return m_options.desktop; }
  std::vector<DisplayMode> DisplayModes() const override;
  bool SetCursorFile(const std::string& path) override;
  void SetDefaultCursor() override {}
  void AcceptDroppedFiles(bool accept) override { m_acceptDrops = accept; }
  bool InputExhausted() const override {
    return m_pending.empty() && (m_options.max_ms == 0 || m_closing);
  }

  int FramesPresented() const { return m_frames; }
  // The virtual clock does not wait for input: a rest is only counted.
  void WaitForEvent(uint32_t /*ms*/) override { ++m_rests; }
  int Rests() const { return m_rests; }
  // The answer for a file chooser: a "choose" event already due, else the next one to come.
  std::optional<std::string> TakeChosenFile();
  // Past the time limit or asked to end by a signal: the player is closing.
  bool Closing() const { return m_closing; }

 private:
  Clock& m_clock;
  HeadlessOptions& m_options;
  std::deque<TimedEvent> m_pending;
  std::deque<std::string> m_chosen;  // "choose" answers delivered before any chooser asked
  std::vector<bool> m_keys = std::vector<bool>(256, false);
  bool m_fullscreen = false;
  std::optional<DisplayMode> m_displayMode;
  std::string m_caption;
  std::pair<int, int> m_windowedSize{kStageWidth, kStageHeight};
  int m_windowX = 0, m_windowY = 0;
  bool m_active = true;
  bool m_acceptDrops = false;
  bool m_closing = false;
  bool m_terminated = false;  // the signal's Terminate was delivered
  int m_frames = 0;
  int m_rests = 0;
};

class HeadlessDialogs : public Dialogs {
 public:
  HeadlessDialogs(HeadlessWindow& window, Answer answer) : m_window(window), m_answer(answer) {}
  Answer MessageBox(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                    Buttons buttons) override;
  int ChooseFromList(std::string_view caption_sjis, std::string_view prompt_sjis,
                     const std::vector<std::string>& items) override;
  std::optional<std::string> ChooseFile(std::string_view caption_sjis,
                                        std::string_view folder) override;
  // Answered by the same "choose" events as the file chooser.
  std::optional<std::string> ChooseFolder(std::string_view caption_sjis,
                                          std::string_view folder) override;

 private:
  HeadlessWindow& m_window;
  Answer m_answer;
};

// The system services of a run without a desktop: the clipboard is this object's
// own (the engine also records what it copies as a "clipboard" report line), and
// programs are started as on any POSIX system, each start remembered.
class HeadlessSystem : public HostSystem {
 public:
  struct Launched {
    std::string program;
    std::vector<std::string> args;
  };

  bool SetClipboardText(std::string_view text_sjis) override {
    m_clipboard = std::string(text_sjis);
    return true;
  }
  bool Launch(const std::string& program, const std::vector<std::string>& args) override {
    m_launched.push_back({program, args});
    return HostSystem::Launch(program, args);
  }
  const std::string& ClipboardText() const { return m_clipboard; }  // Shift-JIS
  const std::vector<Launched>& LaunchedPrograms() const { return m_launched; }

 private:
  std::string m_clipboard;
  std::vector<Launched> m_launched;
};

// Builds the headless services. The options must outlive the platform.
Platform CreateHeadlessPlatform(HeadlessOptions& options);

}  // namespace vizido::platform
