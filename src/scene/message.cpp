// message.cpp -- window, msg and text lines, msg2, ret, ret_noskip, key, auto_ret_on/off,
// window_off/on, cls, moji, def_indent, def_kinsoku, novel_on/off, name_check
#include "scene/message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/display.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/backlog.h"
#include "scene/save_slots.h"
#include "scene/sound.h"
#include "scene/stage.h"
#include "scene/system_commands.h"
#include "scene/system_screens.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

constexpr int kIconX = 732, kIconY = 546;
constexpr int kIconFrameDelay = 4;
constexpr int kButtonBarX = 332, kButtonBarY = 34;
constexpr int kCell = 24;
constexpr int kMaxTextBytes = 1024;
constexpr int kMaxSetBytes = 64;
constexpr const char* kDefaultGivenName = "Dazovu";

enum Button : int {
  kLog = slot::kFirstButton,
  kLoad,
  kSave,
  kPrevSelect,
  kNextSelect,
  kSkip,
  kAuto,
  kOption,
  kExit
};
const char* const kButtonPictures[] = {"cg\\_iLog.psd",     "cg\\_iLoad.psd",    "cg\\_iSave.psd",
                                       "cg\\_iPrevSel.psd", "cg\\_iNextSel.psd", "cg\\_iSkip.psd",
                                       "cg\\_iAuto.psd",    "cg\\_iOption.psd",  "cg\\_iExit.psd"};

// Row variants of the end-of-page commands (script/command_table.cpp): ret and
// ret_noskip end the page, key keeps it; ret and key may be skipped.
enum EndOfPageRow : int8_t { kKey = 0, kRet = 1, kRetNoSkip = 2 };
// Whether an end-of-page wait ends the page (ret) or keeps writing on it (key),
// and whether Ctrl, skip and auto mode may pass it.
enum class Page : uint8_t { Continues, Ends };
enum class Skippable : uint8_t { No, Yes };

WindowDefinition* Definition(GameState& state, int number) {
  switch (number) {
    case 0:
      return &state.windows[0];
    case 2:
      return &state.windows[1];
    case 3:
      return &state.windows[2];
    default:
      return nullptr;
  }
}

bool NovelMode(const GameState& state) { return Switches(state).novelMode != 0; }

Sprite* Slot(ScriptEngine& e, int slot) { return e.Host().SpriteAt(slot); }

void Hide(ScriptEngine& e, int slot) {
  if (Sprite* sprite = Slot(e, slot)) sprite->SetVisible(false);
}

void Clear(ScriptEngine& e, int slot) {
  if (Sprite* sprite = Slot(e, slot)) sprite->Unload();
}

std::string PicturePath(ScriptEngine& e, std::string_view name) {
  return stage::PicturePathToLoad(e, name);
}

int FontSizeOf(GameState& state) {
  return TextRenderer::HeightOfSizeCode(Switches(state).fontSize);
}
uint32_t FontHandleOf(GameState& state) {
  return Switches(state).fontSize == 0 ? font::kMessage : font::kSized;
}

// The names the markers stand for, as the settings hold them.
std::string ReplaceMarkers(const Settings& s, std::string text) {
  auto replace = [&](std::string_view marker, const std::string& name) {
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + name.size()))
      text.replace(at, marker.size(), name);
  };
  replace(text::kGivenNamePlaceholder, s.userName);
  replace(text::kFamilyNamePlaceholder, s.userFamily);
  return text;
}

// A click while text is typed or a page waits: it ends both fast modes.
bool TakeClick(ScriptEngine& e) {
  InputState& input = e.Host().Input();
  if (!input.WasPressed(input::kDecide)) return false;
  input.Consume();
  e.SetAutoMode(false);
  e.SetSkipMode(false);
  return true;
}

// Moves the darkening of novel mode toward `target`, a frame at a time.
void MoveDarkening(ScriptEngine& e, int target) {
  GameState& state = e.State();
  uint8_t& level = Switches(state).novelDimming;
  Sprite* overlay = Slot(e, slot::kDarkening);
  auto show = [&](int value) {
    level = static_cast<uint8_t>(value);
    if (!overlay) return;
    if (value == 0) {
      overlay->SetVisible(false);
      return;
    }
    if (!overlay->IsLoaded() || overlay->GetWidth() != 800) {
      overlay->CreateBlank(800, 600, 1);
      if (Texture* picture = overlay->Picture()) picture->FillFrame(0xFF000000u, 0);
    }
    overlay->SetAlpha(value);
    overlay->SetVisible(true);
  };
  // Fast-forward draws nothing, so the darkening only takes its new level.
  const int step = (e.Host().GetSettings().novelSpd + 1) * 4;
  int value = level;
  for (int frame = 0; frame < 255 && value != target && !e.FastForward(); ++frame) {
    if (TakeClick(e) || e.Host().Input().IsHeld(input::kCtrl) || e.SkipMode()) break;
    value = value < target ? std::min(value + step, target) : std::max(value - step, target);
    show(value);
    if (e.IdleStep(Render::Yes) == Flow::Stop) break;
  }
  show(target);
}

// Before a scene change in novel mode the stage is shown undimmed again.
void LiftDarkening(ScriptEngine& e) {
  GameState& state = e.State();
  const Settings& s = e.Host().GetSettings();
  if (!NovelMode(state) || Switches(state).novelDimming == 0 || !s.novelDisp) return;
  if (!s.novelTextDuringEffects) Hide(e, slot::kTextSurface);
  MoveDarkening(e, 0);
}

// Window picture, frame and board where the current window stands.
void ShowWindowPictures(MessageState& m, ScriptEngine& e) {
  GameState& state = e.State();
  const Settings& s = e.Host().GetSettings();
  const WindowDefinition& window = state.currentWindow;
  std::string_view picture = NameOf(window.picture);
  Sprite* board = Slot(e, slot::kBoard);
  if (board) {
    if (!board->IsLoaded() || board->GetWidth() != window.width ||
        board->GetHeight() != window.height) {
      if (window.width > 0 && window.height > 0 &&
          board->CreateBlank(window.width, window.height, 1))
        board->Picture()->FillFrame(
            0xFF000000u | static_cast<uint32_t>(std::clamp(s.windowRed, 0, 255)) << 16 |
                static_cast<uint32_t>(std::clamp(s.windowGreen, 0, 255)) << 8 |
                static_cast<uint32_t>(std::clamp(s.windowBlue, 0, 255)),
            0);
    }
    board->SetPosition(window.x, window.y);
    board->SetAlpha(s.windowAlpha);
    board->SetVisible(s.windowBoard && board->IsLoaded());
  }
  Sprite* frame_sprites[2] = {Slot(e, slot::kWindowPicture), Slot(e, slot::kWindowFrame)};
  if (!picture.empty() && picture != "NULL") {
    std::string paths[2] = {PicturePath(e, picture), "cg\\" + std::string(picture) + "_F.psd"};
    for (int k = 0; k < 2; ++k) {
      Sprite* sprite = frame_sprites[k];
      if (!sprite) continue;
      if (!EqualsIgnoreCase(sprite->FileName(), paths[k]) || !sprite->IsLoaded())
        sprite->LoadPicture(paths[k]);
      sprite->SetPosition(window.x + window.frameX, window.y + window.frameY);
      if (k == 0) sprite->SetAlpha(s.windowAlpha);
      bool shown = s.windowFrame && sprite->IsLoaded() && !(k == 0 && NovelMode(state));
      sprite->SetVisible(shown);
    }
  }
  if (Sprite* surface = Slot(e, slot::kTextSurface); surface && surface->IsLoaded())
    surface->SetVisible(true);
  m.windowShown = true;
}

// The window comes back for new text: pictures, and in novel mode the darkening.
void BringWindowBack(MessageState& m, ScriptEngine& e) {
  GameState& state = e.State();
  if (Switches(state).windowOff) return;
  ShowWindowPictures(m, e);
  if (NovelMode(state))
    MoveDarkening(e, 255 - std::clamp(e.Host().GetSettings().novelRate, 0, 255));
}

// The window surface that pages are written into, made for a new page.
Texture* WindowSurface(ScriptEngine& e) {
  Sprite* surface = Slot(e, slot::kTextSurface);
  if (!surface) return nullptr;
  const WindowDefinition& window = e.State().currentWindow;
  if (!surface->IsLoaded()) {
    if (window.width <= 0 || window.height <= 0 ||
        !surface->CreateBlank(window.width, window.height, 1))
      return nullptr;
    surface->Picture()->SetReady(true);
  }
  surface->SetPosition(window.x, window.y);
  surface->SetVisible(true);
  return surface->Picture();
}

// The per-character wait: a click shows the rest at once, Ctrl and skip mode skip it.
void TypingWait(ScriptEngine& e, int& delay) {
  if (e.FastForward() || delay <= 0) return;
  e.Pump();
  if (TakeClick(e) || e.Host().Input().IsHeld(input::kCtrl) || e.SkipMode()) {
    delay = 0;
    return;
  }
  for (int frame = 0; frame < delay; ++frame) {
    if (e.IdleStep(Render::Yes) == Flow::Stop || TakeClick(e)) {
      delay = 0;
      return;
    }
  }
}

void DrawNameBox(MessageState& m, ScriptEngine& e) {
  TextRenderer* text = e.Host().Text();
  if (!m.speakerExists || m.speaker.empty() || !text) return;
  GameState& state = e.State();
  const WindowDefinition& box = state.windows[1];
  std::string name = ReplaceMarkers(e.Host().GetSettings(), m.speaker);
  Sprite* surface = Slot(e, slot::kNameSurface);
  if (!surface || !surface->CreateBlank(std::max(1, box.textWidth * kCell + kCell),
                                        std::max(1, box.textHeight * 32 + kCell), 1))
    return;
  TextHolder holder;
  holder.text = name;
  holder.columns = std::max(box.textWidth, static_cast<int>(name.size()) / 2 + 1);
  holder.rows = std::max(box.textHeight, 1);
  text->LayoutMessage(holder, surface->Picture());
  surface->SetPosition(box.x + box.textX + box.textWidth * 12 - static_cast<int>(name.size()) * 6,
                       box.y + box.textY);
  surface->SetVisible(true);
  std::string_view picture = NameOf(box.picture);
  if (picture.empty() || picture == "NULL") return;
  const Settings& s = e.Host().GetSettings();
  if (Sprite* sprite = Slot(e, slot::kNameBox);
      sprite && sprite->LoadPicture(PicturePath(e, picture))) {
    sprite->SetPosition(box.x + box.frameX, box.y + box.frameY);
    sprite->SetAlpha(s.windowAlpha);
    sprite->SetVisible(s.windowFrame);
  }
  if (Sprite* sprite = Slot(e, slot::kNameFrame);
      sprite && sprite->LoadPicture("cg\\" + std::string(picture) + "_F.psd")) {
    sprite->SetPosition(box.x + box.frameX, box.y + box.frameY);
    sprite->SetVisible(s.windowFrame);
  }
}

// Lays a msg out on slot 34 and types it into the window surface at the cursor.
void DrawMessage(MessageState& m, ScriptEngine& e, std::string_view text_sjis, uint32_t colour) {
  TextRenderer* renderer = e.Host().Text();
  Sprite* holder_sprite = Slot(e, slot::kMessageText);
  Texture* surface = WindowSurface(e);
  if (!renderer || !holder_sprite || !surface) return;
  GameState& state = e.State();
  const WindowDefinition& window = state.currentWindow;
  const int size = FontSizeOf(state);
  const int line = size < 25 ? 32 : 64;
  // Text that continues a line starts below the cursor's column.
  std::string text;
  const AtLineStart at_line_start = m.cursorX <= window.textX ? AtLineStart::Yes : AtLineStart::No;
  for (int k = (m.cursorX - window.textX) / kCell; k > 0; --k) text += text::kFullWidthSpace;
  text += text_sjis;
  int rows = window.textHeight - (m.cursorY - window.textY) / line;
  holder_sprite->CreateText(text, FontHandleOf(state), colour, window.textWidth, std::max(rows, 0),
                            size, true);
  TextHolder& holder = holder_sprite->Holder();
  holder.x = window.textX;
  holder.y = m.cursorY;
  int delay = e.FastForward() ? 0 : e.Host().GetSettings().messageSpeed / 8;
  renderer->LayoutMessage(holder, surface,
                          {.delay = delay,
                           .startIndent = m.carriedIndent,
                           .atLineStart = at_line_start,
                           .wait = [&e](int& d) { TypingWait(e, d); }});
  m.cursorX = holder.endX;
  m.cursorY = holder.endY;
  m.carriedIndent = holder.carriedIndent;
  m.lastCharacter = static_cast<int>(m.page.size());
}

// Adds text to the page: the handler of msg and of text lines.
// `start` is where the statement begins: a record that the backlog resumes from it.
Flow AddText(MessageState& m, ScriptEngine& e, std::string text, int32_t start) {
  if (!m.pageExists) {
    e.ReportError(text::kWindowNotDefined, "");
    return Flow::Stop;
  }
  TakeBacklogSnapshotOnce(e, start);
  GameState& state = e.State();
  ScriptHost& host = e.Host();
  const Settings& s = host.GetSettings();
  uint32_t colour = kUnreadColour;
  if (e.NormalRun() && e.CheckLineRead(e.Position()) && s.greyReadText) {
    uint32_t g = static_cast<uint32_t>(std::clamp(std::min(s.readTextLevel, 254), 0, 254));
    colour = g << 16 | g << 8 | g;
  }
  if (m.jumpTargetLine != 0 && e.LineNumber() >= m.jumpTargetLine) {
    m.jumpTargetLine = 0;
    e.EndFastForward();
  }
  // Lines of text that follow at once belong to the same message.
  for (;;) {
    int32_t pos = e.Position();
    if (e.ByteAt(pos) == '\r') ++pos;
    if (e.ByteAt(pos) != '\n') break;
    ++pos;
    if (!IsLeadByte(static_cast<uint8_t>(e.ByteAt(pos)))) break;
    int32_t end = pos;
    while (end < e.Size() && e.ByteAt(end) != '\r' && e.ByteAt(end) != '\n') ++end;
    text += '\n';
    text.append(e.Text().substr(static_cast<size_t>(pos - 1), static_cast<size_t>(end - pos)));
    e.ContinueOnNextLine(end);
  }
  const bool new_page = m.newPage;
  if (new_page) {
    m.page.clear();
    Clear(e, slot::kTextSurface);
    m.cursorX = state.currentWindow.textX;
    m.cursorY = state.currentWindow.textY;
    m.lastCharacter = 0;
    m.carriedIndent = -1;
    m.newPage = false;
  }
  std::string replaced = ReplaceMarkers(s, text);
  m.page.append(replaced.substr(
      0, MessageState::kPageSize - 1 - std::min(m.page.size(), MessageState::kPageSize - 1)));
  // A voice that speaks the hero's name has a recording without it for other names.
  bool renamed =
      (text.find(text::kGivenNamePlaceholder) != std::string::npos &&
       s.userName != kDefaultGivenName) ||
      (text.find(text::kFamilyNamePlaceholder) != std::string::npos && !s.userFamily.empty());
  if (renamed && NameOf(state.voiceName).size() + 2 < sizeof state.voiceName &&
      !NameOf(state.voiceName).empty()) {
    std::string voice(NameOf(state.voiceName));
    if (voice.size() < 2 || voice.substr(voice.size() - 2) != "-2")
      CopyName(state.voiceName, voice + "-2");
  }
  if (e.FastForward()) return Flow::Continue;
  BringWindowBack(m, e);
  if (new_page && !NameOf(state.voiceName).empty())
    PlayVoice(e, NameOf(state.voiceName), VoiceOrigin::Current);
  DrawNameBox(m, e);
  DrawMessage(m, e, text, colour);
  return Flow::Continue;
}

Flow Message(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const uint8_t first = static_cast<uint8_t>(e.Word()[0]);
  if (first == '$' || IsLeadByte(first)) {
    // A text line: the whole line is the text.
    std::string line = e.LineText();
    int32_t pos = e.Position();
    while (pos < e.Size() && e.ByteAt(pos) != '\r' && e.ByteAt(pos) != '\n') ++pos;
    e.SetPosition(pos);
    return AddText(m, e, line, c.Start());
  }
  const int32_t start = c.Start();
  return AddText(m, e, c.Word(kMaxTextBytes), start);
}

// The name box's text, made the first time, sized by the box's text width.
void SetSpeaker(MessageState& m, ScriptEngine& e, std::string_view name) {
  if (!m.speakerExists) {
    m.speakerCapacity = static_cast<size_t>(std::max(0, e.State().windows[1].textWidth)) * 20 + 2;
    m.speakerExists = true;
  }
  m.speaker = std::string(
      name.substr(0, FitWithoutSplitting(name, m.speakerCapacity > 0 ? m.speakerCapacity - 1 : 0)));
}

Flow Message2(MessageModule& module, ScriptEngine& e, Command& c) {
  SetSpeaker(module.StateFor(e), e, c.Word());
  return Flow::Continue;
}

Flow Window(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  std::string number_text = c.Word();
  int32_t number = e.Evaluate(number_text);
  int32_t v[8];
  for (int32_t& value : v) value = c.Number();
  std::string picture = c.Word();
  int32_t frame_x = c.Number(), frame_y = c.Number();
  GameState& state = e.State();
  WindowDefinition* definition = Definition(state, number);
  if (!definition) {
    e.ReportError(text::kUnsupportedWindow, number_text);
    return Flow::Continue;
  }
  CopyName(definition->picture, picture);
  definition->x = v[0], definition->y = v[1], definition->width = v[2], definition->height = v[3];
  definition->textX = v[4], definition->textY = v[5], definition->textWidth = v[6],
  definition->textHeight = v[7];
  definition->frameX = frame_x, definition->frameY = frame_y;
  if (number == 0) {
    if (!NovelMode(state)) state.currentWindow = *definition;
    Switches(state).windowOff = 0;
    m.pageExists = true;
    m.page.clear();
    Clear(e, slot::kTextSurface);
    Clear(e, slot::kBoard);
    if (!e.FastForward()) ShowWindowPictures(m, e);
    m.windowShown = true;
  } else if (number == 2) {
    m.speakerExists = false;
    m.speaker.clear();
  }
  return Flow::Continue;
}

// Where the wait icon stands: after the last character, or in the corner.
void PlaceWaitIcon(MessageState& m, ScriptEngine& e) {
  Sprite* icon = Slot(e, slot::kWaitIcon);
  if (!icon || !icon->IsLoaded()) return;
  const WindowDefinition& window = e.State().currentWindow;
  int where = e.Host().GetSettings().waitIconPlacement;
  if (where == 0 || (where == 1 && NovelMode(e.State())))
    icon->SetPosition(window.x + m.cursorX, window.y + m.cursorY);
  else if (where == 1)
    icon->SetPosition(kIconX, kIconY);
  icon->SetVisible(true);
}

void ShowWaitIcon(MessageState& m, ScriptEngine& e, Page page) {
  Sprite* icon = Slot(e, slot::kWaitIcon);
  if (!icon) return;
  const char* picture = e.AutoMode()         ? "cg\\_RetAuto.psd"
                        : e.SkipMode()       ? "cg\\_RetSkip.psd"
                        : page == Page::Ends ? "cg\\_RetPage.psd"
                                             : "cg\\_Ret.psd";
  if (!EqualsIgnoreCase(icon->FileName(), picture) || !icon->IsLoaded()) icon->LoadPicture(picture);
  icon->SetFrameDelay(kIconFrameDelay);
  icon->SetPosition(kIconX, kIconY);
  PlaceWaitIcon(m, e);
}

bool ButtonShown(ScriptEngine& e, int slot) {
  GameState& state = e.State();
  bool main_run = e.NormalRun();
  bool tracking = Switches(state).readTrackingOff == 0;
  switch (slot) {
    case kLog:
      return state.backlogCount > 0;
    case kLoad:
    case kSave:
      return main_run && tracking;
    case kPrevSelect:
    case kNextSelect:
      return main_run;
    case kExit:
      return !main_run;
    default:
      return true;
  }
}

}  // namespace

void LayOutButtons(ScriptEngine& e) {
  const WindowDefinition& window = e.State().currentWindow;
  const bool icons = e.Host().GetSettings().windowIcon;
  for (int slot = slot::kFirstButton; slot <= slot::kLastButton; ++slot) {
    Sprite* button = Slot(e, slot);
    if (!button) continue;
    if (!ButtonShown(e, slot) || !icons) {
      button->SetVisible(false);
      continue;
    }
    const char* picture = kButtonPictures[slot - slot::kFirstButton];
    if (!EqualsIgnoreCase(button->FileName(), picture) || !button->IsLoaded()) {
      if (!e.Host().GameResources().Exists(picture)) continue;
      button->LoadPicture(picture);
    }
    button->StopAnimation();
    button->SetFrame(0);
    button->SetPosition(window.x + kButtonBarX, window.y + kButtonBarY);
    button->SetVisible(true);
  }
}

int ButtonAt(ScriptEngine& e) {
  int hit = 0;
  for (int slot = slot::kFirstButton; slot <= slot::kLastButton; ++slot) {
    Sprite* button = Slot(e, slot);
    if (button && button->IsVisible() && button->HitTest(e.MouseX(), e.MouseY())) hit = slot;
  }
  return hit;
}

namespace {

void HideWindow(MessageState& m, ScriptEngine& e) {
  for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot) {
    Sprite* sprite = Slot(e, slot);
    if (sprite && sprite->IsVisible()) {
      m.hiddenSlots |= uint64_t{1} << (slot - slot::kFirstWindow);
      sprite->SetVisible(false);
    }
  }
  m.windowShown = false;
}

void ShowHiddenWindow(MessageState& m, ScriptEngine& e) {
  for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot)
    if (m.hiddenSlots & (uint64_t{1} << (slot - slot::kFirstWindow)))
      if (Sprite* sprite = Slot(e, slot)) sprite->SetVisible(true);
  m.hiddenSlots = 0;
  m.windowShown = true;
}

bool OverWindow(ScriptEngine& e) {
  const WindowDefinition& w = e.State().currentWindow;
  return e.MouseX() >= w.x && e.MouseX() < w.x + w.width && e.MouseY() >= w.y &&
         e.MouseY() < w.y + w.height;
}

// Follows the held button until it is released; true when the press moved the
// window (a press that stays put is a click).
bool DragWindow(ScriptEngine& e) {
  constexpr int kDragThreshold = 4;
  ScriptHost& host = e.Host();
  GameState& state = e.State();
  const bool vertical_only = host.GetSettings().windowDrag == 2;
  const int start_x = e.MouseX(), start_y = e.MouseY();
  int moved_x = 0, moved_y = 0;
  bool dragging = false;
  while (host.Input().IsHeld(input::kDecide)) {
    if (e.IdleStep(Render::Yes) == Flow::Stop) break;
    int dx = vertical_only ? 0 : e.MouseX() - start_x, dy = e.MouseY() - start_y;
    if (!dragging && std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) continue;
    dragging = true;
    for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot)
      if (Sprite* sprite = Slot(e, slot); sprite && sprite->IsLoaded())
        sprite->SetPosition(sprite->GetX() + dx - moved_x, sprite->GetY() + dy - moved_y);
    state.currentWindow.x += dx - moved_x;
    state.currentWindow.y += dy - moved_y;
    moved_x = dx, moved_y = dy;
  }
  host.Input().Consume();
  return dragging;
}

enum class WaitEnd { Advance, Title, Quit, Loaded, Resumed };

}  // namespace

std::optional<SaveLoadMode> ScreenKeyMode(ScriptEngine& e, uint32_t pressed) {
  if ((pressed & input::kF1) != 0 && ButtonShown(e, kLoad)) return SaveLoadMode::Load;
  if ((pressed & input::kF2) != 0 && ButtonShown(e, kSave)) return SaveLoadMode::Save;
  return std::nullopt;
}

bool PressButton(ScriptEngine& e, int button, WaitKind wait) {
  switch (button) {
    case kSkip:
      e.SetSkipMode(true);
      return false;
    case kAuto:
      e.SetAutoMode(true);
      return false;
    case kNextSelect:
      // A choice is where skipping to the next choice would stop at once.
      if (wait == WaitKind::Choice) return false;
      StartFastForward(e);
      return true;
    case kExit:
      e.Host().Flags().returnToMenuRequested = true;
      return true;
    case kLoad:
    case kSave:
      // A game loaded from the screen abandons the wait.
      return OpenSaveLoadScreen(e, button == kLoad ? SaveLoadMode::Load : SaveLoadMode::Save);
    case kOption:
      // A return to the title asked for there ends the wait at its next pass.
      if (auto* screens = e.FindModule<OptionScreenOpener>()) screens->RunOptionScreen(e);
      return false;
    case kPrevSelect:
      RequestLastChoice(e);
      return false;  // the wait's save step loads it at its next pass
    default:
      return false;
  }
}

namespace {

// The wait at the end of a page, one pass per frame: each kind of input has a
// step of its own, and a step that ends the wait says how.
class PageWait {
 public:
  PageWait(MessageState& m, ScriptEngine& e, Skippable skippable, Page page)
      : m_message(m),
        m_engine(e),
        m_host(e.Host()),
        m_input(m_host.Input()),
        m_clock(m_host.Clock()),
        m_settings(m_host.GetSettings()),
        m_skippable(skippable),
        m_page(page),
        m_start(m_clock.Ticks()),
        m_autoStart(m_start) {}

  std::optional<WaitEnd> Pass() {
    if (auto end = Leaving()) return end;
    if (m_engine.NormalRun() && TakeSaveRequests(m_engine) == SaveRequest::Loaded)
      return WaitEnd::Loaded;
    // Skipping to the next choice began during the wait (a key, the menu, a button).
    if (m_engine.FastForward()) return WaitEnd::Advance;
    m_active = m_host.WindowActive() || m_settings.noActive;
    m_happened = false;
    if (auto end = CtrlAndSkip()) return end;
    if (auto end = AutoTiming()) return end;
    FollowHover();
    if (auto end = LatchedInput()) return end;
    m_engine.Present();
    if (!m_happened && m_message.windowShown) PlaceWaitIcon(m_message, m_engine);
    if (m_page == Page::Continues && m_settings.novelPage) return WaitEnd::Advance;
    return std::nullopt;
  }

 private:
  // A return to the title, the window closing, or no input that could ever come.
  std::optional<WaitEnd> Leaving() {
    if (m_host.Flags().returnToTitleRequested) return WaitEnd::Title;
    if (m_engine.Pump() == Flow::Stop) return WaitEnd::Quit;
    if (!m_engine.AutoMode() && !m_engine.SkipMode() && !m_input.IsHeld(input::kCtrl) &&
        m_host.CloseWhenNoInputCanCome())
      return WaitEnd::Quit;
    return std::nullopt;
  }

  // Ctrl held passes the page at once; skip mode passes it after its wait unless
  // a click ends the mode. A hidden window stops both fast modes.
  std::optional<WaitEnd> CtrlAndSkip() {
    if (m_input.IsHeld(input::kCtrl) && m_message.windowShown && m_skippable == Skippable::Yes)
      return WaitEnd::Advance;
    if (!m_message.windowShown) {
      m_engine.SetAutoMode(false);
      m_engine.SetSkipMode(false);
    }
    if (!m_engine.SkipMode()) return std::nullopt;
    if (TakeClick(m_engine))
      m_happened = true;
    else if (Elapsed(m_start) >= static_cast<uint32_t>(std::max(m_settings.skipWait, 0)) * 4u &&
             m_active)
      return WaitEnd::Advance;
    return std::nullopt;
  }

  // Auto mode passes the page once the voice has ended and its wait has run.
  std::optional<WaitEnd> AutoTiming() {
    if (!m_engine.AutoMode() || m_skippable == Skippable::No) return std::nullopt;
    if (TakeClick(m_engine)) {
      m_happened = true;
      return std::nullopt;
    }
    audio::SoundChannel* voice = m_host.Channel(channel::kVoice);
    if (!m_settings.autoNoVoice && voice && voice->IsPlaying()) m_autoStart = m_clock.Ticks();
    if (Elapsed(m_autoStart) >=
            static_cast<uint32_t>(std::max(m_settings.autoWait, 0)) * 19u + 100u &&
        m_active)
      return WaitEnd::Advance;
    return std::nullopt;
  }

  // The window's buttons follow the cursor.
  void FollowHover() {
    m_over = m_message.windowShown ? ButtonAt(m_engine) : 0;
    if (m_over == m_hovered) return;
    if (Sprite* old = Slot(m_engine, m_hovered)) old->SetFrame(0);
    // The last-choice button lights only while the menu offers the last choice.
    const MainMenuState* menu = m_host.MainMenu();
    if (Sprite* now = Slot(m_engine, m_over);
        now && (m_over != kPrevSelect || !menu || menu->lastChoice))
      now->SetFrame(1);
    if (m_over != 0) PlayGuideSound(m_engine, GuideSound::Window, m_over - slot::kFirstButton);
    m_hovered = m_over;
  }

  // Latched input, the first kind that applies; taking it consumes every latched bit.
  std::optional<WaitEnd> LatchedInput() {
    if (!m_message.windowShown && m_input.pressed != 0) return WakeWindow();
    if (m_input.WasPressed(input::kWheelUp)) return Wheel(input::kWheelUp);
    if (auto mode = ScreenKeyMode(m_engine, m_input.pressed)) return ScreenKey(*mode);
    if (m_engine.NormalRun() && m_input.WasPressed(input::kShiftDown))
      return Key(input::kShiftDown);
    if (m_engine.NormalRun() &&
        (m_input.pressed & (input::kShiftUp | input::kShiftF1 | input::kShiftF2)) != 0) {
      // Taken at the next pass, as the context menu's requests are.
      RequestSaveByKeys(m_engine, m_input.pressed);
      m_input.Consume();
      m_happened = true;
      return std::nullopt;
    }
    if (m_input.WasPressed(input::kWheelDown)) return Wheel(input::kWheelDown);
    if (m_input.WasPressed(input::kCancel)) return Key(input::kCancel);
    if (m_input.WasPressed(input::kDecide)) return Click();
    if (m_input.pressed != 0) m_input.Consume();
    return std::nullopt;
  }

  // Any input while the window is hidden brings it back.
  std::optional<WaitEnd> WakeWindow() {
    m_input.Consume();
    ShowHiddenWindow(m_message, m_engine);
    m_happened = true;
    return std::nullopt;
  }

  // The wheel: down passes the page; up opens the backlog when its button would show.
  std::optional<WaitEnd> Wheel(uint32_t bit) {
    m_input.Consume();
    if (bit == input::kWheelDown) return WaitEnd::Advance;
    if (ButtonShown(m_engine, kLog)) return Backlog();
    m_happened = true;
    return std::nullopt;
  }

  // The backlog over the waiting page; leaving it resumes the story from a page.
  std::optional<WaitEnd> Backlog() {
    m_happened = true;
    switch (OpenBacklog(m_engine)) {
      case BacklogEnd::Resumed:
        return WaitEnd::Resumed;
      case BacklogEnd::Quit:
        return WaitEnd::Quit;
      default:
        return std::nullopt;
    }
  }

  // F1 and F2 open the load and save screens, as their buttons do.
  std::optional<WaitEnd> ScreenKey(SaveLoadMode mode) {
    m_input.Consume();
    return SaveLoad(mode);
  }

  // The save/load screen over the waiting page; a load leaves the page behind.
  std::optional<WaitEnd> SaveLoad(SaveLoadMode mode) {
    m_happened = true;
    if (OpenSaveLoadScreen(m_engine, mode)) return WaitEnd::Loaded;
    return std::nullopt;
  }

  // Shift+Down skips to the next choice; the cancel key hides the window.
  std::optional<WaitEnd> Key(uint32_t bit) {
    m_input.Consume();
    if (bit == input::kShiftDown) {
      StartFastForward(m_engine);
      return WaitEnd::Advance;
    }
    HideWindow(m_message, m_engine);
    m_happened = true;
    return std::nullopt;
  }

  // A click ends both fast modes, then passes the page, presses the button under
  // the cursor, or drags the window.
  std::optional<WaitEnd> Click() {
    m_input.Consume();
    m_engine.SetAutoMode(false);
    m_engine.SetSkipMode(false);
    if (m_over == 0) {
      if (!Dragged()) return WaitEnd::Advance;
    } else if (m_over == kLog) {
      if (auto end = Backlog()) return end;
    } else if (m_over == kLoad || m_over == kSave) {
      if (auto end = SaveLoad(m_over == kLoad ? SaveLoadMode::Load : SaveLoadMode::Save))
        return end;
    } else if (PressButton(m_engine, m_over, WaitKind::Page)) {
      return WaitEnd::Advance;
    }
    ShowWaitIcon(m_message, m_engine, m_page);
    m_happened = true;
    return std::nullopt;
  }

  // A press on the window that turns into a drag moves it instead of passing the page.
  bool Dragged() {
    return m_input.IsHeld(input::kDecide) && m_settings.windowDrag != 0 && OverWindow(m_engine) &&
           DragWindow(m_engine);
  }

  uint32_t Elapsed(uint32_t since) const { return m_clock.Ticks() - since; }

  MessageState& m_message;
  ScriptEngine& m_engine;
  ScriptHost& m_host;
  InputState& m_input;
  platform::Clock& m_clock;
  const Settings& m_settings;
  const Skippable m_skippable;
  const Page m_page;
  const uint32_t m_start;
  uint32_t m_autoStart;
  int m_hovered = 0;  // the button shown highlighted
  int m_over = 0;     // the button under the cursor in this pass
  bool m_active = false;
  // Something was taken in this pass: the wait icon stays where it is.
  bool m_happened = false;
};

WaitEnd WaitAtPageEnd(MessageState& m, ScriptEngine& e, Skippable skippable, Page page) {
  PageWait wait(m, e, skippable, page);
  // The context menu opens on a right click only while a page waits.
  bool& waiting = e.Host().Flags().waitingAtMessage;
  waiting = true;
  for (;;) {
    if (std::optional<WaitEnd> end = wait.Pass()) {
      waiting = false;
      return *end;
    }
  }
}

Flow EndOfPage(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const CommandRow& row = c.Row();
  GameState& state = e.State();
  if (Switches(state).autoRetOff == 0) return Flow::Continue;
  const Page page = row.variant != kKey ? Page::Ends : Page::Continues;
  const Skippable skippable = row.variant != kRetNoSkip ? Skippable::Yes : Skippable::No;
  if (e.NormalRun()) e.MarkPageRead(c.Start());
  if (e.FastForward()) {
    if (skippable == Skippable::No ||
        (m.jumpTargetLine != 0 && e.LineNumber() >= m.jumpTargetLine)) {
      m.jumpTargetLine = 0;
      e.EndFastForward();
    }
  } else if (skippable == Skippable::No) {
    e.SetAutoMode(false);
    e.SetSkipMode(false);
  }
  TakeBacklogSnapshotOnce(e, c.Start());
  WriteBacklogPage(e, m.speaker, m.page);
  WaitEnd end = WaitEnd::Advance;
  if (!e.FastForward()) {
    RefreshMenus(e);
    LayOutButtons(e);
    ShowWaitIcon(m, e, page);
    end = WaitAtPageEnd(m, e, skippable, page);
    if (end == WaitEnd::Quit) return Flow::Stop;
    if (end == WaitEnd::Title) return Flow::Continue;
    if (end == WaitEnd::Loaded) {
      // A saved game was loaded: the script stands on its page, drawn already.
      Hide(e, slot::kWaitIcon);
      return Flow::Continue;
    }
    // A resumed page was set up by the backlog; the script goes on from its start.
    if (end == WaitEnd::Resumed) return Flow::Continue;
    FadeVoiceOnAdvance(e);
    if (!e.AutoMode() && !e.SkipMode()) Hide(e, slot::kWaitIcon);
    RefreshAffectionDisplay(e);
    e.Present();
  }
  ClearOneShotEffects(state);
  if (page == Page::Ends) {
    Clear(e, slot::kTextSurface);
    Clear(e, slot::kMessageText);
    m.page.clear();
    m.newPage = true;
    // The voice belongs to the page it was named for.
    CopyName(state.voiceName, "");
  }
  m.speaker.clear();
  for (int slot : {slot::kNameBox, slot::kNameFrame, slot::kNameSurface}) Clear(e, slot);
  return Flow::Continue;
}

Flow AutoRet(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  Switches(e.State()).autoRetOff = static_cast<uint8_t>(row.variant);
  return Flow::Continue;
}

Flow WindowOnOff(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const CommandRow& row = c.Row();
  bool on = row.variant == 1;
  Switches(e.State()).windowOff = on ? 0 : 1;
  if (on)
    ShowHiddenWindow(m, e);
  else
    HideWindow(m, e);
  return Flow::Continue;
}

Flow ClearText(ScriptEngine& e, Command&) {
  Clear(e, slot::kMessageText);
  return Flow::Continue;
}

Flow TextSize(ScriptEngine& e, Command& c) {
  int32_t n = c.Number();
  int code = (n == 2 || n == 4 || n == 6 || n == 9) ? n - 1 : 0;
  Switches(e.State()).fontSize = static_cast<uint8_t>(code);
  e.Host().RebuildMessageFonts();
  return Flow::Continue;
}

Flow DefineText(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  std::string characters = c.Word(kMaxSetBytes);
  if (TextRenderer* text = e.Host().Text()) {
    if (row.variant == 0)
      text->SetIndentSet(characters);
    else
      text->SetHangingSet(characters);
  }
  return Flow::Continue;
}

Flow Novel(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  GameState& state = e.State();
  bool on = row.variant == 1;
  Switches(state).novelMode = on ? 1 : 0;
  state.currentWindow = state.windows[on ? 2 : 0];
  if (Sprite* picture = Slot(e, slot::kWindowPicture))
    picture->SetVisible(!on && picture->IsLoaded());
  // A bar that is up moves with its window now, not at the next page end.
  bool bar_shown = false;
  for (int slot = slot::kFirstButton; slot <= slot::kLastButton; ++slot)
    if (Sprite* button = Slot(e, slot); button && button->IsVisible()) bar_shown = true;
  if (bar_shown) LayOutButtons(e);
  if (!on) MoveDarkening(e, 0);
  return Flow::Continue;
}

Flow NameCheck(ScriptEngine& e, Command&) {
  e.State().registers['V' - 'A'] = e.Host().GetSettings().userName == kDefaultGivenName ? 1 : 0;
  return Flow::Continue;
}

}  // namespace

void StartFastForward(ScriptEngine& e) {
  if (e.FastForward()) return;
  e.SetFastForward(true);
  if (Sprite* indicator = Slot(e, slot::kFastForwardIndicator)) {
    indicator->LoadPicture("cg\\_Skip.bmp");
    indicator->SetVisible(indicator->IsLoaded());
  }
}

void MessageModule::ToggleWindow(ScriptEngine& e) {
  MessageState& m = StateFor(e);
  if (m.windowShown)
    HideWindow(m, e);
  else
    ShowHiddenWindow(m, e);
}

void MessageModule::ResetWindowPosition(ScriptEngine& e) {
  GameState& state = e.State();
  const WindowDefinition& standard = state.windows[NovelMode(state) ? 2 : 0];
  const int dx = standard.x - state.currentWindow.x, dy = standard.y - state.currentWindow.y;
  if (dx == 0 && dy == 0) return;
  // The window's sprites moved with the drag; they move back with it.
  for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot)
    if (Sprite* sprite = Slot(e, slot); sprite && sprite->IsLoaded())
      sprite->SetPosition(sprite->GetX() + dx, sprite->GetY() + dy);
  state.currentWindow.x = standard.x;
  state.currentWindow.y = standard.y;
}

MessageState& MessageModule::StateFor(const ScriptEngine& e) {
  return e.NormalRun() ? m_main : m_recollection;
}

void MessageModule::Bind(CommandBinder& binder) {
  using F = CommandFamily;
  binder.Bind<&Message>(F::Message, *this);
  binder.Bind<&Message2>(F::Message2, *this);
  binder.Bind<&Window>(F::Window, *this);
  binder.Bind<&EndOfPage>(F::Ret, *this);
  binder.Bind<&AutoRet>(F::AutoRet);
  binder.Bind<&WindowOnOff>(F::WindowOnOff, *this);
  binder.Bind<&ClearText>(F::Cls);
  binder.Bind<&TextSize>(F::TextSize);
  binder.Bind<&DefineText>(F::DefineText);
  binder.Bind<&Novel>(F::Novel);
  binder.Bind<&NameCheck>(F::NameCheck);
}

void MessageModule::ShowQuestion(ScriptEngine& e, std::string_view question,
                                 std::string_view speaker) {
  MessageState& m = StateFor(e);
  m.page = question.substr(0, FitWithoutSplitting(question, MessageState::kPageSize - 1));
  SetSpeaker(m, e, speaker);
  // The page written before the choice gives way to its question.
  Clear(e, slot::kTextSurface);
  TextRenderer* renderer = e.Host().Text();
  Sprite* sprite = Slot(e, slot::kMessageText);
  const WindowDefinition& window = e.State().currentWindow;
  if (renderer && sprite && !m.page.empty() && window.textWidth > 0 && window.textHeight > 0 &&
      sprite->CreateBlank(window.textWidth * kCell + kCell, window.textHeight * 32 + kCell, 1)) {
    sprite->Picture()->SetReady(true);
    TextHolder holder;
    holder.text = ReplaceMarkers(e.Host().GetSettings(), m.page);
    holder.columns = window.textWidth;
    holder.rows = window.textHeight;
    renderer->LayoutMessage(holder, sprite->Picture());
    sprite->SetPosition(window.x + window.textX, window.y + window.textY);
    sprite->SetVisible(m.windowShown);
  }
  DrawNameBox(m, e);
}

void MessageModule::ClearQuestion(ScriptEngine& e) {
  MessageState& m = StateFor(e);
  for (int slot : {slot::kMessageText, slot::kNameBox, slot::kNameFrame, slot::kNameSurface})
    Clear(e, slot);
  m.speaker.clear();
  m.newPage = true;
}

void MessageModule::BeforeSceneChange(ScriptEngine& e) { LiftDarkening(e); }

void MessageModule::ScriptLoading(ScriptEngine& e) { StateFor(e).newPage = true; }

void MessageModule::BeginRecollection(ScriptEngine& second) {
  m_recollection = MessageState{};
  m_recollection.newPage = true;
  // The replay writes into window 0 as the game defined it (kept in the copied state).
  if (GameState* state = second.StatePointer(); state && state->windows[0].width > 0) {
    state->currentWindow = state->windows[0];
    m_recollection.pageExists = true;
  }
}

void MessageModule::AfterLoad(ScriptEngine& e) {
  MessageState& m = StateFor(e);
  GameState& state = e.State();
  for (int slot : {slot::kMessageText, slot::kNameBox, slot::kNameFrame, slot::kNameSurface})
    Clear(e, slot);
  e.Host().RebuildMessageFonts();
  m.page.clear();
  m.speaker.clear();
  m.lastCharacter = 0;
  m.carriedIndent = -1;
  m.newPage = true;
  // The newest record is the page the game was saved on; the script writes it
  // again. A page that continued an earlier one shows that one's text first.
  if (backlog::Count(state) > 0) {
    backlog::Rewind(state, 1);
    m.newPage = backlog::HeadRecord(state).newPage != 0;
    if (!m.newPage && backlog::Count(state) > 0) m.page = NameOf(backlog::Record(state, 1).text);
  }
}

void MessageModule::RebuildFromState(ScriptEngine& e) {
  MessageState& m = StateFor(e);
  GameState& state = e.State();
  ShowWindowPictures(m, e);
  Clear(e, slot::kTextSurface);
  if (Texture* surface = WindowSurface(e); surface && !m.page.empty()) {
    TextRenderer* renderer = e.Host().Text();
    const WindowDefinition& window = state.currentWindow;
    TextHolder holder;
    holder.text = m.page;
    holder.columns = window.textWidth;
    holder.rows = window.textHeight;
    holder.isMessageText = true;
    holder.x = window.textX;
    holder.y = window.textY;
    if (renderer) renderer->LayoutMessage(holder, surface);
    m.cursorX = holder.endX;
    m.cursorY = holder.endY;
  }
}

std::string_view AutoMenuCaption(bool on) { return on ? text::kMenuAutoOn : text::kMenuAuto; }
std::string_view SkipMenuCaption(bool on) { return on ? text::kMenuSkipOn : text::kMenuSkip; }

std::unique_ptr<SceneModule> MakeMessageModule() { return std::make_unique<MessageModule>(); }

}  // namespace vizido
