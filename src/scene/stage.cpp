// stage.cpp -- the stage module: its command files bound together, the helpers
// they share (slots and records, pictures, frames), and the stage drawn again
// from the layer records
#include "scene/stage.h"

#include <cstring>
#include <memory>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/sprite.h"
#include "script/define_table.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

// The screen effect commands are bound without the module; the layer and transition commands
// receive it for its tint presets and settings.
void StageModule::Bind(CommandBinder& binder) {
  BindLayerCommands(binder, *this);
  BindTransitionCommands(binder, *this);
  BindScreenEffectCommands(binder);
}

void StageModule::RebuildFromState(ScriptEngine& e) { RebuildLayers(e); }

void StageModule::AfterLoad(ScriptEngine& e) { ReplayParticles(e); }

void StageModule::TitleRestart(ScriptEngine& e) { ClearStageSceneBytes(e.State()); }

// Each of the eight records is rebuilt on its own slot. The sprite is unloaded first, so an empty
// name or a failed load leaves the slot empty.
void RebuildLayers(ScriptEngine& e) {
  GameState& state = e.State();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    Sprite* sprite = e.Host().SpriteAt(stage::kRecordSlots[layer]);
    if (!sprite) continue;
    sprite->Unload();
    std::string_view name = NameOf(state.layerName[layer]);
    if (name.empty() || !sprite->LoadPicture(stage::PicturePathToLoad(e, name))) continue;
    sprite->SetPosition(state.layerX[layer], state.layerY[layer]);
    stage::ColourCharacter(e, stage::kRecordSlots[layer]);
    // The animation runs and then holds on its last frame, with the recorded velocity and wrap
    // applied again.
    sprite->RunAnimation();
    sprite->SetHoldAtEnd(true);
    sprite->SetVelocity(state.layerVelocityX[layer], state.layerVelocityY[layer]);
    sprite->SetWrap(state.layerWrap[layer] != 0);
  }
}

namespace stage {
namespace {

constexpr int kFull = 255;

// Negative slots, such as -1 in Targets::more, give null without asking the host.
Sprite* At(ScriptEngine& e, int slot) { return slot < 0 ? nullptr : e.Host().SpriteAt(slot); }

}  // namespace

// Layers 0-3 map to records 0-3, and -1, -2, -3 to records 5, 6, 7. Layer -4 has no record. Every
// other number, such as 4 or 9, lands on record 4.
int RecordOfLayer(int32_t layer) {
  if (layer >= 0 && layer <= 3) return layer;
  if (layer >= -3 && layer <= -1) return 4 - layer;
  if (layer == -4) return kNoRecord;
  return 4;
}

// Layer -4 is drawn on the loose slot, which keeps no record.
int SlotOfLayer(int32_t layer) {
  int record = RecordOfLayer(layer);
  return record == kNoRecord ? slot::kLoose : kRecordSlots[record];
}

int RecordOfSlot(int slot) {
  for (int r = 0; r < kLayerCount; ++r)
    if (kRecordSlots[r] == slot) return r;
  return kNoRecord;
}

std::string DefinedName(ScriptEngine& e, std::string name) {
  if (!name.empty() && IsLeadByte(static_cast<uint8_t>(name[0])))
    if (auto value = e.Host().Defines().Find(name)) return std::string(*value);
  return name;
}

// The resource set chooses between the BMP and the PSD name; an empty result means neither exists.
std::string PicturePath(ScriptEngine& e, std::string_view name) {
  std::string bmp = "cg\\" + std::string(name) + ".bmp";
  std::string psd = "cg\\" + std::string(name) + ".psd";
  return e.Host().GameResources().Choose({bmp, psd});
}

bool LoadLayerPicture(ScriptEngine& e, int slot, std::string_view name) {
  Sprite* s = At(e, slot);
  if (!s) return false;
  std::string path = PicturePath(e, name);
  if (path.empty()) {
    // The report names the PSD form even when both forms are missing.
    e.ReportError(text::kFileMissing, "cg\\" + std::string(name) + ".psd");
    s->Unload();
    return false;
  }
  return s->LoadPicture(path);
}

void ClearSlot(ScriptEngine& e, int slot, LayerRecord record) {
  if (Sprite* s = At(e, slot)) s->Unload();
  int r = RecordOfSlot(slot);
  // The record is cleared only when asked, when the slot has one, and when a game state exists.
  if (record == LayerRecord::Clear && r != kNoRecord && e.StatePointer())
    SetRecordName(e.State(), r, "");
}

bool SlotShown(ScriptEngine& e, int slot) {
  Sprite* s = At(e, slot);
  return s && s->IsLoaded() && s->IsVisible();
}

void SetRecordName(GameState& state, int record, std::string_view name) {
  // Record numbers outside 0-7 are ignored.
  if (record < 0 || record >= kLayerCount) return;
  CopyName(state.layerName[record], name);
}

void SetRecord(GameState& state, int record, std::string_view name, int32_t x, int32_t y) {
  if (record < 0 || record >= kLayerCount) return;
  CopyName(state.layerName[record], name);
  state.layerX[record] = x;
  state.layerY[record] = y;
  // A new picture starts fully bright and opaque, not wrapping and not moving.
  state.layerBrightness[record] = kFull;
  state.layerAlpha[record] = kFull;
  state.layerWrap[record] = 0;
  state.layerVelocityX[record] = 0;
  state.layerVelocityY[record] = 0;
}

void LookUpBackgroundTint(const StageModule& m, ScriptEngine& e, std::string_view background) {
  uint8_t* tint = Switches(e.State()).tint;
  // The tint is zeroed first. Without a matching entry, or with a preset outside 1-3, characters
  // stay untinted.
  std::memset(tint, 0, 3);
  for (const BackgroundTint& entry : e.Host().Data().backgroundTints) {
    if (entry.picture != background) continue;
    if (entry.preset >= 1 && entry.preset <= 3) {
      // Preset 2 reads tintPresets[1]. Each signed value is cast to a byte, so -1 becomes 255.
      const auto& preset = m.tintPresets[size_t(entry.preset - 1)];
      for (int i = 0; i < 3; ++i) tint[i] = static_cast<uint8_t>(preset[size_t(i)]);
    }
    // The first entry naming the background decides; later entries are never seen.
    return;
  }
}

std::string PicturePathToLoad(ScriptEngine& e, std::string_view name) {
  std::string path = PicturePath(e, name);
  // Falling back to the PSD name lets the sprite's load fail on it.
  return path.empty() ? "cg\\" + std::string(name) + ".psd" : path;
}

}  // namespace stage

std::unique_ptr<SceneModule> MakeStageModule() { return std::make_unique<StageModule>(); }

}  // namespace vizido
