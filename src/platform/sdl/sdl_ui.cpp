// sdl_ui.cpp -- Dear ImGui over the stage: context, backends, Japanese glyph atlas
#include "platform/sdl/sdl_ui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <vector>

#include "platform/font_match.h"
#include "platform/remote_files.h"

namespace vizido::platform {
namespace {

static_assert(std::is_same_v<ImWchar, uint16_t>, "the atlas ranges are kept as 16-bit code points");

// Pixel sizes of the UI text and of the box icons' glyphs.
constexpr float kTextPixels = 16;
constexpr float kIconPixels = 26;

constexpr size_t kCodePoints = 0x10000;

// VIZIDO_UI_SCALE (1.25 for 125 %) sizes the dialogs' text and frames, for players who
// read larger text; the stage is scaled with the window anyway.
constexpr float kLeastScale = 0.75f, kMostScale = 3.0f;
// On a high-density screen the glyphs are made at the screen's pixels, up to this size:
// beyond it the atlas of the Japanese glyphs outgrows what phones' GPUs take as a texture.
constexpr float kMostGlyphPixels = 48;
float UiScale(float otherwise) {
  const char* wanted = SDL_getenv("VIZIDO_UI_SCALE");
  const float scale = wanted ? static_cast<float>(SDL_atof(wanted)) : otherwise;
  return scale > 0 ? std::clamp(scale, kLeastScale, kMostScale) : otherwise;
}

// Played by touch (the page on a phone or tablet), the text is a little larger and the
// rows further apart: about 32 pixels from one menu entry to the next, 37 for a button
// or a field, as a fingertip needs.
constexpr float kTouchScale = 1.25f;
constexpr float kTouchItemSpacing = 10, kTouchFramePadding = 7;
#ifdef __EMSCRIPTEN__
EM_JS(int, CoarsePointer, (), {
  return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
// SDL does nothing in a browser to open a phone's keyboard, which shows only for a text
// field of the page with the focus: the page (share/web/index.html) keeps one ready and
// hands what is typed into it to vizido_page_text.
EM_JS(void, PageTextInput, (int on), {
  if (Module.vizidoTextInput) Module.vizidoTextInput(on != 0);
});
#else
int CoarsePointer() { return 0; }
void PageTextInput(int) {}
#endif

// Decodes one UTF-8 sequence at `at`; 0 for a broken or out-of-range one.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  unsigned char lead = static_cast<unsigned char>(text[at++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size()) return 0;
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code;
}

}  // namespace

std::unique_ptr<SdlUi> SdlUi::Create(SDL_Window* window, SDL_Renderer* renderer) {
  // The face the message text falls back to, so boxes and forms read like the game.
  std::optional<FontFile> font = StandInJapaneseFont(false, false);
  if (!font) {
    std::fprintf(stderr, "Vizido: no font with Japanese glyphs for the dialogs\n");
    return nullptr;
  }
  // The page's fonts come when first needed: the dialogs wait for theirs here.
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(font->path, error);
  if (!error && !PrepareRead(font->path, 0, size)) {
    std::fprintf(stderr, "Vizido: the dialog font %s could not be read\n", font->path.c_str());
    return nullptr;
  }
  std::unique_ptr<SdlUi> ui(new SdlUi(window, renderer));
  if (!ui->Start(font->path, font->index)) return nullptr;
  return ui;
}

bool SdlUi::Start(const std::string& font_path, int font_index) {
  IMGUI_CHECKVERSION();
  m_context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The game's own cursor (its cursor files) stays.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 6;
  style.FrameRounding = 4;
  style.WindowBorderSize = 1;
  style.FrameBorderSize = 1;
  const bool touch = CoarsePointer() != 0;
  if (touch) {
    style.ItemSpacing.y = kTouchItemSpacing;
    style.FramePadding.y = kTouchFramePadding;
  }
  m_scale = UiScale(touch ? kTouchScale : 1.0f);
  style.ScaleAllSizes(m_scale);

  // The platform backend turns on click-through focus for the whole program;
  // the game keeps SDL's default, where the click that focuses the window is not a click.
  const char* hint = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
  std::string click_through = hint ? hint : "0";
  m_platformBackend = ImGui_ImplSDL2_InitForSDLRenderer(m_window);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, click_through.c_str());
  m_rendererBackend = m_platformBackend && ImGui_ImplSDLRenderer_Init(m_renderer);
  if (!m_rendererBackend) return false;

  SDL_StopTextInput();
  m_fontPath = font_path;
  m_fontIndex = font_index;
  m_density = PixelsPerPoint().y;
  m_inAtlas.assign(kCodePoints, false);
  const ImWchar* japanese = io.Fonts->GetGlyphRangesJapanese();
  for (const ImWchar* range = japanese; range[0] != 0; range += 2)
    for (uint32_t code = range[0]; code <= range[1]; ++code) m_inAtlas[code] = true;
  return BuildAtlas();
}

// Window points to output pixels: more than one on high-density screens (the page on a
// phone or tablet, a desktop's HiDPI display).
ImVec2 SdlUi::PixelsPerPoint() const {
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(m_window, &window_w, &window_h);
  SDL_GetRendererOutputSize(m_renderer, &output_w, &output_h);
  if (window_w <= 0 || window_h <= 0 || output_w <= 0 || output_h <= 0) return {1, 1};
  return {static_cast<float>(output_w) / static_cast<float>(window_w),
          static_cast<float>(output_h) / static_cast<float>(window_h)};
}

SdlUi::~SdlUi() {
  SetTextInput(false);
  if (!m_context) return;
  ImGui::SetCurrentContext(m_context);
  DropFontTexture();
  if (m_rendererBackend) ImGui_ImplSDLRenderer_Shutdown();
  if (m_platformBackend) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(m_context);
}

bool SdlUi::BuildAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
  for (uint16_t code : m_extraGlyphs) builder.AddChar(code);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  m_ranges.assign(ranges.begin(), ranges.end());

  // Whole pixels: the glyphs stay sharp and the atlas small.
  ImFontConfig config;
  config.FontNo = m_fontIndex;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  // Made at the screen's density and drawn scaled back, so that a glyph meets the
  // screen's pixels one to one.
  const float text_pixels = std::round(kTextPixels * m_scale);
  const float density = std::clamp(m_density, 1.0f, std::max(1.0f, kMostGlyphPixels / text_pixels));
  io.FontGlobalScale = 1 / density;
  // The font file (6 MB for IPAGothic) is read once for both sizes, owned by the atlas
  // through its first font only (a font whose bytes the atlas does not own is copied),
  // and let go as soon as the glyphs are in the atlas, before its pixels and texture are
  // made: the first dialog's peak of memory holds one copy of it at a time.
  void* font_file = nullptr;
  int font_size = 0;
  if (std::ifstream in{m_fontPath, std::ios::binary | std::ios::ate}) {
    const std::streamoff size = in.tellg();
    if (size > 0 && size < INT32_MAX) {
      font_file = IM_ALLOC(static_cast<size_t>(size));
      in.seekg(0);
      if (in.read(static_cast<char*>(font_file), size)) {
        font_size = static_cast<int>(size);
      } else {
        IM_FREE(font_file);
        font_file = nullptr;
      }
    }
  }
  ImFont* text = font_file ? io.Fonts->AddFontFromMemoryTTF(font_file, font_size,
                                                            std::round(text_pixels * density),
                                                            &config, m_ranges.data())
                           : nullptr;
  static const ImWchar kIconGlyphs[] = {'!', '!', '?', '?', 'i', 'i', 0};
  m_iconFont = text ? io.Fonts->AddFontFromMemoryTTF(font_file, font_size,
                                                     std::round(kIconPixels * m_scale * density),
                                                     &config, kIconGlyphs)
                    : nullptr;
  for (int i = 1; i < io.Fonts->ConfigData.Size; ++i)
    io.Fonts->ConfigData[i].FontDataOwnedByAtlas = false;
  const bool built = text && m_iconFont && io.Fonts->Build();
  io.Fonts->ClearInputData();
  if (!built) {
    std::fprintf(stderr, "Vizido: cannot build the dialog font from %s\n", m_fontPath.c_str());
    return false;
  }
  io.FontDefault = text;
  m_atlasStale = false;
  return true;
}

// The atlas's texture, made here rather than by the renderer backend: its 32-bit pixels
// (white, the glyphs' coverage as alpha, as the backend makes them) go in bands of rows,
// so that they never lie whole in memory beside the texture and the 8-bit atlas; once
// the texture holds them the atlas's own pixels go too.
bool SdlUi::MakeFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* coverage = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&coverage, &width, &height);
  if (!coverage || width <= 0 || height <= 0) return false;
  m_fontTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    width, height);
  if (!m_fontTexture) return false;
  constexpr int kBandRows = 64;
  std::vector<uint32_t> band(static_cast<size_t>(width) * kBandRows);
  for (int top = 0; top < height; top += kBandRows) {
    const int rows = std::min(kBandRows, height - top);
    const unsigned char* from = coverage + static_cast<ptrdiff_t>(top) * width;
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(rows); ++i)
      band[i] = IM_COL32(255, 255, 255, from[i]);
    const SDL_Rect rect{0, top, width, rows};
    SDL_UpdateTexture(m_fontTexture, &rect, band.data(), width * 4);
  }
  SDL_SetTextureBlendMode(m_fontTexture, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(m_fontTexture));
  io.Fonts->ClearTexData();
  return true;
}

void SdlUi::DropFontTexture() {
  if (!m_fontTexture) return;
  SDL_DestroyTexture(m_fontTexture);
  m_fontTexture = nullptr;
  ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void SdlUi::NeedGlyphs(std::string_view utf8) {
  for (size_t at = 0; at < utf8.size();) {
    char32_t code = NextCodePoint(utf8, at);
    if (code < 0x20 || code >= kCodePoints || m_inAtlas[code]) continue;
    m_inAtlas[code] = true;
    m_extraGlyphs.push_back(static_cast<uint16_t>(code));
    m_atlasStale = true;
  }
}

void SdlUi::ProcessEvent(const SDL_Event& event) {
  ImGui::SetCurrentContext(m_context);
  if (event.type == SDL_TEXTINPUT) NeedGlyphs(event.text.text);
  FollowPointer(event);
  ImGui_ImplSDL2_ProcessEvent(&event);
}

// The widgets follow the first finger themselves. SDL's mouse made of it (turned off by
// the platform) held the button, for which ImGui's backend captures the mouse, and on X11
// SDL 2's capture swallows the touch events that follow: a slider never moved.
void SdlUi::FollowPointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) m_fingerPointer = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID) m_fingerPointer = false;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& finger = event.tfinger;
      if (finger.touchId == SDL_MOUSE_TOUCHID) break;
      const auto id = static_cast<int64_t>(finger.fingerId);
      if (event.type == SDL_FINGERDOWN && !m_fingerDown) {
        m_fingerPointer = m_fingerDown = m_fingerLanded = true;
        m_finger = id;
      } else if (!m_fingerDown || id != m_finger) {
        break;
      }
      int width = 0, height = 0;
      SDL_GetWindowSize(m_window, &width, &height);
      m_fingerX = finger.x * static_cast<float>(width);
      m_fingerY = finger.y * static_cast<float>(height);
      if (event.type == SDL_FINGERUP) m_fingerDown = false;
      break;
    }
    default:
      break;
  }
}

// The finger as ImGui's mouse: the button down while it is, or for one frame after a
// tap shorter than a frame; where it lifted for the frame that sees the release (a
// button acts then), and nowhere after that, so that nothing stays lit under a finger
// that has gone. A mouse's pointer stays where it is and keeps lighting what is under it.
void SdlUi::PointAtFinger() {
  if (!m_fingerPointer) return;
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[0] = m_fingerDown || m_fingerLanded;
  m_fingerLanded = false;
  if (io.MouseDown[0]) {
    m_liftFrames = 1;
  } else if (m_liftFrames > 0) {
    --m_liftFrames;
  } else {
    io.MousePos = {-FLT_MAX, -FLT_MAX};
    return;
  }
  io.MousePos = {m_fingerX, m_fingerY};
}

bool SdlUi::WantsMouse() const {
  ImGui::SetCurrentContext(m_context);
  return ImGui::GetIO().WantCaptureMouse;
}

bool SdlUi::WantsKeyboard() const {
  ImGui::SetCurrentContext(m_context);
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureKeyboard || io.WantTextInput;
}

// Keys released while the game had the window never reached ImGui, which would
// hold them (a held Ctrl makes every edit refuse typing): it takes the keyboard's
// state as it is now. A key ImGui has not seen go down is not made up.
void SdlUi::SyncKeyboard() {
  ImGuiIO& io = ImGui::GetIO();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  const int known = std::min(count, static_cast<int>(IM_ARRAYSIZE(io.KeysDown)));
  for (int code = 0; code < known; ++code)
    if (!keys[code]) io.KeysDown[code] = false;
  const SDL_Keymod mods = SDL_GetModState();
  io.KeyCtrl = (mods & KMOD_CTRL) != 0;
  io.KeyShift = (mods & KMOD_SHIFT) != 0;
  io.KeyAlt = (mods & KMOD_ALT) != 0;
  io.KeySuper = (mods & KMOD_GUI) != 0;
}

bool SdlUi::PopupOpen() const {
  ImGui::SetCurrentContext(m_context);
  return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

void SdlUi::SetTextInput(bool on) {
  if (on == m_textInput) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  PageTextInput(on);
  m_textInput = on;
}

void SdlUi::Rest() {
  ImGui::SetCurrentContext(m_context);
  SetTextInput(false);
}

void SdlUi::Frame(const UiDraw& draw, const StageRect& stage_in_window, UiNav nav) {
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  SyncKeyboard();
  if (nav == UiNav::Keyboard)
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  else
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  // A game controller moves through every view, the context menu too (the backend reads
  // the first controller itself): a player with only a pad has no other way.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
  const ImVec2 pixels_per_point = PixelsPerPoint();
  if (pixels_per_point.y != m_density) {
    m_density = pixels_per_point.y;
    m_atlasStale = true;
  }
  if (m_atlasStale) {
    DropFontTexture();
    if (!BuildAtlas()) {
      // Without the glyphs that broke it the atlas builds as it did before.
      m_extraGlyphs.clear();
      if (!BuildAtlas()) return;
    }
  }
  UiArea stage{static_cast<float>(stage_in_window.x), static_cast<float>(stage_in_window.y),
               static_cast<float>(stage_in_window.width),
               static_cast<float>(stage_in_window.height)};
  if (!m_fontTexture && !MakeFontTexture()) return;
  ImGui_ImplSDL2_NewFrame();
  io.DisplayFramebufferScale = pixels_per_point;
  // The backend asks for the desktop's pointer, which SDL refreshes on X11 only at raw
  // input events that not every server sends (Xvfb: a menu's light never moved): the
  // position the window's own events gave is the one to go by.
  int mouse_x = 0, mouse_y = 0;
  SDL_GetMouseState(&mouse_x, &mouse_y);
  if (SDL_GetMouseFocus() == m_window)
    io.MousePos = {static_cast<float>(mouse_x), static_cast<float>(mouse_y)};
  PointAtFinger();
  ImGui::NewFrame();
  draw(stage);
  ImGui::Render();
  // The input method is on only while an edit has the focus, so the game's keys
  // never go to it.
  SetTextInput(ImGui::GetIO().WantTextInput);
  // The UI is drawn at the window's own scale, not scaled with the stage. The backend
  // leaves points to pixels to the renderer's scale: without it the shapes stayed in
  // points while their clip rectangles went to pixels, and on a high-density screen a
  // menu came out as a blank box, its items clipped away.
  SDL_RenderSetScale(m_renderer, pixels_per_point.x, pixels_per_point.y);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderSetScale(m_renderer, 1, 1);
}

void SdlUi::RunDeferred() {
  // Work may present frames that defer more; that waits for the next round.
  std::vector<std::function<void()>> work;
  work.swap(m_deferred);
  for (auto& step : work) step();
}

}  // namespace vizido::platform

#ifdef __EMSCRIPTEN__
// One character typed into the page's text field (a phone's keyboard, an input method's
// result) comes to the dialogs as SDL's typed text; none while no edit has the focus.
extern "C" EMSCRIPTEN_KEEPALIVE void vizido_page_text(int code_point) {
  if (code_point < 0x20 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point < 0xE000))
    return;
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
  char* out = event.text.text;
  const auto code = static_cast<uint32_t>(code_point);
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  SDL_PushEvent(&event);
}
#endif
