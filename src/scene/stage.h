// stage.h -- the stage as the layer and effect commands share it: layer numbers,
// slots and records, the effect step, picture loading and the transition modes
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vizido {

class ScriptEngine;
class Sprite;
struct GameState;

// Binds the layer commands (pictures, records, positions, tints, moves).
void BindLayerCommands(ScriptEngine& engine);
// Binds the stage fades, screen effects, waits, the rule wipe and particles.
void BindTransitionCommands(ScriptEngine& engine);
// Shakes, flashes, zooms, rotation, mosaic, scroll, waits and particles.
void BindScreenEffectCommands(ScriptEngine& engine);
// All three of the above.
void BindStageCommands(ScriptEngine& engine);

// After a load: the particle bytes of the state record start their effects again.
void ReplayParticles(ScriptEngine& engine);
// At a return to the title: the stage's scene bytes that outlive the flags' reset.
void ClearStageSceneBytes(GameState& state);

namespace stage {

constexpr int kBackgroundSlot = 0;
constexpr int kLooseSlot = 8;  // layer -4: a slot without a record
constexpr int kSnapshotSlot = 18;
constexpr int kCoverSlot = 298;
constexpr int kStageWidth = 800, kStageHeight = 600;
constexpr int kBackgroundX = -100;
constexpr int kNoRecord = -1;
constexpr int kRecordSlots[8] = {0, 10, 12, 14, 16, 2, 4, 6};
constexpr int kCharacterSlots[3] = {10, 12, 14};
constexpr int kOverlaySlots[3] = {2, 4, 6};

// Layer number of a script -> record index (kNoRecord for -4).
int RecordOfLayer(int32_t layer);
int SlotOfLayer(int32_t layer);
// Slot -> record index, kNoRecord for slots without one.
int RecordOfSlot(int slot);

// The per-frame increment of the player's effect speed.
int EffectStep(ScriptEngine& e);
// A name beginning with a two-byte character stands for its define value.
std::string DefinedName(ScriptEngine& e, std::string name);
// "cg\NAME.bmp", else "cg\NAME.psd"; empty when neither exists.
std::string PicturePath(ScriptEngine& e, std::string_view name);
// Loads a picture onto a slot; a missing picture is reported and leaves the slot empty.
bool LoadLayerPicture(ScriptEngine& e, int slot, std::string_view name);
// Clears a slot and, when it has a record, the record's name.
void ClearSlot(ScriptEngine& e, int slot, bool record = true);
bool SlotShown(ScriptEngine& e, int slot);

void SetRecord(GameState& state, int record, std::string_view name, int32_t x, int32_t y);
void SetRecordName(GameState& state, int record, std::string_view name);

// Pump, then the effect-cancel test: false when the loop must end (quitting or
// cancelled). A present follows when it is true.
bool FramePasses(ScriptEngine& e);
// Pump and present one frame; false when quitting.
bool PresentOne(ScriptEngine& e);

// Slots a transition runs on: T1 and up to three more (-1: absent), and the
// divisor of the half-speed commands.
struct Targets {
  int t1 = 0;
  int more[3] = {-1, -1, -1};
  int divisor = 1;
};
// Runs a transition mode; false (after reporting it) for an unknown word.
bool RunTransition(ScriptEngine& e, std::string_view mode, const Targets& targets);
bool IsTransitionMode(std::string_view mode);

// The tint of character sprites after a background: its preset, else none.
void LookUpBackgroundTint(ScriptEngine& e, std::string_view background);

}  // namespace stage
}  // namespace vizido
