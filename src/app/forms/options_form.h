// options_form.h -- the options dialog "設定": the player's settings on fourteen pages,
// some acting at once, the rest taken over by OK
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/forms/entry_forms.h"
#include "app/forms/form.h"
#include "app/settings.h"
#include "script/game_data.h"
#include "script/setting_changes.h"
#include "script/settings.h"

namespace vizido::forms {

using vizido::GuideVoice;
using vizido::SoundGroup;

// What the cursor file chooser is asked for.
struct FileChoice {
  std::string_view filter{};  // Shift-JIS: description, '|', patterns separated by ';'
  std::string folder{};       // where it starts
  std::string file{};         // the file name it offers
};

// Everything the options dialog does to the rest of the program. The engine
// implements it; tests use a fake.
class OptionsHost : public SettingEffects {
 public:
  // What the dialog shows.
  virtual int AffectionMode() const = 0;  // flag F100: 0 hides the affection page
  virtual const std::vector<CharacterVoice>& CharacterVoices() const = 0;
  virtual const std::vector<GuideVoice>& GuideVoices() const = 0;
  virtual bool ChannelPlaying(int channel) const = 0;
  // For reading the defaults file; its refresh rates fill CBoxRefresh.
  virtual const SettingsContext& ReadingContext() const = 0;
  virtual std::string ExecutableFolder() const = 0;

  // Changes the player sees or hears at once, besides those of SettingEffects.
  virtual void ApplyAffectionOpacity(int alpha) = 0;  // affection display sprites
  virtual void PresentFrame() = 0;                    // repaint the stage and show one frame
  virtual void ResetWindowPosition() = 0;

  // Other dialogs. RunNameDialog shows the form modally and returns after it closed
  // (true for OK); ChooseFile gives the chosen path, nothing when cancelled.
  virtual bool RunNameDialog(NameForm& form) = 0;
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;

  // Confirming.
  virtual void ApplyCursor() = 0;  // from Mouse/Type and Mouse/Name of the settings
  virtual void WriteSettings() = 0;
};

// The hero's standard given name, the name dialog's default.
inline constexpr std::string_view kDefaultGivenName = "Dazovu";

// The name dialog over `name` (at most three characters, `fallback` its default
// button's name); the name takes what the dialog closed with.
void EditName(OptionsHost& host, NameForm& form, std::string& name, std::string_view fallback);

// "設定" (TOptionForm), modeless. Each control edits the setting of the same name
// in the settings file's key table.
class OptionsForm : public Form {
 public:
  static constexpr std::string_view kDefaultsFile = "Default.ini";

  OptionsForm(Settings& settings, OptionsHost& host);

  // Opened in full screen: the view centres it on the 800 x 600 stage.
  bool CentredOnStage() const { return m_centredOnStage; }
  // The page shown; it stays across showings while it is visible.
  const std::string& ActivePage() const { return m_activePage; }
  // The character CBoxChrVoice selects on opening.
  int RememberedCharacter() const { return m_rememberedCharacter; }

  void Cancel() override;
  // While the dialog is open: the test button reads "テスト再生" again once the guide
  // voice it started has ended.
  void FollowGuideVoice();

 protected:
  void OnShow() override;
  void Changed(Control& control) override;
  void Pressed(Control& control) override;

 private:
  void LoadControls();
  void TakeControls();
  void UpdateDependents();
  void UpdateLabels();
  void ShowCharacter();
  void ShowActivePage();
  // Moving one of the bars that act at once.
  void ApplyBar(const Control& bar);
  void SwitchSound(const Control& check);
  void EditName(std::string& name, std::string_view fallback, std::string_view edit);
  void ChooseCursorFile();
  void ToggleGuideVoice();
  void RestoreDefaults();
  int CharacterCount() const;

  Settings& m_settings;
  OptionsHost& m_host;
  NameForm m_nameForm;
  bool m_centredOnStage = false;
  std::string m_activePage = "TsMessage";
  int m_rememberedCharacter = 0;
  // Working copies of the character voice table, committed by OK.
  std::array<bool, kMaxCharacterVoices> m_voiceOn{};
  std::array<int, kMaxCharacterVoices> m_voiceVolume{};
  // Captured on opening, put back by Cancel.
  struct Captured {
    int red = 0, green = 0, blue = 0, alpha = 0;
    int bgm = 0, se = 0, voice = 0, seX = 0;
  } m_captured;
};

}  // namespace vizido::forms
