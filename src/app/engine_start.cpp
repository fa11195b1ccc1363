// engine_start.cpp -- bring-up: the game folder, the window, the display, sound, the
// containers, the game's data, the settings and the first script
#include <filesystem>

#include "app/engine.h"
#include "app/engine_options.h"
#include "audio/channel_roles.h"
#include "audio/codec.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/archive.h"
#include "data/file_handle.h"
#include "data/file_write.h"
#include "data/resources.h"
#include "platform/install_record.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/modules.h"
#include "screens/player_modules.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"

namespace vizido {

using platform::ReportKind;

namespace {

constexpr size_t kMaxRefreshModes = 10;
constexpr int kMinDesktopBits = 15;
constexpr int kReadTrackerDamaged = 4510;  // the number of the damaged read marks' report

}  // namespace

BringUpResult Engine::BringUp() {
  if (!CheckGameFolder()) return BringUpResult::FatalIdle;
  RecordInstallation();
  ReadDisplayModes();
  // The game's data names the window, so it is read before the window opens; its
  // problems are reported at their own step.
  m_gameData = ReadGameData(GameFile(kGameDataFile));
  // Every text from here on is in the game's language, the context menu's captions too.
  text::Use(TextsOf(m_gameData));
  m_menu = forms::ContextMenu();
  if (!OpenWindow()) return BringUpResult::FatalClose;
  if (!CreateDisplay()) return BringUpResult::FatalClose;
  CreateSpriteSlots();
  LoadCodec();
  CreateSoundDevice();
  OpenContainers();
  if (!OpenSoundContainer()) return BringUpResult::FatalIdle;
  CreateResources();
  LoadGameData();
  LoadReadTracker();
  CreateInterpreter();
  if (!AddSceneModules()) return BringUpResult::FatalIdle;
  if (!StartTopScript()) return BringUpResult::FatalIdle;
  bool start_windowed = LoadSettings();
  if (!CheckDesktop()) return BringUpResult::FatalClose;
  ApplyWindowMode(start_windowed);
  CreateTextRenderer();
  ChooseCursor();
  PresentFrame();
  return BringUpResult::Running;
}

bool Engine::CheckGameFolder() {
  // Every relative path of the game resolves against this folder.
  std::error_code error;
  if (std::filesystem::is_directory(m_options.game_dir, error)) return true;
  FatalReport(text::kFolderChangeFailed);
  return false;
}

// The updater finds the game through this record, as the original's installation
// record in the registry. Scripted runs leave the user's record alone.
void Engine::RecordInstallation() {
  if (m_platform.headless || !m_options.record_installation) return;
  const std::string path = platform::InstallRecordPath();
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(m_options.game_dir, error);
  if (path.empty() || error) return;
  const std::string record = platform::FormatInstallRecord(folder.lexically_normal().string());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (platform::ReadInstallDir(path) != platform::ParseInstallDir(record))
    WriteWholeFile(path, record);
}

void Engine::ReadDisplayModes() {
  // The full-screen refresh rates offered are those of the stage size at the desktop's depth.
  m_desktop = m_platform.window->DesktopMode();
  m_refreshRates.clear();
  for (const platform::DisplayMode& mode : m_platform.window->DisplayModes()) {
    if (m_refreshRates.size() >= kMaxRefreshModes) break;
    if (mode.width == platform::kStageWidth && mode.height == platform::kStageHeight &&
        mode.bitsPerPixel == m_desktop.bitsPerPixel)
      m_refreshRates.push_back(mode.refreshHz);
  }
}

bool Engine::OpenWindow() {
  if (!m_platform.window->Open(m_gameData.title)) {
    FatalReport(text::kVideoCardUnusable);
    m_windowClosed = true;
    return false;
  }
  m_windowOpen = true;
  m_platform.window->AcceptDroppedFiles(m_options.debug_mode);
  return true;
}

bool Engine::CreateDisplay() {
  m_display = std::make_unique<DisplayDevice>(*m_platform.window, *m_platform.clock);
  if (!m_display->Initialize()) {
    FatalReport(text::kVideoCardUnusable);
    CloseWindow();
    return false;
  }
  m_display->Services().reporter = &m_reporter;
  m_display->Services().random = &m_random;
  return true;
}

void Engine::CreateSpriteSlots() {
  m_sprites = std::make_unique<SpriteTable>(*m_display);
  m_display->AttachSprites(m_sprites.get());
}

void Engine::LoadCodec() {
  // Without the codec only Ogg Vorbis sounds fail to open.
  m_codec = std::make_unique<audio::CodecDriver>();
  if (!m_codec->Load()) WarnReport(text::kVorbisInitFailed);
}

void Engine::CreateSoundDevice() {
  audio::SoundServices sound_services;
  sound_services.reporter = &m_reporter;
  sound_services.codec = m_codec.get();
  sound_services.loadMusicWhole = &m_settings.allBgm;
  m_sound = std::make_unique<audio::SoundDevice>(sound_services);
  if (!m_sound->Initialize(m_platform.audio.get(), platform::AudioOutput::kChannels,
                           platform::AudioOutput::kRate, platform::AudioOutput::kBits))
    WarnReport(text::kDirectSoundUnusable);
  // The channels exist, and do nothing, when the device is not ready.
  for (int i = 0; i < channel::kCount; ++i)
    m_channels[i] = std::make_unique<audio::SoundChannel>(*m_sound, i);
}

void Engine::OpenContainers() {
  // Missing containers only warn (in debug mode not even that): loose files may stand in.
  m_scriptArchive = std::make_unique<Archive>();
  if (!m_scriptArchive->Open(GameFile("scr.dat"), TableScramble::Scrambled) &&
      !m_options.debug_mode)
    WarnReport(std::string(text::kDataFileUnreadable) + "scr.dat");
  m_scriptArchive->AttachPatch(GameFile("arc2.scr"), TableScramble::Scrambled);

  m_pictureArchive = std::make_unique<Archive>();
  if (!m_pictureArchive->Open(GameFile("cg.dat"), TableScramble::Scrambled) &&
      !m_options.debug_mode)
    WarnReport(std::string(text::kDataFileUnreadable) + "cg.dat");
  m_pictureArchive->AttachPatch(GameFile("cg2.dat"), TableScramble::Scrambled);
}

bool Engine::OpenSoundContainer() {
  m_soundArchive = std::make_unique<Archive>();
  bool opened = m_soundArchive->Open(GameFile("wav.dat"), TableScramble::Plain);
  if (m_options.debug_mode || opened) {
    m_soundArchive->AttachPatch(GameFile("wav2.dat"), TableScramble::Plain);
    return true;
  }
  // The player picks the disc; with none, the image folder of the game folder is tried.
  std::vector<std::string> roots = m_platform.system->OpticalDiscRoots();
  std::string root = m_options.game_dir;
  if (!roots.empty()) {
    int chosen = m_platform.dialogs->ChooseFromList(text::kDriveCaption, text::kDrivePrompt, roots);
    root = roots[chosen >= 0 && static_cast<size_t>(chosen) < roots.size() ? chosen : 0];
  }
  if (!m_soundArchive->Open(ResolveGamePath(root, "image\\wav.dat"), TableScramble::Plain)) {
    FatalReport(std::string(text::kDataFileUnreadable) + "wav.dat");
    return false;
  }
  m_soundArchive->AttachPatch(ResolveGamePath(root, "image\\wav2.dat"), TableScramble::Plain);
  return true;
}

void Engine::CreateResources() {
  m_resources = std::make_unique<Resources>(m_options.game_dir);
  m_resources->SetArchives(m_scriptArchive.get(), m_pictureArchive.get(), m_soundArchive.get());
  m_display->Services().resources = m_resources.get();
  m_sound->Services().resources = m_resources.get();
}

void Engine::LoadGameData() {
  // A few boxes name the first broken lines; the screens open with what was read.
  constexpr size_t kMaxProblemReports = 8;
  const auto& problems = m_gameData.problems;
  for (size_t i = 0; i < problems.size() && i < kMaxProblemReports; ++i)
    m_reporter.Report(ReportKind::SystemError, text::kSystemErrorCaption,
                      std::string(kGameDataFile) + " (" + std::to_string(problems[i].line) + ")\n" +
                          std::string(problems[i].message) + " " + problems[i].text);
}

// What could be kept of a damaged file is kept, said once here; the close writes
// back only that.
void Engine::LoadReadTracker() {
  ReadMarksDamage damage;
  m_tracker->Load(StateFile(kReadTrackerFile), &damage);
  if (damage.Any())
    m_reporter.Report(ReportKind::SystemError, text::kSystemErrorCaption,
                      "READ (" + std::to_string(kReadTrackerDamaged) + ")\n" +
                          std::string(text::kSaveDataDamaged) + " " + kReadTrackerFile);
}

void Engine::CreateInterpreter() { m_script = std::make_unique<ScriptEngine>(*this); }

bool Engine::AddSceneModules() {
  m_modules = CreatePlayerModules();
  Result<bool> added = vizido::AddSceneModules(*m_script, m_modules);
  // A programming fault, so it is said plainly rather than in the player's texts.
  if (!added) FatalReport(added.ErrorMessage());
  return added.Ok();
}

bool Engine::StartTopScript() {
  if (!m_script->LoadScript(kTopScript, m_state.get(), RunKind::Normal) && !m_options.debug_mode) {
    FatalReport(text::kScenarioInitFailed);
    return false;
  }
  m_script->SetAutoMode(false);
  m_script->SetSkipMode(false);
  return true;
}

bool Engine::LoadSettings() {
  m_settingsContext.debug_mode = m_options.debug_mode;
  m_settingsContext.refresh_rates = m_refreshRates;
  // The per-character keys are read and written for the entries of the voice table.
  m_settingsContext.character_voices = static_cast<int>(m_gameData.characterVoices.size());
  // Beneath the player's file: the game's own name and its defaults file, which is all a
  // fresh installation has.
  m_settings.userName = m_gameData.defaultName;
  ReadSettings(GameFile(forms::OptionsForm::kDefaultsFile), m_settings, m_settingsContext);
  SettingsReadResult read = ReadSettings(m_options.settings_path, m_settings, m_settingsContext);
  m_refreshIndex = read.refresh_index;
  m_flags.fontFace = m_settings.fontName;
  m_flags.fontStyle = m_settings.fontStyle;
  return read.start_windowed;
}

bool Engine::CheckDesktop() {
  // A screen smaller than the stage gets it scaled down (the window fits itself to the
  // screen; a page scales it anyway): only a screen without any size, or with fewer than
  // 15 bits of colour, cannot show it.
  const bool has_size = m_desktop.width > 0 && m_desktop.height > 0;
  if ((has_size || m_platform.window->ScaledToPage()) && m_desktop.bitsPerPixel >= kMinDesktopBits)
    return true;
  std::string message = std::string(text::kDesktopTooSmallHead) + "800" +
                        std::string(text::kDesktopTimes) + "600" + " " +
                        std::string(text::kDesktopTooSmallTail);
  FatalReport(message);
  CloseWindow();
  return false;
}

void Engine::ApplyWindowMode(bool windowed) {
  SetWindowed(windowed);
  m_flags.displayToggled = false;
}

void Engine::CreateTextRenderer() {
  if (!m_display) return;
  m_text = std::make_unique<TextRenderer>(&m_display->Services());
  m_text->SetDebugMode(m_options.debug_mode);
  m_text->SetLatinText(JapaneseGame(m_gameData) ? LatinText::HalfCells : LatinText::Words);
  // The message fonts, the hero's names and the colours of read text.
  BuildMessageFonts();
}

void Engine::ChooseCursor() {
  // The player's cursor file, else the standard cursor.
  if (m_settings.mouseType != 0 && !m_settings.mouseName.empty()) {
    std::string cursor = m_settings.mouseName;
    if (!cursor.empty() && cursor.front() != '/')
      cursor = ResolveGamePath(m_options.game_dir, cursor);
    if (!m_platform.window->SetCursorFile(cursor)) m_platform.window->SetDefaultCursor();
  } else {
    m_platform.window->SetDefaultCursor();
  }
}

}  // namespace vizido
