// engine_options.cpp -- the options dialog over the running game: what its controls
// change at once on the stage and in the channels, and what OK and Cancel ask for
#include "app/engine_options.h"

#include "app/engine.h"
#include "app/forms/entry_forms.h"
#include "app/forms/options_form.h"
#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "base/texts.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/message.h"
#include "scene/sound.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

// Reads index 100 of the game state's flags array; while no game state exists it answers 0.
int EngineOptionsHost::AffectionMode() const {
  return m_engine.m_state ? m_engine.m_state->flags[100] : 0;
}

// Answers false while the engine has no interpreter, so the dialog can ask before a script exists.
bool EngineOptionsHost::InRecollection() const {
  return m_engine.m_script && m_engine.m_script->RecollectionRunning();
}

bool EngineOptionsHost::FullScreen() const { return !m_engine.m_windowed; }

const std::vector<CharacterVoice>& EngineOptionsHost::CharacterVoices() const {
  return m_engine.m_gameData.characterVoices;
}

const std::vector<GuideVoice>& EngineOptionsHost::GuideVoices() const {
  return m_engine.m_gameData.guideVoices;
}

// A channel index that has no channel counts as not playing rather than failing.
bool EngineOptionsHost::ChannelPlaying(int channel) const {
  const audio::SoundChannel* sound = m_engine.Channel(channel);
  return sound && sound->IsPlaying();
}

const SettingsContext& EngineOptionsHost::ReadingContext() const {
  return m_engine.m_settingsContext;
}

// The player's folder is the game folder here: the defaults file lies beside the settings.
std::string EngineOptionsHost::ExecutableFolder() const { return m_engine.m_options.game_dir; }

// The window picture and the name box always take the same alpha. An empty slot is skipped, so
// this can run before those sprites exist.
void EngineOptionsHost::ApplyWindowOpacity(int alpha) {
  for (int slot : {slot::kWindowPicture, slot::kNameBox})
    if (Sprite* sprite = m_engine.SpriteAt(slot)) sprite->SetAlpha(alpha);
}

void EngineOptionsHost::ApplyAffectionOpacity(int alpha) {
  for (int slot : {slot::kAffectionBar, slot::kAffectionFrame})
    if (Sprite* sprite = m_engine.SpriteAt(slot)) sprite->SetAlpha(alpha);
}

// A channel index without a channel is ignored. The volume is passed with Remember::Yes, the same
// way PlayTestSound passes it.
void EngineOptionsHost::SetChannelVolume(int channel, int volume) {
  if (audio::SoundChannel* sound = m_engine.Channel(channel))
    sound->SetVolume(volume, audio::Remember::Yes);
}

// Maps the form's group onto the scene's sound set: Music to Music, Effects to Effects, and any
// other group to ExtraEffect. Without an interpreter nothing is restored.
void EngineOptionsHost::ReplaySound(forms::SoundGroup group) {
  if (!m_engine.m_script) return;
  RestoreSound(*m_engine.m_script, group == forms::SoundGroup::Music     ? SoundSet::Music
                                   : group == forms::SoundGroup::Effects ? SoundSet::Effects
                                                                         : SoundSet::ExtraEffect);
}

void EngineOptionsHost::PresentFrame() { m_engine.PresentFrame(); }

// Moves the window through the interpreter's message module. Without an interpreter, or without
// that module, nothing happens.
void EngineOptionsHost::ResetWindowPosition() {
  if (!m_engine.m_script) return;
  if (MessageModule* message = m_engine.m_script->FindModule<MessageModule>())
    message->ResetWindowPosition(*m_engine.m_script);
}

// The name is wrapped as "wav\" + name + ".wav", so "se01" loads "wav\se01.wav". If the channel is
// missing or the load fails, the volume is left unchanged and nothing plays. A test sound plays
// once and does not loop.
void EngineOptionsHost::PlayTestSound(int channel, std::string_view name_sjis, int volume) {
  audio::SoundChannel* sound = m_engine.Channel(channel);
  if (!sound || !sound->Load("wav\\" + std::string(name_sjis) + ".wav")) return;
  sound->SetVolume(volume, audio::Remember::Yes);
  sound->Play(audio::Loop::No);
}

void EngineOptionsHost::StopChannel(int channel) {
  if (audio::SoundChannel* sound = m_engine.Channel(channel)) sound->Stop();
}

// ShowForm runs before the result is read. Only ModalResult::Ok counts as accepted.
bool EngineOptionsHost::RunNameDialog(forms::NameForm& form) {
  m_engine.ShowForm(form);
  return form.Result() == forms::ModalResult::Ok;
}

// Hands the choice's filter and folder to the platform's file dialog and returns its answer
// unchanged.
std::optional<std::string> EngineOptionsHost::ChooseFile(const forms::FileChoice& choice) {
  return m_engine.m_platform.dialogs->ChooseFile(choice.filter, choice.folder);
}

void EngineOptionsHost::ApplyCursor() { m_engine.ChooseCursor(); }
void EngineOptionsHost::WriteSettings() { m_engine.WriteSettingsFile(); }
void EngineOptionsHost::SetWindowed(bool windowed) { m_engine.SetWindowed(windowed); }

// The host is created on first use and then kept. The options form, Effects and EditGivenName
// therefore all share one host bound to this engine.
EngineOptionsHost& Engine::OptionsHostOf() {
  if (!m_optionsHost) m_optionsHost = std::make_unique<EngineOptionsHost>(*this);
  return *m_optionsHost;
}

// The form is built once over m_settings and reused, so every later opening shows the same form
// object.
void Engine::OpenOptionsDialog() {
  if (!m_optionsForm)
    m_optionsForm = std::make_unique<forms::OptionsForm>(m_settings, OptionsHostOf());
  ShowForm(*m_optionsForm);
}

// The options host also serves as the engine's SettingEffects. The pointer stays valid only while
// m_optionsHost holds it.
SettingEffects* Engine::Effects() { return &OptionsHostOf(); }

// Edits m_settings.userName, with kDefaultGivenName as the default. It then passes the given and
// family names to the text renderer, if one exists, whether or not the form was confirmed. The
// return value says whether it was confirmed.
bool Engine::EditGivenName() {
  forms::NameForm form;
  forms::EditName(OptionsHostOf(), form, m_settings.userName, forms::kDefaultGivenName);
  if (m_text) m_text->SetNames(m_settings.userName, m_settings.userFamily);
  return form.Result() == forms::ModalResult::Ok;
}

}  // namespace vizido
