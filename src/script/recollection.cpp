// recollection.cpp -- a scene replayed on a second interpreter over a private copy of
// the state record, between two fades to black
#include <cstddef>
#include <cstring>
#include <memory>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "platform/platform.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace {

constexpr int kOpaque = 255;
constexpr int kFadeStep = 16;
constexpr int kLastExtrasSlot = 229;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// The stage covered by black on the transition cover, as fade_all_out does; false when
// the window is closing. The cover stays until ClearCover.
bool FadeToBlack(ScriptEngine& e) {
  Sprite* cover = e.Host().SpriteAt(slot::kTransitionCover);
  if (!cover || !cover->CreateBlank(platform::kStageWidth, platform::kStageHeight, 1)) return true;
  cover->Picture()->FillFrame(kOpaqueBlack, 0);
  for (int alpha = 0; alpha < kOpaque; alpha += kFadeStep) {
    cover->SetAlpha(alpha);
    const FrameEnd end = StepFrame(e);
    if (end == FrameEnd::Closing) return false;
    if (end != FrameEnd::Go) break;
  }
  cover->SetAlpha(kOpaque);
  ShowFrame(e);
  return true;
}

void ClearCover(ScriptEngine& e) {
  if (Sprite* cover = e.Host().SpriteAt(slot::kTransitionCover)) cover->Unload();
}

void HideSlots(ScriptEngine& e, int first, int last) {
  for (int s = first; s <= last; ++s)
    if (Sprite* sprite = e.Host().SpriteAt(s)) sprite->SetVisible(false);
}

// The volumes the settings give each channel, as before the scene changed them.
void RestoreVolumes(ScriptHost& host) {
  const Settings& s = host.GetSettings();
  const int volumes[channel::kCount] = {s.volumeBgm,   s.volumeSe, s.volumeSe, s.volumeSe,
                                        s.volumeVoice, s.volumeSe, s.volumeSeX};
  for (int c = 0; c < channel::kCount; ++c)
    if (audio::SoundChannel* channel = host.Channel(c); channel && !channel->Empty())
      channel->SetVolume(volumes[c], audio::Remember::Yes);
}

std::string ScriptPathOf(std::string_view name) { return "scr\\" + std::string(name) + ".scr"; }

}  // namespace

void ScriptEngine::SetExtrasMusic(std::string_view file) { m_extrasMusic = file; }

void ScriptEngine::RestartExtrasMusic() {
  audio::SoundChannel* music = m_host.Channel(channel::kMusic);
  if (!music || m_extrasMusic.empty()) return;
  const Settings& s = m_host.GetSettings();
  music->LoadStreaming(m_extrasMusic);
  music->SetVolume(s.volumeBgm, audio::Remember::Yes);
  if (s.bgmOn) music->Play(audio::Loop::Yes);
}

Flow ScriptEngine::RunRecollection(std::string_view name, int scene, Quiet quiet,
                                   std::string_view label) {
  RequestQueue& requests = m_host.Requests();
  GameState& main = *m_state;
  bool closing = false;
  if (quiet == Quiet::No) closing = !FadeToBlack(*this);
  Switches(main).fontSize = 0;
  m_host.RebuildMessageFonts();
  Switches(main).backgroundEffect = 0;
  auto copy = std::make_unique<GameState>(main);
  std::memset(copy->flags, 0, flag::kFirstGlobal);
  std::memset(copy->layerName, 0, sizeof copy->layerName);
  std::memset(copy->musicName, 0, offsetof(GameState, voiceIndex) - offsetof(GameState, musicName));
  std::memset(&copy->currentWindow, 0, sizeof copy->currentWindow);
  copy->backlogHead = 0;
  copy->backlogWrapped = 0;
  copy->backlogCount = 0;
  CopyName(copy->scriptName, name);
  Switches(*copy).autoRetOff = 1;
  Switches(*copy).centredChoices = 1;
  copy->registers['K' - 'A'] = 1;
  copy->registers['L' - 'A'] = scene;

  auto second = std::make_unique<ScriptEngine>(m_host);
  second->m_handlers = m_handlers;
  second->m_handlerOwners = m_handlerOwners;
  second->m_modules = m_modules;
  second->m_faces = m_faces;
  if (Sprite* background = m_host.SpriteAt(slot::kBackground)) background->SetVisible(false);
  for (int s : slot::kCharacters)
    if (Sprite* sprite = m_host.SpriteAt(s)) sprite->SetVisible(false);
  const bool loaded =
      !closing && second->LoadScript(ScriptPathOf(name), copy.get(), RunKind::Recollection);
  // The modules start the replay's state from the loaded copy.
  ForEachModule([&](SceneModule& m) { m.BeginRecollection(*second); });
  if (loaded && (label.empty() || second->Goto(label) == Flow::Continue)) {
    HideSlots(*this, slot::kFirstScreenSlot, kLastExtrasSlot);
    ClearCover(*this);
    m_recollectionRunning = true;
    requests.Take(Request::ReturnToMenu);
    // Window events are delivered between statements, as in the main loop, so
    // that a scene which never waits can still be left.
    while (!m_host.Closing() && !requests.Pending(Request::ReturnToTitle) &&
           !requests.Pending(Request::ReturnToMenu) && second->Dispatch() != Flow::Stop)
      m_host.ProcessMessages();
    requests.Take(Request::ReturnToMenu);
    m_recollectionRunning = false;
  }
  // The second engine points into the copy: it goes first.
  second.reset();
  copy.reset();
  if (quiet == Quiet::No) {
    if (!m_host.Closing()) FadeToBlack(*this);
    HideSlots(*this, 0, kLastExtrasSlot);
    ClearCover(*this);
    RestoreVolumes(m_host);
    RestartExtrasMusic();
  }
  SetAutoMode(false);
  SetSkipMode(false);
  m_host.Input().Consume();
  return Flow::Continue;
}

}  // namespace vizido
