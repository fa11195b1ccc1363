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

// A negative step handed to StartFade together with the channel's current volume, so the music
// fades down from wherever it stands.
constexpr int kMusicFadeStep = -5;
// FadeSlots runs steps 0 through kFadeFrames inclusive, so with 16 there are 17 frames and the
// last one lands exactly on the target level.
constexpr int kFadeFrames = 16;

}  // namespace

// The item number serves as the slot offset and the voice. A locked extras item is simply not
// added, which leaves its slot (150 + 2) empty, and the other items keep their slots.
ButtonList MenuButtons(ScriptEngine& e, bool extras_unlocked) {
  ButtonList buttons(e, GuideSound::Title);
  for (int item = 0; item < kItemCount; ++item)
    if (item != kExtras || extras_unlocked)
      buttons.Add({.slot = kFirstButtonSlot + item,
                   .picture = kButtons[item],
                   .x = kButtonX,
                   .y = kButtonY,
                   .item = item,
                   .voice = item});
  return buttons;
}

// Every title slot from 130 to 169 is unloaded first, so no picture from an earlier screen stays
// on one of them.
void ShowTitle(ScriptEngine& e, ButtonList& buttons, std::string_view music) {
  UnloadSlots(e, kFirstSlot, kLastSlot);
  if (Sprite* background = Slot(e, kBackgroundSlot)) background->LoadPicture(kBackground);
  buttons.PutAll();
  buttons.Forget();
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
  // The volume is set and remembered even when music is switched off, so the track is loaded but
  // only starts once bgmOn is set.
  channel->SetVolume(s.volumeBgm, audio::Remember::Yes);
  if (s.bgmOn) channel->Play(audio::Loop::Yes);
}

void PrefetchTitle(ScriptEngine& e) {
  if (!platform::ReadsFetch()) return;
  // Strips the folder and the ending, so "cg\\_MnBack.bmp" becomes "_MnBack". With no backslash,
  // rfind gives npos and npos + 1 wraps to 0, so nothing is removed.
  auto stem = [](std::string_view path) {
    path.remove_prefix(path.rfind('\\') + 1);
    return path.substr(0, path.rfind('.'));
  };
  Resources& resources = e.Host().GameResources();
  resources.Prefetch(stem(kBackground));
  for (std::string_view button : kButtons) resources.Prefetch(stem(button));
}

int StepItem(int from, int by, bool extras_unlocked) {
  int item = from;
  // Starting one step before the wrap makes kNone reach item 0 going down ((4 + 1 + 5) % 5) and
  // item 4 going up ((0 - 1 + 5) % 5).
  if (item == kNone) item = by > 0 ? kItemCount - 1 : 0;
  // Adding kItemCount keeps the remainder non-negative when by is -1. For example, moving down
  // from kLoad with extras locked goes 1 → 2 (skipped) → 3.
  do item = (item + by + kItemCount) % kItemCount;
  while (item == kExtras && !extras_unlocked);
  return item;
}

bool FadeSlots(ScriptEngine& e, int first, int last, int from, int to) {
  for (int step = 0; step <= kFadeFrames; ++step) {
    // Integer interpolation: from 0 to 255 at step 8 gives 0 + 255 * 8 / 16 = 127.
    const int level = from + (to - from) * step / kFadeFrames;
    for (int s = first; s <= last; ++s)
      if (Sprite* sprite = Slot(e, s); sprite && sprite->IsLoaded()) sprite->SetBrightness(level);
    const FrameEnd end = StepFrame(e);
    if (end == FrameEnd::Closing) return false;
    // Any frame end other than Go or Closing stops the fade early but still reports success.
    if (end != FrameEnd::Go) break;
  }
  return true;
}

}  // namespace vizido::title
