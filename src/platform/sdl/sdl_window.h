// sdl_window.h -- the SDL2 window: the stage scaled with the aspect kept, its input, and
// the Dear ImGui views drawn over it
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_form_view.h"
#include "platform/sdl/sdl_ui.h"
#include "platform/sdl/sdl_virtual_pad.h"
#include "platform/stage_view.h"

namespace vizido::platform {

class SdlWindow : public Window {
 public:
  ~SdlWindow() override { Close(); }

  bool Open(std::string_view caption_sjis) override;

  // A controller SDL simulates, pressed by the lines written to `path`.
  bool AttachVirtualPad(const std::string& path);

  // Opens the window for a box that comes before the engine opened it.
  bool EnsureOpen() { return m_texture || Open(text::kGameTitle); }

  // The backend's one ImGui context, made at its first use.
  SdlUi* Ui();

  // Runs a modal view over the stage until it is done: the stage stays
  // presented under it, and the window keeps answering the desktop.
  void RunModal(ModalView& view, UiNav nav = UiNav::Off);

  // The view took the pointer's moves while it held the window: the stage learns where
  // the pointer is now (its last move over the view, else where the system says it
  // stands), so a button lit before the view opened goes dark when the pointer has left it.
  void HoldPointer();

  bool PollEvent(Event& event) override;

  // The modeless forms drawn with every frame, the last on top.
  void SetModelessForms(const std::vector<forms::Form*>& forms);

  // The stage point (x, y) in window points, where a popup belongs.
  std::pair<float, float> StageToWindow(int x, int y) const;

  // The texture keeps the last frame, so the engine's frame goes into it directly,
  // without a copy of its own here.
  void Present(const uint32_t* pixels) override;

  // Only the changed parts go to the texture; an unchanged frame stays on the
  // screen as it is (expose and resize redraw it), unless forms drawn over it need frames.
  void PresentChanged(const uint32_t* pixels, std::span<const FrameRect> changed) override;

  StagePixels LockStage() override;
  void PresentStage(std::span<const FrameRect> changed) override;

  // Forms over the stage draw every frame (ImGui hovers and blinks), so they keep
  // the frames coming.
  void WaitForEvent(uint32_t ms) override;

  void SetCaption(std::string_view caption_sjis) override {
    SDL_SetWindowTitle(m_window, SjisToUtf8(caption_sjis).c_str());
  }

  void SetFullscreen(bool fullscreen) override;

  std::pair<int, int> WindowedSize() const override {
    return IsFullscreen() ? m_windowedSize : CurrentSize();
  }

  void SetWindowPosition(int x, int y) override;

  void SetClientSize(int width, int height) override;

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

  bool IsKeyDown(int key) const override;

  DisplayMode DesktopMode() const override;

  std::vector<DisplayMode> DisplayModes() const override;

  bool SetCursorFile(const std::string& path) override;

  void SetDefaultCursor() override;

  void AcceptDroppedFiles(bool accept) override {
    SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE);
  }

  SDL_Window* Handle() const { return m_window; }

 private:
  std::pair<int, int> CurrentSize() const;

  void Close();

  bool OpenWindow(std::string_view caption_sjis);

  void Redraw() { PresentWithUi(nullptr, UiNav::Keyboard); }

  // The screen's usable area and the frame the desktop puts round the window.
  struct ScreenRoom {
    StageRect usable;
    WindowFrame frame;
  };
  std::optional<ScreenRoom> Room() const;

  static bool FrameUnknown(const WindowFrame& frame) {
    return frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0;
  }

  // A screen with less room than the stage (a netbook's, a small tablet's) gets the window
  // scaled down to fit, frame and all; the stage inside stays 800 x 600 and is scaled
  // as a resized window's is.
  void FitToSmallScreen();

  SDL_Surface* StageSurface();
  void TextureFromSurface();
  void StageResized();

  // The software renderer draws into the window's framebuffer, so the changed parts
  // (m_parts) of an unscaled stage with nothing over it can go to the screen alone.
  bool PresentParts();

  // While modeless forms are up, ImGui sees every event first; what their widgets
  // claim (a click on a form, typing in an edit) does not reach the game.
  bool TakenByForms(const SDL_Event& e);

  bool OverForms(float x, float y) const;

  // The open modeless forms, greyed while a modal view holds the window.
  void DrawModeless(const UiArea& stage, bool usable);

  // The last frame, with one ImGui frame over it when a view or a modeless form is drawn.
  // The ImGui context is in use (a modal view runs, a frame with views is drawn):
  // it is not let go meanwhile.
  struct UiInUse {
    explicit UiInUse(SdlWindow& window) : w(window) { ++w.m_uiDepth; }
    ~UiInUse() { --w.m_uiDepth; }
    SdlWindow& w;
  };

  void PresentWithUi(const UiDraw& draw, UiNav nav);

  void Hold(EventType type);

  // While a modal view is up its input goes to it; focus changes and a close
  // the view lets through wait for the game. Every frame redraws, so expose
  // and resize need nothing more.
  void HandleModalEvent(const SDL_Event& e, ModalView& view);

  // The stage's rectangle in window points, the unit of mouse events.
  StageRect StageInWindow() const;

  void MovePointer(int x, int y) override;

  // Window coordinates to stage coordinates through the letterbox.
  void ToStage(int x, int y, Event& event) const;

  static bool ButtonOf(Uint8 sdl_button, MouseButton& button);

  bool Translate(const SDL_Event& e, Event& event);

  // A finger's place comes as a fraction of the window: it goes through the letterbox as
  // the mouse's does.
  bool TranslateFinger(const SDL_TouchFingerEvent& finger, Event& event) const;

  std::pair<float, float> FingerInWindow(const SDL_TouchFingerEvent& finger) const;

  // Controllers come and go while the game runs; their buttons and axes become the
  // engine's pad events, which the input routing maps.
  bool TranslatePad(const SDL_Event& e, Event& event);

  static std::optional<PadButton> PadButtonOf(Uint8 button);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  // Where the engine composes frames and the frame shown last is kept (the software
  // renderer only): the streaming texture (locked as m_textureStage while it is
  // composed in), or m_surface, the window's own. m_stageLost: that frame is gone.
  enum class StageIn : uint8_t { Texture, Surface };
  bool m_softwareStage = false, m_stageLocked = false, m_stageLost = false;
  StageIn m_stageIn = StageIn::Texture;
  SDL_Surface* m_surface = nullptr;
  StagePixels m_textureStage;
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

}  // namespace vizido::platform
