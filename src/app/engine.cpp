// engine.cpp -- the main loop, window events, close query and shutdown
#include "app/engine.h"

#include <filesystem>
#include <ostream>
#include <set>

#include "app/engine_debug.h"
#include "app/engine_options.h"
#include "audio/channel_roles.h"
#include "audio/codec.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "base/utf8_path.h"
#include "data/archive.h"
#include "data/file_handle.h"
#include "data/file_write.h"
#include "data/resources.h"
#include "platform/install_record.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/message.h"
#include "scene/modules.h"
#include "scene/save_slots.h"
#include "screens/player_modules.h"
#include "screens/save_load.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

using platform::Answer;
using platform::Buttons;
using platform::EventType;
using platform::ReportKind;

namespace {

constexpr uint32_t kInactiveSleepMs = 100;
constexpr int kBusyPassesPerMs = 100;

bool HasEnding(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         EqualsIgnoreCase(name.substr(name.size() - ending.size()), ending);
}

// The clock's date and time: a headless run given its date (--date) draws the same numbers
// every time, and every other run different ones.
uint32_t RandomSeed(const platform::LocalTime& t) {
  uint32_t seed = 0;
  for (int part : {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond})
    seed = seed * 1000003u + static_cast<uint32_t>(part);
  return seed;
}

}  // namespace

Engine::Engine(platform::Platform& platform, platform::Reporter& reporter, EngineOptions options)
    : m_platform(platform),
      m_reporter(reporter),
      m_options(std::move(options)),
      m_router(m_input, m_screens, m_forms, m_settings, m_options.debug_mode),
      m_random(RandomSeed(m_platform.clock->Now())),
      m_state(std::make_unique<GameState>()),
      m_tracker(std::make_unique<ReadTracker>()),
      m_defines(std::make_unique<DefineTable>()),
      m_cgTable(std::make_unique<DefineTable>()),
      m_forms(m_reporter) {
  ResetGameState(*m_state);
  // Quick save and last-choice save live for one run only, unless debugging.
  if (!m_options.debug_mode) {
    FileHandle::RemoveFile(StateFile("Save800.dat"));
    FileHandle::RemoveFile(StateFile("Save900.dat"));
  }
  RemoveStaleTemporaries();
}

// A write cut short by a kill leaves its temporary file; the file it would have
// replaced is whole, and the temporary is of no use.
void Engine::RemoveStaleTemporaries() {
  const auto folded = [](std::string name) {
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
  };
  std::set<std::string> stale = {folded(TemporaryFileOf(kReadTrackerFile))};
  for (int slot : {0, save_slot::kResume, save_slot::kQuick, save_slot::kLastChoice})
    stale.insert(folded(TemporaryFileOf(SlotFileName(slot))));
  for (int slot = NumberedSlot(0, 0);
       slot <= NumberedSlot(save_slot::kPages - 1, save_slot::kPerPage - 1); ++slot)
    for (const std::string& name : {SlotFileName(slot), saveload::SmallThumbnailName(slot),
                                    saveload::LargeThumbnailName(slot)})
      stale.insert(folded(TemporaryFileOf(name)));
  // One look through the folder: asking after each of the hundreds of names took the page
  // a quarter of a second at start.
  std::error_code error;
  std::filesystem::directory_iterator entry(PathOfUtf8(StateDir()), error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (entry->is_regular_file(error) &&
        stale.contains(folded(Utf8OfPath(entry->path().filename()))))
      FileHandle::RemoveFile(Utf8OfPath(entry->path()));
  }
  if (!m_options.settings_path.empty())
    FileHandle::RemoveFile(TemporaryFileOf(m_options.settings_path));
}

Engine::~Engine() {
  Shutdown();
  // The next game in this process starts from the original's texts.
  text::Use(text::TextSet());
}

std::string Engine::GameFile(std::string_view name) const {
  return ResolveGamePath(m_options.game_dir, name);
}

std::string Engine::StateFile(std::string_view name) const {
  return ResolveGamePath(StateDir(), name);
}

bool Engine::StateFileExists(std::string_view name) const {
  std::error_code error;
  return std::filesystem::exists(StateFile(name), error);
}

bool Engine::GameFileExists(std::string_view name) const {
  std::error_code error;
  return std::filesystem::exists(GameFile(name), error);
}

void Engine::Run() {
  if (BringUp() == BringUpResult::Running) RunMainLoop();
  IdleUntilClosed();
}

void Engine::FatalReport(std::string_view text) {
  m_reporter.Report(ReportKind::Fatal, text::kVersionCaption, text);
  m_requests.Post(Request::Quit);
}

void Engine::WarnReport(std::string_view text) {
  m_reporter.Report(ReportKind::Message, text::kVersionCaption, text);
}

void Engine::RunMainLoop() {
  m_running = true;
  while (!m_requests.Pending(Request::Quit)) {
    ProcessMessages();
    if (m_requests.Pending(Request::Quit)) break;
    if (m_active || m_settings.noActive) {
      uint32_t before = m_platform.clock->Ticks();
      uint64_t loads_before = m_script->Loads();
      if (m_script->Dispatch() == Flow::Stop) {
        m_requests.Post(Request::Quit);
        CloseWindow();
        break;
      }
      if (m_requests.Pending(Request::ReturnToTitle)) RestartAtTitle();
      if (m_script->FastForward()) StepFastForward();
      // Virtual time only moves when something waits; a script that loops
      // without waiting still lets a headless run's time limit arrive, and a
      // script load counts as a millisecond of work.
      if (m_platform.headless && m_platform.clock->Ticks() == before &&
          (m_script->Loads() != loads_before || ++m_busyPasses >= kBusyPassesPerMs)) {
        m_platform.clock->Sleep(1);
        m_busyPasses = 0;
      }
    } else {
      m_platform.clock->Sleep(kInactiveSleepMs);
    }
  }
  m_running = false;
}

// Fast-forward draws nothing while the script runs on, however long that is:
// the window still shows a frame (the stage and the skip indicator) every
// kFastForwardFrameMs, and Cancel (right click, Esc) ends it.
void Engine::StepFastForward() {
  if (m_input.WasPressed(input::kCancel)) {
    m_input.Consume();
    m_script->EndFastForward();
    return;
  }
  const uint32_t now = m_platform.clock->Ticks();
  if (now - m_fastForwardFrameAt >= kFastForwardFrameMs) {
    ShowFrame(*m_script);
    m_fastForwardFrameAt = m_platform.clock->Ticks();
  }
}

void Engine::RestartAtTitle() {
  m_debug.autoSelect = false;
  if (m_display) m_display->SetShakeX(0);
  m_requests.Take(Request::ReturnToTitle);
  m_script->SetAutoMode(false);
  m_script->SetSkipMode(false);
  m_script->EndFastForward();
  // The game that was left is cleared, with the scene's names the debug form shows.
  m_script->ClearGameForTitle();
  m_script->LoadScript(kTopScript, m_state.get(), RunKind::Normal);
  m_script->TitleRestart();
  ClearStageAndSound();
  ShowFrame(*m_script);
  CopyName(m_state->scriptName, "open");
}

void Engine::IdleUntilClosed() {
  while (!m_windowClosed) {
    ProcessMessages();
    if (m_windowClosed) break;
    if (m_platform.window->InputExhausted()) {
      CloseWindow();
      break;
    }
    m_platform.clock->Sleep(kInactiveSleepMs);
  }
}

void Engine::ProcessMessages() {
  m_router.PointerAwayAfterTouch();
  platform::Event event;
  while (!m_windowClosed && m_platform.window->PollEvent(event)) {
    HandleEvent(event);
    m_eventsBeforePresent = true;
  }
  if (!m_windowClosed) HandleActions(m_router.StepPad(m_platform.clock->Ticks()));
  if (m_forms.CloseFinishedModeless()) ShowModelessForms();
  if (m_optionsForm && m_optionsForm->IsOpen()) m_optionsForm->FollowGuideVoice();
  SaveReadTrackerNowAndThen();
}

// What was read is written a few seconds after it was read, not only at the end of the
// run: a killed player, or a browser tab closed or reloaded, keeps it.
void Engine::SaveReadTrackerNowAndThen() {
  constexpr uint32_t kEveryMs = 3000;
  const uint32_t now = m_platform.clock->Ticks();
  if (m_tracker->Marks() == m_trackerSavedMarks || now - m_trackerSavedAt < kEveryMs) return;
  m_trackerSavedMarks = m_tracker->Marks();
  m_trackerSavedAt = now;
  m_tracker->Save(StateFile(kReadTrackerFile));
}

void Engine::HandleEvent(const platform::Event& event) {
  switch (event.type) {
    case EventType::Activate:
      m_active = true;
      // Full screen was left while another program had the focus.
      if (!m_windowed) m_platform.window->SetFullscreen(true);
      PresentFrame();
      return;
    case EventType::Deactivate:
      m_active = false;
      HandleActions(m_router.Deactivate());
      if (!m_windowed) m_platform.window->SetFullscreen(false);
      return;
    case EventType::CloseRequest:
      if (CloseQuery()) CloseWindow();
      return;
    case EventType::Terminate:
      if (CloseQuery(CloseAnswer::Unasked)) CloseWindow();
      return;
    case EventType::Expose:
      // The window needs its frame again: present without waiting or stepping the stage.
      if (m_display && m_windowOpen && !m_windowClosed)
        m_display->RenderFrame(Advance::No, Wait::No);
      return;
    case EventType::FormSet:
    case EventType::FormPress:
      HandleFormEvent(event);
      return;
    case EventType::ChooseFile:
      return;  // the backend keeps it for its next file chooser
    case EventType::ReloadScript:
      HandleAction(InputAction::ReloadScript);
      return;
    default:
      HandleActions(m_router.Route(event, m_platform.clock->Ticks()), event);
      return;
  }
}

void Engine::HandleActions(const InputActions& actions, const platform::Event& event) {
  for (InputAction action : actions) {
    if (m_windowClosed) return;
    switch (action) {
      case InputAction::DropFile:
        DropFile(event.path);
        break;
      case InputAction::MenuPick:
        PopUpContextMenu(m_input.mouseX, m_input.mouseY, event.name);
        break;
      default:
        HandleAction(action);
        break;
    }
  }
}

// Only delivered in debug mode. A sound plays once on the voice channel at the voice
// volume; a picture goes to slot 0 when it is a BMP, else to slot 10.
void Engine::DropFile(const std::string& path) {
  if (HasEnding(path, ".wav")) {
    if (audio::SoundChannel* voice = Channel(channel::kVoice); voice && voice->Load(path)) {
      voice->SetVolume(m_settings.volumeVoice, audio::Remember::Yes);
      voice->Play(audio::Loop::No);
    }
  } else if (m_sprites) {
    (*m_sprites)[HasEnding(path, ".bmp") ? 0 : 10].LoadPicture(path);
  }
}

void Engine::HandleAction(InputAction action) {
  switch (action) {
    case InputAction::ToggleDisplayMode:
      // Alt+Enter goes by the check mark of the window item.
      SetWindowed(!m_marks.window);
      m_flags.displayToggled = true;
      break;
    case InputAction::ToggleSkip:
      if (m_script) m_script->SetSkipMode(!m_script->SkipMode());
      break;
    case InputAction::ToggleAuto:
      if (m_script) m_script->SetAutoMode(!m_script->AutoMode());
      break;
    case InputAction::NextChoice:
      if (m_script && m_script->NormalRun()) StartFastForward(*m_script);
      break;
    case InputAction::ContextMenu:
      PopUpContextMenu(m_input.mouseX, m_input.mouseY);
      break;
    case InputAction::MovePointer:
      if (m_platform.window) m_platform.window->MovePointer(m_input.mouseX, m_input.mouseY);
      break;
    case InputAction::DropFile:
    case InputAction::MenuPick:
      break;  // the event's own, carried out with it
    case InputAction::TitleQuestion:
      AskReturnToTitle();
      break;
    case InputAction::ReloadScript:
      if (m_options.debug_mode) m_requests.Post(Request::ReloadScript);
      break;
    case InputAction::DebugCopyLine:
      CopyRunningLine();
      break;
    case InputAction::DebugShowLine:
      ShowRunningLine();
      break;
    case InputAction::DebugOpenEditor:
      OpenEditor();
      break;
    case InputAction::DebugFlags:
      ShowFlagViewer();
      break;
    case InputAction::DebugJump:
      AskJumpTarget();
      break;
    case InputAction::DebugNextScript:
      ActOnDebugRequest(forms::MenuRequest::NextScript);
      break;
  }
}

void Engine::SetWindowed(bool windowed, Marks marks) {
  // The captured stage is made again after the switch, as the device's surfaces are.
  if (Sprite* snapshot = SpriteAt(slot::kSnapshot); snapshot && m_display) snapshot->Unload();
  m_windowed = windowed;
  if (m_windowOpen) {
    platform::Window& window = *m_platform.window;
    if (windowed) {
      window.SetDisplayMode(std::nullopt);
      window.SetFullscreen(false);
      // The window comes back at the size the player gave it, centred.
      const auto [width, height] = window.WindowedSize();
      ScreenPoint at = CentredWindow(m_desktop.width, m_desktop.height, width, height);
      window.SetWindowPosition(at.x, at.y);
    } else {
      window.SetFullscreen(true);
      window.SetDisplayMode(FullScreenMode(m_refreshRates, m_refreshIndex, m_desktop.bitsPerPixel));
    }
  }
  if (marks == Marks::Update) {
    m_marks.window = windowed;
    m_marks.full16 = !windowed;
  }
}

void Engine::PresentFrame() {
  m_eventsBeforePresent = false;
  if (m_display && m_windowOpen && !m_windowClosed) m_display->RenderFrame(Advance::Yes, Wait::Yes);
}

bool Engine::CloseQuery(CloseAnswer assume) {
  if (m_requests.Pending(Request::Quit)) return true;
  if (assume != CloseAnswer::Unasked) {
    Answer answer = m_reporter.Report(ReportKind::Question, text::kConfirmCaption,
                                      text::kQuitQuestion, Buttons::YesNoDefaultNo);
    if (answer != Answer::Yes && assume != CloseAnswer::AssumeYes) return false;
  }
  if (m_script) SaveResumeSlot(*m_script);
  m_tracker->Save(StateFile(kReadTrackerFile));
  m_trackerSavedMarks = m_tracker->Marks();
  m_requests.Post(Request::Quit);
  WriteSettingsFile();
  return true;
}

void Engine::WriteSettingsFile() {
  WriteSettings(m_options.settings_path, m_settings, m_windowed, m_settingsContext);
}

void Engine::CloseWindow() {
  m_requests.Post(Request::Quit);
  m_windowClosed = true;
}

// The pad's left trigger and a finger held on the stage skip as Ctrl does.
bool Engine::CtrlHeld() {
  return m_platform.window->IsKeyDown(platform::vk::kControl) ||
         m_router.CtrlHeld(m_platform.clock->Ticks());
}

void Engine::SetCaption(std::string_view caption_sjis) {
  if (m_windowOpen) m_platform.window->SetCaption(caption_sjis);
}

void Engine::PresentStage() {
  // The display device paces frames to one per 17 ms.
  PresentFrame();
}

// Input taken by this frame's pump may not have reached the screen yet (a screen that
// shows its frame before it reads its input): that frame does not rest.
void Engine::PresentStillStage() {
  const Rest rest = m_eventsBeforePresent || !m_router.Idle() ? Rest::No : Rest::Allowed;
  m_eventsBeforePresent = false;
  if (m_display && m_windowOpen && !m_windowClosed)
    m_display->RenderFrame(Advance::Yes, Wait::Yes, rest);
}

void Engine::TraceStatement(std::string_view script, int32_t line, std::string_view text) {
  if (m_options.debug_mode) m_recentLines.Add(script, line, text);
  if (!m_options.trace) return;
  // Flushed line by line: a trace matters most when the run never ends.
  *m_options.trace << SjisToUtf8(script) << ':' << line << ": " << SjisToUtf8(text) << std::endl;
}

bool Engine::CloseWhenNoInputCanCome() {
  if (!m_platform.headless || !m_platform.window->InputExhausted()) return false;
  if (CloseQuery(CloseAnswer::AssumeYes)) CloseWindow();
  return true;
}

void Engine::RequestClose() {
  if (CloseQuery()) CloseWindow();
}

void Engine::ScriptRanToEnd() {
  // A headless run has nobody to close the window: it closes as the player would.
  if (m_platform.headless && CloseQuery(CloseAnswer::AssumeYes)) CloseWindow();
}

void Engine::BuildMessageFonts() {
  if (!m_text) return;
  m_text->BuildMessageFonts(m_flags.fontFace,
                            static_cast<FontStyle>(std::clamp(m_flags.fontStyle, 0, 3)),
                            Switches(*m_state).fontSize);
  m_text->SetNames(m_settings.userName, m_settings.userFamily);
  m_text->SetReadLevels(std::min(m_settings.readTextLevel, 254), m_settings.readOutlineLevel);
}

Sprite* Engine::SpriteAt(int slot) { return m_sprites ? m_sprites->At(slot) : nullptr; }

void Engine::ClearStageAndSound() {
  if (m_sprites) {
    for (int slot = 0; slot < slot::kCount; ++slot) (*m_sprites)[slot].Unload();
  }
  for (auto& channel : m_channels)
    if (channel) channel->Release();
}

audio::SoundChannel* Engine::Channel(int index) {
  if (index < 0 || index >= channel::kCount) return nullptr;
  return m_channels[static_cast<size_t>(index)].get();
}

void Engine::Shutdown() {
  // Forms still open close with the window; no view may draw them afterwards.
  if (!m_forms.Forms().empty()) {
    while (forms::Form* top = m_forms.Top()) m_forms.Close(*top);
    ShowModelessForms();
  }
  // The reverse of the bring-up: the desktop mode first, then the services,
  // the containers last.
  if (m_windowOpen && !m_windowed) {
    m_platform.window->SetFullscreen(false);
    m_platform.window->SetDisplayMode(std::nullopt);
  }
  if (m_script) m_script->Shutdown();
  m_script.reset();
  m_modules.clear();
  for (auto& channel : m_channels) channel.reset();
  m_sound.reset();
  m_sprites.reset();
  m_text.reset();
  m_display.reset();
  m_codec.reset();
  m_resources.reset();
  m_scriptArchive.reset();
  m_pictureArchive.reset();
  m_soundArchive.reset();
}

}  // namespace vizido
