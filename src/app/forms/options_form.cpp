// options_form.cpp -- the options dialog's controls, their settings and handlers
#include "app/forms/options_form.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

#include "app/forms/options_rows.h"
#include "audio/channel_roles.h"
#include "base/sjis.h"
#include "base/texts.h"

namespace vizido::forms {
namespace {

// The name dialog's limit counts characters; the stored name is cut separately to kNameBufferSize
// - 1 bytes afterwards, so both limits apply.
constexpr int kNameMaxCharacters = 3;
// LoadControls writes the capped speed back into the settings themselves, so a larger stored value
// is lowered even if the dialog is then cancelled.
constexpr int kAtMostMessageSpeed = 255;
// Each step of TbBgmDownRate is shown as this many percent: position 3 reads "-30%" in
// LbBgmDownRate.
constexpr int kBgmDownPercentPerStep = -10;
// The page that ShowActivePage falls back to whenever the remembered page is missing or hidden.
constexpr std::string_view kFirstPage = "TsMessage";
// Character volumes are clamped into 0..kByte when copied into the working table.
constexpr int kByte = 255;

// Captions the original gives; the rest come from the caption table.
struct FixedCaption {
  const char* control;
  const text::SystemText* caption;
};
// Searched before the caption table and in order, so the first entry for a name wins. TbSeX and
// CbSeXOn share one caption.
const FixedCaption kFixedCaptions[] = {
    {"TsMessage", &text::kPageMessage},
    {"TsNovel", &text::kPageNovel},
    {"TsKoukan", &text::kPageAffection},
    {"TsSkip", &text::kPageSkip},
    {"TsAuto", &text::kPageAuto},
    {"TsSelect", &text::kPageChoice},
    {"TsWindow", &text::kPageWindow},
    {"TsSound", &text::kPageSound},
    {"TsSound2", &text::kPageSound2},
    {"TsSave", &text::kPageSaveLoad},
    {"TsUI", &text::kPageUi},
    {"TsLog", &text::kPageBacklog},
    {"TsEtc", &text::kPageOther},
    {"TsSystem", &text::kPageSystem},
    {"BtName", &text::kChangeButton},
    {"BtFamily", &text::kChangeButton},
    {"BtWinDef", &text::kStandardPositionButton},
    {"TbSeX", &text::kExtraEffectLabel},
    {"CbSeXOn", &text::kExtraEffectLabel},
    {"BtChrTest", &text::kTestPlayButton},
    {"BtGuide", &text::kTestPlayButton},
    {"BtMouseSelect", &text::kBrowseButton},
    {"BtOk", &text::kOkButton},
    {"BtCansel", &text::kCancelButton},
    {"BtDefault", &text::kRestoreDefaultsButton},
};

// Looks in the fixed table first, then under "Option." plus the name, so "TbMsgSpeed" is looked up
// as "Option.TbMsgSpeed". It returns empty when neither has it, and the constructor uses that to
// leave a radio group without a caption.
std::string CaptionOf(std::string_view control) {
  for (const FixedCaption& fixed : kFixedCaptions)
    if (control == fixed.control) return std::string(*fixed.caption);
  if (const auto caption = text::FindText("Option." + std::string(control)))
    return std::string(std::string_view(*caption));
  return {};
}

struct CheckBinding {
  const char* control;
  bool Settings::*field;
};
// Each check mirrors a bool setting: LoadControls sets 1 or 0, and TakeControls writes back
// whether the value is nonzero. The three sound checks also act at once through SwitchSound.
const CheckBinding kChecks[] = {
    {"CbReaded", &Settings::greyReadText},
    {"CbNovelDisp", &Settings::novelDisp},
    {"CbNovelMoji", &Settings::novelTextDuringEffects},
    {"CbNovelPage", &Settings::novelPage},
    {"CbSkipCancel2", &Settings::skipCancel},
    {"CbSkipUnread2", &Settings::skipUnread},
    {"CbSkipVoice", &Settings::autoNoVoice},
    {"CbSkipEffect", &Settings::autoEffect},
    {"CbSkipCancel", &Settings::autoCancel},
    {"CbSkipUnread", &Settings::autoUnread},
    {"CbSkipSelect", &Settings::skipSelectUnread},
    {"CbSelected", &Settings::selected},
    {"CbGuideMsg", &Settings::windowGuide},
    {"CbDispWin", &Settings::windowFrame},
    {"CbDispBoard", &Settings::windowBoard},
    {"CbDispIcon", &Settings::windowIcon},
    {"CbBgmOn", &Settings::bgmOn},
    {"CbSeOn", &Settings::seOn},
    {"CbVoOn", &Settings::voiceOn},
    {"CbSeXOn", &Settings::seXOn},
    {"CbGuide", &Settings::voiceGuide},
    {"CbNextVoice", &Settings::voiceNext},
    {"CbAllBgm", &Settings::allBgm},
    {"CbBgmDown", &Settings::bgmDown},
    {"CbOverWriteCheck", &Settings::overWriteCheck},
    {"CbSamWin", &Settings::thumbnailsShowWindow},
    {"CbRecall", &Settings::recall},
    {"CbContext", &Settings::keyContext},
    {"CbEffCancel", &Settings::effectClickCancel},
    {"CbWaitCancel", &Settings::effectWaitCancel},
    {"CbNoActive", &Settings::noActive},
    {"CbLogCg", &Settings::logCg},
    {"CbLogBgm", &Settings::logBgm},
    {"CbLogExit", &Settings::logExit},
    {"CbLogVoice", &Settings::logVoice},
    {"CbDispDate", &Settings::date},
    {"CbRain1", &Settings::rain1},
    {"CbRain2", &Settings::rain2},
};

// Bars whose position is the setting; TbFade, TbPan and TbChrVol are handled apart.
struct SliderBinding {
  const char* control;
  int Settings::*field;
};
// Positions are copied unchanged in both directions. The colour and volume bars here also appear
// in kImmediateBars, so they reach the settings while dragged and again on OK.
const SliderBinding kSliders[] = {
    {"TbMsgSpeed", &Settings::messageSpeed},
    {"TbReaded", &Settings::readTextLevel},
    {"TbReaded2", &Settings::readOutlineLevel},
    {"TbNovelLumi", &Settings::novelRate},
    {"TbNovelSpd", &Settings::novelSpd},
    {"TbKoAlpha", &Settings::affectionAlpha},
    {"TbSkipWait2", &Settings::skipWait},
    {"TbSkipWait", &Settings::autoWait},
    {"TbRed", &Settings::windowRed},
    {"TbGreen", &Settings::windowGreen},
    {"TbBlue", &Settings::windowBlue},
    {"TbAlpha", &Settings::windowAlpha},
    {"TbBgm", &Settings::volumeBgm},
    {"TbSe", &Settings::volumeSe},
    {"TbVoice", &Settings::volumeVoice},
    {"TbSeX", &Settings::volumeSeX},
    {"TbBgmDownRate", &Settings::bgmDownRate},
    {"TbKeyRep", &Settings::keyRepeat},
    {"TbBackLogLumi", &Settings::logLumi},
};

// Radio groups: the radios in the order of the setting's values.
enum class RadioRule : uint8_t {
  Clamped,   // an out-of-range value selects the nearest radio
  OneOrNot,  // 1 selects the second radio, anything else the first
};
// Unused slots of `radios` stay null. The index of a radio in the array is the setting's value.
struct RadioBinding {
  const char* group;
  int Settings::*field;
  std::array<const char*, 4> radios;
  RadioRule rule = RadioRule::Clamped;
};
const RadioBinding kRadios[] = {
    {"MojiType", &Settings::letterStyle, {"RbMojiNorm", "RbMojiFukuro", "RbMojiNone"}},
    {"WinDrag", &Settings::windowDrag, {"RbWinDragNone", "RbWinDragFree", "RbWinDragUpDown"}},
    {"VoiceRate", &Settings::voiceRate, {"RbVoNorm", "RbVo2By", "RbVoT1", "RbVoT2"}},
    {"RetPosi", &Settings::waitIconPlacement, {"RbRetLast", "RbRetFix"}},
    {"Mouse", &Settings::mouseType, {"RbMouseNormal", "RbMouseUser"}},
    {"LogWheel", &Settings::logWheel, {"RbLogWheel0", "RbLogWheel1"}, RadioRule::OneOrNot},
    {"LogIcon", &Settings::logIcon, {"RbLogIcon0", "RbLogIcon1"}, RadioRule::OneOrNot},
    {"Time", &Settings::time, {"RbTime0", "RbTime1", "RbTime2"}},
    {"TimeTop", &Settings::timeTop, {"RbTimeTop", "RbTimeDown", "RbTimeTop2", "RbTimeDown2"}},
    {"Fps", &Settings::drawWait, {"RbFps15", "RbFps30", "RbFps60", "RbFpsNo"}},
    {"Movie", &Settings::moviePlay, {"RbMovie0", "RbMovie1", "RbMovie2"}},
};

// Counts the non-null slots. Since the initialisers fill from the front, this is the number of
// radios listed: "RetPosi" gives 2.
int RadioCount(const RadioBinding& binding) {
  int count = 0;
  for (const char* radio : binding.radios)
    if (radio) ++count;
  return count;
}

// Bars with a label beside them that shows the position.
struct LabelBinding {
  const char* bar;
  const char* label;
};
// UpdateLabels writes each bar's position into its label as a number. The constructor links each
// label to its bar through `shows`.
const LabelBinding kLabels[] = {
    {"TbReaded", "LbReaded"},   {"TbReaded2", "LbReaded2"}, {"TbNovelLumi", "LbNovelLumi"},
    {"TbKoAlpha", "LbKoAlpha"}, {"TbRed", "LbRed"},         {"TbGreen", "LbGreen"},
    {"TbBlue", "LbBlue"},       {"TbAlpha", "LbAlpha"},     {"TbBgm", "LbBgm"},
    {"TbSe", "LbSe"},           {"TbVoice", "LbVoice"},     {"TbSeX", "LbSeX"},
    {"TbPan", "LbPan"},         {"TbChrVol", "LbChrVol"},
};

// The bars that act while they move: the setting, and the volume it is when it is one.
struct ImmediateBar {
  const char* control;
  int Settings::*field;
  std::optional<VolumeSetting> volume;
};
// These values act while the bar moves. LoadControls captures them and Cancel restores them.
// Volume bars go through ChangeVolume, TbAlpha through ChangeWindowAlpha, and the colour bars are
// written straight into the field.
const ImmediateBar kImmediateBars[] = {
    {"TbRed", &Settings::windowRed, std::nullopt},
    {"TbGreen", &Settings::windowGreen, std::nullopt},
    {"TbBlue", &Settings::windowBlue, std::nullopt},
    {"TbAlpha", &Settings::windowAlpha, std::nullopt},
    {"TbBgm", &Settings::volumeBgm, VolumeSetting::Bgm},
    {"TbSe", &Settings::volumeSe, VolumeSetting::Se},
    {"TbVoice", &Settings::volumeVoice, VolumeSetting::Voice},
    {"TbSeX", &Settings::volumeSeX, VolumeSetting::SeX},
};

// A linear search that returns null for any other control. Changed uses a non-null result to send
// the control to ApplyBar.
const ImmediateBar* FindImmediateBar(std::string_view control) {
  for (const ImmediateBar& bar : kImmediateBars)
    if (control == bar.control) return &bar;
  return nullptr;
}

// The folder and file name parts of a path, either separator, without taking the
// second byte of a double-byte character for one.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  // `cut` keeps the last separator seen. Stepping two bytes past a lead byte stops its trail byte
  // from counting as a separator.
  size_t cut = std::string_view::npos;
  for (size_t at = 0; at < path.size();) {
    if (path[at] == '/' || path[at] == '\\') cut = at;
    // A lead byte in the last position steps past the end, and the loop condition then stops.
    at += IsLeadByte(static_cast<uint8_t>(path[at])) ? 2 : 1;
  }
  // "a/b\c.cur" gives folder "a/b" and file "c.cur". A path with no separator gives an empty
  // folder and the whole path as the file.
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut)), std::string(path.substr(cut + 1))};
}

}  // namespace

OptionsForm::OptionsForm(Settings& settings, OptionsHost& host)
    : Form("TOptionForm", std::string(text::kOptionFormCaption), false),
      m_settings(settings),
      m_host(host) {
  // Controls are added in OptionRows order. Holders come first, so a control's parent already
  // exists when it is added.
  for (const OptionRow& row : OptionRows()) {
    Control control{.name = row.name,
                    .kind = row.kind,
                    .caption = CaptionOf(row.name),
                    .minimum = row.minimum,
                    .maximum = row.maximum,
                    .parent = row.parent,
                    .group = row.group};
    Add(std::move(control));
  }
  for (const LabelBinding& label : kLabels) FindMutable(label.label)->shows = label.bar;
  // This label is linked apart from kLabels because it shows a percentage rather than the raw
  // position.
  FindMutable("LbBgmDownRate")->shows = "TbBgmDownRate";
  for (const RadioBinding& radio : kRadios)
    if (std::string caption = CaptionOf(radio.group); !caption.empty())
      SetRadioGroupCaption(radio.group, std::move(caption));
  // The byte caps are one less than the buffer sizes, matching the cuts in LoadControls and
  // EditName.
  FindMutable("EdName")->maxBytes = static_cast<int>(kNameBufferSize - 1);
  FindMutable("EdFamily")->maxBytes = static_cast<int>(kNameBufferSize - 1);
  FindMutable("EdMouseName")->maxBytes = static_cast<int>(kMouseNameBufferSize - 1);
  // The names change only through the name dialog; the pan is fixed.
  SetEnabled("EdName", false);
  SetEnabled("EdFamily", false);
  SetEnabled("TbPan", false);
  SetVisible("GbFamily", false);
  SetVisible("CbGuideMsg", false);
  SetVisible("RbMojiFukuroAnti", false);
  // Marks the first page as selected before any showing. ShowActivePage redoes this on each
  // OnShow.
  SetValue(kFirstPage, 1);
}

// If the host lists more voices than kMaxCharacterVoices, only the first kMaxCharacterVoices are
// offered. This keeps every index within m_voiceOn and m_voiceVolume.
int OptionsForm::CharacterCount() const {
  return static_cast<int>(
      std::min(m_host.CharacterVoices().size(), static_cast<size_t>(kMaxCharacterVoices)));
}

void OptionsForm::OnShow() {
  // This runs before ShowActivePage because that method checks visibility. With AffectionMode 0, a
  // remembered TsKoukan falls back to TsMessage.
  SetVisible("TsKoukan", m_host.AffectionMode() != 0);
  SetVisible("RbTime1", true);
  m_centredOnStage = m_host.FullScreen();
  ShowActivePage();
  // The controls are reloaded from the settings on every showing, so edits left by a previous
  // Cancel are not shown again.
  LoadControls();
}

void OptionsForm::ShowActivePage() {
  const Control* page = Find(m_activePage);
  // Falls back when the remembered page no longer exists or is hidden. Every page control is then
  // set to 1 only if it is the active one, so exactly one page is selected.
  if (!page || !Form::Shown(*page)) m_activePage = kFirstPage;
  for (const Control& control : Controls())
    if (control.kind == ControlKind::Page) SetValue(control.name, control.name == m_activePage);
}

// Fills every control and the character working copies from the settings, then captures the
// immediate values. It runs on OnShow and after RestoreDefaults, so after a restore, Cancel
// returns to the defaults' values.
void OptionsForm::LoadControls() {
  Settings& s = m_settings;
  s.messageSpeed = std::min(s.messageSpeed, kAtMostMessageSpeed);
  for (const CheckBinding& check : kChecks) SetValue(check.control, s.*check.field ? 1 : 0);
  for (const SliderBinding& slider : kSliders) SetValue(slider.control, s.*slider.field);
  // TakeControls stores the negated position, so the bar shows the magnitude: -40 shows as 40.
  // INT32_MIN has no positive int, so it is shown as INT32_MAX.
  SetValue("TbFade", s.effectSpeed == INT32_MIN ? INT32_MAX : std::abs(s.effectSpeed));
  // The pan bar always opens at 0 and is disabled. TakeControls copies it into volumePan, so OK
  // stores 0.
  SetValue("TbPan", 0);
  for (const RadioBinding& radio : kRadios) {
    int value = s.*radio.field;
    // With Clamped, a MojiType of 5 selects index 2 (RbMojiNone) and -1 selects index 0. With
    // OneOrNot, a LogWheel of 1 selects RbLogWheel1, and 2 or -1 selects RbLogWheel0.
    int index = radio.rule == RadioRule::OneOrNot ? (value == 1 ? 1 : 0)
                                                  : std::clamp(value, 0, RadioCount(radio) - 1);
    SetValue(radio.radios[static_cast<size_t>(index)], 1);
  }
  FindMutable("EdName")->text = CutToBytes(s.userName, kNameBufferSize - 1);
  FindMutable("EdFamily")->text = CutToBytes(s.userFamily, kNameBufferSize - 1);
  FindMutable("EdMouseName")->text = CutToBytes(s.mouseName, kMouseNameBufferSize - 1);

  // The refresh list: the first entry showing the setting, else the first.
  Control* refresh = FindMutable("CBoxRefresh");
  refresh->items.clear();
  int refresh_index = 0;
  const std::vector<int>& rates = m_host.ReadingContext().refresh_rates;
  // Walking backwards lets the lowest matching index be assigned last. With rates {60, 75, 60} and
  // refresh 60, the index is 0. With no match the index stays 0.
  for (size_t i = rates.size(); i-- > 0;)
    if (rates[i] == s.refresh) refresh_index = static_cast<int>(i);
  for (int rate : rates) refresh->items.push_back(std::to_string(rate));
  SetValue("CBoxRefresh", refresh_index);

  Control* guide = FindMutable("CBoxGuide");
  guide->items.clear();
  for (const GuideVoice& entry : m_host.GuideVoices()) guide->items.push_back(entry.name);
  int guide_count = static_cast<int>(guide->items.size());
  // With no guide voices the list selects nothing (-1). Otherwise the saved number is clamped into
  // the list.
  SetValue("CBoxGuide", guide_count > 0 ? std::clamp(s.voiceGuideNo, 0, guide_count - 1) : -1);
  // The caption is reset even if a guide voice was left playing. ToggleGuideVoice treats the
  // caption as the play state.
  SetCaption("BtGuide", text::kTestPlayButton);

  // The characters' working copies.
  Control* characters = FindMutable("CBoxChrVoice");
  characters->items.clear();
  int count = CharacterCount();
  // Only the first CharacterCount entries are copied. Later slots keep whatever they held before.
  for (int i = 0; i < count; ++i) {
    auto at = static_cast<size_t>(i);
    characters->items.push_back(m_host.CharacterVoices()[at].name);
    m_voiceOn[at] = s.characterVoiceOn[at];
    m_voiceVolume[at] = std::clamp(s.characterVolume[at], 0, kByte);
  }
  SetVisible("GBoxChrVo", count > 0);
  // The character remembered at the last OK or Cancel is clamped into the current list.
  SetValue("CBoxChrVoice", count > 0 ? std::clamp(m_rememberedCharacter, 0, count - 1) : -1);
  // Called after CBoxChrVoice is set, so the check and volume bar show the selected character's
  // working values.
  ShowCharacter();

  // These read control values, so they must run after every control has been set.
  UpdateDependents();
  UpdateLabels();
  // This is taken after loading, so Cancel puts back the values the dialog opened with.
  m_captured = {.red = s.windowRed,
                .green = s.windowGreen,
                .blue = s.windowBlue,
                .alpha = s.windowAlpha,
                .bgm = s.volumeBgm,
                .se = s.volumeSe,
                .voice = s.volumeVoice,
                .seX = s.volumeSeX};
}

void OptionsForm::ShowCharacter() {
  int index = ValueOf("CBoxChrVoice");
  // With no characters the selection is -1, and the check and bar are left as they were.
  if (index < 0 || index >= CharacterCount()) return;
  auto at = static_cast<size_t>(index);
  SetValue("CbChrVoice", m_voiceOn[at] ? 1 : 0);
  SetValue("TbChrVol", m_voiceVolume[at]);
  UpdateLabels();
}

// Enables each control from another's value. For example, CbDispDate is enabled only while RbTime2
// is selected, and GBoxTimeDisp is disabled while RbTime0 is selected.
void OptionsForm::UpdateDependents() {
  SetEnabled("TbReaded", ValueOf("CbReaded") != 0);
  bool guide = ValueOf("CbGuide") != 0;
  SetEnabled("CBoxGuide", guide);
  SetEnabled("BtGuide", guide);
  bool user_cursor = ValueOf("RbMouseUser") != 0;
  SetEnabled("BtMouseSelect", user_cursor);
  SetEnabled("EdMouseName", user_cursor);
  SetEnabled("CbRain2", ValueOf("CbRain1") != 0);
  SetEnabled("TbBgmDownRate", ValueOf("CbBgmDown") != 0);
  SetEnabled("CbDispDate", ValueOf("RbTime2") != 0);
  SetEnabled("GBoxTimeDisp", ValueOf("RbTime0") == 0);
}

void OptionsForm::UpdateLabels() {
  for (const LabelBinding& label : kLabels)
    SetCaption(label.label, std::to_string(ValueOf(label.bar)));
  SetCaption("LbBgmDownRate",
             std::to_string(ValueOf("TbBgmDownRate") * kBgmDownPercentPerStep) + "%");
}

// Writes the bar into the settings at once rather than waiting for OK, then refreshes the labels
// and presents a frame so the change is seen or heard while dragging.
void OptionsForm::ApplyBar(const Control& bar) {
  const ImmediateBar* immediate = FindImmediateBar(bar.name);
  if (!immediate) return;
  if (immediate->volume)
    ChangeVolume(m_settings, m_host, *immediate->volume, bar.value);
  else if (bar.name == "TbAlpha")
    ChangeWindowAlpha(m_settings, m_host, bar.value);
  else
    m_settings.*immediate->field = bar.value;
  UpdateLabels();
  m_host.PresentFrame();
}

void OptionsForm::SwitchSound(const Control& check) {
  // During recollection the switch does nothing now. The check's state is still committed by OK
  // through kChecks.
  if (m_host.InRecollection()) return;
  bool on = check.value != 0;
  if (check.name == "CbBgmOn") {
    m_settings.bgmOn = on;
    m_host.ReplaySound(SoundGroup::Music);
  } else if (check.name == "CbSeOn") {
    m_settings.seOn = on;
    m_host.ReplaySound(SoundGroup::Effects);
  } else if (check.name == "CbSeXOn") {
    m_settings.seXOn = on;
    m_host.ReplaySound(SoundGroup::ExtraEffect);
  }
}

void OptionsForm::Changed(Control& control) {
  const std::string& name = control.name;
  // Only a page turning on becomes active. Turning one off just reselects the active page, so a
  // page cannot be cleared directly.
  if (control.kind == ControlKind::Page) {
    if (control.value != 0) m_activePage = name;
    ShowActivePage();
    return;
  }
  if (FindImmediateBar(name)) {
    ApplyBar(control);
  } else if (name == "TbKoAlpha") {
    UpdateLabels();
    // The opacity reaches the display at once. The TbKoAlpha setting itself is written only by
    // TakeControls through kSliders.
    m_host.ApplyAffectionOpacity(control.value);
    m_host.PresentFrame();
  } else if (name == "CbBgmOn" || name == "CbSeOn" || name == "CbSeXOn") {
    SwitchSound(control);
  } else if (name == "CBoxChrVoice") {
    ShowCharacter();
  } else if (name == "CbChrVoice" || name == "TbChrVol") {
    int index = ValueOf("CBoxChrVoice");
    // This bound is the working arrays' size. CharacterCount can be smaller, but an index taken
    // from CBoxChrVoice lies within it.
    if (index >= 0 && index < kMaxCharacterVoices) {
      auto at = static_cast<size_t>(index);
      if (name == "CbChrVoice")
        m_voiceOn[at] = control.value != 0;
      else
        m_voiceVolume[at] = control.value;
    }
  }
  // Every non-page change ends here, so the enabled states and labels follow the new value.
  UpdateDependents();
  UpdateLabels();
}

void OptionsForm::Pressed(Control& control) {
  const std::string& name = control.name;
  if (name == "BtOk") {
    // The settings must hold the new values before ApplyCursor reads Mouse/Type and Mouse/Name and
    // before WriteSettings stores them.
    TakeControls();
    m_host.ApplyCursor();
    m_host.WriteSettings();
    RequestClose();
  } else if (name == "BtCansel") {
    Cancel();
  } else if (name == "BtDefault") {
    RestoreDefaults();
  } else if (name == "BtWinDef") {
    m_host.ResetWindowPosition();
  } else if (name == "BtChrTest") {
    int index = ValueOf("CBoxChrVoice");
    if (index >= 0 && index < CharacterCount()) {
      auto at = static_cast<size_t>(index);
      // Plays at the working volume, so a volume not yet committed by OK is what the player hears.
      m_host.PlayTestSound(channel::kVoice, m_host.CharacterVoices()[at].label1, m_voiceVolume[at]);
    }
  } else if (name == "BtGuide") {
    ToggleGuideVoice();
  } else if (name == "BtName") {
    // The given name falls back to the host's default. The family name has an empty fallback.
    EditName(m_settings.userName, m_host.DefaultGivenName(), "EdName");
  } else if (name == "BtFamily") {
    EditName(m_settings.userFamily, "", "EdFamily");
  } else if (name == "BtMouseSelect") {
    ChooseCursorFile();
  }
}

void OptionsForm::TakeControls() {
  Settings& s = m_settings;
  // Order follows LoadControls in reverse: checks, bars, fade and pan, radios, names, lists, then
  // characters.
  for (const CheckBinding& check : kChecks) s.*check.field = ValueOf(check.control) != 0;
  for (const SliderBinding& slider : kSliders) s.*slider.field = ValueOf(slider.control);
  // The fade is stored negated: position 40 becomes -40.
  s.effectSpeed = -ValueOf("TbFade");
  s.volumePan = ValueOf("TbPan");
  for (const RadioBinding& radio : kRadios) {
    // The last selected radio wins. If none is selected, the setting keeps its old value.
    for (int i = 0; i < RadioCount(radio); ++i)
      if (ValueOf(radio.radios[static_cast<size_t>(i)]) != 0) s.*radio.field = i;
  }
  s.userName = Find("EdName")->text;
  s.userFamily = Find("EdFamily")->text;
  s.mouseName = Find("EdMouseName")->text;
  int guide = ValueOf("CBoxGuide");
  // With no guide voices (-1), the stored number is left alone.
  if (guide >= 0) s.voiceGuideNo = guide;
  const std::vector<int>& rates = m_host.ReadingContext().refresh_rates;
  int refresh = ValueOf("CBoxRefresh");
  // An index outside the host's rate list leaves the stored refresh unchanged.
  if (refresh >= 0 && static_cast<size_t>(refresh) < rates.size())
    s.refresh = rates[static_cast<size_t>(refresh)];
  for (int i = 0; i < CharacterCount(); ++i) {
    auto at = static_cast<size_t>(i);
    s.characterVoiceOn[at] = m_voiceOn[at];
    s.characterVolume[at] = m_voiceVolume[at];
  }
  // No selection (-1) is remembered as 0.
  m_rememberedCharacter = std::max(0, ValueOf("CBoxChrVoice"));
}

void OptionsForm::Cancel() {
  const std::pair<const char*, int> restore[] = {
      {"TbRed", m_captured.red},     {"TbGreen", m_captured.green}, {"TbBlue", m_captured.blue},
      {"TbAlpha", m_captured.alpha}, {"TbBgm", m_captured.bgm},     {"TbSe", m_captured.se},
      {"TbVoice", m_captured.voice}, {"TbSeX", m_captured.seX},
  };
  // SetValue followed by ApplyBar returns each volume and window colour to what the player had,
  // through the same host calls that changed it.
  for (const auto& [bar, value] : restore) {
    SetValue(bar, value);
    ApplyBar(*Find(bar));
    // A captured value beyond the bar's range goes back as it was.
    m_settings.*FindImmediateBar(bar)->field = value;
  }
  // The remembered character is kept as on OK. Other control edits are dropped because nothing
  // writes them, and the next showing reloads from the settings.
  m_rememberedCharacter = std::max(0, ValueOf("CBoxChrVoice"));
  RequestClose();
}

// The result of RunNameDialog is not consulted: the name becomes whatever CurrentName holds
// afterwards, cut to kNameBufferSize - 1 bytes.
void EditName(OptionsHost& host, NameForm& form, std::string& name, std::string_view fallback) {
  form.SetMaxCharacters(kNameMaxCharacters);
  form.SetDefaultName(fallback);
  form.SetCurrentName(name);
  host.RunNameDialog(form);
  name = CutToBytes(form.CurrentName(), kNameBufferSize - 1);
}

// The setting is changed at once. The edit box mirrors it, so TakeControls later copies back the
// same text.
void OptionsForm::EditName(std::string& name, std::string_view fallback, std::string_view edit) {
  forms::EditName(m_host, m_nameForm, name, fallback);
  FindMutable(edit)->text = name;
}

void OptionsForm::ChooseCursorFile() {
  const std::string& current = Find("EdMouseName")->text;
  FileChoice choice{.filter = text::kCursorFileFilter};
  // "cur/hand.cur" starts in folder "cur" offering "hand.cur". A bare "hand.cur" leaves the folder
  // empty, and the next line fills it in.
  std::tie(choice.folder, choice.file) = SplitPath(current);
  // A file named without a folder lies in the executable's folder, the current one.
  if (choice.folder.empty()) choice.folder = m_host.ExecutableFolder();
  std::optional<std::string> chosen = m_host.ChooseFile(choice);
  // A cancelled chooser leaves the edit unchanged. A chosen path is cut to fit the mouse name
  // buffer.
  if (chosen) FindMutable("EdMouseName")->text = CutToBytes(*chosen, kMouseNameBufferSize - 1);
}

void OptionsForm::ToggleGuideVoice() {
  // The caption is the play state: reading the stop caption means a guide voice was started here.
  if (Find("BtGuide")->caption == text::kStopButton) {
    m_host.StopChannel(channel::kSystemEffect);
    SetCaption("BtGuide", text::kTestPlayButton);
    return;
  }
  int index = ValueOf("CBoxGuide");
  const std::vector<GuideVoice>& guides = m_host.GuideVoices();
  // An invalid selection returns with the caption still showing test play.
  if (index < 0 || static_cast<size_t>(index) >= guides.size()) return;
  // Guide voices play on the system effect channel at the sound effect volume.
  m_host.PlayTestSound(channel::kSystemEffect, guides[static_cast<size_t>(index)].voice,
                       m_settings.volumeSe);
  SetCaption("BtGuide", text::kStopButton);
}

// Meant to be called repeatedly while the dialog is open. It resets the caption once the channel
// has stopped by itself.
void OptionsForm::FollowGuideVoice() {
  if (Find("BtGuide")->caption == text::kStopButton &&
      !m_host.ChannelPlaying(channel::kSystemEffect))
    SetCaption("BtGuide", text::kTestPlayButton);
}

void OptionsForm::RestoreDefaults() {
  std::string folder = m_host.ExecutableFolder();
  // With no executable folder, the bare file name is read relative to the current directory.
  std::string path =
      folder.empty() ? std::string(kDefaultsFile) : folder + "/" + std::string(kDefaultsFile);
  // Keys the file lacks take the table's defaults, not the values of this run.
  Settings defaults;
  defaults.userName = m_host.DefaultGivenName();
  SettingsReadResult read = ReadSettings(path, defaults, m_host.ReadingContext());
  // The defaults replace the live settings immediately, before OK. LoadControls then shows them
  // and recaptures the immediate values.
  m_settings = std::move(defaults);
  m_host.SetWindowed(read.start_windowed);
  LoadControls();
}

}  // namespace vizido::forms
