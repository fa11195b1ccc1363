// transitions.cpp -- the transition modes every picture change runs and the frame
// steps they take, the stage fades, the rule wipe and the snapshot transition
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "base/sjis.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/display.h"
#include "render/pixel_ops.h"
#include "scene/stage.h"
#include "script/define_table.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace stage {
namespace {

// Per-frame increments of the effect speeds 0, -1, ..., -11.
constexpr int kEffectSteps[12] = {128, 64, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1};
// The top of the alpha, brightness and mosaic level ranges.
constexpr int kFull = 255;
// A scroll-out goes on until the picture's x leaves the range -799 to 799.
constexpr int kScrollOutLimit = 799;
// A scroll moves 3 times the effect step each frame; with a step of 16 that is 48 pixels a frame.
constexpr int kScrollSpeedFactor = 3;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// The message window occupies slots 30 to 79. Those slots are hidden for the rule wipe and shown
// again after it.
constexpr int kMessageFirstSlot = 30, kMessageLastSlot = 79;

// A negative slot marks an unused target and yields no sprite.
Sprite* At(ScriptEngine& e, int slot) { return slot < 0 ? nullptr : e.Host().SpriteAt(slot); }

// Whether a step over the targets includes T1 or only the others.
enum class FirstTarget : uint8_t { Included, Left };

// Calls f on T1, unless first is Left, then on every slot in more that has a sprite.
template <typename F>
void ForTargets(ScriptEngine& e, const Targets& t, F&& f,
                FirstTarget first = FirstTarget::Included) {
  if (first == FirstTarget::Included)
    if (Sprite* s = At(e, t.t1)) f(*s);
  for (int slot : t.more)
    if (Sprite* s = At(e, slot)) f(*s);
}

// With the background as T1, the whole stage brightens from black: T1 gets brightness v, and the
// other targets get brightness v and full alpha. For any other T1, the targets' alpha rises
// instead.
void FadeIn(ScriptEngine& e, const Targets& t, int increment) {
  const bool background = t.t1 == slot::kBackground;
  auto set = [&](int v) {
    if (background) {
      if (Sprite* s = At(e, t.t1)) s->SetBrightness(v);
      ForTargets(
          e, t, [&](Sprite& s) { s.SetBrightness(v), s.SetAlpha(kFull); }, FirstTarget::Left);
    } else {
      ForTargets(e, t, [&](Sprite& s) { s.SetAlpha(v); });
    }
  };
  // Worked example: with an increment of 64, v takes 0, 64, 128 and 192, and then set(255) runs.
  // An interrupted loop still ends at full.
  for (int v = 0; v < 256; v += increment) {
    set(v);
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
  }
  set(kFull);
  // One more frame shows the final full state.
  StepFrame(e);
}

void FadeOut(ScriptEngine& e, const Targets& t) {
  // With the background as T1, the targets and the overlay slots are darkened. Otherwise only the
  // targets' alpha falls.
  const bool background = t.t1 == slot::kBackground;
  auto set = [&](int v) {
    if (background) {
      ForTargets(e, t, [&](Sprite& s) { s.SetBrightness(v); });
      for (int slot : slot::kOverlays)
        if (Sprite* s = At(e, slot)) s->SetBrightness(v);
    } else {
      ForTargets(e, t, [&](Sprite& s) { s.SetAlpha(v); });
    }
  };
  int v = kFull;
  // The do-while shows at least one frame at 255. Each frame v falls by the effect step over the
  // divisor, at least 1; a step of 32 with divisor 3 drops 10.
  do {
    set(v);
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    v -= std::max(1, EffectStep(e) / t.divisor);
  } while (v > 0);
  // The faded slots are cleared afterwards, which is why FadeOut counts as taking pictures away. A
  // background fade also clears the overlays, the background effect and the horizontal shake.
  ClearSlot(e, t.t1);
  for (int slot : t.more)
    if (slot >= 0) ClearSlot(e, slot);
  if (background) {
    for (int slot : slot::kOverlays) ClearSlot(e, slot);
    Switches(e.State()).backgroundEffect = 0;
    if (DisplayDevice* display = e.Host().Display()) display->SetShakeX(0);
  }
  StepFrame(e);
}

// The slot after T1 is the spare that holds the outgoing picture: T1's alpha rises while the
// spare's falls. When T1 is the background only the spare fades, and T1's alpha is left alone.
// T1's picture flag is saved and restored around the fade.
void CrossFade(ScriptEngine& e, const Targets& t) {
  Sprite* first = At(e, t.t1);
  Sprite* spare = At(e, t.t1 + 1);
  bool was_ready = first && first->GetPictureFlag();
  if (first) first->SetPictureFlag(true);
  if (spare) spare->SetPictureFlag(true);
  // With a step of 64, v takes 0, 64, 128 and 192. Every target is then set to full alpha whether
  // or not the loop was cut short.
  for (int v = 0; v <= kFull; v += EffectStep(e)) {
    if (first && t.t1 != slot::kBackground) first->SetAlpha(v);
    if (spare) spare->SetAlpha(kFull - v);
    ForTargets(
        e, t, [&](Sprite& s) { s.SetAlpha(v); }, FirstTarget::Left);
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
  }
  ForTargets(e, t, [&](Sprite& s) { s.SetAlpha(kFull); });
  if (first) first->SetPictureFlag(was_ready);
  // The spare is unloaded once the fade is over.
  if (spare) spare->Unload();
  StepFrame(e);
}

// Moves the level from from to to, in either direction, by the effect step each frame. It always
// ends exactly at to, even when a frame cuts it short. A null sprite does nothing.
void MosaicLevel(ScriptEngine& e, Sprite* s, int from, int to) {
  if (!s) return;
  const int direction = to > from ? 1 : -1;
  for (int v = from; direction > 0 ? v < to : v > to; v += direction * EffectStep(e)) {
    s->SetLevel(v);
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
  }
  s->SetLevel(to);
}

// Only T1 moves, and an unloaded T1 does not move at all. The slot is cleared in either case.
void ScrollOut(ScriptEngine& e, const Targets& t, int direction) {
  Sprite* s = At(e, t.t1);
  if (s && s->IsLoaded()) {
    int x = s->GetX();
    while (x >= -kScrollOutLimit && x <= kScrollOutLimit) {
      x += direction * kScrollSpeedFactor * EffectStep(e);
      s->SetPosition(x, s->GetY());
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    }
  }
  ClearSlot(e, t.t1);
}

}  // namespace

// Settings speed 0 to -11 index the table. Positive speeds clamp to 0 (step 128), and anything
// below -11 clamps to -11 (step 1).
int EffectStep(ScriptEngine& e) {
  int index = std::clamp(-e.Host().GetSettings().effectSpeed, 0, 11);
  return kEffectSteps[index];
}

namespace {

// The script words, in the order of Transition.
constexpr std::string_view kTransitionWords[] = {
    "FADE_SET",   "FADE_NONE",  "FADE_STOP", "FADE_IN",         "FADE_IN2",         "FADE_OUT",
    "FADE_CROSS", "MOSAIC_OUT", "MOSAIC_IN", "SCROLL_LEFT_OUT", "SCROLL_RIGHT_OUT",
};
// Ties the length of the word table to the last Transition. A transition added without a word
// fails to compile.
static_assert(std::size(kTransitionWords) == size_t(Transition::ScrollRightOut) + 1);

// The transition a row fixes; nothing for the sound modes and for None.
std::optional<Transition> TransitionOf(FixedMode mode) {
  using F = FixedMode;
  switch (mode) {
    case F::FadeNone:
      return Transition::FadeNone;
    case F::FadeIn:
      return Transition::FadeIn;
    case F::FadeCross:
      return Transition::FadeCross;
    case F::FadeSet:
      return Transition::FadeSet;
    case F::FadeOut:
      return Transition::FadeOut;
    case F::MosaicIn:
      return Transition::MosaicIn;
    case F::None:
    case F::Loop:
    case F::LoopNone:
      break;
  }
  return std::nullopt;
}

}  // namespace

// A fixed mode with no transition keeps its word, so RunTransition can report it.
TransitionMode::TransitionMode(FixedMode mode) : m_kind(TransitionOf(mode)) {
  if (!m_kind) m_unknownWord = ModeWord(mode);
}

// The word must match exactly, case included, and its index in the table is its Transition value.
// An unknown word leaves Kind empty and keeps the word for the error.
TransitionMode TransitionMode::FromWord(std::string_view word) {
  for (size_t i = 0; i < std::size(kTransitionWords); ++i)
    if (word == kTransitionWords[i]) return TransitionMode(static_cast<Transition>(i));
  TransitionMode unknown;
  unknown.m_unknownWord = word;
  return unknown;
}

std::string_view TransitionMode::Word() const {
  return m_kind ? kTransitionWords[size_t(*m_kind)] : std::string_view(m_unknownWord);
}

// These are the modes whose runs clear their slots at the end.
bool TransitionMode::TakesAway() const {
  return m_kind == Transition::FadeOut || m_kind == Transition::ScrollLeftOut ||
         m_kind == Transition::ScrollRightOut;
}

// Returns false only for an unknown mode, after reporting it. It returns true even when a frame
// cut the transition short.
bool RunTransition(ScriptEngine& e, const TransitionMode& mode, const Targets& t) {
  if (!mode.Kind()) {
    e.ReportParameterError(mode.Word());
    return false;
  }
  // The divisor is at least 1, so it is safe to divide by.
  const int divisor = std::max(1, t.divisor);
  switch (*mode.Kind()) {
    // FadeSet changes nothing and steps no frame.
    case Transition::FadeSet:
      break;
    // FadeNone only steps one frame.
    case Transition::FadeNone:
      StepFrame(e);
      break;
    case Transition::FadeStop: {
      // FadeStop leaves the targets dark or clear: brightness 0 for a background fade and alpha 0
      // otherwise. It steps no frame.
      const bool background = t.t1 == slot::kBackground;
      ForTargets(e, t, [&](Sprite& s) { background ? s.SetBrightness(0) : s.SetAlpha(0); });
      break;
    }
    case Transition::FadeIn:
      FadeIn(e, t, std::max(1, EffectStep(e) / divisor));
      break;
    // FadeIn2 always divides the step by 4, whatever the row's divisor.
    case Transition::FadeIn2:
      FadeIn(e, t, std::max(1, EffectStep(e) / 4));
      break;
    case Transition::FadeOut:
      FadeOut(e, t);
      break;
    case Transition::FadeCross:
      CrossFade(e, t);
      break;
    case Transition::MosaicOut:
      // The mosaic modes act on T1 alone: out goes from 0 to 255, and in from 255 to 0.
      MosaicLevel(e, At(e, t.t1), 0, kFull);
      break;
    case Transition::MosaicIn:
      MosaicLevel(e, At(e, t.t1), kFull, 0);
      break;
    case Transition::ScrollLeftOut:
      ScrollOut(e, t, -1);
      break;
    case Transition::ScrollRightOut:
      ScrollOut(e, t, 1);
      break;
  }
  return true;
}

}  // namespace stage

namespace {

using namespace stage;

constexpr int8_t kSpriteFade = 1;  // Fade rows: variant 1 for the sprites, 0 for the stage

// fade, fade_out, fo, fo2, fade_in, fi, fi2 and the sp_fade rows.
Flow Fade(ScriptEngine& e, Command& c) {
  // A row with no fixed mode takes its mode from the script word.
  const CommandRow& row = c.Row();
  const TransitionMode mode =
      row.mode == FixedMode::None ? TransitionMode::FromWord(c.Word()) : TransitionMode(row.mode);
  const bool sprites = row.variant == kSpriteFade;
  // Fast-forward steps no frames. A FadeOut still empties the records the fade would clear:
  // records 1 to 3 for sprite rows, and also 0, 5, 6 and 7 and the background effect for stage
  // rows. Only an unknown word is reported.
  if (e.FastForward()) {
    if (mode == Transition::FadeOut) {
      GameState& state = e.State();
      for (int r = 1; r <= 3; ++r) SetRecordName(state, r, "");
      if (!sprites) {
        for (int r : {0, 5, 6, 7}) SetRecordName(state, r, "");
        Switches(state).backgroundEffect = 0;
      }
    } else if (!mode.Kind()) {
      e.ReportParameterError(mode.Word());
    }
    return Flow::Continue;
  }
  Targets t;
  // Sprite rows fade the three character slots. Stage rows fade the background with the three
  // characters in more.
  if (sprites) {
    t.t1 = slot::kCharacters[0];
    t.more[0] = slot::kCharacters[1];
    t.more[1] = slot::kCharacters[2];
  } else {
    t.t1 = slot::kBackground;
    for (int i = 0; i < 3; ++i) t.more[i] = slot::kCharacters[i];
  }
  // The row's divisor is used when it is positive; otherwise it is 1.
  t.divisor = row.divisor > 0 ? row.divisor : 1;
  RunTransition(e, mode, t);
  return Flow::Continue;
}

// The rule wipe: a grey picture decides where the new background shows first.
class RuleWipe {
 public:
  static constexpr int kPixels = kStageWidth * kStageHeight;

  // The rule starts all white, and the incoming picture and the stage start opaque black.
  RuleWipe()
      : m_rule(kPixels, 0xFFFFFFFF),
        m_incoming(kPixels, kOpaqueBlack),
        m_stage(kPixels, kOpaqueBlack) {}

  // The rule picture; a missing one leaves every pixel white, so all change at once.
  void LoadRule(ScriptEngine& e, DisplayDevice& display, const std::string& rule_name) {
    Texture rule(&display.Services());
    // An empty path is reported as a missing file and leaves the rule white. A rule that loads at
    // the wrong size is reported but still placed, clipped. A failed load silently leaves it
    // white.
    std::string rule_path = PicturePath(e, rule_name);
    if (rule_path.empty()) {
      e.ReportError(text::kFileMissing, "cg\\" + rule_name + ".psd");
    } else if (rule.Load(rule_path)) {
      if (rule.Width() != kStageWidth || rule.Height() != kStageHeight)
        e.ReportError(text::kBadParameter, rule_path);
      Place(m_rule, rule, 0, 0);
    }
  }

  // The new background, loaded on a spare slot that stays hidden; no name is black.
  void LoadIncoming(ScriptEngine& e, const std::string& picture) {
    // The spare slot is hidden after its picture is copied, so the new background never shows
    // before the wipe.
    constexpr int kIncomingSlot = 12;
    Sprite* incoming = e.Host().SpriteAt(kIncomingSlot);
    if (picture.empty()) {
      if (incoming && incoming->CreateBlank(kStageWidth, kStageHeight, 1))
        incoming->Picture()->FillFrame(kOpaqueBlack, 0);
    } else {
      LoadLayerPicture(e, kIncomingSlot, picture);
    }
    // A picture that failed to load leaves the incoming buffer black.
    if (incoming && incoming->IsLoaded()) {
      if (incoming->GetWidth() != kStageWidth || incoming->GetHeight() != kStageHeight)
        e.ReportError(text::kBadParameter, picture);
      Place(m_incoming, *incoming->Picture(), 0, 0);
      incoming->SetVisible(false);
    }
  }

  // The background as it stands now, darkened with the new one in novel mode.
  void TakeStage(ScriptEngine& e) {
    Sprite* background = e.Host().SpriteAt(slot::kBackground);
    if (background && background->IsLoaded())
      Place(m_stage, *background->Picture(), background->GetX(), background->GetY());
    // Novel mode darkens the stage: both pictures are darkened alike, so the wipe
    // neither brightens the old one nor shows the new one too bright.
    if (int dim = Switches(e.State()).novelDimming; dim > 0)
      for (std::vector<uint32_t>* buffer : {&m_incoming, &m_stage})
        pixel::Dim(buffer->data(), buffer->size(), dim);
  }

  // The frames of the wipe on the overlay, above everything else; the overlay
  // is emptied after them.
  void Run(ScriptEngine& e) {
    // The wipe runs at half the effect step, at least 1. A step of 32 gives levels 0, 16, ...,
    // 240, and then a final 255.
    const int step = std::max(1, EffectStep(e) / 2);
    Sprite* overlay = e.Host().SpriteAt(slot::kTransitionCover);
    if (overlay && overlay->CreateBlank(kStageWidth, kStageHeight, 1)) {
      uint32_t* frame = overlay->Picture()->LockFrame(0);
      auto show = [&](int level) {
        // Each level's result is read back from m_stage and copied whole into the overlay's frame.
        pixel::MaskWipe(level, m_rule.data(), m_incoming.data(), m_stage.data(), kPixels);
        std::memcpy(frame, m_stage.data(), m_stage.size() * sizeof(uint32_t));
        overlay->Picture()->LockFrame(0);  // the opacity changed
      };
      for (int level = 0; level < 256; level += step) {
        show(level);
        if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
      }
      show(kFull);
      StepFrame(e);
    }
    // The overlay is unloaded even when its blank picture could not be made.
    if (overlay) overlay->Unload();
  }

 private:
  // Copies a picture into one of the stage-sized buffers, placed at (x, y).
  static void Place(std::vector<uint32_t>& dst, const Texture& picture, int x, int y) {
    const uint32_t* src = picture.FramePixels(0);
    if (!src) return;
    for (int row = 0; row < picture.Height(); ++row) {
      int sy = row + y;
      if (sy < 0 || sy >= kStageHeight) continue;
      // from and to are the picture's columns that land on the stage. For example, x = -5 gives
      // from = 5. Rows outside the stage are skipped.
      int from = std::max(0, -x), to = std::min(picture.Width(), kStageWidth - x);
      if (from < to)
        std::memcpy(&dst[size_t(sy) * kStageWidth + size_t(x + from)],
                    src + size_t(row) * size_t(picture.Pitch()) + from,
                    size_t(to - from) * sizeof(uint32_t));
    }
  }

  // Each buffer is stage-sized and stored row by row, with a stride of kStageWidth.
  std::vector<uint32_t> m_rule, m_incoming, m_stage;
};

struct EffectArguments {
  // FadeIn is the only mode Effect accepts.
  TransitionMode mode = Transition::FadeIn;
  std::string ruleName, picture;
};

// effect MODE VALUE RULE PICTURE, or ef2 RULE PICTURE with the mode fixed; the
// value is not used.
EffectArguments ReadEffectArguments(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // Variant 1 is ef2, whose mode is fixed by the row.
  constexpr int kEf2 = 1;
  EffectArguments args;
  if (row.variant == kEf2) {
    args.mode = TransitionMode(row.mode);
  } else {
    args.mode = TransitionMode::FromWord(c.Word());
    // The value word is read and dropped.
    c.Word();
  }
  args.ruleName = DefinedName(e, c.Word());
  args.picture = DefinedName(e, c.Word());
  return args;
}

// The records take the new background at once, so that fast-forward and saves
// see the stage as it will be.
void RecordEffect(ScriptEngine& e, const std::string& picture) {
  // Record 0 takes the picture at (0, 0), and the character records 1 to 3 are emptied.
  e.RegisterSeen(picture);
  GameState& state = e.State();
  SetRecord(state, 0, picture, 0, 0);
  for (int r = 1; r <= 3; ++r) SetRecordName(state, r, "");
}

// The message window stays out of the wipe and comes back after it.
using WindowSlots = std::array<bool, kMessageLastSlot - kMessageFirstSlot + 1>;

WindowSlots HideMessageWindow(ScriptEngine& e) {
  // Remembers which window slots were visible, so only those are shown again.
  WindowSlots shown{};
  for (int slot = kMessageFirstSlot; slot <= kMessageLastSlot; ++slot)
    if (Sprite* s = e.Host().SpriteAt(slot); s && s->IsVisible()) {
      shown[size_t(slot - kMessageFirstSlot)] = true;
      s->SetVisible(false);
    }
  return shown;
}

// After the wipe the sprites are gone and the new picture is the background.
void FinishEffect(StageModule& m, ScriptEngine& e, const std::string& picture,
                  const WindowSlots& shown) {
  // The characters' slots are cleared but their records are kept, since RecordEffect has already
  // set them.
  for (int slot : slot::kCharacters) ClearSlot(e, slot, LayerRecord::Keep);
  Sprite* background = e.Host().SpriteAt(slot::kBackground);
  // An empty name gives a black background the size of the stage.
  if (!picture.empty())
    LoadLayerPicture(e, slot::kBackground, picture);
  else if (background && background->CreateBlank(kStageWidth, kStageHeight, 1))
    background->Picture()->FillFrame(kOpaqueBlack, 0);
  if (background) {
    background->SetPosition(0, 0);
    background->SetHoldAtEnd(true);
  }
  LookUpBackgroundTint(m, e, picture);
  // Only the window slots that were visible before the wipe are shown again.
  for (int slot = kMessageFirstSlot; slot <= kMessageLastSlot; ++slot)
    if (shown[size_t(slot - kMessageFirstSlot)])
      if (Sprite* s = e.Host().SpriteAt(slot)) s->SetVisible(true);
  StepFrame(e);
}

Flow Effect(StageModule& m, ScriptEngine& e, Command& c) {
  const EffectArguments args = ReadEffectArguments(e, c);
  // A mode other than FadeIn is reported, and nothing is recorded or drawn.
  if (args.mode != Transition::FadeIn) {
    e.ReportParameterError(args.mode.Word());
    return Flow::Continue;
  }
  // The records change before the fast-forward check, so they are updated even when no wipe runs.
  RecordEffect(e, args.picture);
  DisplayDevice* display = e.Host().Display();
  // Without a display, or in fast-forward, only the background effect is reset.
  if (e.FastForward() || !display) {
    Switches(e.State()).backgroundEffect = 0;
    return Flow::Continue;
  }
  auto wipe = std::make_unique<RuleWipe>();
  // The rule and the incoming picture are loaded first; the window is then hidden and the stage
  // taken before the wipe runs and the new background is put in place.
  wipe->LoadRule(e, *display, args.ruleName);
  wipe->LoadIncoming(e, args.picture);
  const WindowSlots shown = HideMessageWindow(e);
  wipe->TakeStage(e);
  wipe->Run(e);
  FinishEffect(m, e, args.picture, shown);
  return Flow::Continue;
}

// trans_sp4 freezes the stage on the snapshot slot; fade_sp4 fades it away.
Flow Sprite4Transition(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // Variant 1 is fade_sp4; any other variant is trans_sp4.
  constexpr int kFadeRow = 1;
  Sprite* snapshot = e.Host().SpriteAt(slot::kSnapshot);
  // A held Ctrl key or skip mode skips the picture work, as fast-forward does.
  const bool ctrl_or_skip = e.Host().Input().IsHeld(input::kCtrl) || e.SkipMode();
  if (row.variant == kFadeRow) {
    // When there is no visible snapshot to fade, or frames are being skipped, the snapshot is
    // unloaded at once.
    if (e.FastForward() || !snapshot || !snapshot->IsVisible() || ctrl_or_skip) {
      if (snapshot) snapshot->Unload();
      return Flow::Continue;
    }
    Targets t;
    t.t1 = slot::kSnapshot;
    // FadeOut clears the snapshot slot when it finishes.
    RunTransition(e, Transition::FadeOut, t);
    return Flow::Continue;
  }
  GameState& state = e.State();
  // Every record is emptied and the background effect reset, whether or not the capture happens.
  for (int r = 0; r < kLayerCount; ++r) SetRecordName(state, r, "");
  Switches(state).backgroundEffect = 0;
  DisplayDevice* display = e.Host().Display();
  if (!e.FastForward() && !ctrl_or_skip && snapshot && display) {
    // The stage is captured into a render-target blank. If either step fails, the slot is
    // unloaded.
    bool captured =
        snapshot->CreateBlank(kStageWidth, kStageHeight, 1, TextureUsage::RenderTarget) &&
        display->CaptureStage(*snapshot);
    if (captured)
      snapshot->SetVisible(true);
    else
      snapshot->Unload();
  }
  // The record slots are cleared with their already emptied records kept, leaving the snapshot in
  // place of the stage.
  for (int slot : kRecordSlots) ClearSlot(e, slot, LayerRecord::Keep);
  return Flow::Continue;
}

}  // namespace

// Effect is bound with the stage module, which FinishEffect needs for the background tint.
void BindTransitionCommands(CommandBinder& binder, StageModule& module) {
  using F = CommandFamily;
  binder.Bind<&Fade>(F::Fade);
  binder.Bind<&Effect>(F::Effect, module);
  binder.Bind<&Sprite4Transition>(F::Sprite4Transition);
}

}  // namespace vizido
