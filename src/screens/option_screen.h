// option_screen.h -- the option screen on the stage: three pages of selectors,
// sliders and buttons over the same settings as the options dialog
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/system_screens.h"
#include "script/scene_module.h"

namespace vizido {

namespace options {

inline constexpr int kFirstSlot = 230, kLastSlot = 299;
inline constexpr int kLastHiddenSlot = 229;  // the stage under the screen
inline constexpr int kBackgroundSlot = 230;
inline constexpr int kPageButtonSlot = 231;  // items 1..4
inline constexpr int kNameLabelSlot = 269;

inline constexpr int kPageCount = 3;

// Items of the page buttons.
inline constexpr int kOk = 1;
inline constexpr int kFirstPageItem = 2;  // items 2..4 show pages 1..3

// How a press on a track becomes a value.
enum class SliderRule : uint8_t {
  Direct,     // mouse x - track x
  Reversed,   // track x + 255 - mouse x
  Character,  // 0..255 over the 215-pixel track of page 3
};

// The value of a press at `mouse_x` on the track that starts at `track_x`, 0..255.
int SliderValue(SliderRule rule, int track_x, int mouse_x);
// The knob's x for `value`: where the knob stands while the mouse holds it at the
// value's point (mouse x - 4).
int KnobX(SliderRule rule, int track_x, int value);

}  // namespace options

// Holds the page shown last; the page wait's option button finds it as an opener.
class OptionScreenModule : public SceneModule, public OptionScreenOpener {
 public:
  std::string_view Name() const override { return "option screen"; }
  void Bind(CommandBinder&) override {}
  void Offer(Faces& faces) override;
  bool RunOptionScreen(ScriptEngine& engine) override;

  int page = 1;  // 1..3, remembered between openings
};

std::unique_ptr<SceneModule> MakeOptionScreenModule();

}  // namespace vizido
