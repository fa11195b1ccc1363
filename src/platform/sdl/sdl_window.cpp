// sdl_window.cpp -- the SDL2 window: renderer, presenting the stage, modal views and forms
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/host.h"
#include "platform/sdl/sdl_cursor.h"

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

}  // namespace

bool SdlWindow::Open(std::string_view caption_sjis) {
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
bool SdlWindow::AttachVirtualPad(const std::string& path) {
  m_virtualPad = std::make_unique<VirtualPad>();
  return m_virtualPad->Attach(path);
}

// The backend's one ImGui context, made at its first use.
SdlUi* SdlWindow::Ui() {
  if (!m_ui && m_texture) m_ui = SdlUi::Create(m_window, m_renderer);
  return m_ui.get();
}

// Runs a modal view over the stage until it is done: the stage stays
// presented under it, and the window keeps answering the desktop.
void SdlWindow::RunModal(ModalView& view, UiNav nav) {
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

// The modeless forms drawn with every frame, the last on top.
void SdlWindow::SetModelessForms(const std::vector<forms::Form*>& forms) {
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
std::pair<float, float> SdlWindow::StageToWindow(int x, int y) const {
  StageRect stage = StageInWindow();
  return {static_cast<float>(stage.x) +
              (static_cast<float>(x) + 0.5f) * static_cast<float>(stage.width) / kStageWidth,
          static_cast<float>(stage.y) +
              (static_cast<float>(y) + 0.5f) * static_cast<float>(stage.height) / kStageHeight};
}

// The texture keeps the last frame, so the engine's frame goes into it directly,
// without a copy of its own here.
void SdlWindow::Present(const uint32_t* pixels) {
  m_changedSinceRest = true;
  SDL_UpdateTexture(m_texture, nullptr, pixels, kStageWidth * 4);
  Redraw();
}

// Only the changed parts go to the texture; an unchanged frame stays on the
// screen as it is (expose and resize redraw it), unless forms drawn over it need frames.
void SdlWindow::PresentChanged(const uint32_t* pixels, std::span<const FrameRect> changed) {
  if (changed.empty()) {
    if (!m_drawers.empty()) Redraw();
    return;
  }
  m_changedSinceRest = true;
  m_parts.clear();
  for (const FrameRect& part : changed) {
    const SDL_Rect& rect = m_parts.emplace_back(SDL_Rect{part.x, part.y, part.width, part.height});
    SDL_UpdateTexture(
        m_texture, &rect,
        pixels + static_cast<size_t>(part.y) * kStageWidth + static_cast<size_t>(part.x),
        kStageWidth * 4);
  }
  if (!PresentParts()) Redraw();
}

// With the software renderer the frame is composed where it lies: in the window's
// surface itself (the X server's shared memory) while the stage is unscaled with nothing
// drawn over it, else in the streaming texture, plain memory that only the engine writes.
StagePixels SdlWindow::LockStage() {
  if (!m_softwareStage) return {};
  if (SDL_Surface* surface = StageSurface()) {
    const bool kept = m_stageIn == StageIn::Surface && surface == m_surface && !m_stageLost;
    m_stageIn = StageIn::Surface;
    m_surface = surface;
    m_stageLost = false;
    return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, kept};
  }
  if (m_stageIn == StageIn::Surface) TextureFromSurface();
  void* pixels = nullptr;
  int pitch = 0;
  if (!m_stageLocked) {
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return {};
    m_stageLocked = true;
    m_textureStage = {static_cast<uint32_t*>(pixels), pitch / 4, true};
  }
  StagePixels stage = m_textureStage;
  stage.kept = !m_stageLost;
  m_stageLost = false;
  return stage;
}

void SdlWindow::PresentStage(std::span<const FrameRect> changed) {
  if (m_stageLocked) SDL_UnlockTexture(m_texture);
  m_stageLocked = false;
  if (changed.empty()) {
    if (!m_drawers.empty()) Redraw();
    return;
  }
  m_changedSinceRest = true;
  m_parts.clear();
  for (const FrameRect& part : changed)
    m_parts.push_back(SDL_Rect{part.x, part.y, part.width, part.height});
  if (m_stageIn == StageIn::Surface) {
    SDL_UpdateWindowSurfaceRects(m_window, m_parts.data(), static_cast<int>(m_parts.size()));
    return;
  }
  if (!PresentParts()) Redraw();
}

// The window's surface when the stage can be composed in it: the software renderer's,
// exactly the stage's size (unscaled), XRGB, with no form or view to draw over the stage.
SDL_Surface* SdlWindow::StageSurface() {
  if (!m_drawers.empty() || m_uiDepth > 0) return nullptr;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width != kStageWidth ||
      height != kStageHeight)
    return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (!surface || surface->w != kStageWidth || surface->h != kStageHeight ||
      surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->pitch % 4 != 0)
    return nullptr;
  return surface;
}

// The frame goes back to the texture (a view or form is drawn over it, or the stage is
// scaled); the surface lost it if the window was resized meanwhile, and the stage is
// black until the next frame is composed whole.
void SdlWindow::TextureFromSurface() {
  m_stageIn = StageIn::Texture;
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (!surface || surface != m_surface || surface->w != kStageWidth || surface->h != kStageHeight)
    m_stageLost = true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) {
    m_stageLost = true;
    return;
  }
  for (int row = 0; row < kStageHeight; ++row) {
    auto* to = static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch;
    if (m_stageLost)
      std::memset(to, 0, kStageWidth * 4);
    else
      std::memcpy(to,
                  static_cast<const uint8_t*>(surface->pixels) +
                      static_cast<ptrdiff_t>(row) * surface->pitch,
                  kStageWidth * 4);
  }
  SDL_UnlockTexture(m_texture);
}

// A resize gives the window a new surface: a frame kept in the old one is gone.
void SdlWindow::StageResized() {
  if (m_stageIn == StageIn::Surface) m_stageLost = true;
}

// Forms over the stage draw every frame (ImGui hovers and blinks), so they keep
// the frames coming.
void SdlWindow::WaitForEvent(uint32_t ms) {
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

void SdlWindow::SetFullscreen(bool fullscreen) {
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

void SdlWindow::SetWindowPosition(int x, int y) {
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

void SdlWindow::SetClientSize(int width, int height) {
  if (kWindowFollowsPage || IsFullscreen() || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(m_window, width, height);
  SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  Redraw();
}

DisplayMode SdlWindow::DesktopMode() const {
  SDL_DisplayMode mode;
  int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return {};
  return {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
}

std::vector<DisplayMode> SdlWindow::DisplayModes() const {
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

bool SdlWindow::SetCursorFile(const std::string& path) {
  SDL_Cursor* cursor = LoadCursorFile(path);
  if (!cursor) return false;
  SDL_SetCursor(cursor);
  if (m_cursor) SDL_FreeCursor(m_cursor);
  m_cursor = cursor;
  return true;
}

void SdlWindow::SetDefaultCursor() {
  SDL_SetCursor(SDL_GetDefaultCursor());
  if (m_cursor) SDL_FreeCursor(m_cursor);
  m_cursor = nullptr;
}

std::pair<int, int> SdlWindow::CurrentSize() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  return {width, height};
}

void SdlWindow::Close() {
  m_ui.reset();
  m_softwareStage = m_stageLocked = m_stageLost = false;
  m_stageIn = StageIn::Texture;
  m_surface = nullptr;
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  m_texture = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
}

bool SdlWindow::OpenWindow(std::string_view caption_sjis) {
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
  SDL_RendererInfo info;
  m_softwareStage =
      SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  FitToSmallScreen();
  SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
  // SDL starts with text input on: until a dialog's edit has the focus, the game's
  // keys must not go to the input method.
  SDL_StopTextInput();
  Redraw();
  return true;
}

std::optional<SdlWindow::ScreenRoom> SdlWindow::Room() const {
  const int display = SDL_GetWindowDisplayIndex(m_window);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return std::nullopt;
  ScreenRoom room{{usable.x, usable.y, usable.w, usable.h}, {}};
  // Unknown before the window manager has framed the window: taken as none.
  WindowFrame& frame = room.frame;
  if (SDL_GetWindowBordersSize(m_window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
    frame = {};
  return room;
}

// A screen with less room than the stage (a netbook's, a small tablet's) gets the window
// scaled down to fit, frame and all; the stage inside stays 800 x 600 and is scaled
// as a resized window's is.
void SdlWindow::FitToSmallScreen() {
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
bool SdlWindow::PresentParts() {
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

// The open modeless forms, greyed while a modal view holds the window.
void SdlWindow::DrawModeless(const UiArea& stage, bool usable) {
  for (forms::Form* form : m_modeless)
    if (auto drawer = m_drawers.find(form); drawer != m_drawers.end())
      drawer->second->Draw(stage, FormDrawer::Placement::Free,
                           usable ? FormDrawer::Input::Taken : FormDrawer::Input::Blocked);
}

void SdlWindow::PresentWithUi(const UiDraw& draw, UiNav nav) {
  // The surface holds the frame: shown again as it is, or copied back under the views.
  if (m_stageIn == StageIn::Surface) {
    if (!draw && m_drawers.empty() && !m_stageLost && StageSurface() == m_surface) {
      SDL_UpdateWindowSurface(m_window);
      return;
    }
    TextureFromSurface();
  }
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

// The stage's rectangle in window points, the unit of mouse events.
StageRect SdlWindow::StageInWindow() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  return FitStage(width, height);
}

}  // namespace vizido::platform
