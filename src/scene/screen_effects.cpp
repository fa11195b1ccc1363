// screen_effects.cpp -- effects on the whole stage or one picture: whole-stage fades,
// flashes, waits, shakes, zooms, rotation, mosaic, scroll and particles
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/texts.h"
#include "render/display.h"
#include "scene/stage.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace {

using namespace stage;

// The top of the 0..255 ramps here (cover alpha, stage zoom level, mosaic level) and the cap on
// each flash colour component.
constexpr int kFull = 255;
constexpr uint32_t kOpaqueBlack = 0xFF000000, kOpaqueWhite = 0xFFFFFFFF;

// Zoom2's decimal arguments.
double DecimalArgument(Command& c) { return std::strtod(c.Word().c_str(), nullptr); }

// Fills the transition cover slot with a stage-sized blank picture of one colour. It returns false
// when the slot is missing or the blank cannot be made, and callers then skip their ramp.
bool MakeOverlay(ScriptEngine& e, uint32_t argb) {
  Sprite* overlay = e.Host().SpriteAt(slot::kTransitionCover);
  if (!overlay || !overlay->CreateBlank(kStageWidth, kStageHeight, 1)) return false;
  overlay->Picture()->FillFrame(argb, 0);
  return true;
}

// Unloads the same cover slot that MakeOverlay fills, so every effect that used the cover ends
// without it.
void ClearOverlay(ScriptEngine& e) {
  if (Sprite* overlay = e.Host().SpriteAt(slot::kTransitionCover)) overlay->Unload();
}

// fade_all_out and fade_all_in, black or white, over everything on the stage.
Flow FadeAll(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // Fast-forward skips the whole fade, including the last frame and the cover's removal.
  if (e.FastForward()) return Flow::Continue;
  // Odd variants fade in, taking the cover from opaque to clear; even ones fade out. Variants 2
  // and up use white, so variant 3 fades in from white.
  const bool fade_in = row.variant % 2 == 1;
  const bool white = row.variant >= 2;
  Sprite* overlay = e.Host().SpriteAt(slot::kTransitionCover);
  if (MakeOverlay(e, white ? kOpaqueWhite : kOpaqueBlack)) {
    for (int a = fade_in ? kFull : 0; fade_in ? a > 0 : a < kFull;
         a += (fade_in ? -1 : 1) * EffectStep(e)) {
      overlay->SetAlpha(a);
      if (StepFrame(e, {.cut = CutShort::StageFade, .look = CutLook::AfterShow}) != FrameEnd::Go)
        break;
    }
    // Whether the ramp ran through or was cut short, the cover lands on its end value before the
    // closing frame.
    overlay->SetAlpha(fade_in ? 0 : kFull);
  }
  // One frame shows the end value. The cover is then unloaded whichever way the fade went, so
  // after a fade out the stage itself shows again.
  StepFrame(e);
  ClearOverlay(e);
  return Flow::Continue;
}

// Milliseconds of a wait argument: seconds with a fraction when it holds ".",
// else an expression; -1 after a "," report.
int64_t WaitMilliseconds(ScriptEngine& e, const std::string& word) {
  // The comma check comes first: "1,5" is reported and gives -1, which WaitFor treats as no wait.
  if (word.find(',') != std::string::npos) {
    e.ReportError(text::kBadCharacterInTime, word);
    return -1;
  }
  // With a dot the word is read as seconds: "1.25" gives 1250 and fractions of a millisecond are
  // truncated. Otherwise the expression is whole seconds: "2" gives 2000.
  if (word.find('.') != std::string::npos)
    return static_cast<int64_t>(std::strtod(word.c_str(), nullptr) * 1000);
  return int64_t(e.Evaluate(word)) * 1000;
}

void WaitFor(ScriptEngine& e, int64_t ms, CutShort cut) {
  // Zero, and the -1 of a rejected time, return at once.
  if (ms <= 0) return;
  platform::Clock& clock = e.Host().Clock();
  const uint32_t start = clock.Ticks();
  // The ticks are subtracted as uint32_t before widening, so the elapsed count stays right across
  // a wrap of the counter. Any frame that does not end Go stops the wait early.
  while (int64_t(clock.Ticks() - start) < ms)
    if (StepFrame(e, cut) != FrameEnd::Go) break;
}

// wait can be cut short and is skipped while fast-forwarding; sleep cannot.
Flow WaitCommand(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // Variant 1 is the cancellable wait; any other variant is the sleep.
  const bool cancellable = row.variant == 1;
  int64_t ms = WaitMilliseconds(e, c.Word());
  if (cancellable) {
    // The cancellable wait is dropped entirely while fast-forwarding or when the effectWaitCancel
    // setting is on.
    if (e.FastForward() || e.Host().GetSettings().effectWaitCancel) return Flow::Continue;
    WaitFor(e, ms, CutShort::Effect);
  } else {
    // Sleep ends fast-forward first, so it always waits out its time.
    e.EndFastForward();
    WaitFor(e, ms, CutShort::Never);
  }
  return Flow::Continue;
}

// flash r g b; flash1, flash2, flash3: white and clear phases of given seconds.
Flow Flash(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  constexpr int kColour = 0;
  if (row.variant == kColour) {
    // All three components are read before the fast-forward return.
    int32_t r = c.Number(), g = c.Number(), b = c.Number();
    if (e.FastForward()) return Flow::Continue;
    // Any negative component removes the cover instead of colouring it.
    if (r < 0 || g < 0 || b < 0) {
      ClearOverlay(e);
    } else {
      // Each component is capped at 255 and packed under opaque alpha: (300, 128, 0) gives
      // 0xFFFF8000.
      uint32_t argb = kOpaqueBlack | uint32_t(std::min(r, kFull)) << 16 |
                      uint32_t(std::min(g, kFull)) << 8 | uint32_t(std::min(b, kFull));
      MakeOverlay(e, argb);
    }
    // The coloured cover stays after the command; only one frame is shown.
    StepFrame(e);
    return Flow::Continue;
  }
  // Phases alternate: even ones put up white, odd ones clear the cover.
  const int phases = row.variant * 2 - 1;  // 1, 3 or 5
  std::vector<int64_t> times;
  // Every time is read before the fast-forward return. A rejected time is -1, which leaves that
  // phase without a wait.
  for (int i = 0; i < phases; ++i) times.push_back(WaitMilliseconds(e, c.Word()));
  if (e.FastForward()) return Flow::Continue;
  // With effectWaitCancel on, each phase lasts one frame.
  const bool no_wait = e.Host().GetSettings().effectWaitCancel;
  for (int i = 0; i < phases; ++i) {
    if (i % 2 == 0)
      MakeOverlay(e, kOpaqueWhite);
    else
      ClearOverlay(e);
    if (StepFrame(e) != FrameEnd::Go) break;
    if (!no_wait) WaitFor(e, times[size_t(i)], CutShort::Effect);
  }
  ClearOverlay(e);
  StepFrame(e);
  return Flow::Continue;
}

void SetCamera(DisplayDevice& display, int x, int y) {
  display.SetOffsetX(x);
  display.SetOffsetY(y);
}

Flow Shake(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  constexpr int kWordRow = 0, kShrinking = 2;
  DisplayDevice* display = e.Host().Display();
  if (row.variant == kWordRow) {
    std::string word = c.Word();
    // SHAKE_1 uses divisor 2 and SHAKE_2 divisor 4; any other word is reported and nothing moves.
    int divisor = word == "SHAKE_1" ? 2 : word == "SHAKE_2" ? 4 : 0;
    if (divisor == 0) {
      e.ReportParameterError(word);
      return Flow::Continue;
    }
    if (e.FastForward() || !display) return Flow::Continue;
    // Twenty passes alternate up and down by (n / divisor) squared. With SHAKE_1 they run -100,
    // +81, -81, +64 and so on, down to 0.
    for (int n = 20, pass = 0; n >= 1; --n, ++pass) {
      int a = n / divisor;
      SetCamera(*display, 0, pass % 2 == 0 ? -a * a : a * a);
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    }
    SetCamera(*display, 0, 0);
    StepFrame(e);
    return Flow::Continue;
  }
  // Argument order: phase count, frames per phase (at least 1), then the x and y amplitudes.
  int32_t n = c.Number(), hold = std::max(1, c.Number());
  int32_t ax = c.Number(), ay = c.Number();
  if (e.FastForward() || !display) return Flow::Continue;
  // The divisor makes the first shrinking offset close to the amplitude: n 10 and amplitude 25
  // give 10 / 5 = 2, so (10 / 2)² = 25. A non-positive amplitude gives 0, and that axis stays
  // still in the shrinking variant.
  auto divisor_of = [&](int32_t amplitude) {
    if (amplitude <= 0) return 0;
    return std::max(1, static_cast<int>(n / std::sqrt(double(amplitude))));
  };
  const int divisor_x = divisor_of(ax), divisor_y = divisor_of(ay);
  // Phases cycle up, left, down, right through kPhaseX and kPhaseY, each held for `hold` frames. n
  // counts the phases left.
  for (int phase = 0; n > 0; ++phase, --n) {
    int dx = ax, dy = ay;
    if (row.variant == kShrinking) {
      dx = divisor_x ? (n / divisor_x) * (n / divisor_x) : 0;
      dy = divisor_y ? (n / divisor_y) * (n / divisor_y) : 0;
    }
    static constexpr int kPhaseX[4] = {0, -1, 0, 1}, kPhaseY[4] = {-1, 0, 1, 0};
    bool stop = false;
    for (int frame = 0; frame < hold && !stop; ++frame) {
      SetCamera(*display, kPhaseX[phase % 4] * dx, kPhaseY[phase % 4] * dy);
      stop = StepFrame(e, CutShort::Effect) != FrameEnd::Go;
    }
    // A frame cut short inside a phase also ends the outer loop.
    if (stop) break;
  }
  SetCamera(*display, 0, 0);
  StepFrame(e);
  return Flow::Continue;
}

Flow Zoom(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  constexpr int kLayerScale = 2;
  DisplayDevice* display = e.Host().Display();
  // Every variant other than 2 is the whole-stage zoom, chosen by word.
  if (row.variant != kLayerScale) {
    std::string word = c.Word();
    if (word != "ZOOM_OUT" && word != "ZOOM_IN") {
      e.ReportParameterError(word);
      return Flow::Continue;
    }
    if (e.FastForward() || !display) return Flow::Continue;
    const bool out = word == "ZOOM_OUT";
    // ZOOM_OUT ramps the level 0 to 255 and ZOOM_IN 255 to 0, by EffectStep. The end value is set
    // afterwards even when the ramp is cut short.
    for (int level = out ? 0 : kFull; out ? level < kFull : level > 0;
         level += (out ? 1 : -1) * EffectStep(e)) {
      display->SetZoom(level);
      if (StepFrame(e, {.cut = CutShort::Effect, .look = CutLook::AfterShow}) != FrameEnd::Go)
        break;
    }
    display->SetZoom(out ? kFull : 0);
    StepFrame(e);
    return Flow::Continue;
  }
  int32_t layer = c.Number();
  float sx = float(DecimalArgument(c)), sy = float(DecimalArgument(c));
  int32_t frames = c.Number();
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  if (!s) return Flow::Continue;
  // Centring is set before the frame-count check, so a negative count only changes this and leaves
  // the scale as it was.
  s->SetCentreOnSelf(true);
  if (frames < 0) return Flow::Continue;
  if (frames > 0 && !e.FastForward()) {
    const float x0 = s->GetScaleX(), y0 = s->GetScaleY();
    // Linear steps from the current scale: 1.0 to 2.0 over 4 frames gives 1.25, 1.5, 1.75, 2.0.
    const float step_x = (sx - x0) / float(frames), step_y = (sy - y0) / float(frames);
    for (int i = 1; i <= frames; ++i) {
      s->SetScale(x0 + step_x * float(i), y0 + step_y * float(i));
      if (StepFrame(e, CutShort::Held) != FrameEnd::Go) break;
    }
  }
  // The target scale is always reached: after the ramp, after a cut, or straight away with 0
  // frames or while fast-forwarding.
  s->SetScale(sx, sy);
  if (!e.FastForward()) StepFrame(e);
  return Flow::Continue;
}

Flow Rotate(ScriptEngine& e, Command& c) {
  int32_t layer = c.Number();
  int32_t angle = c.Number();
  std::string mode = c.Word();
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  // ROTATE_SET shows no frame; a missing sprite is passed over.
  if (mode == "ROTATE_SET") {
    if (s) s->SetAngle(angle);
  } else if (mode == "ROTATE_MOVE") {
    if (!s || e.FastForward()) return Flow::Continue;
    // ROTATE_MOVE turns once from 0 by EffectStep and always ends at angle 0.
    for (int r = 0; r < 360; r += EffectStep(e)) {
      s->SetAngle(r);
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    }
    s->SetAngle(0);
    StepFrame(e);
  } else {
    e.ReportParameterError(mode);
  }
  return Flow::Continue;
}

// Mosaic numbers its own slots: 0 the background, n the slot 10 + 2n.
Flow Mosaic(ScriptEngine& e, Command& c) {
  int32_t n = c.Number();
  std::string mode = c.Word();
  const bool out = mode == "MOSAIC_OUT", in = mode == "MOSAIC_IN", out_in = mode == "MOSAIC_OUTIN";
  if (!out && !in && !out_in) {
    e.ReportParameterError(mode);
    return Flow::Continue;
  }
  // n 0 picks slot 0 and n 3 picks slot 16. The value is computed in 64 bits so a large n cannot
  // overflow before the range check; an out-of-range slot does nothing.
  int64_t slot = n == 0 ? 0 : 10 + 2 * int64_t(n);
  Sprite* s = slot >= 0 && slot < slot::kCount ? e.Host().SpriteAt(int(slot)) : nullptr;
  if (!s || e.FastForward()) return Flow::Continue;
  // Ramps the level toward `to` and sets `to` even when cut short. It returns false on a cut, so
  // MOSAIC_OUTIN skips its second half.
  auto run = [&](int from, int to) {
    const int direction = to > from ? 1 : -1;
    for (int v = from; direction > 0 ? v < to : v > to; v += direction * EffectStep(e)) {
      s->SetLevel(v);
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) {
        s->SetLevel(to);
        return false;
      }
    }
    s->SetLevel(to);
    return true;
  };
  // MOSAIC_IN goes 255 to 0; MOSAIC_OUT goes 0 to 255 and stays there; MOSAIC_OUTIN goes 0 to 255
  // and back.
  if (in)
    run(kFull, 0);
  else if (run(0, kFull) && out_in)
    run(kFull, 0);
  // MOSAIC_OUTIN ends at level 0 even when its first half was cut.
  if (out_in) s->SetLevel(0);
  StepFrame(e);
  return Flow::Continue;
}

// All three words bring the picture's y back to 0, 5 pixels a frame.
Flow Scroll(ScriptEngine& e, Command& c) {
  constexpr int kScrollStep = 5;
  int32_t layer = c.Number();
  std::string mode = c.Word();
  // The three words are only checked here; each runs the same scroll.
  if (mode != "UP" && mode != "SCROLL_UP" && mode != "SCROLL_DOWN") {
    e.ReportParameterError(mode);
    return Flow::Continue;
  }
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  if (!s || !s->IsLoaded()) return Flow::Continue;
  if (!e.FastForward()) {
    // A picture below 0 moves up rather than away, so the scroll always ends.
    for (int y = s->GetY(); y != 0;) {
      // From -12 the steps are -7, -2, 0; from 12 they are 7, 2, 0.
      y = y < 0 ? std::min(0, y + kScrollStep) : std::max(0, y - kScrollStep);
      s->SetPosition(s->GetX(), y);
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    }
  }
  // y ends at 0 even after a cut or under fast-forward, and no closing frame is shown.
  s->SetPosition(s->GetX(), 0);
  return Flow::Continue;
}

// Particle byte: record x 16 + effect, byte 1198 for records 0-4, 1199 for 5-7.
Flow SetEffect(ScriptEngine& e, Command& c) {
  int32_t layer = c.Number();
  int32_t effect = c.Number();
  // A layer without a record changes no state and only acts on its sprite.
  const int record = RecordOfLayer(layer);
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  GameState& state = e.State();
  if (record != kNoRecord) {
    // Records 0-4 share the first byte and records 5-7 the second, so a new effect replaces that
    // of any other record on the same byte. Record 2 with effect 3 gives 35, which ReplayParticles
    // splits into 35 / 16 = 2 and 35 % 16 = 3.
    uint8_t& byte = ParticleBytes(state)[record >= 5 ? 1 : 0];
    byte = effect == 0 ? 0 : static_cast<uint8_t>(record * 16 + effect);
    state.layerBrightness[record] = kFull;
    state.layerAlpha[record] = kFull;
  }
  // Effect 0 clears the byte (above) and unloads the picture.
  if (effect == 0) {
    if (s) s->Unload();
    return Flow::Continue;
  }
  // The byte is written even while fast-forwarding, when no particles start; ReplayParticles reads
  // it back later.
  if (!e.FastForward() && s) s->StartParticles(effect);
  return Flow::Continue;
}

}  // namespace

void ReplayParticles(ScriptEngine& e) {
  // One pass per particle byte; a zero byte holds no effect.
  for (size_t i = 0; i < 2; ++i) {
    uint8_t byte = ParticleBytes(e.State())[i];
    if (byte == 0) continue;
    int record = byte / 16, effect = byte % 16;
    // A record outside the layer count is passed over.
    if (record >= kLayerCount) continue;
    Sprite* s = e.Host().SpriteAt(kRecordSlots[record]);
    if (!s) continue;
    // Effects that need preparing get their preparing kind first.
    if (effect >= 1 && effect <= 7)
      s->StartParticles(particles::kPetalsPrepared);
    else if (effect == particles::kOneBat)
      s->StartParticles(particles::kOneBatPrepared);
    else if (effect == particles::kThreeBats)
      s->StartParticles(particles::kThreeBatsPrepared);
    // After any preparing kind, the stored effect itself starts.
    s->StartParticles(effect);
  }
}

// Zeroes both words of the switches' mask.
void ClearStageSceneBytes(GameState& state) {
  Switches(state).mask[0] = 0;
  Switches(state).mask[1] = 0;
}

// Binds each command family to its handler in this file.
void BindScreenEffectCommands(CommandBinder& binder) {
  using F = CommandFamily;
  binder.Bind<&FadeAll>(F::FadeAll);
  binder.Bind<&WaitCommand>(F::Wait);
  binder.Bind<&Flash>(F::Flash);
  binder.Bind<&Shake>(F::Shake);
  binder.Bind<&Zoom>(F::Zoom);
  binder.Bind<&Rotate>(F::Rotate);
  binder.Bind<&Mosaic>(F::Mosaic);
  binder.Bind<&Scroll>(F::Scroll);
  binder.Bind<&SetEffect>(F::SetEffect);
}

}  // namespace vizido
