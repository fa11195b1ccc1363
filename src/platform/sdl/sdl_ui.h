// sdl_ui.h -- the SDL backend's one Dear ImGui context: a Japanese glyph atlas
// from the message text's face, SDL input, and frames drawn over the stage
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stage_view.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_KeyboardEvent;
union SDL_Event;
struct ImFont;
struct ImVec2;
struct ImGuiContext;

namespace vizido::platform {

// The stage's place in the window, in window points: views centre on it.
struct UiArea {
  float x = 0, y = 0, width = 0, height = 0;
};

// Whether the arrow keys, Tab, Space and Enter move among and press widgets. Off
// for message boxes, whose model answers those keys itself.
enum class UiNav : uint8_t { Off, Keyboard };

// Issues a view's widgets inside one ImGui frame.
using UiDraw = std::function<void(const UiArea& stage)>;

// A view that holds the window until it is done (message boxes, modal forms).
// The window keeps presenting the stage under it and answering the desktop.
class ModalView {
 public:
  virtual ~ModalView() = default;
  virtual void Draw(const UiArea& stage) = 0;
  virtual void KeyDown(const SDL_KeyboardEvent& key) = 0;
  // The window's close button; true lets the close reach the game afterwards.
  virtual bool CloseRequest() = 0;
  virtual bool Done() const = 0;
};

class SdlUi {
 public:
  // The context with the SDL2 platform and SDL_Renderer backends and the glyph
  // atlas; null when no face with Japanese glyphs is installed.
  static std::unique_ptr<SdlUi> Create(SDL_Window* window, SDL_Renderer* renderer);
  ~SdlUi();
  SdlUi(const SdlUi&) = delete;
  SdlUi& operator=(const SdlUi&) = delete;

  // Input for ImGui; typed text also brings its glyphs into the atlas.
  void ProcessEvent(const SDL_Event& event);
  // Where the pointer is and whether a finger is down, also from events that no view
  // takes: a view that closed under a finger (a menu dismissed as the finger landed)
  // would otherwise hold that finger down for ever.
  void FollowPointer(const SDL_Event& event);
  // Characters of `utf8` missing from the atlas join it before the next frame.
  void NeedGlyphs(std::string_view utf8);
  // One ImGui frame drawn over what the renderer holds; the caller presents.
  void Frame(const UiDraw& draw, const StageRect& stage_in_window, UiNav nav = UiNav::Off);
  // What the last frame's widgets claim: such input is not the game's.
  bool WantsMouse() const;
  bool WantsKeyboard() const;
  // A list or menu of a view is open: Escape closes it before anything else.
  bool PopupOpen() const;
  // Nothing is drawn over the stage any more: the keys are the game's again, and the
  // input method is off until an edit has the focus.
  void Rest();

  // Work a view asks for while it draws, done by RunDeferred once the frame is
  // presented, outside any ImGui frame.
  void Defer(std::function<void()> work) { m_deferred.push_back(std::move(work)); }
  void RunDeferred();

  // Where views make the textures of pictures they draw.
  SDL_Renderer* Renderer() const { return m_renderer; }

  // The face at its large size, holding only the glyphs of the box icons.
  ImFont* IconFont() const { return m_iconFont; }

 private:
  SdlUi(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}
  bool Start(const std::string& font_path, int font_index);
  bool BuildAtlas();
  bool MakeFontTexture();
  void DropFontTexture();
  void SyncKeyboard();
  ImVec2 PixelsPerPoint() const;
  void SetTextInput(bool on);

  void PointAtFinger();

  SDL_Window* m_window;
  SDL_Renderer* m_renderer;
  SDL_Texture* m_fontTexture = nullptr;  // the atlas's, made at the first frame after it
  ImGuiContext* m_context = nullptr;
  bool m_platformBackend = false, m_rendererBackend = false;
  std::string m_fontPath;
  int m_fontIndex = 0;
  std::vector<bool> m_inAtlas;          // by code point, U+0000..U+FFFF
  std::vector<uint16_t> m_extraGlyphs;  // beyond the Japanese ranges
  std::vector<uint16_t> m_ranges;       // the ranges the atlas was built from
  bool m_atlasStale = false;
  bool m_textInput = false;
  float m_scale = 1;    // of the dialogs' text and frames
  float m_density = 1;  // output pixels per window point the atlas was made for
  ImFont* m_iconFont = nullptr;
  std::vector<std::function<void()>> m_deferred;
  // The widgets' pointer is a finger (SDL makes no mouse of it): the first finger down,
  // where it is in window points, whether it is down, whether it landed since the last
  // frame, and how many frames more it stays where it lifted.
  bool m_fingerPointer = false;
  int64_t m_finger = 0;
  float m_fingerX = 0, m_fingerY = 0;
  bool m_fingerDown = false, m_fingerLanded = false;
  int m_liftFrames = 0;
};

}  // namespace vizido::platform
