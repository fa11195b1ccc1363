// stage.h -- the stage as the layer and effect commands share it: layer numbers,
// slots and records, the effect step, picture loading and the transition modes
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "render/slot_roles.h"
#include "script/command_table.h"
#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;
class Sprite;
struct GameState;

// The stage: layer commands (pictures, records, positions, tints, moves),
// transitions (fades, the rule wipe, the snapshot) and screen effects (shakes,
// flashes, zooms, rotation, mosaic, scroll, waits, particles).
class StageModule : public SceneModule {
 public:
  std::string_view Name() const override { return "stage"; }
  void Bind(CommandBinder& binder) override;
  void RebuildFromState(ScriptEngine& engine) override;
  void AfterLoad(ScriptEngine& engine) override;
  void TitleRestart(ScriptEngine& engine) override;

  // Scene settings that scripts change for the rest of the program run; never saved.
  std::array<std::array<int8_t, 3>, 3> tintPresets{};  // set_rgb_ex1..3: tints by background
  uint32_t backgroundEffectSeconds = 0;  // when a background effect was last switched on
};

// Each command file binds its own families.
void BindLayerCommands(CommandBinder& binder, StageModule& module);
void BindTransitionCommands(CommandBinder& binder, StageModule& module);
void BindScreenEffectCommands(CommandBinder& binder);

// After a load: the particle bytes of the state record start their effects again.
void ReplayParticles(ScriptEngine& engine);
// At a return to the title: the stage's scene bytes that outlive the flags' reset.
void ClearStageSceneBytes(GameState& state);
// The layer pictures drawn again from the layer records.
void RebuildLayers(ScriptEngine& engine);

namespace stage {

using platform::kStageHeight;
using platform::kStageWidth;
constexpr int kBackgroundX = -100;
constexpr int kNoRecord = -1;
// The slot of each layer record.
constexpr int kRecordSlots[8] = {slot::kBackground,    slot::kCharacters[0], slot::kCharacters[1],
                                 slot::kCharacters[2], slot::kEventPicture,  slot::kOverlays[0],
                                 slot::kOverlays[1],   slot::kOverlays[2]};

// Layer number of a script -> record index (kNoRecord for -4).
int RecordOfLayer(int32_t layer);
int SlotOfLayer(int32_t layer);
// Slot -> record index, kNoRecord for slots without one.
int RecordOfSlot(int slot);

// The per-frame increment of the player's effect speed.
int EffectStep(ScriptEngine& e);
// A name beginning with a two-byte character stands for its define value.
std::string DefinedName(ScriptEngine& e, std::string name);
// "cg\NAME.bmp", else "cg\NAME.psd", else "cg\NAME.png" (loose files before
// containers); empty when none exists.
std::string PicturePath(ScriptEngine& e, std::string_view name);
// The tint and hue shift that character sprites (slots 10-15) take when they load.
void ColourCharacter(ScriptEngine& e, int slot);
// PicturePath, or when neither form exists the PSD name, whose load reports it.
std::string PicturePathToLoad(ScriptEngine& e, std::string_view name);
// Loads a picture onto a slot; a missing picture is reported and leaves the slot empty.
bool LoadLayerPicture(ScriptEngine& e, int slot, std::string_view name);
// Clears a slot and, when it has a record, the record's name unless it is kept.
enum class LayerRecord : uint8_t { Clear, Keep };
void ClearSlot(ScriptEngine& e, int slot, LayerRecord record = LayerRecord::Clear);
bool SlotShown(ScriptEngine& e, int slot);

void SetRecord(GameState& state, int record, std::string_view name, int32_t x, int32_t y);
void SetRecordName(GameState& state, int record, std::string_view name);

// Slots a transition runs on: T1 and up to three more (-1: absent), and the
// divisor of the half-speed commands.
struct Targets {
  int t1 = 0;
  int more[3] = {-1, -1, -1};
  int divisor = 1;
};

// The transitions a picture change runs ("FADE_SET", "FADE_IN", ... in scripts).
enum class Transition : uint8_t {
  FadeSet,   // shown at once, without a frame
  FadeNone,  // shown with one frame
  FadeStop,  // hidden, to be faded in later
  FadeIn,
  FadeIn2,  // at a quarter of the speed
  FadeOut,
  FadeCross,
  MosaicOut,
  MosaicIn,
  ScrollLeftOut,
  ScrollRightOut,
};

// A transition as a command gives it: fixed by its row or named by a script word.
// A word that names none is kept, to be reported where the transition would run.
class TransitionMode {
 public:
  // Implicit: calls name a known mode as plainly as a Transition.
  TransitionMode(Transition kind) : m_kind(kind) {}
  explicit TransitionMode(FixedMode mode);
  static TransitionMode FromWord(std::string_view word);

  std::optional<Transition> Kind() const { return m_kind; }
  bool operator==(Transition kind) const { return m_kind == kind; }
  // The script word of the mode, or the unknown word as it was given.
  std::string_view Word() const;
  // The fade-outs and scroll-outs, which take the picture away.
  bool TakesAway() const;

 private:
  TransitionMode() = default;
  std::optional<Transition> m_kind;
  std::string m_unknownWord;
};

// Runs a transition; false (after reporting the word) for an unknown one.
bool RunTransition(ScriptEngine& e, const TransitionMode& mode, const Targets& targets);

// The tint of character sprites after a background: its preset, else none.
void LookUpBackgroundTint(const StageModule& m, ScriptEngine& e, std::string_view background);

}  // namespace stage
}  // namespace vizido
