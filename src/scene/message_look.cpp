// message_look.cpp -- how the message window looks: its pictures and board, the name
// box, novel mode's darkening, hiding and showing, and the wait icon
#include <algorithm>
#include <string>

#include "base/sjis.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "render/sprite.h"
#include "render/text_renderer.h"
#include "scene/message_parts.h"
#include "scene/message_window.h"
#include "scene/stage.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

// Never fewer than the box's text width. With word layout it is bytes + 1, otherwise bytes / 2 +
// 1, so a 9-byte name in a box 4 wide gets 10 or 5 columns.
int NameColumns(const WindowDefinition& box, std::string_view name_sjis, LatinText latin) {
  // A one-byte letter may take a whole cell where glyphs take their advances.
  const int bytes = static_cast<int>(name_sjis.size());
  return std::max(box.textWidth, latin == LatinText::Words ? bytes + 1 : bytes / 2 + 1);
}

int NameOffset(const WindowDefinition& box, std::string_view name_sjis, const TextHolder& laid_out,
               LatinText latin) {
  // With word layout half the laid-out width is used, otherwise 6 pixels per byte. A box 10 wide
  // and an 8-byte name give 120 - 48 = 72.
  const int half_width = latin == LatinText::Words ? (laid_out.endX - laid_out.x) / 2
                                                   : static_cast<int>(name_sjis.size()) * 6;
  return box.textWidth * 12 - half_width;
}

}  // namespace vizido

namespace vizido::message {

namespace {
constexpr int kIconX = 732, kIconY = 546;
// The wait icon's frame delay.
constexpr int kIconFrameDelay = 4;
}  // namespace

bool NovelMode(const GameState& state) { return Switches(state).novelMode != 0; }

void Hide(ScriptEngine& e, int slot) {
  if (Sprite* sprite = Slot(e, slot)) sprite->SetVisible(false);
}

void Clear(ScriptEngine& e, int slot) {
  if (Sprite* sprite = Slot(e, slot)) sprite->Unload();
}

std::string PicturePath(ScriptEngine& e, std::string_view name) {
  return stage::PicturePathToLoad(e, name);
}

// The names the markers stand for, as the settings hold them.
std::string ReplaceMarkers(const Settings& s, std::string text) {
  // The search resumes after the inserted name, so a name that contains its own marker is not
  // replaced again. Given names are replaced first, then family names.
  auto replace = [&](std::string_view marker, const std::string& name) {
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + name.size()))
      text.replace(at, marker.size(), name);
  };
  replace(text::kGivenNamePlaceholder, s.userName);
  replace(text::kFamilyNamePlaceholder, s.userFamily);
  return text;
}

// Moves the darkening of novel mode toward `target`, a frame at a time.
void MoveDarkening(ScriptEngine& e, int target) {
  GameState& state = e.State();
  uint8_t& level = Switches(state).novelDimming;
  Sprite* overlay = Slot(e, slot::kDarkening);
  auto show = [&](int value) {
    // The level is stored even without an overlay sprite. Level 0 hides the overlay.
    level = static_cast<uint8_t>(value);
    if (!overlay) return;
    if (value == 0) {
      overlay->SetVisible(false);
      return;
    }
    // A missing overlay, or one not as wide as the stage, is made again as a stage-sized black
    // blank.
    if (!overlay->IsLoaded() || overlay->GetWidth() != platform::kStageWidth) {
      overlay->CreateBlank(platform::kStageWidth, platform::kStageHeight, 1);
      if (Texture* picture = overlay->Picture()) picture->FillFrame(0xFF000000u, 0);
    }
    overlay->SetAlpha(value);
    overlay->SetVisible(true);
  };
  // Fast-forward draws nothing, so the darkening only takes its new level.
  const int step = (e.Host().GetSettings().novelSpd + 1) * 4;
  int value = level;
  const WaitFrame wait{.cut = CutShort::ClickOrHeld, .look = CutLook::BeforeInput};
  const auto darken = [&] {
    value = value < target ? std::min(value + step, target) : std::max(value - step, target);
    show(value);
    return Step::Stay;
  };
  // The loop stops after at most 255 frames or when a frame is cut short. The final show always
  // sets the target level.
  for (int frame = 0; frame < 255 && value != target && !e.FastForward(); ++frame)
    if (StepFrame(e, wait, darken) != FrameEnd::Go) break;
  show(target);
}

// Before a scene change in novel mode the stage is shown undimmed again.
void LiftDarkening(ScriptEngine& e) {
  GameState& state = e.State();
  const Settings& s = e.Host().GetSettings();
  // Only in novel mode, with some darkening and novelDisp set. The text surface is hidden first
  // unless novelTextDuringEffects is set.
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
    // The board is made again whenever its size differs from the window's. It is filled opaque
    // with the window colour, each channel clamped to 0-255.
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
  // An empty picture or "NULL" means no window picture.
  if (!picture.empty() && picture != "NULL") {
    // The picture goes through PicturePath and the frame is "cg\<name>_F.psd". Each is loaded
    // again only when its file name differs, ignoring case, or it is not loaded.
    std::string paths[2] = {PicturePath(e, picture), "cg\\" + std::string(picture) + "_F.psd"};
    for (int k = 0; k < 2; ++k) {
      Sprite* sprite = frame_sprites[k];
      if (!sprite) continue;
      if (!EqualsIgnoreCase(sprite->FileName(), paths[k]) || !sprite->IsLoaded())
        sprite->LoadPicture(paths[k]);
      sprite->SetPosition(window.x + window.frameX, window.y + window.frameY);
      if (k == 0) sprite->SetAlpha(s.windowAlpha);
      // Both show only with the windowFrame setting on. In novel mode the picture stays hidden
      // while the frame still shows.
      bool shown = s.windowFrame && sprite->IsLoaded() && !(k == 0 && NovelMode(state));
      sprite->SetVisible(shown);
    }
  } else if (NovelMode(state) && frame_sprites[1]) {
    // Novel mode without a picture of its own keeps the message window's frame where that
    // window stands; made again here so that a load or a shown window looks as play did.
    const WindowDefinition& message = state.windows[0];
    std::string_view own = NameOf(message.picture);
    Sprite* frame = frame_sprites[1];
    if (!own.empty() && own != "NULL") {
      const std::string path = "cg\\" + std::string(own) + "_F.psd";
      if (!EqualsIgnoreCase(frame->FileName(), path) || !frame->IsLoaded())
        frame->LoadPicture(path);
      frame->SetPosition(message.x + message.frameX, message.y + message.frameY);
      frame->SetVisible(s.windowFrame && frame->IsLoaded());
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
  // The surface is made only when it is not loaded, so a new page is given one after Clear unloads
  // the old. A window without size yields null, and nothing is drawn then.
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

void DrawNameBox(MessageState& m, ScriptEngine& e) {
  TextRenderer* text = e.Host().Text();
  if (!m.speakerExists || m.speaker.empty() || !text) return;
  GameState& state = e.State();
  const WindowDefinition& box = state.windows[1];
  std::string name = ReplaceMarkers(e.Host().GetSettings(), m.speaker);
  Sprite* surface = Slot(e, slot::kNameSurface);
  // The name surface is made again on each call.
  if (!surface || !surface->CreateBlank(std::max(1, box.textWidth * kCell + kCell),
                                        std::max(1, box.textHeight * 32 + kCell), 1))
    return;
  TextHolder holder;
  holder.text = name;
  holder.columns = NameColumns(box, name, text->Latin());
  holder.rows = std::max(box.textHeight, 1);
  text->LayoutMessage(holder, surface->Picture());
  surface->SetPosition(box.x + box.textX + NameOffset(box, name, holder, text->Latin()),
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

void HideWindow(MessageState& m, ScriptEngine& e) {
  for (int slot = slot::kFirstWindow; slot <= slot::kLastWindow; ++slot) {
    Sprite* sprite = Slot(e, slot);
    if (sprite && sprite->IsVisible()) {
      // Bit n stands for slot kFirstWindow + n. Bits are OR-ed in, so a second hide keeps the
      // slots an earlier one hid.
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
  // Only the recorded slots come back, and the record is then emptied.
  m.hiddenSlots = 0;
  m.windowShown = true;
}

// Where the wait icon stands: after the last character, or in the corner.
void PlaceWaitIcon(MessageState& m, ScriptEngine& e) {
  Sprite* icon = Slot(e, slot::kWaitIcon);
  if (!icon || !icon->IsLoaded()) return;
  const WindowDefinition& window = e.State().currentWindow;
  int where = e.Host().GetSettings().waitIconPlacement;
  // Placement 0 follows the last character. Placement 1 uses the corner except in novel mode,
  // where it follows the text. Any other value keeps the corner that ShowWaitIcon set.
  if (where == 0 || (where == 1 && NovelMode(e.State())))
    icon->SetPosition(window.x + m.cursorX, window.y + m.cursorY);
  else if (where == 1)
    icon->SetPosition(kIconX, kIconY);
  icon->SetVisible(true);
}

void ShowWaitIcon(MessageState& m, ScriptEngine& e, Page page) {
  Sprite* icon = Slot(e, slot::kWaitIcon);
  if (!icon) return;
  // Auto mode wins over skip mode, and skip mode wins over the page's end or continuation.
  const char* picture = e.AutoMode()         ? "cg\\_RetAuto.psd"
                        : e.SkipMode()       ? "cg\\_RetSkip.psd"
                        : page == Page::Ends ? "cg\\_RetPage.psd"
                                             : "cg\\_Ret.psd";
  if (!EqualsIgnoreCase(icon->FileName(), picture) || !icon->IsLoaded()) icon->LoadPicture(picture);
  icon->SetFrameDelay(kIconFrameDelay);
  icon->SetPosition(kIconX, kIconY);
  PlaceWaitIcon(m, e);
}

}  // namespace vizido::message
