// title_screen.cpp -- the title menu's screen
#include "screens/title_screen.h"

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "data/resources.h"
#include "platform/remote_files.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido::title {

namespace {

constexpr int kMusicFadeStep = -5;
constexpr int kFadeFrames = 16;

Sprite* Slot(ScriptEngine& e, int slot) { return e.Host().SpriteAt(slot); }

}  // namespace

void ShowTitle(ScriptEngine& e, bool extras_unlocked, std::string_view music) {
  for (int s = kFirstSlot; s <= kLastSlot; ++s)
    if (Sprite* sprite = Slot(e, s)) sprite->Unload();
  if (Sprite* background = Slot(e, kBackgroundSlot)) background->LoadPicture(kBackground);
  for (int item = 0; item < kItemCount; ++item) {
    if (item == kExtras && !extras_unlocked) continue;
    Sprite* button = Slot(e, kFirstButtonSlot + item);
    if (!button || !button->LoadPicture(kButtons[item])) continue;
    button->SetPosition(kButtonX, kButtonY);
    button->StopAnimation();
    button->SetFrame(0);
  }
  // The first page's text follows the title: its fonts come while the title waits.
  if (TextRenderer* text = e.Host().Text()) text->PrefetchFonts();
  audio::SoundChannel* channel = e.Host().Channel(channel::kMusic);
  if (!channel) return;
  if (music.empty()) {
    channel->StartFade(channel->Volume(), kMusicFadeStep);
    return;
  }
  const Settings& s = e.Host().GetSettings();
  channel->LoadStreaming(music);
  channel->SetVolume(s.volumeBgm, audio::Remember::Yes);
  if (s.bgmOn) channel->Play(audio::Loop::Yes);
}

void PrefetchTitle(ScriptEngine& e) {
  if (!platform::ReadsFetch()) return;
  auto stem = [](std::string_view path) {
    path.remove_prefix(path.rfind('\\') + 1);
    return path.substr(0, path.rfind('.'));
  };
  Resources& resources = e.Host().GameResources();
  resources.Prefetch(stem(kBackground));
  for (std::string_view button : kButtons) resources.Prefetch(stem(button));
}

int ItemAt(ScriptEngine& e, int x, int y) {
  int found = kNone;
  for (int item = 0; item < kItemCount; ++item)
    if (Sprite* button = Slot(e, kFirstButtonSlot + item);
        button && button->IsLoaded() && button->IsVisible() && button->HitTest(x, y))
      found = item;
  return found;
}

int StepItem(int from, int by, bool extras_unlocked) {
  int item = from;
  if (item == kNone) item = by > 0 ? kItemCount - 1 : 0;
  do item = (item + by + kItemCount) % kItemCount;
  while (item == kExtras && !extras_unlocked);
  return item;
}

void ShowHighlight(ScriptEngine& e, int item) {
  for (int i = 0; i < kItemCount; ++i)
    if (Sprite* button = Slot(e, kFirstButtonSlot + i); button && button->IsLoaded())
      button->SetFrame(i == item ? 1 : 0);
}

bool FadeSlots(ScriptEngine& e, int first, int last, int from, int to) {
  for (int step = 0; step <= kFadeFrames; ++step) {
    const int level = from + (to - from) * step / kFadeFrames;
    for (int s = first; s <= last; ++s)
      if (Sprite* sprite = Slot(e, s); sprite && sprite->IsLoaded()) sprite->SetBrightness(level);
    const FrameEnd end = StepFrame(e);
    if (end == FrameEnd::Closing) return false;
    if (end != FrameEnd::Go) break;
  }
  return true;
}

}  // namespace vizido::title
