// sdl_platform.cpp -- SDL2 window (stage scaled with the aspect kept), input, dialogs
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/host.h"
#include "platform/message_box.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_cursor.h"
#include "platform/sdl/sdl_file_chooser.h"
#include "platform/sdl/sdl_form_view.h"
#include "platform/sdl/sdl_menu_view.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_ui.h"
#include "platform/sdl/sdl_virtual_pad.h"
#include "platform/stage_view.h"

namespace vizido::platform {
namespace {

#ifdef __EMSCRIPTEN__
// The page's window is the box the page lays the canvas out in, which SDL follows at
// each resize of the page; a size the game asked for would leave the canvas's pixels out
// of step with its box, and the dialogs scaled with the stage until the page was next
// resized.
constexpr bool kWindowFollowsPage = true;
#else
constexpr bool kWindowFollowsPage = false;
#endif

class SdlClock : public Clock {
 public:
  uint32_t Ticks() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }
  LocalTime Now() override { return LocalTimeNow(); }
};

int VirtualKeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::kReturn;
    case SDLK_SPACE:
      return vk::kSpace;
    case SDLK_ESCAPE:
      return vk::kEscape;
    case SDLK_PAGEUP:
      return vk::kPageUp;
    case SDLK_PAGEDOWN:
      return vk::kPageDown;
    case SDLK_END:
      return vk::kEnd;
    case SDLK_HOME:
      return vk::kHome;
    case SDLK_LEFT:
      return vk::kLeft;
    case SDLK_UP:
      return vk::kUp;
    case SDLK_RIGHT:
      return vk::kRight;
    case SDLK_DOWN:
      return vk::kDown;
    case SDLK_F1:
      return vk::kF1;
    case SDLK_F2:
      return vk::kF2;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return vk::kControl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return vk::kShift;
    case SDLK_LALT:
    case SDLK_RALT:
      return vk::kAlt;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F3 && key <= SDLK_F12) return vk::kF2 + 1 + (key - SDLK_F3);
  return 0;
}

// The renderer the stage goes through. The engine composes in software and hands
// over one texture a frame, so a GL driver that itself draws in software (llvmpipe
// on a virtual display or machine) only adds its threads, memory and start-up time:
// SDL's software renderer is taken then. VIZIDO_RENDERER=software or =accelerated
// overrides the choice; SDL_RENDER_DRIVER still picks a driver among accelerated ones.
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::string_view(info.name).find("opengl") == std::string_view::npos) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view gl(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (gl.find(soft) != std::string_view::npos) return true;
  return false;
}

// Without a DRM device no GL driver can draw in hardware; loading one would only
// bring up its software fallback.
bool HardwareGlPossible() {
#if defined(__linux__)
  std::error_code error;
  return std::filesystem::exists("/dev/dri", error);
#else
  return true;
#endif
}

SDL_Renderer* CreateStageRenderer(SDL_Window* window) {
  const char* wanted = SDL_getenv("VIZIDO_RENDERER");
  const std::string_view choice = wanted ? wanted : "";
  const bool forced = choice == "accelerated";
  SDL_Renderer* renderer = nullptr;
  if (choice != "software" && (forced || HardwareGlPossible())) {
    // Frames are paced to 17 ms; vsync keeps a hardware renderer from tearing.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && !forced && SoftwareGl(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (!renderer) {
    // The window's own framebuffer (X11 shared memory): without this hint SDL would
    // load a GL driver only to ask whether it draws in hardware.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer && choice != "software")
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  return renderer;
}

class SdlWindow : public Window {
 public:
  ~SdlWindow() override { Close(); }

  bool Open(std::string_view caption_sjis) override {
    // A box shown before the engine opened the window has opened it already.
    if (m_texture) {
      SetCaption(caption_sjis);
      return true;
    }
    if (OpenWindow(caption_sjis)) return true;
    Close();
    return false;
  }

  // A controller SDL simulates, pressed by the lines written to `path`.
  bool AttachVirtualPad(const std::string& path) {
    m_virtualPad = std::make_unique<VirtualPad>();
    return m_virtualPad->Attach(path);
  }

  // Opens the window for a box that comes before the engine opened it.
  bool EnsureOpen() { return m_texture || Open(text::kGameTitle); }

  // The backend's one ImGui context, made at its first use.
  SdlUi* Ui() {
    if (!m_ui && m_texture) m_ui = SdlUi::Create(m_window, m_renderer);
    return m_ui.get();
  }

  // Runs a modal view over the stage until it is done: the stage stays
  // presented under it, and the window keeps answering the desktop.
  void RunModal(ModalView& view, UiNav nav = UiNav::Off) {
    const UiInUse in_use(*this);
    // Frames follow input closely, for ImGui's hover and press, and stop a few
    // frames after the last event; waiting keeps pumping, so the desktop's
    // pings are still answered.
    constexpr int kSettleFrames = 3;
    int quiet = 0;
    while (!view.Done()) {
      // Nobody is there to answer at logout or shutdown: the view is closed as its
      // close button would, and the game then ends without asking.
      if (TerminationRequested()) {
        view.CloseRequest();
        break;
      }
      if (m_virtualPad) m_virtualPad->Feed();
      if (quiet <= kSettleFrames)
        PresentWithUi([&view](const UiArea& stage) { view.Draw(stage); }, nav);
      if (view.Done()) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, quiet < kSettleFrames ? 16 : 500)) {
        quiet = 0;
        do HandleModalEvent(e, view);
        while (SDL_PollEvent(&e));
      } else {
        ++quiet;
      }
    }
    Redraw();
    if (m_drawers.empty() && m_ui) m_ui->Rest();
    m_changedSinceRest = true;
    HoldPointer();
  }

  // The view took the pointer's moves while it held the window: the stage learns where
  // the pointer is now (its last move over the view, else where the system says it
  // stands), so a button lit before the view opened goes dark when the pointer has left it.
  void HoldPointer() {
    if (m_modalPointer) {
      m_held.push_back(*m_modalPointer);
      m_modalPointer.reset();
      return;
    }
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() != m_window) return;
    Event event;
    event.type = EventType::MouseMove;
    ToStage(x, y, event);
    m_held.push_back(event);
  }

  bool PollEvent(Event& event) override {
    if (TerminationRequested() && !m_terminated) {
      m_terminated = true;
      event = Event{};
      event.type = EventType::Terminate;
      return true;
    }
    // What happened to the window while a box held it comes first.
    if (!m_held.empty()) {
      event = m_held.front();
      m_held.pop_front();
      return true;
    }
    if (m_virtualPad) m_virtualPad->Feed();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (TakenByForms(e)) continue;
      if (Translate(e, event)) return true;
    }
    return false;
  }

  // The modeless forms drawn with every frame, the last on top.
  void SetModelessForms(const std::vector<forms::Form*>& forms) {
    std::map<forms::Form*, std::unique_ptr<FormDrawer>> drawers;
    for (forms::Form* form : forms) {
      auto kept = m_drawers.find(form);
      if (kept != m_drawers.end())
        drawers[form] = std::move(kept->second);
      else if (Ui())
        drawers[form] = std::make_unique<FormDrawer>(*m_ui, *form);
    }
    m_modeless = forms;
    m_drawers = std::move(drawers);
    Redraw();
    if (m_drawers.empty() && m_ui) m_ui->Rest();
  }

  // The stage point (x, y) in window points, where a popup belongs.
  std::pair<float, float> StageToWindow(int x, int y) const {
    StageRect stage = StageInWindow();
    return {static_cast<float>(stage.x) +
                (static_cast<float>(x) + 0.5f) * static_cast<float>(stage.width) / kStageWidth,
            static_cast<float>(stage.y) +
                (static_cast<float>(y) + 0.5f) * static_cast<float>(stage.height) / kStageHeight};
  }

  // The texture keeps the last frame, so the engine's frame goes into it directly,
  // without a copy of its own here.
  void Present(const uint32_t* pixels) override {
    m_changedSinceRest = true;
    SDL_UpdateTexture(m_texture, nullptr, pixels, kStageWidth * 4);
    Redraw();
  }

  // Only the changed parts go to the texture; an unchanged frame stays on the
  // screen as it is (expose and resize redraw it), unless forms drawn over it need frames.
  void PresentChanged(const uint32_t* pixels, std::span<const FrameRect> changed) override {
    if (changed.empty()) {
      if (!m_drawers.empty()) Redraw();
      return;
    }
    m_changedSinceRest = true;
    m_parts.clear();
    for (const FrameRect& part : changed) {
      const SDL_Rect& rect =
          m_parts.emplace_back(SDL_Rect{part.x, part.y, part.width, part.height});
      SDL_UpdateTexture(
          m_texture, &rect,
          pixels + static_cast<size_t>(part.y) * kStageWidth + static_cast<size_t>(part.x),
          kStageWidth * 4);
    }
    if (!PresentParts()) Redraw();
  }

  // Forms over the stage draw every frame (ImGui hovers and blinks), so they keep
  // the frames coming.
  void WaitForEvent(uint32_t ms) override {
    if (!m_drawers.empty() || !m_held.empty() || TerminationRequested()) return;
    // Dialogs, boxes and the menu have not been seen for a while: their glyph atlas
    // and ImGui's context go, and come again with the next one.
    if (m_ui && m_uiDepth == 0 && SDL_GetTicks() - m_uiUsedAt > kUiKeepMs) {
      m_ui.reset();
      m_changedSinceRest = true;
    }
    // The first rest after frames that changed: what the screens before it freed (a
    // closed screen's pictures, a page's glyphs) goes back to the system.
    if (m_changedSinceRest) ReturnFreeMemory();
    m_changedSinceRest = false;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
  }

  void SetCaption(std::string_view caption_sjis) override {
    SDL_SetWindowTitle(m_window, SjisToUtf8(caption_sjis).c_str());
  }

  void SetFullscreen(bool fullscreen) override {
    const bool was_fullscreen = IsFullscreen();
    if (fullscreen && !was_fullscreen) m_windowedSize = CurrentSize();
    // Desktop full screen with scaling stands in for a display-mode change.
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Not every video driver gives the window its size back by itself. A window that
    // was not full screen keeps the size it has (the player's, or a small screen's); the
    // page's follows its canvas.
    if (!fullscreen && was_fullscreen && !kWindowFollowsPage)
      SDL_SetWindowSize(m_window, m_windowedSize.first, m_windowedSize.second);
    Redraw();
  }

  std::pair<int, int> WindowedSize() const override {
    return IsFullscreen() ? m_windowedSize : CurrentSize();
  }

  void SetWindowPosition(int x, int y) override {
    if (IsFullscreen()) return;
    // Centred on a screen hardly larger than the window, the title bar could go off its top.
    if (std::optional<ScreenRoom> room = Room()) {
      const auto [width, height] = CurrentSize();
      const StagePoint kept = KeepWindowOnScreen(x, y, width, height, room->usable, room->frame);
      x = kept.x;
      y = kept.y;
    }
    SDL_SetWindowPosition(m_window, x, y);
  }

  void SetClientSize(int width, int height) override {
    if (kWindowFollowsPage || IsFullscreen() || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(m_window, width, height);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    Redraw();
  }

  bool IsFullscreen() const override {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

#ifdef __EMSCRIPTEN__
  // The page scales the canvas, and the stage with it, to whatever room it has.
  bool ScaledToPage() const override { return true; }
#endif

  bool IsActive() const override {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  bool IsKeyDown(int key) const override {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (key) {
      case vk::kControl:
        return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
      case vk::kShift:
        return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
      case vk::kAlt:
        return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
      default:
        break;
    }
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
      if (keys[code] &&
          VirtualKeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code))) == key)
        return true;
    }
    return false;
  }

  DisplayMode DesktopMode() const override {
    SDL_DisplayMode mode;
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return {};
    return {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
  }

  std::vector<DisplayMode> DisplayModes() const override {
    std::vector<DisplayMode> modes;
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (display < 0) display = 0;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display, i, &mode) == 0)
        modes.push_back(
            {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
    }
    return modes;
  }

  bool SetCursorFile(const std::string& path) override {
    SDL_Cursor* cursor = LoadCursorFile(path);
    if (!cursor) return false;
    SDL_SetCursor(cursor);
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
    return true;
  }

  void SetDefaultCursor() override {
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
  }

  void AcceptDroppedFiles(bool accept) override {
    SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE);
  }

  SDL_Window* Handle() const { return m_window; }

 private:
  std::pair<int, int> CurrentSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return {width, height};
  }

  void Close() {
    m_ui.reset();
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
  }

  bool OpenWindow(std::string_view caption_sjis) {
    m_window = SDL_CreateWindow(SjisToUtf8(caption_sjis).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, kStageWidth, kStageHeight,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) return false;
    m_renderer = CreateStageRenderer(m_window);
    if (!m_renderer) return false;
    // No logical size: SDL would then rescale mouse events itself, and the
    // stage's place in the window is worked out here once, for drawing and input alike.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The frame is opaque: as XRGB (the window surface's own format) it goes to the
    // screen as a plain copy, where ARGB would be alpha-blended pixel by pixel.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kStageWidth, kStageHeight);
    if (!m_texture) return false;
    const std::vector<uint32_t> black(static_cast<size_t>(kStageWidth) * kStageHeight, 0xFF000000u);
    SDL_UpdateTexture(m_texture, nullptr, black.data(), kStageWidth * 4);
    FitToSmallScreen();
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    // SDL starts with text input on: until a dialog's edit has the focus, the game's
    // keys must not go to the input method.
    SDL_StopTextInput();
    Redraw();
    return true;
  }

  void Redraw() { PresentWithUi(nullptr, UiNav::Keyboard); }

  // The screen's usable area and the frame the desktop puts round the window.
  struct ScreenRoom {
    StageRect usable;
    WindowFrame frame;
  };
  std::optional<ScreenRoom> Room() const {
    const int display = SDL_GetWindowDisplayIndex(m_window);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return std::nullopt;
    ScreenRoom room{{usable.x, usable.y, usable.w, usable.h}, {}};
    // Unknown before the window manager has framed the window: taken as none.
    WindowFrame& frame = room.frame;
    if (SDL_GetWindowBordersSize(m_window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0)
      frame = {};
    return room;
  }

  static bool FrameUnknown(const WindowFrame& frame) {
    return frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0;
  }

  // A screen with less room than the stage (a netbook's, a small tablet's) gets the window
  // scaled down to fit, frame and all; the stage inside stays 800 x 600 and is scaled
  // as a resized window's is.
  void FitToSmallScreen() {
#ifndef __EMSCRIPTEN__
    // Room for the stage inside a generous frame: the common case, decided at once.
    constexpr WindowFrame kLargestFrame{64, 16, 16, 16};
    std::optional<ScreenRoom> room = Room();
    if (!room || !FitWindowToScreen(room->usable, kLargestFrame)) return;
    // The window manager tells the frame's size a little after it maps the window.
    constexpr int kFrameWaits = 25, kFrameWaitMs = 10;
    for (int i = 0; i < kFrameWaits && room && FrameUnknown(room->frame); ++i) {
      SDL_Delay(kFrameWaitMs);
      SDL_PumpEvents();
      room = Room();
    }
    std::optional<StageRect> fitted =
        room ? FitWindowToScreen(room->usable, room->frame) : std::nullopt;
    if (!fitted) return;
    SDL_SetWindowSize(m_window, fitted->width, fitted->height);
    SDL_SetWindowPosition(m_window, fitted->x, fitted->y);
    m_windowedSize = {fitted->width, fitted->height};
#endif
  }

  // The software renderer draws into the window's framebuffer, so the changed parts
  // (m_parts) of an unscaled stage with nothing over it can go to the screen alone.
  bool PresentParts() {
    SDL_RendererInfo info;
    if (!m_drawers.empty() || SDL_GetRendererInfo(m_renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_SOFTWARE))
      return false;
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(m_renderer, &output_w, &output_h);
    StageRect out = FitStage(output_w, output_h);
    if (out.width != kStageWidth || out.height != kStageHeight) return false;
    m_targets.clear();
    for (const SDL_Rect& part : m_parts) {
      const SDL_Rect& target =
          m_targets.emplace_back(SDL_Rect{out.x + part.x, out.y + part.y, part.w, part.h});
      if (SDL_RenderCopy(m_renderer, m_texture, &part, &target) != 0) return false;
    }
    if (SDL_RenderFlush(m_renderer) != 0) return false;
    return SDL_UpdateWindowSurfaceRects(m_window, m_targets.data(),
                                        static_cast<int>(m_targets.size())) == 0;
  }

  // While modeless forms are up, ImGui sees every event first; what their widgets
  // claim (a click on a form, typing in an edit) does not reach the game.
  bool TakenByForms(const SDL_Event& e) {
    if (!m_ui) return false;
    if (m_drawers.empty()) {
      m_ui->FollowPointer(e);
      return false;
    }
    m_ui->ProcessEvent(e);
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // A click may come before a frame has seen the pointer over the form.
        return m_ui->WantsMouse() ||
               OverForms(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      case SDL_MOUSEWHEEL:
        return m_ui->WantsMouse();
      case SDL_FINGERDOWN: {
        // Its moves and lifting go to the game, which knows no gesture of that finger.
        const auto [x, y] = FingerInWindow(e.tfinger);
        return m_ui->WantsMouse() || OverForms(x, y);
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Escape closes the form (the engine cancels the topmost), unless it closes a
        // form's open list first.
        if (e.key.keysym.sym == SDLK_ESCAPE && !m_ui->PopupOpen()) return false;
        return m_ui->WantsKeyboard();
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
        return m_ui->WantsKeyboard();
      default:
        return false;
    }
  }

  bool OverForms(float x, float y) const {
    return std::any_of(m_drawers.begin(), m_drawers.end(),
                       [x, y](const auto& drawer) { return drawer.second->Covers(x, y); });
  }

  // The open modeless forms, greyed while a modal view holds the window.
  void DrawModeless(const UiArea& stage, bool usable) {
    for (forms::Form* form : m_modeless)
      if (auto drawer = m_drawers.find(form); drawer != m_drawers.end())
        drawer->second->Draw(stage, FormDrawer::Placement::Free,
                             usable ? FormDrawer::Input::Taken : FormDrawer::Input::Blocked);
  }

  // The last frame, with one ImGui frame over it when a view or a modeless form is drawn.
  // The ImGui context is in use (a modal view runs, a frame with views is drawn):
  // it is not let go meanwhile.
  struct UiInUse {
    explicit UiInUse(SdlWindow& window) : w(window) { ++w.m_uiDepth; }
    ~UiInUse() { --w.m_uiDepth; }
    SdlWindow& w;
  };

  void PresentWithUi(const UiDraw& draw, UiNav nav) {
    const UiInUse in_use(*this);
    // Drawn in output pixels, which differ from window points on high-density screens.
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(m_renderer, &output_w, &output_h);
    StageRect out = FitStage(output_w, output_h);
    // Only the bars beside a letterboxed stage need clearing.
    if (out.width != output_w || out.height != output_h) {
      SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
      SDL_RenderClear(m_renderer);
    }
    SDL_Rect target{out.x, out.y, out.width, out.height};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    if ((draw || !m_drawers.empty()) && m_ui) {
      m_uiUsedAt = SDL_GetTicks();
      m_ui->Frame(
          [&](const UiArea& stage) {
            DrawModeless(stage, !draw);
            if (draw) draw(stage);
          },
          StageInWindow(), nav);
    }
    SDL_RenderPresent(m_renderer);
    // What the views asked for while drawing. It may present frames itself, or run
    // a modal form whose own frames must take their work as they go.
    if (m_ui) m_ui->RunDeferred();
  }

  void Hold(EventType type) {
    Event event;
    event.type = type;
    m_held.push_back(event);
  }

  // While a modal view is up its input goes to it; focus changes and a close
  // the view lets through wait for the game. Every frame redraws, so expose
  // and resize need nothing more.
  void HandleModalEvent(const SDL_Event& e, ModalView& view) {
    m_ui->ProcessEvent(e);
    switch (e.type) {
      case SDL_QUIT:
        if (view.CloseRequest()) Hold(EventType::CloseRequest);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && view.CloseRequest())
          Hold(EventType::CloseRequest);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          Hold(EventType::Activate);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          Hold(EventType::Deactivate);
        break;
      case SDL_KEYDOWN:
        view.KeyDown(e.key);
        break;
      case SDL_MOUSEMOTION: {
        Event moved;
        moved.type = EventType::MouseMove;
        ToStage(e.motion.x, e.motion.y, moved);
        m_modalPointer = moved;
        break;
      }
      case SDL_DROPFILE:
        SDL_free(e.drop.file);
        break;
      case SDL_FINGERUP: {
        // A finger lifted while the view was up (it came up under the finger): the game
        // hears it, or the finger's gesture (a skip) would never end.
        Event lifted;
        if (TranslateFinger(e.tfinger, lifted)) m_held.push_back(lifted);
        break;
      }
      default:
        break;
    }
  }

  // The stage's rectangle in window points, the unit of mouse events.
  StageRect StageInWindow() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return FitStage(width, height);
  }

  void MovePointer(int x, int y) override {
    if (!m_window) return;
    const StageRect stage = StageInWindow();
    SDL_WarpMouseInWindow(m_window, stage.x + (x * stage.width + stage.width / 2) / kStageWidth,
                          stage.y + (y * stage.height + stage.height / 2) / kStageHeight);
  }

  // Window coordinates to stage coordinates through the letterbox.
  void ToStage(int x, int y, Event& event) const {
    StagePoint p = WindowToStage(StageInWindow(), x, y);
    event.x = p.x;
    event.y = p.y;
  }

  static bool ButtonOf(Uint8 sdl_button, MouseButton& button) {
    switch (sdl_button) {
      case SDL_BUTTON_LEFT:
        button = MouseButton::Left;
        return true;
      case SDL_BUTTON_MIDDLE:
        button = MouseButton::Middle;
        return true;
      case SDL_BUTTON_RIGHT:
        button = MouseButton::Right;
        return true;
      default:
        return false;
    }
  }

  bool Translate(const SDL_Event& e, Event& event) {
    event = Event{};
    SDL_Keymod mods = SDL_GetModState();
    event.shift = (mods & KMOD_SHIFT) != 0;
    event.ctrl = (mods & KMOD_CTRL) != 0;
    event.alt = (mods & KMOD_ALT) != 0;
    switch (e.type) {
      case SDL_QUIT:
        event.type = EventType::CloseRequest;
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.type = EventType::Activate;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            event.type = EventType::Deactivate;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Redraw();
            event.type = EventType::Expose;
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            event.type = EventType::CloseRequest;
            return true;
          default:
            return false;
        }
      // The game reads the fingers themselves, so that a long press is no left press
      // first; a mouse made of them (where the system makes one) is not the game's.
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        event.type = EventType::MouseMove;
        ToStage(e.motion.x, e.motion.y, event);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        if (!ButtonOf(e.button.button, event.button)) return false;
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        ToStage(e.button.x, e.button.y, event);
        return true;
      case SDL_MOUSEWHEEL: {
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy == 0) return false;
        event.type = dy > 0 ? EventType::WheelUp : EventType::WheelDown;
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The modifiers as they were with this key, not after the whole queue.
        event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        event.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        event.key = VirtualKeyFromSdl(e.key.keysym.sym);
        if (event.key == 0) return false;
        event.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        return true;
      case SDL_DROPFILE:
        event.type = EventType::DropFile;
        event.path = e.drop.file ? e.drop.file : "";
        SDL_free(e.drop.file);
        return !event.path.empty();
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        return TranslatePad(e, event);
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        return TranslateFinger(e.tfinger, event);
      default:
        return false;
    }
  }

  // A finger's place comes as a fraction of the window: it goes through the letterbox as
  // the mouse's does.
  bool TranslateFinger(const SDL_TouchFingerEvent& finger, Event& event) const {
    // The mouse made into a finger, where SDL is asked to: the mouse's own events serve.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return false;
    event.type = finger.type == SDL_FINGERDOWN ? EventType::FingerDown
                 : finger.type == SDL_FINGERUP ? EventType::FingerUp
                                               : EventType::FingerMove;
    event.finger = static_cast<int64_t>(finger.fingerId);
    const auto [x, y] = FingerInWindow(finger);
    ToStage(static_cast<int>(x), static_cast<int>(y), event);
    return true;
  }

  std::pair<float, float> FingerInWindow(const SDL_TouchFingerEvent& finger) const {
    const auto [width, height] = CurrentSize();
    return {finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)};
  }

  // Controllers come and go while the game runs; their buttons and axes become the
  // engine's pad events, which the input routing maps.
  bool TranslatePad(const SDL_Event& e, Event& event) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          m_pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return false;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto found = m_pads.find(e.cdevice.which); found != m_pads.end()) {
          SDL_GameControllerClose(found->second);
          m_pads.erase(found);
        }
        event.type = EventType::PadRemoved;
        return true;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        std::optional<PadButton> button = PadButtonOf(e.cbutton.button);
        if (!button) return false;
        event.type =
            e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
        event.padButton = *button;
        return true;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return false;
        event.type = EventType::PadAxisMotion;
        event.padAxis = static_cast<PadAxis>(e.caxis.axis);
        event.axisValue = e.caxis.value;
        return true;
      default:
        return false;
    }
  }

  static std::optional<PadButton> PadButtonOf(Uint8 button) {
    // SDL's first fifteen buttons and its six axes are ours, in the same order.
    static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14);
    static_assert(SDL_CONTROLLER_AXIS_LEFTX == 0 && SDL_CONTROLLER_AXIS_TRIGGERRIGHT == 5);
    if (button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return std::nullopt;
    return static_cast<PadButton>(button);
  }

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  // The changed parts of the frame being presented, in the stage and in the window.
  std::vector<SDL_Rect> m_parts, m_targets;
  SDL_Cursor* m_cursor = nullptr;
  std::unique_ptr<SdlUi> m_ui;
  bool m_changedSinceRest = true;  // frames changed (or a modal view ran) since the last rest
  // How long the ImGui context outlives the last view drawn with it; making it again
  // (the Japanese glyph atlas) takes about a tenth of a second.
  static constexpr uint32_t kUiKeepMs = 10000;
  int m_uiDepth = 0;
  uint32_t m_uiUsedAt = 0;
  std::deque<Event> m_held;
  std::optional<Event> m_modalPointer;  // the pointer's last move while a modal view was up
  std::pair<int, int> m_windowedSize{kStageWidth, kStageHeight};
  bool m_terminated = false;  // the signal's Terminate was delivered
  std::vector<forms::Form*> m_modeless;
  std::map<forms::Form*, std::unique_ptr<FormDrawer>> m_drawers;
  std::map<SDL_JoystickID, SDL_GameController*> m_pads;
  std::unique_ptr<VirtualPad> m_virtualPad;
};

// SDL's own box, for when no window can be made: it draws with the desktop's
// core fonts, so Japanese may come out unreadable.
void ShowSystemBox(MessageBoxModel& box, SDL_Window* parent) {
  Uint32 flags = box.Icon() == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                 : box.Icon() == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < box.Buttons().size(); ++i) {
    Uint32 button_flags = 0;
    if (i == box.Focused()) button_flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (static_cast<int>(i) == box.EscapeButton())
      button_flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({button_flags, static_cast<int>(i), box.Buttons()[i].label.c_str()});
  }
  SDL_MessageBoxData request{
      flags,       parent, box.Caption().c_str(), box.Text().c_str(), static_cast<int>(data.size()),
      data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&request, &pressed) == 0 && pressed >= 0) {
    box.Click(static_cast<size_t>(pressed));
    return;
  }
  std::fprintf(stderr, "%s: %s\n", box.Caption().c_str(), box.Text().c_str());
  box.Key(BoxKey::Escape);
}

class SdlDialogs : public Dialogs {
 public:
  explicit SdlDialogs(SdlWindow& window) : m_window(window) {}

  Answer MessageBox(ReportKind kind, std::string_view caption_sjis, std::string_view text_sjis,
                    Buttons buttons) override {
    MessageBoxModel box =
        MessageBoxModel::ForReport(kind, SjisToUtf8(caption_sjis), SjisToUtf8(text_sjis), buttons);
    Show(box);
    return static_cast<Answer>(box.Result());
  }

  int ChooseFromList(std::string_view caption_sjis, std::string_view prompt_sjis,
                     const std::vector<std::string>& items) override {
    if (items.empty()) return -1;
    MessageBoxModel box =
        MessageBoxModel::ForList(SjisToUtf8(caption_sjis), SjisToUtf8(prompt_sjis), items);
    Show(box);
    return std::max(box.Result(), 0);
  }

  bool RunModalForm(forms::Form& form) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) {
      // Nothing to draw it with: the form is cancelled rather than left unseen.
      std::fprintf(stderr, "Vizido: no dialog font: form %s cancelled\n", form.Name().c_str());
      form.Cancel();
      return true;
    }
    FormView view(*ui, form);
    m_window.RunModal(view, UiNav::Keyboard);
    return true;
  }

  void SetModelessForms(const std::vector<forms::Form*>& forms) override {
    m_window.SetModelessForms(forms);
  }

  std::optional<std::string> ChooseFile(std::string_view caption_sjis,
                                        std::string_view folder) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) return std::nullopt;
    FileChooserView view(*ui, SjisToUtf8(caption_sjis), std::filesystem::path(folder));
    m_window.RunModal(view, UiNav::Keyboard);
    return view.Chosen();
  }

  std::optional<std::string> ChooseFolder(std::string_view caption_sjis,
                                          std::string_view folder) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) return std::nullopt;
    FileChooserView view(*ui, SjisToUtf8(caption_sjis), std::filesystem::path(folder),
                         FileChooserView::Target::Folder);
    m_window.RunModal(view, UiNav::Keyboard);
    return view.Chosen();
  }

  int PopupMenu(const std::vector<MenuEntry>& entries, int x, int y) override {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui || entries.empty()) return -1;
    auto [window_x, window_y] = m_window.StageToWindow(x, y);
    MenuView view(*ui, entries, window_x, window_y);
    // The menu answers its keys itself, as the system's menus do.
    m_window.RunModal(view, UiNav::Off);
    return view.Picked();
  }

 private:
  // In the game window, opened first when the box comes before the engine
  // opened it; SDL's own box only when no window can be made.
  void Show(MessageBoxModel& box) {
    SdlUi* ui = m_window.EnsureOpen() ? m_window.Ui() : nullptr;
    if (!ui) {
      ShowSystemBox(box, m_window.Handle());
      return;
    }
    MessageBoxView view(*ui, box);
    m_window.RunModal(view);
  }

  SdlWindow& m_window;
};

class SdlSystem : public HostSystem {
 public:
  bool SetClipboardText(std::string_view text_sjis) override {
    return SDL_SetClipboardText(SjisToUtf8(text_sjis).c_str()) == 0;
  }
};

}  // namespace

bool CreateSdlPlatform(Platform& platform, const SdlOptions& options) {
  // One close request per press of the close button: without this SDL follows
  // the window's close with a quit, which would answer the close question at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGTERM and SIGINT are not the player closing the window: the program catches
  // them itself (CatchTerminationSignals) rather than have SDL make a quit of them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game and the dialogs read the fingers themselves (SdlUi::FollowPointer says why).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  KeepHeapSmall();
#ifdef _WIN32
  // The end of the session (logoff, shutdown) reaches the window as messages SDL passes
  // by: taken as a signal is, so the run ends as a confirmed close does.
  SDL_SetWindowsMessageHook(
      [](void*, void*, unsigned int message, Uint64, Sint64) {
        constexpr unsigned kQueryEndSession = 0x0011, kEndSession = 0x0016;
        if (message == kQueryEndSession || message == kEndSession) RequestTermination();
      },
      nullptr);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Vizido: no display (%s)\n", SDL_GetError());
    return false;
  }
  // Without controller support the game is played with mouse and keys as before.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "Vizido: no game controllers (%s)\n", SDL_GetError());
  auto window = std::make_unique<SdlWindow>();
  if (!options.virtual_pad.empty() && !window->AttachVirtualPad(options.virtual_pad)) return false;
  platform.dialogs = std::make_unique<SdlDialogs>(*window);
  platform.window = std::move(window);
  platform.clock = std::make_unique<SdlClock>();
  platform.system = std::make_unique<SdlSystem>();
  platform.audio = CreateSdlAudioOutput();
  platform.headless = false;
  return true;
}

}  // namespace vizido::platform
