// option_screen.cpp -- the option screen's pages, their controls and its loop
#include "screens/option_screen.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "render/sprite.h"
#include "render/text_layout.h"
#include "render/text_renderer.h"
#include "scene/screen_kit.h"
#include "screens/entry_points.h"
#include "script/game_data.h"
#include "script/screen.h"
#include "script/script_engine.h"
#include "script/setting_changes.h"

namespace vizido {

namespace {
// Every slider value is kept within 0..kMaxValue: SliderValue clamps what a press gives, and KnobX
// clamps the stored value before placing the knob.
constexpr int kMaxValue = 255;
// Slide places the knob at the clamped mouse x less this, and KnobX subtracts it too, so the knob
// a value puts down lines up with the knob a drag to that value leaves.
constexpr int kKnobHalf = 4;  // the knob's x is the mouse's less this
}  // namespace

namespace options {

// The track is measured from `track_x`: offset = mouse_x - track_x. With a track at 100 and the
// mouse at 130, Direct gives 30 and Reversed gives 255 - 30 = 225. Character first clamps the
// offset to the track width and then scales it to 0..255 with integer division. On a 215-wide
// track, offset 100 gives 100 * 255 / 215 = 118.
int SliderValue(SliderRule rule, int track_x, int mouse_x) {
  const int offset = mouse_x - track_x;
  switch (rule) {
    case SliderRule::Direct:
      return std::clamp(offset, 0, kMaxValue);
    case SliderRule::Reversed:
      return std::clamp(kMaxValue - offset, 0, kMaxValue);
    case SliderRule::Character: {
      const int width = OptionScreenLayout::kCharacterTrackWidth;
      return std::clamp(offset, 0, width) * kMaxValue / width;
    }
  }
  // Only reached for a rule value outside the enumerators.
  return 0;
}

// The inverse of SliderValue, less kKnobHalf. With a track at 100, Direct value 30 gives 100 + 30
// - 4 = 126, and Reversed value 225 gives 100 + 255 - 4 - 225 = 126. Both are the knob a drag to
// mouse x 130 leaves. Character scales back with integer division, so it can land a pixel off the
// point a drag left it at.
int KnobX(SliderRule rule, int track_x, int value) {
  // A stored setting outside 0..255 still puts the knob on its track.
  const int v = std::clamp(value, 0, kMaxValue);
  switch (rule) {
    case SliderRule::Direct:
      return track_x + v - kKnobHalf;
    case SliderRule::Reversed:
      return track_x + kMaxValue - kKnobHalf - v;
    case SliderRule::Character:
      return track_x + v * OptionScreenLayout::kCharacterTrackWidth / kMaxValue - kKnobHalf;
  }
  return track_x;
}

}  // namespace options

namespace {

using options::SliderRule;
using Point = OptionScreenLayout::Point;

// Indexed by page - 1; Enter clamps the page so the index stays within these three.
constexpr std::string_view kBackgrounds[options::kPageCount] = {
    "cg\\_Op1Back.bmp", "cg\\_Op2Back.bmp", "cg\\_Op3Back.bmp"};
// Items 1..4.
constexpr std::string_view kPageButtons[] = {"cg\\_Op_Ok.psd", "cg\\_Op_Page1.psd",
                                             "cg\\_Op_Page2.psd", "cg\\_Op_Page3.psd"};
// The constructor puts every page button, items 2..4, at the same point, kPagesAt; only the OK
// button stands apart.
constexpr Point kOkAt{582, 403}, kPagesAt{505, 16};
constexpr std::string_view kPage1Buttons[] = {"cg\\_Op1Font.psd", "cg\\_Op1Title.psd",
                                              "cg\\_Op1End.psd", "cg\\_Op1Name.psd"};
// Fixed points for page 1's name button and name label; the other page 1 buttons take their points
// from the layout.
constexpr Point kNameButtonAt{348, 76}, kNameLabelAt{216, 82};
constexpr uint32_t kNameColour = 0xFEFEFE;
// CheckPicture gives kCheck1 on page 1 and kCheck2 on pages 2 and 3.
constexpr std::string_view kCheck1 = "cg\\_Op_Check.psd", kCheck2 = "cg\\_Op2Check.psd";
// kKnob3 is the knob for sliders with the Character rule (page 3); every other slider uses kKnob.
constexpr std::string_view kKnob = "cg\\_Op_Slide.psd", kKnob3 = "cg\\_Op3Slide.psd";
// Indexed by k in BuildPage3: the first picture for a row's label1 sample, the second for its
// label2 sample.
constexpr std::string_view kSamples[] = {"cg\\_Op3Smp1.psd", "cg\\_Op3Smp2.psd"};
// Knobs stand this far above the track's y, and SliderAt's hit box starts there with the track's
// height, so the track's y is the middle of its hit area.
constexpr int kKnobAbove = OptionScreenLayout::kTrackHeight / 2;
// BuildPage1 passes the read-text slider's value through std::min with this, so the far end stores
// 254.
constexpr int kReadTextTop = 254;  // the read-text brightness never reaches white

// Slots of the page's controls.
constexpr int kButtonSlots = 235;    // page 1 items 10..13
// Page 1 uses slots 239..243 for its five selectors, and page 2 uses 239..242 for its four.
constexpr int kSelectorSlots = 239;  // pages 1 and 2; page 3 rows from 235
// Page 1 uses slots 244..249 for its six sliders, and page 2 uses 244..247 for its four.
constexpr int kKnobSlots = 244;      // pages 1 and 2; page 3 rows from 246
constexpr int kGuideSlot = 250;      // page 2
// Row i of page 3 uses 235 + i, 246 + i, 257 + i and 270 + i for its switch, knob and two sample
// buttons. ShowPage unloads every screen slot before a page is built, so reusing these numbers
// across pages is harmless.
constexpr int kRowSelectors = 235, kRowKnobs = 246, kRowSamples1 = 257, kRowSamples2 = 270;
// Added to a control's index in PadTargets so a control's item never equals a page button's item
// (1..4); control 2 becomes 1002.
constexpr int kControlItems = 1000;

enum class Kind : uint8_t { Button, Choice, Slider };

// One control of the page shown: where it stands and what it reads and changes.
struct Control {
  Kind kind;
  int slot;
  std::vector<Point> places;   // a button's point, a slider's track, a choice's squares
  std::string_view picture{};  // buttons
  SliderRule rule = SliderRule::Direct;
  std::function<int()> value{};       // the choice's place, the slider's value
  std::function<void(int)> change{};  // to a place or a value
  std::function<void()> press{};      // buttons
  // Used by Slide, SliderAt and PadTargets, so a drag, a press and the pad stops all cover the
  // same width.
  int TrackWidth() const {
    return rule == SliderRule::Character ? OptionScreenLayout::kCharacterTrackWidth
                                         : OptionScreenLayout::kTrackWidth;
  }
};

// Half-open box: with at.x 10 and width 5, x 10..14 are inside and 15 is not.
bool Inside(int x, int y, Point at, int width, int height) {
  return x >= at.x && x < at.x + width && y >= at.y && y < at.y + height;
}

// True when the player asked for a return to the title from the screen.
class OptionScreen : public ResultScreen<bool> {
 public:
  OptionScreen(OptionScreenModule& module, ScriptEngine& e)
      : ResultScreen(e, false, true, false),
        m_module(module),
        m_host(e.Host()),
        m_settings(m_host.GetSettings()),
        m_layout(m_host.Data().optionScreen),
        m_pageButtons(e, std::nullopt, SelectedHit::Yes),
        m_buttons(e) {
    // Items 1..kPageCount + 1 (1..4) take slots 231..234 and pictures kPageButtons[0..3]. Item 1
    // (OK) stands at kOkAt; the rest stand at kPagesAt.
    for (int item = options::kOk; item <= options::kPageCount + 1; ++item) {
      const Point at = item == options::kOk ? kOkAt : kPagesAt;
      m_pageButtons.Add({.slot = options::kPageButtonSlot + item - 1,
                         .picture = kPageButtons[item - 1],
                         .x = at.x,
                         .y = at.y,
                         .item = item});
    }
  }

 private:
  // Can return null; every caller here checks before using the sprite.
  Sprite* Slot(int slot) { return vizido::Slot(m_engine, slot); }

  // Page 3's sample buttons play on channel::kVoice, so this runs both when a page is rebuilt and
  // when the screen closes.
  void ReleaseVoice() {
    if (audio::SoundChannel* voice = m_host.Channel(channel::kVoice)) voice->Release();
  }

  // Hides stage slots 0..229 under the screen. It clamps a remembered page into 1..3 before
  // ShowPage indexes kBackgrounds with it.
  void Enter() override {
    m_stage.Hide(0, options::kLastHiddenSlot);
    m_module.page = std::clamp(m_module.page, 1, options::kPageCount);
    ShowPage();
  }

  // The steps run in order: release the voice, unload the screen's slots 230..299, and restore the
  // hidden stage. Then the message fonts are rebuilt so setting changes reach later text, and the
  // input is consumed.
  void Exit(ScreenExit) override {
    ReleaseVoice();
    UnloadSlots(m_engine, options::kFirstSlot, options::kLastSlot);
    m_stage.Restore();
    // The read-text levels and the names reach the text drawn from now on.
    m_host.RebuildMessageFonts();
    m_host.Input().Consume();
  }

  // A right click on the screen is its cancel, never the page wait's context menu.
  Place Where() const override { return Place::Options; }

  // Input, the options form and the sound (its own check) are all that change it.
  bool Still() override { return true; }

  // Marks follow outside changes first and an ongoing drag second, before the frame's new press is
  // read. A press that starts a drag in Decide is therefore followed by FollowDrag from the next
  // frame on.
  Step Frame(const ScreenInput& input) override {
    FollowOutsideChanges();
    FollowDrag(input);
    FollowHover(input);
    return FollowInput(input);
  }

  // Set-up of the remembered page: the screen's slots afresh, the background, the
  // page buttons, then the page's controls at their current values.
  void ShowPage() {
    // The voice is released and the slots unloaded before the new page loads, so no sample or
    // sprite of the old page outlives it.
    ReleaseVoice();
    UnloadSlots(m_engine, options::kFirstSlot, options::kLastSlot);
    const int page = m_module.page;
    if (Sprite* background = Slot(options::kBackgroundSlot))
      background->LoadPicture(kBackgrounds[page - 1]);
    // The page shown is selected: page 2 selects item kFirstPageItem + 1 = 3.
    m_pageButtons.PutAll(options::kFirstPageItem + page - 1);
    m_controls.clear();
    m_buttons.Clear();
    // Drag indices point into m_controls, which was just cleared, so any drag ends here.
    m_dragging = -1;
    if (page == 1) BuildPage1();
    if (page == 2) BuildPage2();
    if (page == 3) BuildPage3();
    // Every control is built before any is loaded, so each mark is placed from the control's
    // current value.
    for (const Control& control : m_controls) Load(control);
    // Cleared so the next hover test starts from nothing before the frames are shown.
    m_hover = {};
    Rehover();
    ShowFrames();
  }

  std::string_view CheckPicture() const { return m_module.page == 1 ? kCheck1 : kCheck2; }

  // For a choice or a slider, the mark is placed only when its picture loaded; a failed load
  // leaves the slot as it was.
  void Load(const Control& control) {
    switch (control.kind) {
      case Kind::Button:
        m_buttons.Put({.slot = control.slot,
                       .picture = control.picture,
                       .x = control.places[0].x,
                       .y = control.places[0].y});
        break;
      case Kind::Choice:
        // The animation is stopped so the check shows one steady frame where PutMark puts it.
        if (Sprite* sprite = Slot(control.slot); sprite && sprite->LoadPicture(CheckPicture())) {
          sprite->StopAnimation();
          PutMark(control);
        }
        break;
      case Kind::Slider:
        if (Sprite* sprite = Slot(control.slot);
            sprite && sprite->LoadPicture(control.rule == SliderRule::Character ? kKnob3 : kKnob)) {
          sprite->StopAnimation();
          PutMark(control);
        }
        break;
    }
  }

  // The check or knob where the control's value puts it.
  void PutMark(const Control& control) {
    // A choice whose value is outside its places leaves the mark where it was. A slider's knob is
    // placed by KnobX, kKnobAbove above the track.
    Sprite* sprite = Slot(control.slot);
    if (!sprite) return;
    if (control.kind == Kind::Choice) {
      const int place = control.value();
      if (place < 0 || static_cast<size_t>(place) >= control.places.size()) return;
      const Point at = control.places[static_cast<size_t>(place)];
      sprite->SetPosition(at.x, at.y);
    } else if (control.kind == Kind::Slider) {
      const Point track = control.places[0];
      sprite->SetPosition(options::KnobX(control.rule, track.x, control.value()),
                          track.y - kKnobAbove);
    }
  }

  // The button's item is the index the control is about to get in m_controls. m_buttons.At
  // therefore returns an index Decide can use directly, provided push_back follows Add.
  void AddButton(int slot, std::string_view picture, Point at, std::function<void()> press) {
    m_buttons.Add({.slot = slot,
                   .picture = picture,
                   .x = at.x,
                   .y = at.y,
                   .item = static_cast<int>(m_controls.size())});
    m_controls.push_back(
        {.kind = Kind::Button, .slot = slot, .places = {at}, .picture = picture, .press = press});
  }

  // A two-position selector over a switch; `first_is_on` says which position is on.
  void AddSwitch(int slot, const OptionScreenLayout::Selector& at, bool first_is_on,
                 std::function<bool()> get, std::function<void(bool)> set) {
    // Place 0 is the position where get() equals first_is_on. For skipUnread, first_is_on is
    // false, so a true setting shows place 1, and a click on place 0 sets (0 == 0) == false, which
    // is false.
    m_controls.push_back(
        {.kind = Kind::Choice,
         .slot = slot,
         .places = {at.first, at.second},
         .value = [get, first_is_on] { return get() == first_is_on ? 0 : 1; },
         .change = [set, first_is_on](int place) { set((place == 0) == first_is_on); }});
  }

  // Binds the switch straight to a bool member of the settings through the member pointer.
  void AddFlag(int slot, const OptionScreenLayout::Selector& at, bool Settings::*field,
               bool first_is_on = true) {
    AddSwitch(
        slot, at, first_is_on, [this, field] { return m_settings.*field; },
        [this, field](bool on) { m_settings.*field = on; });
  }

  void AddSlider(int slot, Point track, SliderRule rule, std::function<int()> get,
                 std::function<void(int)> set) {
    m_controls.push_back({.kind = Kind::Slider,
                          .slot = slot,
                          .places = {track},
                          .rule = rule,
                          .value = get,
                          .change = set});
  }

  // `adjust`, when given, shapes the value before it is stored; the slider then reads the stored
  // value back.
  void AddLevel(int slot, Point track, SliderRule rule, int Settings::*field,
                std::function<int(int)> adjust = nullptr) {
    AddSlider(
        slot, track, rule, [this, field] { return m_settings.*field; },
        [this, field, adjust](int v) { m_settings.*field = adjust ? adjust(v) : v; });
  }

  // Display and text.
  void BuildPage1() {
    const OptionScreenLayout& l = m_layout;
    // The return-to-title button is added only when the title menu is not among the screens up.
    const bool in_game = !m_host.Screens().Within(Place::TitleMenu);
    // The font dialog may change the look of the page, so m_refresh asks Decide to rebuild the
    // page once the press returns.
    AddButton(kButtonSlots, kPage1Buttons[0], l.page1Buttons[0], [this] {
      m_host.OpenFontDialog();
      m_refresh = true;
    });
    if (in_game)
      AddButton(kButtonSlots + 1, kPage1Buttons[1], l.page1Buttons[1],
                [this] { m_host.AskReturnToTitle(); });
    AddButton(kButtonSlots + 2, kPage1Buttons[2], l.page1Buttons[2],
              [this] { m_host.RequestClose(); });
    // After the name is edited, the rebuild runs ShowName again with the new user name.
    AddButton(kButtonSlots + 3, kPage1Buttons[3], kNameButtonAt, [this] {
      m_host.EditGivenName();
      m_refresh = true;
    });

    SettingEffects* effects = m_host.Effects();
    // Place 0 means windowed. Without SettingEffects, the switch reads as windowed and a change
    // does nothing.
    AddSwitch(
        kSelectorSlots, l.page1Selectors[0], true,
        [effects] { return !effects || !effects->FullScreen(); },
        [effects](bool windowed) {
          if (effects) effects->SetWindowed(windowed);
        });
    AddFlag(kSelectorSlots + 1, l.page1Selectors[1], &Settings::noActive);
    AddFlag(kSelectorSlots + 2, l.page1Selectors[2], &Settings::greyReadText);
    // first_is_on is false here: place 0 shows skipUnread off.
    AddFlag(kSelectorSlots + 3, l.page1Selectors[3], &Settings::skipUnread, false);
    AddFlag(kSelectorSlots + 4, l.page1Selectors[4], &Settings::skipSelectUnread);

    AddLevel(kKnobSlots, l.page1Tracks[0], SliderRule::Reversed, &Settings::messageSpeed,
             [](int v) { return v & ~1; });
    // With SettingEffects, the change goes through ChangeWindowAlpha; without them, only the
    // setting is stored.
    AddSlider(
        kKnobSlots + 1, l.page1Tracks[1], SliderRule::Direct,
        [this] { return m_settings.windowAlpha; },
        [this, effects](int v) {
          if (effects)
            ChangeWindowAlpha(m_settings, *effects, v);
          else
            m_settings.windowAlpha = v;
        });
    // The Reversed rule gives 255 at the track's start, and the cap stores it as 254.
    AddLevel(kKnobSlots + 2, l.page1Tracks[2], SliderRule::Reversed, &Settings::readTextLevel,
             [](int v) { return std::min(v, kReadTextTop); });
    AddLevel(kKnobSlots + 3, l.page1Tracks[3], SliderRule::Reversed, &Settings::readOutlineLevel);
    AddLevel(kKnobSlots + 4, l.page1Tracks[4], SliderRule::Reversed, &Settings::autoWait);
    AddLevel(kKnobSlots + 5, l.page1Tracks[5], SliderRule::Reversed, &Settings::skipWait);
    ShowName();
  }

  // Nothing is shown when the slot or the renderer is missing or the label cannot be made.
  void ShowName() {
    Sprite* label = Slot(options::kNameLabelSlot);
    TextRenderer* renderer = m_host.Text();
    if (!label || !renderer ||
        !renderer->CreateLabel(*label, m_settings.userName, font::kMessage, kNameColour))
      return;
    label->SetPosition(kNameLabelAt.x, kNameLabelAt.y);
    label->SetVisible(true);
  }

  // The switches play their channel again (looping music, effects with their own loop
  // flags) or stop it.
  void SwitchChannels(SoundGroup group, bool on) {
    // Off stops the channel. On replays it only when it holds a sound, with the given loop or,
    // when none is given, the channel's own current looping flag.
    auto replay = [this, on](int index, std::optional<audio::Loop> loop) {
      audio::SoundChannel* channel = m_host.Channel(index);
      if (!channel) return;
      if (!on) {
        channel->Stop();
      } else if (!channel->Empty()) {
        channel->Play(loop ? *loop : channel->IsLooping() ? audio::Loop::Yes : audio::Loop::No);
      }
    };
    switch (group) {
      case SoundGroup::Music:
        // Music is always replayed looping.
        replay(channel::kMusic, audio::Loop::Yes);
        break;
      case SoundGroup::Effects:
        replay(channel::kEffect, std::nullopt);
        replay(channel::kAmbience, std::nullopt);
        break;
      case SoundGroup::ExtraEffect:
        replay(channel::kExtraEffect, std::nullopt);
        break;
    }
  }

  // The setting is stored first and the channels follow it. A group of nullopt (the voice switch)
  // changes only the setting.
  void AddSoundSwitch(int slot, const OptionScreenLayout::Selector& at, bool Settings::*field,
                      std::optional<SoundGroup> group) {
    AddSwitch(
        slot, at, true, [this, field] { return m_settings.*field; },
        [this, field, group](bool on) {
          m_settings.*field = on;
          if (group) SwitchChannels(*group, on);
        });
  }

  // Sound.
  void BuildPage2() {
    const OptionScreenLayout& l = m_layout;
    AddSoundSwitch(kSelectorSlots, l.page2Selectors[0], &Settings::bgmOn, SoundGroup::Music);
    AddSoundSwitch(kSelectorSlots + 1, l.page2Selectors[1], &Settings::seOn, SoundGroup::Effects);
    AddSoundSwitch(kSelectorSlots + 2, l.page2Selectors[2], &Settings::voiceOn, std::nullopt);
    AddSoundSwitch(kSelectorSlots + 3, l.page2Selectors[3], &Settings::seXOn,
                   SoundGroup::ExtraEffect);
    // Each volume pairs the kind ChangeVolume takes with the field stored when there are no
    // SettingEffects.
    const struct {
      VolumeSetting which;
      int Settings::*field;
    } volumes[] = {{VolumeSetting::Bgm, &Settings::volumeBgm},
                   {VolumeSetting::Se, &Settings::volumeSe},
                   {VolumeSetting::Voice, &Settings::volumeVoice},
                   {VolumeSetting::SeX, &Settings::volumeSeX}};
    for (size_t i = 0; i < std::size(volumes); ++i) {
      // Plain copies: clang 14 cannot capture structured bindings in a lambda.
      const VolumeSetting which = volumes[i].which;
      int Settings::*const field = volumes[i].field;
      AddSlider(
          kKnobSlots + static_cast<int>(i), l.page2Tracks[i], SliderRule::Direct,
          [this, field] { return m_settings.*field; },
          [this, which, field](int v) {
            // SettingEffects is looked up at each change, not when the page is built.
            if (SettingEffects* effects = m_host.Effects())
              ChangeVolume(m_settings, *effects, which, v);
            else
              m_settings.*field = v;
          });
    }
    // Item 30 is off, 31..40 the guide voices 0..9: as many as the game's table has
    // (all ten without a table, as the stock screen).
    const size_t voices = m_host.Data().guideVoices.size();
    // With three guide voices and eleven layout places, choices is min(4, 11) = 4: off plus voices
    // 0..2. Places past that get no square and no pad target.
    const size_t choices =
        voices == 0 ? l.guideChoices.size() : std::min(voices + 1, l.guideChoices.size());
    m_controls.push_back(
        {.kind = Kind::Choice,
         .slot = kGuideSlot,
         .places = std::vector<Point>(l.guideChoices.begin(), l.guideChoices.begin() + choices),
         .value =
             [this, choices] {
               // Off shows place 0. Otherwise the voice number plus one is clamped into 1..choices
               // - 1, so voice 5 with four choices shows place 3.
               if (!m_settings.voiceGuide) return 0;
               return std::clamp(m_settings.voiceGuideNo + 1, 1, static_cast<int>(choices) - 1);
             },
         .change =
             [this](int place) {
               // Place 0 turns the guide off, and place n chooses voice n - 1.
               ChooseGuideVoice(m_settings, place == 0 ? std::nullopt : std::optional(place - 1));
             }});
  }

  // Character voices: a row per entry of the character voice table.
  void BuildPage3() {
    const std::vector<CharacterVoice>& table = m_host.Data().characterVoices;
    // The number of rows is bounded by the table, the layout's rows and kMaxCharacterVoices alike,
    // so `at` indexes all three within range.
    const int rows = std::min(
        {static_cast<int>(table.size()), OptionScreenLayout::kCharacterRows, kMaxCharacterVoices});
    for (int i = 0; i < rows; ++i) {
      const auto at = static_cast<size_t>(i);
      const OptionScreenLayout::Character& row = m_layout.characters[at];
      AddSwitch(
          kRowSelectors + i, row.voice, true,
          [this, at] { return m_settings.characterVoiceOn[at]; },
          [this, at](bool on) { m_settings.characterVoiceOn[at] = on; });
      AddSlider(
          kRowKnobs + i, row.track, SliderRule::Character,
          [this, at] { return m_settings.characterVolume[at]; },
          [this, at](int v) { m_settings.characterVolume[at] = v; });
      // A row gets a sample button only for each label that is not empty.
      const std::string* voices[] = {&table[at].label1, &table[at].label2};
      const Point places[] = {row.sample1, row.sample2};
      const int slots[] = {kRowSamples1 + i, kRowSamples2 + i};
      for (size_t k = 0; k < 2; ++k) {
        // Copied so the press lambda owns its own label.
        const std::string voice = *voices[k];
        if (voice.empty()) continue;
        AddButton(slots[k], kSamples[k], places[k], [this, at, voice] {
          SettingEffects* effects = m_host.Effects();
          if (!effects) return;
          // The character's volume scales the voice volume: 200 and 128 give 200 * 128 / 256 =
          // 100.
          const int volume = std::clamp(m_settings.characterVolume[at], 0, kMaxValue) *
                             std::clamp(m_settings.volumeVoice, 0, kMaxValue) / 256;
          effects->PlayTestSound(channel::kVoice, voice, volume);
        });
      }
    }
  }

  // The page button (1..4) or the index of the page's button under the point; -1.
  struct Hover {
    // At most one of these two is set by ButtonAt, since page buttons take the hit first.
    int pageItem = -1;
    int control = -1;
    bool operator==(const Hover&) const = default;
  };

  // The buttons, each place of a choice, and nine stops along each slider.
  void PadTargets(std::vector<PadTarget>& targets) override {
    // Page-button areas come first and keep items 1..4. Control areas after them are shifted by
    // kControlItems, and the hit function below numbers hits the same way.
    std::vector<ItemArea> areas;
    m_pageButtons.Areas(areas);
    const size_t first_control = areas.size();
    m_buttons.Areas(areas);
    for (size_t i = first_control; i < areas.size(); ++i) areas[i].item += kControlItems;
    AreaTargets(targets, areas, [this](int x, int y) {
      const Hover hit = ButtonAt(x, y);
      return hit.pageItem > 0 ? hit.pageItem : hit.control >= 0 ? kControlItems + hit.control : -1;
    });
    constexpr int kSize = OptionScreenLayout::kSelectorSize;
    constexpr int kSliderStops = 8;
    for (const Control& control : m_controls) {
      if (control.kind == Kind::Choice) {
        for (const Point& place : control.places)
          targets.push_back({place.x, place.y, kSize, kSize});
      } else if (control.kind == Kind::Slider && !control.places.empty()) {
        const Point track = control.places[0];
        // The width is kept at 1 or more so (width - 1) never goes negative.
        const int width = std::max(control.TrackWidth(), 1);
        // Stops at (width - 1) * stop / 8 for stops 0..8. A 256-wide track gives 0, 31, 63 … 255,
        // so both ends are reachable.
        for (int stop = 0; stop <= kSliderStops; ++stop)
          targets.push_back({track.x + (width - 1) * stop / kSliderStops, track.y - kKnobAbove, 1,
                             OptionScreenLayout::kTrackHeight});
      }
    }
  }

  // A finger on a slider's track holds the knob, as the mouse's button held there does.
  bool FollowsHeldPress(int x, int y) override { return SliderAt(x, y) >= 0; }

  // Returns the index in m_controls of the first slider whose hit box holds the point, or -1.
  int SliderAt(int x, int y) const {
    for (size_t i = 0; i < m_controls.size(); ++i) {
      const Control& control = m_controls[i];
      if (control.kind != Kind::Slider || control.places.empty()) continue;
      const Point track = control.places[0];
      if (Inside(x, y, {track.x, track.y - kKnobAbove}, control.TrackWidth(),
                 OptionScreenLayout::kTrackHeight))
        return static_cast<int>(i);
    }
    return -1;
  }

  // Page buttons are tested before the page's own buttons.
  Hover ButtonAt(int x, int y) {
    if (const int item = m_pageButtons.At(x, y); item != ButtonList::kNone)
      return {.pageItem = item};
    return {.control = m_buttons.At(x, y)};
  }

  // Only a moving mouse changes the hover, and frames are redrawn only when the hovered item
  // differs.
  void FollowHover(const ScreenInput& input) {
    if (!MouseMoved(input)) return;
    const Hover now = ButtonAt(input.X(), input.Y());
    if (now == m_hover) return;
    m_hover = now;
    ShowFrames();
  }

  // Page buttons: frame 2 for the page shown, 1 hovered, 0 otherwise; the page's
  // buttons 1 hovered, 0 otherwise.
  void ShowFrames() {
    // Each list forgets its old lighting before the hovered item, or none for -1, is lit.
    m_pageButtons.Forget();
    m_pageButtons.Light(m_hover.pageItem);
    m_buttons.Forget();
    m_buttons.Light(m_hover.control);
  }

  // Every press is consumed, even one that does nothing. Cancel is checked before decide, so a
  // press with both leaves.
  Step FollowInput(const ScreenInput& input) {
    InputState& keys = input.keys;
    const uint32_t pressed = keys.pressed;
    if (pressed == 0) return Step::Stay;
    keys.Consume();
    if (pressed & input::kCancel) return Leave(false);
    if (pressed & input::kDecide) return Decide(input.X(), input.Y());
    return Step::Stay;
  }

  // Hits are tried in order: page buttons, the page's buttons, choice squares, then slider tracks.
  // The first that matches ends the press.
  Step Decide(int x, int y) {
    const Hover hit = ButtonAt(x, y);
    if (hit.pageItem == options::kOk) return Leave(false);
    // Page items map to pages: item 4 gives page 3. A press on the page shown keeps it without a
    // rebuild.
    if (hit.pageItem >= options::kFirstPageItem) {
      const int page = hit.pageItem - options::kFirstPageItem + 1;
      if (page != m_module.page) {
        m_module.page = page;
        ShowPage();
      }
      return Step::Stay;
    }
    if (hit.control >= 0) {
      m_controls[static_cast<size_t>(hit.control)].press();
      // Checked right after the press, so a button that changed the page's look rebuilds it at
      // once.
      if (m_refresh) {
        m_refresh = false;
        ShowPage();
      }
      return Step::Stay;
    }
    for (size_t i = 0; i < m_controls.size(); ++i) {
      const Control& control = m_controls[i];
      if (control.kind == Kind::Choice) {
        for (size_t place = 0; place < control.places.size(); ++place) {
          constexpr int kSize = OptionScreenLayout::kSelectorSize;
          if (!Inside(x, y, control.places[place], kSize, kSize)) continue;
          // A click on the place already chosen changes nothing.
          if (static_cast<int>(place) != control.value()) {
            control.change(static_cast<int>(place));
            PutMark(control);
          }
          return Step::Stay;
        }
      }
    }
    // A press on a track starts a drag and moves the knob at once to the press point.
    if (const int slider = SliderAt(x, y); slider >= 0) {
      m_dragging = slider;
      Slide(m_controls[static_cast<size_t>(slider)], x);
    }
    return Step::Stay;
  }

  // The knob follows the mouse (x - 4) within the track and the value is taken again.
  void Slide(const Control& control, int mouse_x) {
    const Point track = control.places[0];
    const int x = std::clamp(mouse_x, track.x, track.x + control.TrackWidth() - 1);
    control.change(options::SliderValue(control.rule, track.x, x));
    if (Sprite* knob = Slot(control.slot)) knob->SetPosition(x - kKnobHalf, track.y - kKnobAbove);
  }

  // A setting can change while the screen is up (Alt+Enter switches the window mode):
  // every selector's mark stands where its setting is now.
  void FollowOutsideChanges() {
    // Runs every frame but moves only choice marks; knobs stay where they were last placed.
    for (const Control& control : m_controls)
      if (control.kind == Kind::Choice) PutMark(control);
  }

  // The knob ends where the button was let go, also when it moved in the frame of the
  // release (a finger lifts as it moves).
  void FollowDrag(const ScreenInput& input) {
    if (m_dragging < 0) return;
    // A negative x gives no position, so the knob stays.
    if (input.X() >= 0) Slide(m_controls[static_cast<size_t>(m_dragging)], input.X());
    // The drag ends only after this frame's slide, so the release point counts.
    if (!input.keys.IsHeld(input::kDecide)) m_dragging = -1;
  }

  OptionScreenModule& m_module;
  ScriptHost& m_host;
  Settings& m_settings;
  const OptionScreenLayout& m_layout;
  HiddenStage m_stage{m_engine};
  std::vector<Control> m_controls;
  // The page buttons (items 1..4, the page shown selected, which is hit as the others),
  // and the page's own buttons (items: their index among the controls).
  ButtonList m_pageButtons;
  ButtonList m_buttons;
  Hover m_hover;
  // An index into m_controls; ShowPage resets it because the controls are rebuilt.
  int m_dragging = -1;  // the slider the held button moves
  // Set by the font and name buttons, then read and cleared by Decide after their press.
  bool m_refresh = false;
};

}  // namespace

// The result is false when the screen left by OK or cancel.
bool OptionScreenModule::RunOptionScreen(ScriptEngine& engine) {
  OptionScreen screen(*this, engine);
  return screen.Run();
}

// False when no module offered an OptionScreenOpener.
bool RunOptionScreen(ScriptEngine& engine) {
  auto* screen = engine.FaceOf<OptionScreenOpener>();
  return screen && screen->RunOptionScreen(engine);
}

// Offering itself as the opener is what lets RunOptionScreen reach this module and its remembered
// page.
void OptionScreenModule::Offer(Faces& faces) { faces.Offer<OptionScreenOpener>(*this); }

std::unique_ptr<SceneModule> MakeOptionScreenModule() {
  return std::make_unique<OptionScreenModule>();
}

}  // namespace vizido
