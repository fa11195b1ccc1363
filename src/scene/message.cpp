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
#include "scene/message_parts.h"
#include "scene/save_slots.h"
#include "scene/sound.h"
#include "scene/stage.h"
#include "scene/system_commands.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/screen.h"
#include "script/script_engine.h"
#include "script/text_lines.h"

namespace vizido {

using namespace message;

namespace {

// Byte caps for msg's text argument and for the character sets of def_indent and def_kinsoku.
constexpr int kMaxTextBytes = 1024;
constexpr int kMaxSetBytes = 64;

// Row variants of the end-of-page commands (script/command_table.cpp): ret and
// ret_noskip end the page, key keeps it; ret and key may be skipped.
enum EndOfPageRow : int8_t { kKey = 0, kRet = 1, kRetNoSkip = 2 };

// Script window numbers 0, 2 and 3 map to definitions 0, 1 and 2. Any other number, 1 included,
// gives null, and window reports it as unsupported. Definition 1 serves as the name box and
// definition 2 as novel mode's window.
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

// The pixel height of the current size code. Size code 0 uses the message font; every other code
// uses the sized font.
int FontSizeOf(GameState& state) {
  return TextRenderer::HeightOfSizeCode(Switches(state).fontSize);
}

uint32_t FontHandleOf(GameState& state) {
  return Switches(state).fontSize == 0 ? font::kMessage : font::kSized;
}

// The per-character wait: a click shows the rest at once, Ctrl and skip mode skip it.
void TypingWait(ScriptEngine& e, int& delay) {
  if (e.FastForward() || delay <= 0) return;
  if (StepFrame(e, {.cut = CutShort::ClickOrHeld, .show = false}) != FrameEnd::Go) {
    delay = 0;
    return;
  }
  for (int frame = 0; frame < delay; ++frame) {
    if (StepFrame(e, {.cut = CutShort::Click, .look = CutLook::AfterShow}) != FrameEnd::Go) {
      delay = 0;
      return;
    }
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
  // Rows are 32 pixels for fonts under 25 pixels and 64 otherwise. This is used to count the rows
  // left below the cursor.
  const int line = size < 25 ? 32 : 64;
  // Text that continues a line starts below the cursor's column; where glyphs take their
  // advances, at the cursor itself.
  const bool words = renderer->Latin() == LatinText::Words;
  std::string text;
  const AtLineStart at_line_start = m.cursorX <= window.textX ? AtLineStart::Yes : AtLineStart::No;
  // Without word layout the cursor's column is reached by full-width spaces, one per kCell of
  // offset. A cursor three cells in gives three spaces. With word layout, startX carries the pixel
  // offset instead.
  if (!words)
    for (int k = (m.cursorX - window.textX) / kCell; k > 0; --k) text += text::kFullWidthSpace;
  text += text_sjis;
  // With a textHeight of 4 and the cursor 64 pixels below textY at 32-pixel rows, 2 rows are left.
  // A negative count is passed as 0.
  int rows = window.textHeight - (m.cursorY - window.textY) / line;
  holder_sprite->CreateText(text, FontHandleOf(state), colour, window.textWidth, std::max(rows, 0),
                            size, true);
  TextHolder& holder = holder_sprite->Holder();
  holder.x = window.textX;
  holder.y = m.cursorY;
  // The typing delay is messageSpeed / 8 frames per character, and 0 in fast-forward.
  int delay = e.FastForward() ? 0 : e.Host().GetSettings().messageSpeed / 8;
  renderer->LayoutMessage(holder, surface,
                          {.delay = delay,
                           .startIndent = m.carriedIndent,
                           .atLineStart = at_line_start,
                           .wait = [&e](int& d) { TypingWait(e, d); },
                           .startX = words ? std::max(m.cursorX - window.textX, 0) : 0});
  // The cursor and the carried indent stay in the state, so the next msg on this page goes on
  // where this one stopped.
  m.cursorX = holder.endX;
  m.cursorY = holder.endY;
  m.carriedIndent = holder.carriedIndent;
  m.lastCharacter = static_cast<int>(m.page.size());
}

// Adds text to the page: the handler of msg and of text lines.
// `start` is where the statement begins: a record that the backlog resumes from it.
Flow AddText(MessageState& m, ScriptEngine& e, std::string text, int32_t start) {
  // Text before "window 0" has made a page is an error that stops the script.
  if (!m.pageExists) {
    e.ReportError(text::kWindowNotDefined, "");
    return Flow::Stop;
  }
  // The snapshot records the statement's start, so the backlog can resume the page from it.
  TakeBacklogSnapshotOnce(e, start);
  GameState& state = e.State();
  ScriptHost& host = e.Host();
  const Settings& s = host.GetSettings();
  uint32_t colour = kUnreadColour;
  // Read text is grey only in the normal run, when the line was read and the setting is on. The
  // level is capped at 254, so a readTextLevel of 300 gives 0xFEFEFE.
  if (e.NormalRun() && e.CheckLineRead(e.Position()) && s.greyReadText) {
    uint32_t g = static_cast<uint32_t>(std::clamp(std::min(s.readTextLevel, 254), 0, 254));
    colour = g << 16 | g << 8 | g;
  }
  // A debug jump's fast-forward ends at the first text on or after its target line.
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
    const auto first = static_cast<uint8_t>(e.ByteAt(pos));
    const bool marked = first == static_cast<uint8_t>(kTextLineMark) &&
                        MarkedTextOf(e.Host().Data()) == MarkedText::Yes;
    if (!IsLeadByte(first) && !marked) break;
    int32_t end = pos;
    while (end < e.Size() && e.ByteAt(end) != '\r' && e.ByteAt(end) != '\n') ++end;
    text += '\n';
    const int32_t from = marked ? pos + 1 : pos;
    // Positions are one above indexes into Text(), hence from - 1. The mark byte is left out of
    // marked lines.
    text.append(e.Text().substr(static_cast<size_t>(from - 1), static_cast<size_t>(end - from)));
    e.ContinueOnNextLine(end);
  }
  // A new page empties the page text and the surface, puts the cursor at the window's text origin
  // and sets the carried indent to -1.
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
  // The page never grows past kPageSize - 1 bytes. A page of 1990 bytes takes only the first 9
  // bytes of the new text, cut by bytes.
  m.page.append(replaced.substr(
      0, MessageState::kPageSize - 1 - std::min(m.page.size(), MessageState::kPageSize - 1)));
  // A voice that speaks the hero's name has a recording without it for other names.
  bool renamed =
      (text.find(text::kGivenNamePlaceholder) != std::string::npos &&
       s.userName != e.Host().Data().defaultName) ||
      (text.find(text::kFamilyNamePlaceholder) != std::string::npos && !s.userFamily.empty());
  // "-2" is appended only when the name is not empty, still fits two more bytes in its fixed
  // field, and does not already end in "-2".
  if (renamed && NameOf(state.voiceName).size() + 2 < sizeof state.voiceName &&
      !NameOf(state.voiceName).empty()) {
    std::string voice(NameOf(state.voiceName));
    if (voice.size() < 2 || voice.substr(voice.size() - 2) != "-2")
      CopyName(state.voiceName, voice + "-2");
  }
  // In fast-forward the text is kept on the page and nothing is drawn.
  if (e.FastForward()) return Flow::Continue;
  // The bar stands with the window while the page is typed, not only once it waits
  // (the first page of a game, the first of novel mode), and while novel mode's
  // darkening comes before it.
  if (new_page && !Switches(state).windowOff) LayOutButtons(e);
  BringWindowBack(m, e);
  // The page's voice plays only when its first text is written.
  if (new_page && !NameOf(state.voiceName).empty())
    PlayVoice(e, NameOf(state.voiceName), VoiceOrigin::Current);
  DrawNameBox(m, e);
  DrawMessage(m, e, text, colour);
  return Flow::Continue;
}

Flow Message(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const uint8_t first = static_cast<uint8_t>(e.Word()[0]);
  // A text line, as opposed to the msg command.
  if (BeginsText(first, MarkedTextOf(e.Host().Data()))) {
    // A text line: the whole line is the text, without its mark.
    std::string line = e.LineText();
    if (first == static_cast<uint8_t>(kTextLineMark)) line.erase(0, 1);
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

// All arguments are read in order before the number is checked: the number expression, eight
// numbers, the picture and the frame x and y.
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
  // Window 0 is the message window. It becomes the current window unless novel mode is on, turns
  // the window on and starts an empty page. Window 2 drops the speaker, so the next msg2 sizes it
  // again.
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

Flow EndOfPage(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const CommandRow& row = c.Row();
  GameState& state = e.State();
  // While this switch is 0, ret, ret_noskip and key all do nothing.
  if (Switches(state).autoRetOff == 0) return Flow::Continue;
  const Page page = row.variant != kKey ? Page::Ends : Page::Continues;
  const Skippable skippable = row.variant != kRetNoSkip ? Skippable::Yes : Skippable::No;
  if (e.NormalRun()) e.MarkPageRead(c.Start());
  // In fast-forward, ret_noskip or reaching the jump target ends it. Outside fast-forward,
  // ret_noskip turns auto and skip modes off.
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
  // The snapshot is taken before the page is written to the backlog.
  TakeBacklogSnapshotOnce(e, c.Start());
  WriteBacklogPage(e, m.speaker, m.page);
  WaitEnd end = WaitEnd::Advance;
  if (!e.FastForward()) {
    RefreshMenus(e);
    LayOutButtons(e);
    ShowWaitIcon(m, e, page);
    end = WaitAtPageEnd(m, e, skippable, page);
    if (end == WaitEnd::Quit) return Flow::Stop;
    // After Title, Loaded or Resumed the state belongs to another page, so the clearing below is
    // skipped.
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
    ShowFrame(e);
  }
  // This is reached after an advancing wait, or at once in fast-forward.
  ClearOneShotEffects(state);
  if (page == Page::Ends) {
    Clear(e, slot::kTextSurface);
    Clear(e, slot::kMessageText);
    m.page.clear();
    m.newPage = true;
    // The voice belongs to the page it was named for.
    CopyName(state.voiceName, "");
  }
  // The speaker and its name box are cleared after key as well as after ret.
  m.speaker.clear();
  for (int slot : {slot::kNameBox, slot::kNameFrame, slot::kNameSurface}) Clear(e, slot);
  return Flow::Continue;
}

Flow AutoRet(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // The row variant is stored as the switch.
  Switches(e.State()).autoRetOff = static_cast<uint8_t>(row.variant);
  return Flow::Continue;
}

Flow WindowOnOff(MessageModule& module, ScriptEngine& e, Command& c) {
  MessageState& m = module.StateFor(e);
  const CommandRow& row = c.Row();
  // Variant 1 is window_on.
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
  // Only 2, 4, 6 and 9 map to codes 1, 3, 5 and 8; anything else is code 0, which selects the
  // message font. The fonts are rebuilt at once.
  int code = (n == 2 || n == 4 || n == 6 || n == 9) ? n - 1 : 0;
  Switches(e.State()).fontSize = static_cast<uint8_t>(code);
  e.Host().RebuildMessageFonts();
  return Flow::Continue;
}

Flow DefineText(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  std::string characters = c.Word(kMaxSetBytes);
  if (TextRenderer* text = e.Host().Text()) {
    // Variant 0 sets the indent set and any other variant sets the hanging set. Both are ignored
    // when there is no renderer.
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
  // Novel mode writes into definition 2; leaving it goes back to definition 0. The window picture
  // stays hidden while novel mode is on.
  state.currentWindow = state.windows[on ? 2 : 0];
  if (Sprite* picture = Slot(e, slot::kWindowPicture))
    picture->SetVisible(!on && picture->IsLoaded());
  // A bar that is up moves with its window now, not at the next page end.
  bool bar_shown = false;
  for (int slot = slot::kFirstButton; slot <= slot::kLastButton; ++slot)
    if (Sprite* button = Slot(e, slot); button && button->IsVisible()) bar_shown = true;
  if (bar_shown) LayOutButtons(e);
  // Turning novel mode off walks the darkening back to 0.
  if (!on) MoveDarkening(e, 0);
  return Flow::Continue;
}

Flow NameCheck(ScriptEngine& e, Command&) {
  // Register V is 1 when the user's name equals the game's default name, else 0.
  e.State().registers['V' - 'A'] =
      e.Host().GetSettings().userName == e.Host().Data().defaultName ? 1 : 0;
  return Flow::Continue;
}

}  // namespace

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
  // With a standard x of 100 and a current x of 140, dx is -60, and each loaded window sprite
  // moves 60 pixels left.
  const int dx = standard.x - state.currentWindow.x, dy = standard.y - state.currentWindow.y;
  if (dx == 0 && dy == 0) return;
  // The window's sprites moved with the drag; they move back with it.
  for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot)
    if (Sprite* sprite = Slot(e, slot); sprite && sprite->IsLoaded())
      sprite->SetPosition(sprite->GetX() + dx, sprite->GetY() + dy);
  state.currentWindow.x = standard.x;
  state.currentWindow.y = standard.y;
}

// The page text and the newPage flag come from the backlog. The name box is cleared and the window
// is redrawn from the state.
void MessageModule::ResumePage(ScriptEngine& e, std::string_view previous_text, bool new_page) {
  MessageState& m = StateFor(e);
  m.page = previous_text;
  m.newPage = new_page;
  m.speaker.clear();
  for (int slot : {slot::kNameBox, slot::kNameFrame, slot::kNameSurface}) Clear(e, slot);
  RebuildFromState(e);
}

void MessageModule::Offer(Faces& faces) { faces.Offer<MessageWindow>(*this); }

MessageState& MessageModule::StateFor(const ScriptEngine& e) {
  // The normal run writes into m_main and every other run into m_recollection.
  return e.NormalRun() ? m_main : m_recollection;
}

// Handlers that take the module are bound with *this; the others are bound without it.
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
  // The question takes the place of the page, cut to kPageSize - 1 bytes.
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
    // The question stays hidden while the window is hidden.
    sprite->SetVisible(m.windowShown);
  }
  DrawNameBox(m, e);
}

void MessageModule::ClearQuestion(ScriptEngine& e) {
  MessageState& m = StateFor(e);
  for (int slot : {slot::kMessageText, slot::kNameBox, slot::kNameFrame, slot::kNameSurface})
    Clear(e, slot);
  m.speaker.clear();
  // newPage makes the next text start a fresh page.
  m.newPage = true;
}

void MessageModule::BeforeSceneChange(ScriptEngine& e) { LiftDarkening(e); }

void MessageModule::ScriptLoading(ScriptEngine& e) { StateFor(e).newPage = true; }

void MessageModule::BeginRecollection(ScriptEngine& second) {
  // A recollection starts from a fresh state. It gets a page only if the copied state defines
  // window 0 with a width above 0.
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
    // After rewinding one record, the head record's newPage says whether the saved page was new.
    // If it was not, the page starts with the text of record 1, the newest record left.
    backlog::Rewind(state, 1);
    m.newPage = backlog::HeadRecord(state).newPage != 0;
    if (!m.newPage && backlog::Count(state) > 0) m.page = NameOf(backlog::Record(state, 1).text);
  }
}

// The page is laid out from the text origin in one pass with no typing delay. The cursor is left
// at the end of the text.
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
