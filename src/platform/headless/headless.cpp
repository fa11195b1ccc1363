// headless.cpp -- the headless backend
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/png.h"
#include "platform/headless/headless_audio.h"
#include "platform/posix/posix.h"

namespace vizido::platform {

int KeyCodeFromName(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } kKeys[] = {
      {"Enter", vk::kReturn}, {"Space", vk::kSpace},   {"Esc", vk::kEscape},
      {"Up", vk::kUp},        {"Down", vk::kDown},     {"Left", vk::kLeft},
      {"Right", vk::kRight},  {"PageUp", vk::kPageUp}, {"PageDown", vk::kPageDown},
      {"Home", vk::kHome},    {"End", vk::kEnd},       {"F1", vk::kF1},
      {"F2", vk::kF2},        {"Ctrl", vk::kControl},  {"Shift", vk::kShift},
      {"Alt", vk::kAlt},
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

Result<std::vector<TimedEvent>> ParseEvents(const std::string& text) {
  std::vector<TimedEvent> events;
  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  bool shift = false, ctrl = false, alt = false;
  int mouse_x = 0, mouse_y = 0;
  auto fail = [&](const std::string& why) {
    return Error{"events file line " + std::to_string(line_number) + ": " + why};
  };
  while (std::getline(lines, line)) {
    ++line_number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string time_text, name;
    if (!(fields >> time_text)) continue;
    char* end = nullptr;
    unsigned long ms = std::strtoul(time_text.c_str(), &end, 10);
    if (*end != '\0' || time_text[0] == '-' || ms > 0xFFFFFFFFul)
      return fail("bad time '" + time_text + "'");
    if (!(fields >> name)) return fail("missing event name");
    TimedEvent timed;
    timed.ms = static_cast<uint32_t>(ms);
    Event& event = timed.event;
    auto push = [&](EventType type) {
      event.type = type;
      event.x = mouse_x;
      event.y = mouse_y;
      event.shift = shift;
      event.ctrl = ctrl;
      event.alt = alt;
      events.push_back(timed);
    };
    auto mouse = [&](MouseButton button) {
      event.button = button;
      push(EventType::MouseDown);
      push(EventType::MouseUp);
    };
    if (name == "click")
      mouse(MouseButton::Left);
    else if (name == "rclick")
      mouse(MouseButton::Right);
    else if (name == "mclick")
      mouse(MouseButton::Middle);
    else if (name == "mousedown" || name == "mouseup") {
      event.button = MouseButton::Left;
      push(name == "mousedown" ? EventType::MouseDown : EventType::MouseUp);
    } else if (name == "wheelup")
      push(EventType::WheelUp);
    else if (name == "wheeldown")
      push(EventType::WheelDown);
    else if (name == "close")
      push(EventType::CloseRequest);
    else if (name == "drop") {
      // The rest of the line is the dropped file's path.
      std::string path;
      std::getline(fields >> std::ws, path);
      if (path.empty()) return fail("drop needs a file");
      event.path = path;
      push(EventType::DropFile);
      continue;
    } else if (name == "move") {
      int x, y;
      if (!(fields >> x >> y)) return fail("move needs X and Y");
      mouse_x = std::clamp(x, 0, kStageWidth - 1);
      mouse_y = std::clamp(y, 0, kStageHeight - 1);
      push(EventType::MouseMove);
    } else if (name == "key" || name == "keydown" || name == "keyup") {
      std::string key_name;
      if (!(fields >> key_name)) return fail(name + " needs a key name");
      int code = KeyCodeFromName(key_name);
      if (code == 0) return fail("unknown key '" + key_name + "'");
      event.key = code;
      bool down = name != "keyup", up = name != "keydown";
      if (down) push(EventType::KeyDown);
      if (code == vk::kShift) shift = down && !up;
      if (code == vk::kControl) ctrl = down && !up;
      if (code == vk::kAlt) alt = down && !up;
      if (up) push(EventType::KeyUp);
    } else {
      return fail("unknown event '" + name + "'");
    }
    std::string extra;
    if (fields >> extra) return fail("unexpected '" + extra + "'");
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.ms < b.ms; });
  return events;
}

LocalTime VirtualClock::Now() { return LocalTimeNow(); }

HeadlessWindow::HeadlessWindow(Clock& clock, HeadlessOptions& options)
    : m_clock(clock), m_options(options), m_pending(options.events.begin(), options.events.end()) {
  std::sort(m_options.snapshots.begin(), m_options.snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.ms < b.ms; });
}

bool HeadlessWindow::Open(std::string_view caption_sjis) {
  m_caption = caption_sjis;
  m_lastFrame.assign(static_cast<size_t>(kStageWidth) * kStageHeight, 0xFF000000u);
  return true;
}

bool HeadlessWindow::PollEvent(Event& event) {
  uint32_t now = m_clock.Ticks();
  if (!m_pending.empty() && m_pending.front().ms <= now) {
    event = m_pending.front().event;
    m_pending.pop_front();
    if (event.type == EventType::KeyDown || event.type == EventType::KeyUp)
      m_keys[event.key & 0xFF] = event.type == EventType::KeyDown;
    if (event.type == EventType::DropFile && !m_acceptDrops) return PollEvent(event);
    return true;
  }
  if (m_options.max_ms != 0 && now >= m_options.max_ms && !m_limitSent) {
    m_limitSent = true;
    event = Event{};
    event.type = EventType::CloseRequest;
    return true;
  }
  return false;
}

void HeadlessWindow::Present(const uint32_t* pixels) {
  ++m_frames;
  std::copy(pixels, pixels + m_lastFrame.size(), m_lastFrame.begin());
  uint32_t now = m_clock.Ticks();
  auto& shots = m_options.snapshots;
  while (!shots.empty() && shots.front().ms <= now) {
    if (!WritePngBgra(shots.front().path, pixels, kStageWidth, kStageHeight))
      std::fprintf(stderr, "Vizido: cannot write snapshot %s\n", shots.front().path.c_str());
    shots.erase(shots.begin());
  }
}

bool HeadlessWindow::IsKeyDown(int vk) const { return m_keys[vk & 0xFF]; }

std::vector<DisplayMode> HeadlessWindow::DisplayModes() const {
  DisplayMode stage{kStageWidth, kStageHeight, m_options.desktop.bitsPerPixel, 60};
  return {m_options.desktop, stage};
}

bool HeadlessWindow::SetCursorFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  m_cursorFile = path;
  return true;
}

Answer HeadlessDialogs::MessageBox(ReportKind, std::string_view, std::string_view,
                                   Buttons buttons) {
  if (buttons == Buttons::Ok) return Answer::Ok;
  // Past the time limit the player is closing: every question is answered yes.
  if (m_window.TimeLimitReached()) return Answer::Yes;
  return m_answer == Answer::No ? Answer::No : Answer::Yes;
}

int HeadlessDialogs::ChooseFromList(std::string_view, std::string_view,
                                    const std::vector<std::string>& items) {
  return items.empty() ? -1 : 0;
}

Platform CreateHeadlessPlatform(HeadlessOptions& options) {
  Platform platform;
  auto clock = std::make_unique<VirtualClock>();
  auto window = std::make_unique<HeadlessWindow>(*clock, options);
  platform.audio = std::make_unique<HeadlessAudioOutput>(*clock, options.audio_out);
  platform.dialogs = std::make_unique<HeadlessDialogs>(*window, options.answer);
  platform.clock = std::move(clock);
  platform.window = std::move(window);
  platform.system = std::make_unique<PosixSystem>();
  platform.headless = true;
  return platform;
}

}  // namespace vizido::platform
