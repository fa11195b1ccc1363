// system_commands.cpp -- koukando_disp, date_disp, date_disp2, blue_sky
#include "scene/system_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "render/blend.h"
#include "render/display.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_layout.h"
#include "render/text_renderer.h"
#include "render/texture.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

// Indices into the game state's flag bytes. F100 picks the bar's mode: 0 leaves the sprites
// untouched, 2 hides them, and any other value draws the bar. F101 to F104 hold the four
// characters' levels, and F105 names the character in focus, with 0 meaning all four.
constexpr int kAffectionMode = 100;
constexpr int kAffectionValues = 101;
constexpr int kAffectionFocus = 105;
constexpr int kAffectionHidden = 2;
// The bar is rebuilt on every draw as a blank 800 by 40 picture, and each gauge is drawn 16 pixels
// below its top.
constexpr int kBarWidth = 800, kBarHeight = 40;
constexpr int kGaugeY = 16;
// Levels above 5 draw as 5. Each level has two gauge cells side by side, the first for the named
// character and the second for the others.
constexpr int kMaxGauge = 5;
constexpr int kOpaque = 255;

// A character's plate picture, drawn at the bar's origin, and the x at which its gauge is drawn.
struct Character {
  const char* plate;
  int gaugeX;
};
// A character's number is its index plus one. That number is what F105 and the evaluated focus are
// compared against.
constexpr std::array<Character, 4> kCharacters = {{{"cg\\_KoNa.psd", 98},
                                                   {"cg\\_KoCu.psd", 298},
                                                   {"cg\\_KoYu.psd", 488},
                                                   {"cg\\_KoSh.psd", 683}}};

// The row variant of the date command: with variant 1 the command holds frames after showing the
// date.
enum DateRow : int8_t { kDateWithoutWait = 0, kDateWithWait = 1 };

// The three sky strips reuse the character slots and sit one under another, at y 200, 272 and 345.
constexpr int kSkySlots[3] = {slot::kCharacters[0], slot::kCharacters[1], slot::kCharacters[2]};
constexpr int kSkyY[3] = {200, 272, 345};
// A strip shows the next one once it is within 45 frames of its last frame, so neighbouring strips
// overlap.
constexpr int kSkyOverlapFrames = 45;

// One frame of a picture drawn over the bar's frame 0 at (x, y), clipped.
void DrawInto(Texture& bar, const Texture& picture, int frame, int x, int y) {
  // Only frame 0 of the bar is written. If either frame is missing, nothing is drawn.
  const uint32_t* src = picture.FramePixels(frame);
  uint32_t* dst = bar.LockFrame(0);
  if (!src || !dst) return;
  // Columns are clipped to the bar. For example, x = -10 with a picture 50 wide gives left 0 and
  // right 40, and the source is read from column 10 onward.
  const int left = std::max(0, x), right = std::min(bar.Width(), x + picture.Width());
  if (left >= right) return;
  // Rows are clipped the same way, and the source row is row - y. BlendRow is given full opacity
  // on both sides.
  for (int row = std::max(0, y); row < std::min(bar.Height(), y + picture.Height()); ++row)
    BlendRow(dst + row * bar.Pitch() + left, src + (row - y) * picture.Pitch() + (left - x),
             right - left, kOpaque, kOpaque);
}

// A picture loaded apart from any slot, for drawing from.
std::unique_ptr<Texture> LoadApart(ScriptEngine& e, std::string_view name) {
  // Returns null when there is no display or the load fails, and callers then skip that drawing.
  // The caller owns the texture, which is freed once it has been drawn from.
  DisplayDevice* display = e.Host().Display();
  if (!display) return nullptr;
  auto texture = std::make_unique<Texture>(&display->Services());
  if (!texture->Load(name)) return nullptr;
  return texture;
}

// The sound still plays when sound effects are off; its volume is simply set to 0.
void PlayAffectionSound(ScriptEngine& e) {
  audio::SoundChannel* channel = e.Host().Channel(channel::kSystemEffect);
  if (!channel) return;
  const Settings& s = e.Host().GetSettings();
  channel->Load("wav\\se1000.wav", 0);
  channel->SetVolume(s.seOn ? s.volumeSe : 0, audio::Remember::Yes);
  channel->Play(audio::Loop::No);
}

// focus is a script expression. Its value names the character, 1 to 4, whose change is announced,
// and 0 names none.
void DrawAffection(ScriptEngine& e, std::string_view focus) {
  const uint8_t* flags = e.State().flags;
  const int mode = flags[kAffectionMode];
  if (mode == 0) return;
  Sprite* bar = e.Host().SpriteAt(slot::kAffectionBar);
  Sprite* frame = e.Host().SpriteAt(slot::kAffectionFrame);
  if (mode == kAffectionHidden) {
    if (bar) bar->SetVisible(false);
    if (frame) frame->SetVisible(false);
    return;
  }
  // An empty focus counts as 0, so the bar is drawn with no sound.
  const int32_t value = focus.empty() ? 0 : e.Evaluate(focus);
  // The sound is played before the sprites are checked, so it is heard even when the bar's slots
  // are missing.
  if (value != 0) PlayAffectionSound(e);
  if (!bar || !frame) return;
  // The bar is fully opaque when a character is named; otherwise it uses the settings'
  // affectionAlpha.
  const int alpha = value != 0 ? kOpaque : e.Host().GetSettings().affectionAlpha;
  frame->LoadPicture("cg\\_KoClose.psd");
  frame->SetAlpha(alpha);
  if (!bar->CreateBlank(kBarWidth, kBarHeight, 1)) return;
  bar->SetAlpha(alpha);
  bar->SetVisible(true);
  Texture* surface = bar->Picture();
  const int shown = flags[kAffectionFocus];
  for (int i = 0; i < static_cast<int>(kCharacters.size()); ++i) {
    const int who = i + 1;
    const bool in_focus = shown == 0 || shown == who;
    // Worked example of the plate cell. With value 0 and F105 0, every plate uses cell 2. With
    // value 3 and F105 0, character 3 uses cell 3 and the others cell 0. A character out of focus
    // always uses cell 0.
    int cell = 0;
    if (value == 0 && in_focus)
      cell = 2;
    else if (value == who && in_focus)
      cell = 3;
    const Character& character = kCharacters[static_cast<size_t>(i)];
    if (auto plate = LoadApart(e, character.plate))
      DrawInto(*surface, *plate, std::min(cell, plate->FrameCount() - 1), 0, 0);
    const int level = flags[kAffectionValues + i];
    // A level of 0 or less draws no gauge.
    if (level <= 0) continue;
    // Characters left at cell 0 take their gauge from the second gauge picture.
    auto gauge = LoadApart(e, cell == 0 ? "cg\\_KoPara2.psd" : "cg\\_KoPara.psd");
    if (!gauge) continue;
    // Worked example: level 3 for a character other than the named one gives cell 2*3-2+1 = 5, and
    // 4 for the named one. Level 9 is capped to 5, giving 8 or 9. A cell beyond the picture's
    // frames is skipped.
    const int gauge_cell = 2 * std::min(level, kMaxGauge) - 2 + (value != who ? 1 : 0);
    if (gauge_cell < gauge->FrameCount())
      DrawInto(*surface, *gauge, gauge_cell, character.gaugeX, kGaugeY);
  }
}

// The command's single word is the focus expression.
Flow AffectionDisplay(ScriptEngine& e, Command& c) {
  std::string focus = c.Word();
  DrawAffection(e, focus);
  return Flow::Continue;
}

Flow DateDisplay(ScriptEngine& e, Command& c) {
  std::string x = c.Word();
  std::string y = c.Word();
  std::string format = c.Word(kDateTextSize);
  if (e.FastForward()) return Flow::Continue;
  ScriptHost& host = e.Host();
  const std::string text = FormatDate(format, host.Clock().Now());
  Sprite* layer = host.SpriteAt(slot::kMessageText);
  TextRenderer* renderer = host.Text();
  // The date becomes a label on the message text slot in the unread colour. It is placed and shown
  // only when the label could be created.
  if (layer && renderer && renderer->CreateLabel(*layer, text, font::kMessage, kUnreadColour)) {
    layer->SetPosition(e.Evaluate(x), e.Evaluate(y));
    layer->SetVisible(true);
  }
  // Only rows of variant 1 hold frames after the date is shown.
  if (c.Row().variant != kDateWithWait) return Flow::Continue;
  const WaitFrame wait{.cut = CutShort::Decide, .look = CutLook::AfterShow, .awaitsPlayer = true};
  // Frames are stepped, each waiting on the player, until StepFrame returns anything other than
  // Go. No frame is stepped when the debug setting ignoreBranches is on.
  while (!host.Debug().ignoreBranches && StepFrame(e, wait) == FrameEnd::Go) {
  }
  return Flow::Continue;
}

// Each strip runs its animation and holds at its end. Only the first strip starts out visible.
Flow BlueSky(ScriptEngine& e, Command&) {
  if (e.FastForward()) return Flow::Continue;
  ScriptHost& host = e.Host();
  Sprite* sky[3] = {};
  for (int i = 0; i < 3; ++i) {
    sky[i] = host.SpriteAt(kSkySlots[i]);
    // A missing slot drops the command, leaving the strips already set up as they are.
    if (!sky[i]) return Flow::Continue;
    sky[i]->LoadPicture("cg\\BlueSky" + std::to_string(i + 1) + ".psd");
    sky[i]->SetPosition(0, kSkyY[i]);
    sky[i]->SetHoldAtEnd(true);
    sky[i]->RunAnimation();
    sky[i]->SetVisible(i == 0);
  }
  bool finished[3] = {};
  // The loop ends when the third strip finishes or when a frame ends with anything other than Go.
  while (!finished[2]) {
    if (StepFrame(e, {.cut = CutShort::Decide, .look = CutLook::AfterShow}) != FrameEnd::Go) break;
    for (int i = 0; i < 3; ++i) {
      if (finished[i]) continue;
      // A strip finishes, and is hidden, when it failed to load or has reached its last frame.
      if (!sky[i]->IsLoaded() || sky[i]->IsAtLastFrame()) {
        finished[i] = true;
        sky[i]->SetVisible(false);
      }
      const bool shown = sky[i]->IsVisible() || finished[i];
      // Worked example: for a strip of 100 frames the next one appears at frame 55 (100 - 45). A
      // finished strip also shows the next one, so a strip that failed to load passes straight on.
      if (i < 2 && shown && !sky[i + 1]->IsVisible() && !finished[i + 1] &&
          (finished[i] || sky[i]->GetFrame() >= sky[i]->GetFrameCount() - kSkyOverlapFrames))
        sky[i + 1]->SetVisible(true);
    }
  }
  return Flow::Continue;
}

// The number is padded with zeros to min_digits, so 7 with 2 gives "07". Each digit is written as
// two bytes: a fixed first byte, then the digit plus 31, so '0' (48) becomes 79.
void AppendWide(std::string& out, int value, int min_digits) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), '0');
  for (char d : digits) {
    out.push_back(static_cast<char>(0x82));
    out.push_back(static_cast<char>(d + 31));
  }
}

}  // namespace

// The empty focus gives value 0, so no sound plays and every plate in focus uses cell 2.
void RefreshAffectionDisplay(ScriptEngine& e) { DrawAffection(e, ""); }

// The format is walked one piece at a time, and each piece is added whole. Output stops at the
// first piece that would take it past kDateTextSize - 1 bytes.
std::string FormatDate(std::string_view format, const platform::LocalTime& t) {
  std::string out;
  std::string piece;
  for (size_t i = 0; i < format.size();) {
    const auto byte = static_cast<uint8_t>(format[i]);
    piece.clear();
    // A lead byte is copied together with the byte after it. A lead byte at the very end is copied
    // alone, by the last branch.
    if (ScriptEngine::IsLeadByte(byte) && i + 1 < format.size()) {
      piece = format.substr(i, 2);
      i += 2;
    } else if (byte == '%' && i + 1 < format.size() &&
               std::isalpha(static_cast<unsigned char>(format[i + 1]))) {
      // Letters are matched without regard to case. An unknown letter yields an empty piece but
      // still uses up both bytes. A '%' that is last, or not followed by a letter, is copied as it
      // is.
      switch (std::tolower(static_cast<unsigned char>(format[i + 1]))) {
        case 'y':
          AppendWide(piece, t.year, 1);
          break;
        case 'm':
          AppendWide(piece, t.month, 1);
          break;
        case 'd':
          AppendWide(piece, t.day, 1);
          break;
        case 'h':
          AppendWide(piece, t.hour, 2);
          break;
        case 'n':
          AppendWide(piece, t.minute, 2);
          break;
        case 's':
          AppendWide(piece, t.second, 2);
          break;
        default:
          break;
      }
      i += 2;
    } else {
      piece = format.substr(i, 1);
      ++i;
    }
    // Whole characters only: a full-width digit is never cut in half.
    if (out.size() + piece.size() > kDateTextSize - 1) break;
    out += piece;
  }
  return out;
}

// Binds the three command families to their handlers in this file.
void SystemCommandsModule::Bind(CommandBinder& binder) {
  using F = CommandFamily;
  binder.Bind<&AffectionDisplay>(F::AffectionDisplay);
  binder.Bind<&DateDisplay>(F::DateDisplay);
  binder.Bind<&BlueSky>(F::BlueSky);
}

std::unique_ptr<SceneModule> MakeSystemCommandsModule() {
  return std::make_unique<SystemCommandsModule>();
}

}  // namespace vizido
