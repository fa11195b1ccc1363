// stage.cpp -- the stage module: its command files bound together, and the
// stage drawn again from the layer records
#include "scene/stage.h"

#include <memory>

#include "data/resources.h"
#include "render/sprite.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

void StageModule::Bind(CommandBinder& binder) {
  BindLayerCommands(binder, *this);
  BindTransitionCommands(binder, *this);
  BindScreenEffectCommands(binder);
}

void StageModule::RebuildFromState(ScriptEngine& e) { RebuildLayers(e); }

void StageModule::AfterLoad(ScriptEngine& e) { ReplayParticles(e); }

void StageModule::TitleRestart(ScriptEngine& e) { ClearStageSceneBytes(e.State()); }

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
    sprite->RunAnimation();
    sprite->SetHoldAtEnd(true);
    sprite->SetVelocity(state.layerVelocityX[layer], state.layerVelocityY[layer]);
    sprite->SetWrap(state.layerWrap[layer] != 0);
  }
}

namespace stage {

std::string PicturePathToLoad(ScriptEngine& e, std::string_view name) {
  std::string path = PicturePath(e, name);
  return path.empty() ? "cg\\" + std::string(name) + ".psd" : path;
}

}  // namespace stage

std::unique_ptr<SceneModule> MakeStageModule() { return std::make_unique<StageModule>(); }

}  // namespace vizido
