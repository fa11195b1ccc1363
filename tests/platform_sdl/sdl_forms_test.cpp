// sdl_forms_test.cpp -- the SDL backend's window and forms on SDL's offscreen video
// driver: the window's size across full screen, the keys and typed text passing between
// the forms and the game, and fingers reaching the game as fingers
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/forms/entry_forms.h"
#include "base/sjis.h"
#include "forms/form.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace vizido {
namespace {

// A modeless form drawn with the game's frames, as the options dialog is: a bar, a
// switch, an edit and its closing button.
class SettingsLikeForm : public forms::Form {
 public:
  SettingsLikeForm() : Form("TSettingsLike", "settings", false) {
    Add({.name = "TbVolume",
         .kind = forms::ControlKind::Slider,
         .caption = "volume",
         .maximum = 255});
    Add({.name = "CbOn", .kind = forms::ControlKind::Check, .caption = "on"});
    Add({.name = "EdNote", .kind = forms::ControlKind::Edit, .caption = "note"});
    Add({.name = "BtClose", .kind = forms::ControlKind::Button, .caption = "close"});
  }

 protected:
  void Pressed(forms::Control&) override { RequestClose(); }
};

// A modeless form taller than the default stage: twenty-four switches, one a row.
class TallForm : public forms::Form {
 public:
  TallForm() : Form("TTall", "tall", false) {
    for (int i = 0; i < 24; ++i)
      Add({.name = "Cb" + std::to_string(i),
           .kind = forms::ControlKind::Check,
           .caption = "a switch with a caption long enough not to pair " + std::to_string(i)});
  }
};

void PushKey(SDL_EventType type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&event);
}

// A player at the keyboard, on SDL's timer thread: like a desktop's video driver, it
// can type text only while text input is on. It types one text a tick, then presses its
// last key; the last key also comes when typing never became possible.
struct Typist {
  std::vector<const char*> texts;
  SDL_Keycode last = SDLK_ESCAPE;
  std::atomic<int> ticks{0};
  std::atomic<int> listening{0};
  std::atomic<size_t> typed{0};

  bool Typed() const { return typed == texts.size(); }

  static Uint32 Tick(Uint32 interval, void* self) {
    auto& typist = *static_cast<Typist*>(self);
    constexpr int kPatienceTicks = 40;
    // The field takes the keyboard a frame or two after the dialog opens, and frames
    // are slow on a busy machine: the first text waits a while.
    constexpr int kFirstTextTicks = 10;
    const int tick = ++typist.ticks;
    const bool active = SDL_IsTextInputActive();
    if (active && typist.typed == 0 && ++typist.listening < kFirstTextTicks) return interval;
    if (!typist.Typed() && active) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      SDL_strlcpy(event.text.text, typist.texts[typist.typed], sizeof event.text.text);
      SDL_PushEvent(&event);
      ++typist.typed;
      typist.ticks = kPatienceTicks - 5;  // a few frames to take it, then the last key
      return interval;
    }
    if (tick < kPatienceTicks) return interval;
    PushKey(SDL_KEYDOWN, typist.last);
    PushKey(SDL_KEYUP, typist.last);
    return 0;
  }
};

class SdlForms : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(platform::CreateSdlPlatform(backend));
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_TIMER) == 0);
    ASSERT_TRUE(backend.window->Open("test"));
    frame.assign(static_cast<size_t>(platform::kStageWidth) * platform::kStageHeight, 0xFF204060u);
    backend.window->Present(frame.data());
  }
  void TearDown() override {
    backend = {};
    SDL_Quit();
  }

  // The game's own loop for a few frames: it takes what the window gives it.
  void GameFrames(int count) {
    for (int i = 0; i < count; ++i) {
      platform::Event event;
      while (backend.window->PollEvent(event)) {
      }
      backend.window->Present(frame.data());
    }
  }

  SDL_Window* Window() { return SDL_GetWindowFromID(1); }

  // As the engine shows a modal form: opened, held until it closes, closed.
  bool RunModal(forms::Form& form) {
    form.Open();
    const bool shown = backend.dialogs->RunModalForm(form);
    form.Closed();
    return shown;
  }

  platform::Platform backend;
  std::vector<uint32_t> frame;
};

// A frame that changed in a few parts reaches the window in those parts; the rest of
// the window keeps the frame before.
TEST_F(SdlForms, ChangedPartsAloneReachTheWindow) {
  std::vector<uint32_t> next(frame.size(), 0xFFC08020u);
  const std::vector<platform::FrameRect> parts = {{16, 32, 48, 16}, {400, 500, 16, 64}};
  backend.window->PresentChanged(next.data(), parts);
  SDL_Renderer* renderer = SDL_GetRenderer(Window());
  ASSERT_NE(renderer, nullptr);
  std::vector<uint32_t> shown(frame.size());
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(),
                                 platform::kStageWidth * 4),
            0);
  auto at = [&](int x, int y) {
    return shown[static_cast<size_t>(y) * platform::kStageWidth + static_cast<size_t>(x)] &
           0xFFFFFFu;
  };
  const std::vector<std::tuple<int, int, bool>> probes = {
      {16, 32, true},  {63, 47, true},    {400, 563, true}, {64, 40, false},
      {15, 32, false}, {400, 564, false}, {0, 0, false},    {799, 599, false}};
  for (const auto& [x, y, changed] : probes)
    EXPECT_EQ(at(x, y), changed ? 0xC08020u : 0x204060u) << x << ", " << y;
}

// The player enlarges the window, goes full screen and back: the window has its size again.
TEST_F(SdlForms, LeavingFullScreenGivesTheWindowItsSizeBack) {
  SDL_SetWindowSize(Window(), 1000, 750);
  backend.window->SetFullscreen(true);
  EXPECT_TRUE(backend.window->IsFullscreen());
  EXPECT_EQ(backend.window->WindowedSize(), std::make_pair(1000, 750));
  backend.window->SetFullscreen(false);
  int width = 0, height = 0;
  SDL_GetWindowSize(Window(), &width, &height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 750);
  EXPECT_EQ(backend.window->WindowedSize(), std::make_pair(1000, 750));
}

// Comment dialog cancelled, options dialog opened and closed, then the name dialog:
// the name field takes what is typed, and between the dialogs the keys are the game's.
TEST_F(SdlForms, AfterCommentAndOptionsTheNameFieldTakesTyping) {
  forms::CommentForm comment;
  comment.SetComment("old");
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  ASSERT_TRUE(RunModal(comment));
  EXPECT_EQ(comment.Result(), forms::ModalResult::Cancel);
  PushKey(SDL_KEYUP, SDLK_ESCAPE);  // released after the dialog went, as a player does
  GameFrames(3);
  EXPECT_FALSE(SDL_IsTextInputActive()) << "the game's keys would go to the input method";

  SettingsLikeForm options;
  options.Open();
  backend.dialogs->SetModelessForms({&options});
  // The skip key, held while the dialog is up and let go when the game has the keys.
  SDL_SetModState(KMOD_LCTRL);
  PushKey(SDL_KEYDOWN, SDLK_LCTRL);
  GameFrames(5);
  options.Press("BtClose");
  options.Closed();
  backend.dialogs->SetModelessForms({});
  SDL_SetModState(KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_LCTRL);
  GameFrames(3);
  EXPECT_FALSE(SDL_IsTextInputActive());

  forms::NameForm name;
  name.SetCurrentName("");
  Typist typist{.texts = {"はる"}};
  SDL_TimerID timer = SDL_AddTimer(20, Typist::Tick, &typist);
  ASSERT_TRUE(RunModal(name));
  SDL_RemoveTimer(timer);
  EXPECT_TRUE(typist.Typed()) << "text input never came on for the name field";
  EXPECT_EQ(SjisToUtf8(name.Find("EdName")->text), "はる");
  GameFrames(2);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

// Enter presses the default button: what was typed becomes the name.
TEST_F(SdlForms, EnterInTheNameDialogTakesTheName) {
  forms::NameForm name;
  name.SetCurrentName(Utf8ToSjis("あ"));
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDLK_RETURN);
  ASSERT_TRUE(RunModal(name));
  EXPECT_EQ(name.Result(), forms::ModalResult::Ok);
  EXPECT_EQ(SjisToUtf8(name.CurrentName()), "あ");
}

// A form taller than the stage draws its text smaller until the whole of it shows, so
// nothing is cut off and nothing scrolls.
TEST_F(SdlForms, AFormTallerThanTheStageFitsIt) {
  TallForm tall;
  tall.Open();
  backend.dialogs->SetModelessForms({&tall});
  GameFrames(30);
  ImGuiWindow* window = ImGui::FindWindowByName("tall###TTall");
  ASSERT_NE(window, nullptr);
  EXPECT_LE(window->Size.y, static_cast<float>(platform::kStageHeight));
  EXPECT_LT(window->ScrollMax.y, 1.0f);  // nothing to scroll but what rounding leaves
  EXPECT_LT(window->FontWindowScale, 1.0f);
  backend.dialogs->SetModelessForms({});
  tall.Closed();
}

// The name field turns half-width typing into full-width as it is typed, and says so
// when typing past its three characters is refused. (It used to drop half-width letters.)
TEST_F(SdlForms, TheNameFieldTurnsHalfWidthIntoFullWidthAsThePlayerTypes) {
  struct Case {
    std::vector<const char*> texts;
    const char* name;
  };
  const Case cases[] = {
      {{"Ke", "n", "x"}, "Ｋｅｎ"},
      {{"ﾊ", "ﾙ", "ｶﾞ", "ゼ"}, "ハルガ"},
  };
  for (const Case& c : cases) {
    forms::NameForm name;
    name.SetCurrentName("");
    EXPECT_FALSE(SDL_IsTextInputActive()) << "the game's keys would go to the input method";
    Typist typist{.texts = c.texts, .last = SDLK_RETURN};
    SDL_TimerID timer = SDL_AddTimer(20, Typist::Tick, &typist);
    ASSERT_TRUE(RunModal(name));
    SDL_RemoveTimer(timer);
    ASSERT_TRUE(typist.Typed());
    EXPECT_EQ(name.Result(), forms::ModalResult::Ok) << c.name;
    EXPECT_EQ(SjisToUtf8(name.CurrentName()), c.name);
    EXPECT_TRUE(name.Find("LbLimit")->alert) << c.name;
  }
}

// The pointer moved while a dialog held the window (onto its button, say): once the
// dialog is gone the game hears where the pointer stands, not where it stood before.
TEST_F(SdlForms, ThePointerMovedOverADialogReachesTheGameAfterIt) {
  int width = 0, height = 0;
  SDL_GetWindowSize(Window(), &width, &height);
  ASSERT_EQ(width, platform::kStageWidth);  // window points are stage pixels here
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(Window());
  motion.motion.x = 123;
  motion.motion.y = 456;
  SDL_PushEvent(&motion);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  forms::CommentForm comment;
  ASSERT_TRUE(RunModal(comment));
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  platform::Event event;
  bool moved = false;
  while (backend.window->PollEvent(event))
    if (event.type == platform::EventType::MouseMove) {
      moved = true;
      EXPECT_EQ(event.x, 123);
      EXPECT_EQ(event.y, 456);
    }
  EXPECT_TRUE(moved);
}

// A finger reaches the game as a finger, at the stage pixel under it however the window
// scales the stage; the mouse events SDL makes of it (for the dialogs) do not: a long
// press must not be a left press first.
TEST_F(SdlForms, FingersReachTheGameAsFingersAndNotAsTheirMouseEvents) {
  SDL_SetWindowSize(Window(), 400, 300);
  GameFrames(2);
  const Uint32 id = SDL_GetWindowID(Window());
  auto finger = [id](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = id;
    SDL_PushEvent(&e);
  };
  auto touch_mouse = [id](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.windowID = id;
    e.button.x = 200;
    e.button.y = 75;
    SDL_PushEvent(&e);
  };
  touch_mouse(SDL_MOUSEBUTTONDOWN);
  finger(SDL_FINGERDOWN, 0.5f, 0.25f);
  finger(SDL_FINGERMOTION, 0.75f, 0.5f);
  touch_mouse(SDL_MOUSEBUTTONUP);
  finger(SDL_FINGERUP, 0.75f, 0.5f);
  std::vector<platform::Event> fingers;
  platform::Event event;
  while (backend.window->PollEvent(event)) {
    EXPECT_NE(event.type, platform::EventType::MouseDown);
    EXPECT_NE(event.type, platform::EventType::MouseUp);
    if (event.type == platform::EventType::FingerDown ||
        event.type == platform::EventType::FingerMove ||
        event.type == platform::EventType::FingerUp)
      fingers.push_back(event);
  }
  ASSERT_EQ(fingers.size(), 3u);
  EXPECT_EQ(fingers[0].type, platform::EventType::FingerDown);
  EXPECT_EQ(fingers[0].finger, 7);
  EXPECT_EQ(fingers[0].x, 400);
  EXPECT_EQ(fingers[0].y, 150);
  EXPECT_EQ(fingers[1].type, platform::EventType::FingerMove);
  EXPECT_EQ(fingers[2].type, platform::EventType::FingerUp);
  EXPECT_EQ(fingers[2].x, 600);
  EXPECT_EQ(fingers[2].y, 300);
}

// Where ImGui drew the knob of the only slider shown, from the last frame's vertices:
// its centre in window points (pixels here).
std::optional<std::pair<float, float>> SliderKnob() {
  const ImU32 knob = ImGui::GetColorU32(ImGuiCol_SliderGrab);
  float left = FLT_MAX, right = -FLT_MAX, top = FLT_MAX, bottom = -FLT_MAX;
  for (ImGuiWindow* window : GImGui->Windows)
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
      if (vertex.col == knob) {
        left = std::min(left, vertex.pos.x), right = std::max(right, vertex.pos.x);
        top = std::min(top, vertex.pos.y), bottom = std::max(bottom, vertex.pos.y);
      }
  if (right < left) return std::nullopt;
  return std::make_pair((left + right) / 2, (top + bottom) / 2);
}

// A finger on a modeless form's slider (the options dialog's bars): a tap puts the knob
// there, a drag takes it along, as the mouse does; once the finger lifted, nothing is
// lit. Before, a menu closed under another finger. (The dialogs followed SDL's mouse made of the
// finger, whose held button made ImGui capture the mouse, and on X11 SDL 2's capture swallows the
// touches after it: the knob never moved. This test catches the dialogs not following the finger
// itself.)
TEST_F(SdlForms, AFingerTapsAndDragsADialogsSlider) {
  const Uint32 id = SDL_GetWindowID(Window());
  SDL_FingerID finger_id = 2;
  auto finger = [id, &finger_id](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger_id;
    e.tfinger.x = x / static_cast<float>(platform::kStageWidth);
    e.tfinger.y = y / static_cast<float>(platform::kStageHeight);
    e.tfinger.windowID = id;
    SDL_PushEvent(&e);
  };
  // First a menu dismissed as a finger lands beside it: its lifting reaches the game.
  // (The dialogs held that finger down for ever, and followed no other.)
  finger(SDL_FINGERDOWN, 50, 50);
  EXPECT_EQ(backend.dialogs->PopupMenu({{.caption = "item"}}, 400, 300), -1);
  finger(SDL_FINGERUP, 50, 50);
  GameFrames(2);

  finger_id = 3;
  SettingsLikeForm options;
  options.Open();
  backend.dialogs->SetModelessForms({&options});
  GameFrames(5);
  const auto knob = SliderKnob();
  ASSERT_TRUE(knob);
  const auto [x, y] = *knob;
  // A tap shorter than a frame.
  finger(SDL_FINGERDOWN, x + 40, y);
  finger(SDL_FINGERUP, x + 40, y);
  GameFrames(3);
  const int tapped = options.Find("TbVolume")->value;
  EXPECT_GT(tapped, 0);
  EXPECT_EQ(GImGui->HoveredId, 0u);
  // A drag from the knob to beyond the bar's end.
  const auto moved = SliderKnob();
  ASSERT_TRUE(moved);
  finger(SDL_FINGERDOWN, moved->first, y);
  GameFrames(1);
  for (int step = 1; step <= 10; ++step) {
    finger(SDL_FINGERMOTION, moved->first + 60.0f * static_cast<float>(step), y);
    GameFrames(1);
    if (step == 1) {
      EXPECT_GT(options.Find("TbVolume")->value, tapped) << "it follows the finger";
    }
  }
  finger(SDL_FINGERUP, moved->first + 600, y);
  GameFrames(3);
  EXPECT_EQ(options.Find("TbVolume")->value, 255);
  EXPECT_EQ(GImGui->HoveredId, 0u);
  EXPECT_EQ(GImGui->ActiveId, 0u);
  backend.dialogs->SetModelessForms({});
  options.Closed();
}

}  // namespace
}  // namespace vizido
