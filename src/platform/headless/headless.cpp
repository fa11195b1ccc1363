// headless.cpp -- the headless backend
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "base/png.h"
#include "platform/headless/headless_audio.h"
#include "platform/host.h"

namespace vizido::platform {

// Table names match case-sensitively. Otherwise a single letter maps to its upper-case character
// code ("q" and "Q" both give 'Q'), and a digit to itself. Anything else gives 0, which ParseKey
// reports as an unknown key.
int KeyCodeFromName(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } kKeys[] = {
      {"Enter", vk::kReturn}, {"Space", vk::kSpace},   {"Esc", vk::kEscape},
      {"Up", vk::kUp},        {"Down", vk::kDown},     {"Left", vk::kLeft},
      {"Right", vk::kRight},  {"PageUp", vk::kPageUp}, {"PageDown", vk::kPageDown},
      {"Home", vk::kHome},    {"End", vk::kEnd},       {"F1", vk::kF1},
      {"F2", vk::kF2},        {"F5", vk::kF5},         {"Ctrl", vk::kControl},
      {"Shift", vk::kShift},  {"Alt", vk::kAlt},
  };
  for (const auto& key : kKeys)
    if (name == key.name) return key.code;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  return 0;
}

namespace {

// SDL's names for a game controller's buttons and axes.
constexpr std::string_view kButtonNames[kPadButtons] = {"a",
                                                        "b",
                                                        "x",
                                                        "y",
                                                        "back",
                                                        "guide",
                                                        "start",
                                                        "leftstick",
                                                        "rightstick",
                                                        "leftshoulder",
                                                        "rightshoulder",
                                                        "dpup",
                                                        "dpdown",
                                                        "dpleft",
                                                        "dpright"};
// Each name's index is the PadAxis value it yields, just as in kButtonNames, so both arrays must
// follow their enums' order.
constexpr std::string_view kAxisNames[kPadAxes] = {"leftx",  "lefty",       "rightx",
                                                   "righty", "lefttrigger", "righttrigger"};

// Only `a` is lowered, so `b` must already be lower-case, as every table name is: "LeftX" matches
// "leftx".
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// The index of the first matching name is cast straight to PadButton.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadButtons; ++i)
    if (SameLetters(name, kButtonNames[i])) return static_cast<PadButton>(i);
  return std::nullopt;
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  for (size_t i = 0; i < kPadAxes; ++i)
    if (SameLetters(name, kAxisNames[i])) return static_cast<PadAxis>(i);
  return std::nullopt;
}

namespace {

// The time and event name that begin a line; the fields after them stay in the stream.
struct LineHead {
  uint32_t ms = 0;
  std::string name;
};

// Everything from the first '#' goes, so neither a drop path nor a set text can hold '#'.
std::string WithoutComment(std::string line) {
  if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  return line;
}

// Nothing for a blank line.
Result<std::optional<LineHead>> ReadLineHead(std::istream& fields) {
  std::string time_text;
  // A blank or comment-only line yields an empty optional, not an error.
  if (!(fields >> time_text)) return std::optional<LineHead>();
  char* end = nullptr;
  unsigned long ms = std::strtoul(time_text.c_str(), &end, 10);
  // Three checks: the whole token must be digits (so "12ms" stops at 'm'), there must be no
  // leading minus (strtoul would wrap "-1" to a huge value), and the value must fit 32 bits, since
  // unsigned long may be wider.
  if (*end != '\0' || time_text[0] == '-' || ms > 0xFFFFFFFFul)
    return Error{"bad time '" + time_text + "'"};
  LineHead head;
  head.ms = static_cast<uint32_t>(ms);
  if (!(fields >> head.name)) return Error{"missing event name"};
  return std::optional<LineHead>(std::move(head));
}

// Events that take no arguments: the button they use and the events they become.
struct PlainEvent {
  std::string_view name;
  MouseButton button;
  EventType first;
  std::optional<EventType> then;
};

// Each click entry emits MouseDown, then MouseUp, both at the line's time. Every other entry emits
// one event; the button is set on all of them.
constexpr PlainEvent kPlainEvents[] = {
    {"click", MouseButton::Left, EventType::MouseDown, EventType::MouseUp},
    {"rclick", MouseButton::Right, EventType::MouseDown, EventType::MouseUp},
    {"mclick", MouseButton::Middle, EventType::MouseDown, EventType::MouseUp},
    {"mousedown", MouseButton::Left, EventType::MouseDown, std::nullopt},
    {"mouseup", MouseButton::Left, EventType::MouseUp, std::nullopt},
    {"wheelup", MouseButton::Left, EventType::WheelUp, std::nullopt},
    {"wheeldown", MouseButton::Left, EventType::WheelDown, std::nullopt},
    {"close", MouseButton::Left, EventType::CloseRequest, std::nullopt},
    {"reload", MouseButton::Left, EventType::ReloadScript, std::nullopt},
    {"padremoved", MouseButton::Left, EventType::PadRemoved, std::nullopt},
};

// Turns event lines into timed events. The pointer position and the modifier keys
// carry from line to line into every event.
class EventsParser {
 public:
  Result<bool> ParseLine(std::string line);
  // The stable sort keeps file order among equal times, so a keydown listed before a click at the
  // same ms stays before it. The events are moved out, so this is called once, after the last
  // line.
  std::vector<TimedEvent> SortedEvents() {
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.ms < b.ms; });
    return std::move(m_events);
  }

 private:
  Result<bool> ParseEvent(const std::string& name, std::istream& args, TimedEvent timed);
  Result<bool> ParseKey(const std::string& name, std::istream& args, TimedEvent timed);
  Result<bool> ParseMove(std::istream& args, TimedEvent timed);
  Result<bool> ParseTouch(const std::string& name, std::istream& args, TimedEvent timed);
  Result<bool> ParseDrop(std::istream& args, TimedEvent timed);
  Result<bool> ParsePad(const std::string& name, std::istream& args, TimedEvent timed);
  Result<bool> ParseNamed(const std::string& name, std::istream& args, TimedEvent timed);
  // The caller sets the event's own fields (key, button, path); the pointer position and modifiers
  // are stamped from the parser's carried state.
  void Push(TimedEvent timed, EventType type) {
    Event& event = timed.event;
    event.type = type;
    event.x = m_mouseX;
    event.y = m_mouseY;
    event.shift = m_shift;
    event.ctrl = m_ctrl;
    event.alt = m_alt;
    m_events.push_back(std::move(timed));
  }

  std::vector<TimedEvent> m_events;
  int m_mouseX = 0, m_mouseY = 0;
  // Changed only by ParseKey for Shift, Ctrl and Alt; every later event carries them.
  bool m_shift = false, m_ctrl = false, m_alt = false;
};

Result<bool> EventsParser::ParseLine(std::string line) {
  std::istringstream fields(WithoutComment(std::move(line)));
  Result<std::optional<LineHead>> head = ReadLineHead(fields);
  VIZIDO_TRY(head);
  // A blank line is accepted and adds nothing.
  if (!*head) return true;
  TimedEvent timed;
  timed.ms = (*head)->ms;
  if (Result<bool> parsed = ParseEvent((*head)->name, fields, timed); !parsed) return parsed;
  std::string extra;
  // Any token left after a well-formed event fails the line: "click 5" gives "unexpected '5'".
  if (fields >> extra) return Error{"unexpected '" + extra + "'"};
  return true;
}

Result<bool> EventsParser::ParseEvent(const std::string& name, std::istream& args,
                                      TimedEvent timed) {
  // The table is checked first, then the argument-taking groups; a name found nowhere fails.
  for (const PlainEvent& plain : kPlainEvents) {
    if (name != plain.name) continue;
    timed.event.button = plain.button;
    Push(timed, plain.first);
    // The second event is pushed from the same copy, so it has the same time and button as the
    // first.
    if (plain.then) Push(timed, *plain.then);
    return true;
  }
  if (name == "drop") return ParseDrop(args, timed);
  if (name == "pad" || name == "paddown" || name == "padup" || name == "pad-axis")
    return ParsePad(name, args, timed);
  if (name == "menu" || name == "set" || name == "press" || name == "choose")
    return ParseNamed(name, args, timed);
  if (name == "move") return ParseMove(args, timed);
  if (name == "touchdown" || name == "touchmove" || name == "touchup")
    return ParseTouch(name, args, timed);
  if (name == "key" || name == "keydown" || name == "keyup") return ParseKey(name, args, timed);
  return Error{"unknown event '" + name + "'"};
}

// "key" presses and releases; the modifier keys stay down between keydown and keyup.
Result<bool> EventsParser::ParseKey(const std::string& name, std::istream& args, TimedEvent timed) {
  std::string key_name;
  if (!(args >> key_name)) return Error{name + " needs a key name"};
  int code = KeyCodeFromName(key_name);
  if (code == 0) return Error{"unknown key '" + key_name + "'"};
  timed.event.key = code;
  // "key" is both down and up, "keydown" only down, "keyup" only up.
  bool down = name != "keyup", up = name != "keydown";
  if (down) Push(timed, EventType::KeyDown);
  // The KeyDown is pushed before the flag changes and the KeyUp after. So "keydown Shift" itself
  // carries shift=false and later events true, "keyup Shift" carries false, and a full "key Shift"
  // leaves the flag false.
  if (code == vk::kShift) m_shift = down && !up;
  if (code == vk::kControl) m_ctrl = down && !up;
  if (code == vk::kAlt) m_alt = down && !up;
  if (up) Push(timed, EventType::KeyUp);
  return true;
}

Result<bool> EventsParser::ParseMove(std::istream& args, TimedEvent timed) {
  int x, y;
  if (!(args >> x >> y)) return Error{"move needs X and Y"};
  // The pointer is clamped to the stage and kept for later lines: "move 9999 -5" puts it at
  // (kStageWidth-1, 0).
  m_mouseX = std::clamp(x, 0, kStageWidth - 1);
  m_mouseY = std::clamp(y, 0, kStageHeight - 1);
  Push(timed, EventType::MouseMove);
  return true;
}

// "touchdown X Y [FINGER]", "touchmove ..." and "touchup ...": a finger (0 unless given)
// on the stage; the mouse pointer stays where it was.
Result<bool> EventsParser::ParseTouch(const std::string& name, std::istream& args,
                                      TimedEvent timed) {
  // Touches bypass Push, so they clamp their own coordinates and leave m_mouseX/m_mouseY
  // untouched, yet still carry the modifiers.
  int x, y;
  if (!(args >> x >> y)) return Error{name + " needs X and Y"};
  long long finger = 0;
  // The optional finger token is consumed here, so ParseLine's leftover check never sees it.
  // "touchdown 10 20 x" and a negative finger both fail.
  if (std::string rest; args >> rest) {
    char* end = nullptr;
    finger = std::strtoll(rest.c_str(), &end, 10);
    if (*end != '\0' || finger < 0) return Error{"bad finger '" + rest + "'"};
  }
  Event& event = timed.event;
  event.type = name == "touchdown" ? EventType::FingerDown
               : name == "touchup" ? EventType::FingerUp
                                   : EventType::FingerMove;
  event.x = std::clamp(x, 0, kStageWidth - 1);
  event.y = std::clamp(y, 0, kStageHeight - 1);
  event.finger = finger;
  event.shift = m_shift;
  event.ctrl = m_ctrl;
  event.alt = m_alt;
  m_events.push_back(std::move(timed));
  return true;
}

// "pad BUTTON" presses and releases, "paddown"/"padup" hold and let go, "pad-axis AXIS
// VALUE" moves a stick or trigger (-32768..32767).
Result<bool> EventsParser::ParsePad(const std::string& name, std::istream& args, TimedEvent timed) {
  std::string control;
  if (!(args >> control)) return Error{name + " needs a button or axis name"};
  if (name == "pad-axis") {
    std::optional<PadAxis> axis = PadAxisFromName(control);
    if (!axis) return Error{"unknown pad axis '" + control + "'"};
    long value = 0;
    // Read as long and range-checked before narrowing to int.
    if (!(args >> value) || value < -32768 || value > 32767)
      return Error{"pad-axis needs a value from -32768 to 32767"};
    timed.event.padAxis = *axis;
    timed.event.axisValue = static_cast<int>(value);
    Push(timed, EventType::PadAxisMotion);
    return true;
  }
  std::optional<PadButton> button = PadButtonFromName(control);
  if (!button) return Error{"unknown pad button '" + control + "'"};
  timed.event.padButton = *button;
  // "pad" emits down then up at one time, "paddown" only down, "padup" only up.
  if (name != "padup") Push(timed, EventType::PadButtonDown);
  if (name != "paddown") Push(timed, EventType::PadButtonUp);
  return true;
}

// The rest of the line is the dropped file's path.
Result<bool> EventsParser::ParseDrop(std::istream& args, TimedEvent timed) {
  std::string path;
  // The whole remainder, spaces included, becomes the path, so nothing is left for ParseLine's
  // leftover check.
  std::getline(args >> std::ws, path);
  if (path.empty()) return Error{"drop needs a file"};
  timed.event.path = path;
  Push(timed, EventType::DropFile);
  return true;
}

// The rest of the line after the name, without its surrounding spaces.
std::string RestOfLine(std::istream& args) {
  std::string rest;
  std::getline(args >> std::ws, rest);
  // A carriage return is trimmed too, because ParseEvents splits lines on '\n' alone and a file
  // with CRLF endings leaves '\r' at each end.
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
    rest.pop_back();
  return rest;
}

// "menu ITEM", "press CONTROL", "set CONTROL VALUE" (the rest of the line, so an
// edit's text may hold spaces) and "choose PATH".
Result<bool> EventsParser::ParseNamed(const std::string& name, std::istream& args,
                                      TimedEvent timed) {
  Event& event = timed.event;
  if (name == "choose") {
    event.path = RestOfLine(args);
    if (event.path.empty()) return Error{"choose needs a path"};
    Push(timed, EventType::ChooseFile);
    return true;
  }
  // The control name is one whitespace-free token; for "set" the rest of the line is its text,
  // possibly empty.
  if (!(args >> event.name)) return Error{name + " needs a name"};
  if (name == "set") {
    event.text = RestOfLine(args);
    Push(timed, EventType::FormSet);
  } else {
    // Anything reaching here other than "menu" is "press".
    Push(timed, name == "menu" ? EventType::MenuPick : EventType::FormPress);
  }
  return true;
}

}  // namespace

Result<std::vector<TimedEvent>> ReadEventsFile(const std::string& path) {
  // A folder opens as a stream on this system and then reads as nothing.
  std::error_code error;
  // Checked before opening, since the open would succeed and the read would yield an empty, valid
  // script.
  if (std::filesystem::is_directory(path, error))
    return Error{"the events file " + path + " is a folder"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{"cannot read the events file " + path};
  std::stringstream text;
  // The whole file is read into memory; bad() after the copy catches a read that failed part way.
  text << file.rdbuf();
  if (file.bad()) return Error{"cannot read the events file " + path};
  return ParseEvents(text.str());
}

Result<std::vector<TimedEvent>> ParseEvents(const std::string& text) {
  EventsParser parser;
  std::istringstream lines(text);
  std::string line;
  for (int line_number = 1; std::getline(lines, line); ++line_number)
    if (Result<bool> parsed = parser.ParseLine(line); !parsed)
      return Error{"events file line " + std::to_string(line_number) + ": " +
                   parsed.ErrorMessage()};
  return parser.SortedEvents();
}

LocalTime VirtualClock::Now() {
  // Without a configured start, the real local time is returned and the virtual ticks are ignored.
  if (!m_localStart) return LocalTimeNow();
  using namespace std::chrono;
  const LocalTime& t = *m_localStart;
  const sys_days day = year_month_day(year(t.year), month(static_cast<unsigned>(t.month)),
                                      std::chrono::day(static_cast<unsigned>(t.day)));
  // The start plus the virtual milliseconds elapsed (m_now), summed on the system-days timeline so
  // overflow carries into the date: 23:59:59 on a month's last day plus 1500 ms gives 00:00:00.500
  // on the next month's first.
  const auto at = day + hours(t.hour) + minutes(t.minute) + seconds(t.second) +
                  milliseconds(t.millisecond) + milliseconds(m_now);
  // Flooring to days splits the sum into a date and a time of day.
  const sys_days date = floor<days>(at);
  const year_month_day ymd(date);
  const hh_mm_ss time(floor<milliseconds>(at - date));
  return {.year = static_cast<int>(ymd.year()),
          .month = static_cast<int>(static_cast<unsigned>(ymd.month())),
          .day = static_cast<int>(static_cast<unsigned>(ymd.day())),
          .hour = static_cast<int>(time.hours().count()),
          .minute = static_cast<int>(time.minutes().count()),
          .second = static_cast<int>(time.seconds().count()),
          .millisecond = static_cast<int>(time.subseconds().count())};
}

// Accepts "Y-M-DTh:m:s" with one to four digits per field and nothing after; milliseconds stay 0.
std::optional<LocalTime> ParseLocalTime(std::string_view text) {
  int v[6] = {};
  const char separators[] = "--T::";
  size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != separators[i - 1]) return std::nullopt;
      ++pos;
    }
    const size_t start = pos;
    // The four-digit cap keeps each field below 10000. A fifth digit stops the loop, and the next
    // separator check (or the end check) then fails.
    while (pos < text.size() && pos - start < 4 && text[pos] >= '0' && text[pos] <= '9')
      v[i] = v[i] * 10 + (text[pos++] - '0');
    if (pos == start) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  using namespace std::chrono;
  const year_month_day ymd(year(v[0]), month(static_cast<unsigned>(v[1])),
                           day(static_cast<unsigned>(v[2])));
  // year_month_day::ok rejects month 0 or 13 and days past the month's end; time fields are
  // range-checked by hand.
  if (!ymd.ok() || v[3] > 23 || v[4] > 59 || v[5] > 59) return std::nullopt;
  return LocalTime{
      .year = v[0], .month = v[1], .day = v[2], .hour = v[3], .minute = v[4], .second = v[5]};
}

// m_options is a reference, so sorting reorders the caller's snapshot list, and Present consumes
// it by erasing entries as they are written.
HeadlessWindow::HeadlessWindow(Clock& clock, HeadlessOptions& options)
    : m_clock(clock), m_options(options), m_pending(options.events.begin(), options.events.end()) {
  std::sort(m_options.snapshots.begin(), m_options.snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.ms < b.ms; });
}

// Any snapshot still listed was timed after the last presented frame.
HeadlessWindow::~HeadlessWindow() {
  for (const Snapshot& shot : m_options.snapshots)
    std::fprintf(stderr, "Vizido: snapshot %s not written: the run ended at %u ms, before %u ms\n",
                 shot.path.c_str(), m_clock.Ticks(), shot.ms);
}

bool HeadlessWindow::Open(std::string_view caption_sjis) {
  m_caption = caption_sjis;
  return true;
}

// In priority order: a termination request (reported once), then the earliest due scripted event,
// then a single CloseRequest at the time limit. False means nothing is due yet.
bool HeadlessWindow::PollEvent(Event& event) {
  uint32_t now = m_clock.Ticks();
  if (TerminationRequested() && !m_terminated) {
    m_terminated = m_closing = true;
    event = Event{};
    event.type = EventType::Terminate;
    return true;
  }
  if (!m_pending.empty() && m_pending.front().ms <= now) {
    event = m_pending.front().event;
    m_pending.pop_front();
    if (event.type == EventType::KeyDown || event.type == EventType::KeyUp)
      m_keys[event.key & 0xFF] = event.type == EventType::KeyDown;
    // A drop while drops are off is discarded; a ChooseFile is queued for the next chooser instead
    // of being delivered. Both recurse to find the next deliverable event.
    if (event.type == EventType::DropFile && !m_acceptDrops) return PollEvent(event);
    if (event.type == EventType::ChooseFile) {
      m_chosen.push_back(event.path);
      return PollEvent(event);
    }
    return true;
  }
  // max_ms 0 means no limit. m_closing, also set on termination, ensures at most one CloseRequest.
  if (m_options.max_ms != 0 && now >= m_options.max_ms && !m_closing) {
    m_closing = true;
    event = Event{};
    event.type = EventType::CloseRequest;
    return true;
  }
  return false;
}

void HeadlessWindow::Present(const uint32_t* pixels) {
  ++m_frames;
  uint32_t now = m_clock.Ticks();
  auto& shots = m_options.snapshots;
  // Every snapshot whose time has passed is taken from this frame, so two timed between frames get
  // the same picture. A failed write is reported and dropped.
  while (!shots.empty() && shots.front().ms <= now) {
    if (!WritePngBgra(shots.front().path, pixels, kStageWidth, kStageHeight))
      std::fprintf(stderr, "Vizido: cannot write snapshot %s\n", shots.front().path.c_str());
    shots.erase(shots.begin());
  }
}

std::optional<std::string> HeadlessWindow::TakeChosenFile() {
  // ChooseFile events already delivered by PollEvent answer first, in their order.
  if (!m_chosen.empty()) {
    std::string path = std::move(m_chosen.front());
    m_chosen.pop_front();
    return path;
  }
  // A chooser open before its answer's time takes the next answer at once:
  // nobody waits for a file in a scripted run.
  auto next = std::find_if(m_pending.begin(), m_pending.end(), [](const TimedEvent& timed) {
    return timed.event.type == EventType::ChooseFile;
  });
  if (next == m_pending.end()) return std::nullopt;
  std::string path = std::move(next->event.path);
  m_pending.erase(next);
  return path;
}

bool HeadlessWindow::IsKeyDown(int vk) const { return m_keys[vk & 0xFF]; }

std::vector<DisplayMode> HeadlessWindow::DisplayModes() const {
  // The stage mode reuses the desktop's colour depth, at 60 Hz; the desktop mode comes first.
  DisplayMode stage{kStageWidth, kStageHeight, m_options.desktop.bitsPerPixel, 60};
  return {m_options.desktop, stage};
}

// Nothing is shown, but a cursor file that cannot be read fails as it would on screen.
bool HeadlessWindow::SetCursorFile(const std::string& path) {
  // The file is only opened to prove it is readable, then closed; nothing is decoded.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

Answer HeadlessDialogs::MessageBox(ReportKind, std::string_view, std::string_view,
                                   Buttons buttons) {
  // With a configured answer of No: RetryCancel gives Cancel and a yes/no question gives No. Any
  // other answer gives Retry or Yes.
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (buttons == Buttons::RetryCancel) {
    // Closing leaves a retry loop, as closing the window would.
    if (m_window.Closing()) return Answer::Cancel;
    return m_answer == Answer::No ? Answer::Cancel : Answer::Retry;
  }
  // Closing (past the time limit, or on a signal): every question is answered yes.
  if (m_window.Closing()) return Answer::Yes;
  return m_answer == Answer::No ? Answer::No : Answer::Yes;
}

int HeadlessDialogs::ChooseFromList(std::string_view, std::string_view,
                                    const std::vector<std::string>& items) {
  // The first item is always picked; -1 signals an empty list.
  return items.empty() ? -1 : 0;
}

std::optional<std::string> HeadlessDialogs::ChooseFile(std::string_view, std::string_view) {
  return m_window.TakeChosenFile();
}

std::optional<std::string> HeadlessDialogs::ChooseFolder(std::string_view, std::string_view) {
  // Folder choosers draw on the same answer queue as file choosers.
  return m_window.TakeChosenFile();
}

Platform CreateHeadlessPlatform(HeadlessOptions& options) {
  // The clock is made first because the window and the audio keep references to it, and the
  // dialogs keep one to the window. Moving the unique_ptrs into the platform keeps those addresses
  // valid, while the window's reference to `options` requires the options to outlive the platform.
  Platform platform;
  auto clock = std::make_unique<VirtualClock>();
  clock->SetLocalStart(options.local_time);
  auto window = std::make_unique<HeadlessWindow>(*clock, options);
  platform.audio = std::make_unique<HeadlessAudioOutput>(*clock, options.audio_out);
  platform.dialogs = std::make_unique<HeadlessDialogs>(*window, options.answer);
  platform.clock = std::move(clock);
  platform.window = std::move(window);
  platform.system = std::make_unique<HeadlessSystem>();
  platform.headless = true;
  return platform;
}

}  // namespace vizido::platform
