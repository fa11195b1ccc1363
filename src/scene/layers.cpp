// layers.cpp -- backgrounds, event pictures and character sprites on the stage, and
// the layer records of the state record that a save keeps of them
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/texts.h"
#include "render/display.h"
#include "render/pixel_ops.h"
#include "scene/stage.h"
#include "script/game_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {
namespace {

using namespace stage;

// The full value of alpha and brightness; the cross-fade runs its level from 0 up to this.
constexpr int kFull = 255;
// Painted over a spare that is created blank for a cross-fade, so the outgoing side of the fade is
// solid black rather than an empty slot.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
using T = Transition;

// Per-frame drift in kFixedOne units with wrap-around. The defaults are zero, so every ShowPicture
// call that passes no drift resets the sprite's and the record's velocity and wrap.
struct Drift {
  int32_t vx = 0, vy = 0;
  bool wrap = false;
};

// The common step of every picture command: record, load, place, then the mode.
void ShowPicture(ScriptEngine& e, int slot, std::string_view name, const TransitionMode& mode,
                 int32_t x, int32_t y, Targets targets = {}, Drift drift = {}) {
  // The name is written to the record before the mode is examined, so even a take-away mode leaves
  // the given name in the save.
  const int record = RecordOfSlot(slot);
  GameState& state = e.State();
  if (record != kNoRecord) SetRecordName(state, record, name);
  // The shown slot is always the first target; any extra targets the caller filled in stay in
  // `more`.
  targets.t1 = slot;
  // Take-away modes only run the transition on what is already there; nothing new is loaded.
  if (mode.TakesAway()) {
    RunTransition(e, mode, targets);
    return;
  }
  // An empty name clears the slot. Under a cross-fade it fades the old picture out instead of
  // cutting it.
  if (name.empty()) {
    if (mode == T::FadeCross) {
      RunTransition(e, T::FadeOut, targets);
      return;
    }
    ClearSlot(e, slot);
    // A clear with no fade still takes one frame, so it shows before the script moves on.
    if (mode == T::FadeNone) StepFrame(e);
    return;
  }
  // The old picture moves to slot + 1 and the new one loads into the slot. When the spare slot
  // holds nothing, a full-stage black frame stands in so there is something to fade from.
  if (mode == T::FadeCross) {
    if (DisplayDevice* display = e.Host().Display(); display && display->Sprites())
      display->Sprites()->Swap(slot, slot + 1);
    Sprite* spare = e.Host().SpriteAt(slot + 1);
    if (spare && !spare->IsLoaded() && spare->CreateBlank(kStageWidth, kStageHeight, 1))
      spare->Picture()->FillFrame(kOpaqueBlack, 0);
  }
  // Loading comes before colouring and placing. ColourCharacter acts only on slots 10-15 and
  // ignores every other slot.
  LoadLayerPicture(e, slot, name);
  ColourCharacter(e, slot);
  if (Sprite* s = e.Host().SpriteAt(slot)) {
    s->SetPosition(x, y);
    s->SetHoldAtEnd(true);
    s->SetVelocity(drift.vx, drift.vy);
    s->SetWrap(drift.wrap);
  }
  // The record keeps the name, the position and the drift, so a restored save can rebuild the
  // layer.
  if (record != kNoRecord) {
    SetRecord(state, record, name, x, y);
    state.layerVelocityX[record] = drift.vx;
    state.layerVelocityY[record] = drift.vy;
    state.layerWrap[record] = drift.wrap ? 1 : 0;
  }
  // A background cross-fade also carries the three character slots, so they fade together with it.
  if (slot == slot::kBackground && mode == T::FadeCross)
    for (int i = 0; i < 3; ++i) targets.more[i] = slot::kCharacters[i];
  RunTransition(e, mode, targets);
}

// Before a fade-in the pictures up now fade out; before a mosaic-in the background
// turns to mosaic.
enum class FadeScope : uint8_t { SpritesOnly, WithBackground };

// Nothing is faded when no slot in scope shows a picture. The background counts only for
// WithBackground.
void PreFade(ScriptEngine& e, const TransitionMode& mode, FadeScope scope) {
  const bool background = scope == FadeScope::WithBackground;
  bool shown = background && SlotShown(e, slot::kBackground);
  for (int slot : slot::kCharacters) shown = shown || SlotShown(e, slot);
  if (!shown) return;
  Targets t;
  // A fade-in first fades out whatever is up. With the background that is four targets (background
  // and three characters); without it, only the three characters.
  if (mode == T::FadeIn) {
    if (background) {
      t.t1 = slot::kBackground;
      for (int i = 0; i < 3; ++i) t.more[i] = slot::kCharacters[i];
    } else {
      t.t1 = slot::kCharacters[0];
      t.more[0] = slot::kCharacters[1];
      t.more[1] = slot::kCharacters[2];
    }
    RunTransition(e, T::FadeOut, t);
  } else if (mode == T::MosaicIn) {
    t.t1 = slot::kBackground;
    RunTransition(e, T::MosaicOut, t);
  }
}

// Takes a picture argument: define substitution, and where allowed the "&F<n>"
// form that names text stored in the flag area.
enum class FlagText : uint8_t { No, Allowed };

std::string PictureArgument(ScriptEngine& e, Command& c, FlagText flag_text = FlagText::No) {
  std::string name = c.Word();
  // For example "&F12" reads from flag 12. The size check sends a bare "&F" to define lookup.
  // strtol turns non-digits into 0.
  if (flag_text == FlagText::Allowed && name.size() > 2 && name[0] == '&' && name[1] == 'F') {
    long n = std::strtol(name.c_str() + 2, nullptr, 10);
    // An out-of-range index gives an empty name, which later clears the slot.
    if (n < 0 || n >= kFlagCount) return {};
    const uint8_t* text = StateBytes(e.State()) + offsetof(GameState, flags) + n;
    // The text is read up to its NUL, bounded by the end of the whole state record, not by the end
    // of the flag area.
    size_t room = sizeof(GameState) - (offsetof(GameState, flags) + size_t(n));
    return std::string(reinterpret_cast<const char*>(text),
                       strnlen(reinterpret_cast<const char*>(text), room));
  }
  return DefinedName(e, name);
}

// bg1 .. bg4_fi: a background with 0-3 sprites at their standard places.
Flow BackgroundLayer(StageModule& m, ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // The row's layer, clamped to 1-4, counts the picture arguments: one background plus 0-3
  // sprites. Only the background may use the &F form.
  const int count = std::clamp<int>(row.layer, 1, 4);
  std::vector<std::string> names;
  names.push_back(PictureArgument(e, c, FlagText::Allowed));
  for (int i = 1; i < count; ++i) names.push_back(DefinedName(e, c.Word()));
  TransitionMode mode(row.mode);
  GameState& state = e.State();

  // Which record takes each sprite argument, and where.
  struct Place {
    int record;
    int position;
  };
  std::vector<Place> places;
  // Each entry pairs a record with its standard place, and entry i takes names[i + 1]. With four
  // arguments, records 1, 3 and 2 take left3, centre and right3, in that order.
  if (count == 2) places = {{1, kCentre}};
  if (count == 3) places = {{1, kLeft}, {2, kRight}};
  if (count == 4) places = {{1, kLeft3}, {3, kCentre}, {2, kRight3}};

  // The tint is looked up from the name before the mode can change.
  LookUpBackgroundTint(m, e, names[0]);
  // When the background named is already recorded in record 0, nothing is redrawn with a fade.
  if (names[0] == NameOf(state.layerName[0])) mode = T::FadeNone;

  // Under fast-forward only the records change. Records 5-7 keep their content through a
  // cross-fade, as the display path leaves the overlays there.
  if (e.FastForward()) {
    for (int r = 1; r <= 4; ++r) SetRecord(state, r, "", 0, 0);
    if (mode != T::FadeCross)
      for (int r = 5; r <= 7; ++r) SetRecord(state, r, "", kBackgroundX, 0);
    SetRecord(state, 0, names[0], kBackgroundX, 0);
    for (size_t i = 0; i < places.size(); ++i)
      SetRecord(state, places[i].record, names[i + 1], StandardX(state, places[i].position), 0);
    return Flow::Continue;
  }

  PreFade(e, mode, FadeScope::WithBackground);
  // Without a fade, the sprite and overlay names are cleared and their slots emptied, while
  // ClearSlot is told to keep the records.
  if (mode == T::FadeNone) {
    for (int r : {1, 2, 3, 5, 6, 7}) SetRecordName(state, r, "");
    for (int slot : {10, 12, 14, 2, 4, 6}) ClearSlot(e, slot, LayerRecord::Keep);
  }
  // Overlays are cleared only when not cross-fading; a cross-fade takes them away through the
  // transition itself.
  if (count == 1) {
    if (mode != T::FadeCross)
      for (int slot : slot::kOverlays) ClearSlot(e, slot, LayerRecord::Keep);
    ShowPicture(e, slot::kBackground, names[0], mode, kBackgroundX, 0);
    return Flow::Continue;
  }
  // With sprites, every picture is set in place without a transition, and then one transition runs
  // on the background plus up to three sprite slots.
  ShowPicture(e, slot::kBackground, names[0], T::FadeSet, kBackgroundX, 0);
  Targets t;
  for (size_t i = 0; i < places.size(); ++i) {
    int slot = kRecordSlots[places[i].record];
    ShowPicture(e, slot, names[i + 1], T::FadeSet, StandardX(state, places[i].position), 0);
    t.more[i] = slot;
  }
  t.t1 = slot::kBackground;
  RunTransition(e, mode, t);
  return Flow::Continue;
}

// bg name mode: the background alone, without a pre-fade.
Flow Background(StageModule& m, ScriptEngine& e, Command& c) {
  // Unlike bg1..bg4, there is no PreFade here, so pictures already up stay until the transition
  // covers them.
  std::string name = PictureArgument(e, c, FlagText::Allowed);
  const TransitionMode mode = TransitionMode::FromWord(c.Word());
  LookUpBackgroundTint(m, e, name);
  if (e.FastForward()) {
    SetRecord(e.State(), 0, name, kBackgroundX, 0);
    return Flow::Continue;
  }
  ShowPicture(e, slot::kBackground, name, mode, kBackgroundX, 0);
  return Flow::Continue;
}

// ev and ev1*: an event picture at (0, 0) with the tint cleared.
Flow Event(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  std::string name = PictureArgument(e, c);
  // A fixed row mode wins; otherwise the mode is read as a word after the name.
  const TransitionMode mode =
      row.mode == FixedMode::None ? TransitionMode::FromWord(c.Word()) : TransitionMode(row.mode);
  GameState& state = e.State();
  // The tint is zeroed before anything loads, so character sprites loaded later take no RGB shift.
  std::memset(Switches(state).tint, 0, 3);
  // The picture counts as seen before the fast-forward exit, so skipped events count too.
  e.RegisterSeen(name);
  if (e.FastForward()) {
    SetRecord(state, 0, name, 0, 0);
    // A fast-forwarded fade-in clears the sprite and overlay names, as the PreFade would have
    // taken them off the stage.
    if (mode == T::FadeIn)
      for (int r : {1, 2, 3, 5, 6, 7}) SetRecordName(state, r, "");
    return Flow::Continue;
  }
  PreFade(e, mode, FadeScope::WithBackground);
  ShowPicture(e, slot::kBackground, name, mode, 0, 0);
  return Flow::Continue;
}

// sp, spl, spr: n counts sprites from 0.
Flow SpriteCommand(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  int32_t n = c.Number();
  std::string name = PictureArgument(e, c);
  const TransitionMode mode = TransitionMode::FromWord(c.Word());
  e.RegisterSeen(name);
  // Layers count from 1, so n = 0 gives layer 1. INT32_MAX passes through unchanged, so adding 1
  // cannot overflow.
  int32_t layer = n == INT32_MAX ? n : n + 1;
  GameState& state = e.State();
  const int32_t x = StandardX(state, row.position);
  if (e.FastForward()) {
    int record = RecordOfLayer(layer);
    // A take-away mode leaves the name empty. Any other mode records the picture at the row's
    // standard x.
    if (mode.TakesAway())
      SetRecordName(state, record, "");
    else
      SetRecord(state, record, name, x, 0);
    return Flow::Continue;
  }
  ShowPicture(e, SlotOfLayer(layer), name, mode, x, 0);
  return Flow::Continue;
}

// The sprite cross-fade: changed sprites swap with their spares and fade across;
// a pair of equal place and size blends pixel by pixel instead.
void CrossFadeSprites(ScriptEngine& e, const std::string (&names)[3], const int32_t (&xs)[3]) {
  GameState& state = e.State();
  DisplayDevice* display = e.Host().Display();
  SpriteTable* table = display ? display->Sprites() : nullptr;
  struct Pair {
    bool changed = false, blended = false;
    std::vector<uint32_t> incoming, outgoing;
  };
  Pair pairs[3];
  int blended = 0;
  for (int k = 0; k < 3; ++k) {
    const int record = k + 1, slot = slot::kCharacters[k];
    // A sprite whose name and x match its record is unchanged and skips the fade. This check must
    // come before ShowPicture, which rewrites the record.
    if (names[k] == NameOf(state.layerName[record]) && state.layerX[record] == xs[k]) continue;
    pairs[k].changed = true;
    // The current picture goes to the spare slot, and the new one loads into the slot without a
    // transition.
    if (table) table->Swap(slot, slot + 1);
    ShowPicture(e, slot, names[k], T::FadeSet, xs[k], 0);
    Sprite* in = e.Host().SpriteAt(slot);
    Sprite* out = e.Host().SpriteAt(slot + 1);
    // Same x, width and height: both frames are copied whole (pitch × height pixels). The outgoing
    // sprite is hidden, and the blend is written into the incoming sprite's own frame.
    if (in && out && in->IsLoaded() && out->IsLoaded() && in->GetX() == out->GetX() &&
        in->GetWidth() == out->GetWidth() && in->GetHeight() == out->GetHeight()) {
      const size_t count = size_t(in->Picture()->Pitch()) * size_t(in->GetHeight());
      const uint32_t* a = in->Picture()->FramePixels(0);
      const uint32_t* b = out->Picture()->FramePixels(0);
      pairs[k].incoming.assign(a, a + count);
      pairs[k].outgoing.assign(b, b + count);
      pairs[k].blended = true;
      out->SetVisible(false);
      ++blended;
    }
  }
  // Step size by count of blended pairs: one steps by 16 (s = 0..240, 16 frames), two by 24, three
  // by 32. Entry 0 is never used, as no blend falls back to EffectStep.
  static constexpr int kBlendedSteps[4] = {0, 16, 24, 32};
  auto apply = [&](int s) {
    for (int k = 0; k < 3; ++k) {
      if (!pairs[k].changed) continue;
      Sprite* in = e.Host().SpriteAt(slot::kCharacters[k]);
      Sprite* out = e.Host().SpriteAt(slot::kCharacters[k] + 1);
      if (pairs[k].blended && in) {
        // Pitch is counted in pixels; multiplying by 4 gives the row stride in bytes that
        // CrossFade takes.
        const int pitch = in->Picture()->Pitch() * 4;
        pixel::CrossFade(in->Picture()->LockFrame(0), pitch, pairs[k].incoming.data(), pitch,
                         pairs[k].outgoing.data(), pitch, in->GetWidth(), in->GetHeight(),
                         std::min(s, kFull));
        continue;
      }
      // Unblended pairs fade by alpha: the incoming sprite rises as the spare falls.
      if (in) in->SetAlpha(s);
      if (out) out->SetAlpha(kFull - s);
    }
  };
  // The loop may stop before s reaches 255, either at its last step or when the player cuts the
  // frame short. The clean-up below restores the final look either way.
  for (int s = 0; s <= kFull; s += blended ? kBlendedSteps[blended] : EffectStep(e)) {
    apply(s);
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
  }
  for (int k = 0; k < 3; ++k) {
    Sprite* in = e.Host().SpriteAt(slot::kCharacters[k]);
    // The saved incoming pixels are copied back, since the frame holds a partial blend.
    if (pairs[k].blended && in && in->IsLoaded())
      std::memcpy(in->Picture()->LockFrame(0), pairs[k].incoming.data(),
                  pairs[k].incoming.size() * sizeof(uint32_t));
    // Each spare of a changed pair is unloaded. Every loaded character ends fully opaque and
    // visible.
    if (pairs[k].changed)
      if (Sprite* out = e.Host().SpriteAt(slot::kCharacters[k] + 1)) out->Unload();
    if (in && in->IsLoaded()) {
      in->SetAlpha(kFull);
      in->SetVisible(true);
    }
  }
  StepFrame(e);
}

// sp1 .. sp3 families and sp4_.
Flow NumberedSprite(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  constexpr int kSnapshot = 4;
  // Row layer 4 loads a snapshot picture at (0, 0). It has no record, and under fast-forward it is
  // skipped entirely.
  if (row.layer == kSnapshot) {
    std::string name = PictureArgument(e, c);
    if (e.FastForward()) return Flow::Continue;
    LoadLayerPicture(e, slot::kSnapshot, name);
    if (Sprite* s = e.Host().SpriteAt(slot::kSnapshot)) s->SetPosition(0, 0);
    return Flow::Continue;
  }
  const int count = std::clamp<int>(row.layer, 1, 3);
  std::string args[3];
  for (int i = 0; i < count; ++i) args[i] = PictureArgument(e, c);
  // Pictures are registered as seen only after all arguments are read.
  for (int i = 0; i < count; ++i) e.RegisterSeen(args[i]);
  GameState& state = e.State();
  // Sprites 1-3 by record: names and standard places.
  std::string names[3];
  int32_t xs[3] = {StandardX(state, kCentre), StandardX(state, kCentre), StandardX(state, kCentre)};
  if (count == 1) {
    names[0] = args[0];
  } else if (count == 2) {
    names[0] = args[0], names[1] = args[1];
    xs[0] = StandardX(state, kLeft), xs[1] = StandardX(state, kRight);
  } else {
    // With three arguments, the order left, centre, right maps to records 1, 3, 2. For example, "a
    // b c" puts a in record 1 at left3, b in record 3 at centre, and c in record 2 at right3.
    names[0] = args[0], names[2] = args[1], names[1] = args[2];
    xs[0] = StandardX(state, kLeft3), xs[2] = StandardX(state, kCentre),
    xs[1] = StandardX(state, kRight3);
  }
  const TransitionMode mode(row.mode);
  if (e.FastForward()) {
    // With one argument all three records are written, so records 2 and 3 become empty at x 0.
    // With two, record 3 is left alone.
    for (int k = 0; k < 3; ++k)
      if (!names[k].empty() || count == 1)
        SetRecord(state, k + 1, names[k], names[k].empty() ? 0 : xs[k], 0);
    return Flow::Continue;
  }
  if (mode == T::FadeCross) {
    CrossFadeSprites(e, names, xs);
    return Flow::Continue;
  }
  PreFade(e, mode, FadeScope::SpritesOnly);
  Targets t;
  // -1 marks that no slot has been shown yet, so no transition runs.
  t.t1 = -1;
  int used = 0;
  for (int k = 0; k < 3; ++k) {
    const int slot = slot::kCharacters[k];
    // Sprites the command does not name leave the stage.
    if (names[k].empty() && k >= count) {
      // For one argument this clears characters 2 and 3; for two, character 3.
      ClearSlot(e, slot);
      continue;
    }
    ShowPicture(e, slot, names[k], T::FadeSet, xs[k], 0);
    // The first shown slot becomes t1 and the rest fill `more` in order.
    if (used == 0)
      t.t1 = slot;
    else
      t.more[used - 1] = slot;
    ++used;
  }
  if (t.t1 >= 0) RunTransition(e, mode, t);
  return Flow::Continue;
}

// spx_ name n vx vy LOOP|NOLOOP: a drifting layer.
Flow FreeSprite(StageModule& m, ScriptEngine& e, Command& c) {
  std::string name = PictureArgument(e, c);
  int32_t layer = c.Number();
  // A word that is not a number reads as a speed of 0.
  double vx = std::strtod(c.Word().c_str(), nullptr);
  double vy = std::strtod(c.Word().c_str(), nullptr);
  std::string loop = c.Word();
  // A bad loop word stops the command before anything is registered or shown.
  if (loop != "LOOP" && loop != "NOLOOP") {
    e.ReportParameterError(loop);
    return Flow::Continue;
  }
  e.RegisterSeen(name);
  const int record = RecordOfLayer(layer);
  // Record 0 is the background, which takes its tint from its name.
  if (record == 0) LookUpBackgroundTint(m, e, name);
  auto fixed = [](double v) {
    // Speeds become fixed point and are clamped to the int32 range. For example, 1.5 becomes one
    // and a half kFixedOne.
    return static_cast<int32_t>(std::clamp(v * kFixedOne, double(INT32_MIN), double(INT32_MAX)));
  };
  Drift drift{fixed(vx), fixed(vy), loop == "LOOP"};
  // The drift fields are written only when the layer has a record.
  if (e.FastForward()) {
    GameState& state = e.State();
    SetRecord(state, record, name, kBackgroundX, 0);
    if (record != kNoRecord) {
      state.layerWrap[record] = drift.wrap ? 1 : 0;
      state.layerVelocityX[record] = drift.vx;
      state.layerVelocityY[record] = drift.vy;
    }
    return Flow::Continue;
  }
  ShowPicture(e, SlotOfLayer(layer), name, T::FadeSet, kBackgroundX, 0, {}, drift);
  return Flow::Continue;
}

// Only the display slots are swapped; the save records keep their layers.
Flow Exchange(ScriptEngine& e, Command& c) {
  int32_t a = c.Number(), b = c.Number();
  DisplayDevice* display = e.Host().Display();
  if (display && display->Sprites()) display->Sprites()->Swap(SlotOfLayer(a), SlotOfLayer(b));
  return Flow::Continue;
}

// The record and the sprite both take the new place. A layer without a record moves on screen
// only.
Flow PositionCommand(ScriptEngine& e, Command& c) {
  int32_t layer = c.Number(), x = c.Number(), y = c.Number();
  int record = RecordOfLayer(layer);
  if (record != kNoRecord) {
    e.State().layerX[record] = x;
    e.State().layerY[record] = y;
  }
  if (Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer))) s->SetPosition(x, y);
  return Flow::Continue;
}

// Only checks the word: SET and RESET pass, anything else is reported. The state is left
// unchanged.
Flow Mono(ScriptEngine& e, Command& c) {
  c.Number();  // the slot: nothing reads the mark, so only the word is checked
  std::string word = c.Word();
  if (word != "SET" && word != "RESET") e.ReportParameterError(word);
  return Flow::Continue;
}

// The mask is stored in 8-pixel units in one byte each; for example, x = 100 stores 12.
Flow Mask(ScriptEngine& e, Command& c) {
  int32_t x = c.Number(), y = c.Number();
  Switches(e.State()).mask[0] = static_cast<uint8_t>(x / 8);
  Switches(e.State()).mask[1] = static_cast<uint8_t>(y / 8);
  return Flow::Continue;
}

Flow SetHsv(ScriptEngine& e, Command& c) {
  int32_t h = c.Number(), s = c.Number(), v = c.Number();
  uint8_t* hsv = Switches(e.State()).hsv;
  // Hue is halved to fit a byte. ColourCharacter reads it back signed and doubles it: 100 is
  // stored as 50 and becomes 100 again.
  hsv[0] = static_cast<uint8_t>(h / 2);
  hsv[1] = static_cast<uint8_t>(s);
  hsv[2] = static_cast<uint8_t>(v);
  return Flow::Continue;
}

// set_rgb2 (row 0) sets the current tint; set_rgb_ex1..3 a preset.
Flow SetRgb(StageModule& m, ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // All three numbers are always read, even for a variant that then stores nothing.
  int32_t values[3] = {c.Number(), c.Number(), c.Number()};
  if (row.variant == 0) {
    for (int i = 0; i < 3; ++i) Switches(e.State()).tint[i] = static_cast<uint8_t>(values[i]);
  } else if (row.variant >= 1 && row.variant <= 3) {
    // Presets 1-3 sit at indices 0-2 and are stored as signed bytes. Other variants store nothing.
    for (int i = 0; i < 3; ++i)
      m.tintPresets[size_t(row.variant - 1)][size_t(i)] = static_cast<int8_t>(values[i]);
  }
  return Flow::Continue;
}

Flow DefineSpritePosition(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  int16_t x = static_cast<int16_t>(c.Number());
  // Only the places from kLeft to kRight3 can be redefined. The value is cut to 16 bits.
  if (row.position >= kLeft && row.position <= kRight3) SetStandardX(e.State(), row.position, x);
  return Flow::Continue;
}

// set_all_fade (row 0) reads its argument only; set_fade sets a brightness.
Flow SetFade(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  // Row 0 consumes its one word so the script stays in step, and does nothing else.
  if (row.variant == 0) {
    c.Word();
    return Flow::Continue;
  }
  int32_t layer = c.Number(), v = c.Number();
  if (int record = RecordOfLayer(layer); record != kNoRecord) e.State().layerBrightness[record] = v;
  if (Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer))) s->SetBrightness(v);
  return Flow::Continue;
}

// set_alpha at once; set_alpha2 step by step, not cut short by the player.
Flow SetAlpha(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  int32_t layer = c.Number(), v = c.Number();
  // Only set_alpha2 (variant 1) has a step argument.
  int32_t step = row.variant == 1 ? c.Number() : 0;
  // The record takes the value as given, even when the layer shows no picture.
  if (int record = RecordOfLayer(layer); record != kNoRecord) e.State().layerAlpha[record] = v;
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  if (!s || !s->IsLoaded()) return Flow::Continue;
  // Steps |step| per frame toward the target clamped to 0-255. For example, from 0 toward 100 by
  // 30 gives 30, 60, 90, 100: four frames. Then v is set as given.
  if (row.variant == 1 && step != 0 && !e.FastForward()) {
    const int64_t distance = std::abs(int64_t(step));
    const int target = std::clamp(v, 0, kFull);
    for (int64_t a = s->GetAlpha(); a != target;) {
      a = a < target ? std::min<int64_t>(target, a + distance)
                     : std::max<int64_t>(target, a - distance);
      s->SetAlpha(int(a));
      if (StepFrame(e) != FrameEnd::Go) break;
    }
  }
  s->SetAlpha(v);
  return Flow::Continue;
}

// Matches row.variant to the move form handled in Move.
enum MoveRow : int32_t { kMoveY = 0, kMoveXy = 1, kMoveSet = 2, kMoveWait = 3 };

// move_yposi: y by step per frame toward the target.
void MoveY(ScriptEngine& e, Sprite& s, int32_t target, int32_t step) {
  const int32_t x = s.GetX();
  // A step of 0 or one pointing away would never arrive: such a move ends at once.
  const bool arrives = step != 0 && ((target - s.GetY() > 0) == (step > 0) || target == s.GetY());
  if (arrives && !e.FastForward()) {
    // y is 64-bit so adding the step cannot overflow. Shown values are clamped to the 16-bit
    // range.
    for (int64_t y = s.GetY(); step > 0 ? y < target : y > target;) {
      y += step;
      s.SetPosition(x, int(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX)));
      if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
    }
  }
  // Every path ends exactly at the target, including a cut-short or refused move.
  s.SetPosition(x, target);
}

// move_xyposi: a straight line in 16.16 steps, ending when either moving
// coordinate arrives.
void MoveXy(ScriptEngine& e, Sprite& s, int32_t tx, int32_t ty, int32_t frames) {
  if (frames > 0 && !e.FastForward()) {
    int64_t x = int64_t(s.GetX()) * kFixedOne, y = int64_t(s.GetY()) * kFixedOne;
    // The per-frame delta is in fixed point. For example, x 0 to 100 over 4 frames gives 25 ×
    // kFixedOne per frame.
    const int64_t dx = (int64_t(tx) - s.GetX()) * kFixedOne / frames,
                  dy = (int64_t(ty) - s.GetY()) * kFixedOne / frames;
    const int64_t fx = int64_t(tx) * kFixedOne, fy = int64_t(ty) * kFixedOne;
    // The frame that arrives is not shown: the move ends at its target.
    const auto advance = [&] {
      x += dx, y += dy;
      if ((dx > 0 && x >= fx) || (dx < 0 && x <= fx) || (dy > 0 && y >= fy) || (dy < 0 && y <= fy))
        return Step::Leave;
      s.SetPosition(int(x / kFixedOne), int(y / kFixedOne));
      return Step::Stay;
    };
    // When both deltas are zero there is no loop, and the sprite is simply placed.
    while ((dx != 0 || dy != 0) && StepFrame(e, CutShort::Effect, advance) == FrameEnd::Go) {
    }
  }
  s.SetPosition(tx, ty);
}

// Finishes a renderer move at once: target, and alpha and brightness by the sign
// of their speeds.
void FinishMove(Sprite& s) {
  // The position jumps to the target only when the sprite was moving. Alpha and brightness go to
  // full or zero by the sign of their steps.
  if (s.GetVelocityX() != 0 || s.GetVelocityY() != 0) s.SetPosition(s.GetTargetX(), s.GetTargetY());
  s.SetVelocity(0, 0);
  if (s.GetAlphaStep() != 0) s.SetAlpha(s.GetAlphaStep() > 0 ? kFull : 0);
  if (s.GetBrightnessStep() != 0) s.SetBrightness(s.GetBrightnessStep() > 0 ? kFull : 0);
  s.SetAlphaStep(0);
  s.SetBrightnessStep(0);
}

// A sprite still moves if it is loaded and any of its four speeds is nonzero.
bool StillMoves(const Sprite& s) {
  return s.IsLoaded() && (s.GetVelocityX() != 0 || s.GetVelocityY() != 0 || s.GetAlphaStep() != 0 ||
                          s.GetBrightnessStep() != 0);
}

Flow Move(ScriptEngine& e, Command& c) {
  const CommandRow& row = c.Row();
  int32_t layer = c.Number();
  const int record = RecordOfLayer(layer);
  GameState& state = e.State();
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  switch (row.variant) {
    case kMoveY: {
      int32_t y = c.Number(), step = c.Number();
      if (s && s->IsLoaded()) MoveY(e, *s, y, step);
      break;
    }
    case kMoveXy: {
      int32_t x = c.Number(), y = c.Number(), frames = c.Number();
      // The record takes the end point first, so a save made during the move holds where the
      // sprite ends.
      if (record != kNoRecord) state.layerX[record] = x, state.layerY[record] = y;
      if (s && s->IsLoaded()) MoveXy(e, *s, x, y, frames);
      break;
    }
    case kMoveSet: {
      int32_t x = c.Number(), y = c.Number(), frames = c.Number();
      int32_t brightness_speed = c.Number(), alpha_speed = c.Number();
      // The record takes the end state of the move: the target position, full or zero brightness
      // and alpha by sign, and no drift.
      if (record != kNoRecord) {
        state.layerX[record] = x, state.layerY[record] = y;
        if (brightness_speed != 0) state.layerBrightness[record] = brightness_speed > 0 ? kFull : 0;
        if (alpha_speed != 0) state.layerAlpha[record] = alpha_speed > 0 ? kFull : 0;
        state.layerWrap[record] = 0;
        state.layerVelocityX[record] = state.layerVelocityY[record] = 0;
      }
      if (!s || !s->IsLoaded()) break;
      // No frames, or fast-forward, applies the end state at once.
      if (frames <= 0 || e.FastForward()) {
        s->SetPosition(x, y);
        if (brightness_speed != 0) s->SetBrightness(brightness_speed > 0 ? kFull : 0);
        if (alpha_speed != 0) s->SetAlpha(alpha_speed > 0 ? kFull : 0);
        break;
      }
      // The move is handed to the renderer. For example, x 0 to 100 in 10 frames sets a velocity
      // of 10 × kFixedOne. Brightness and alpha start at the opposite end and step toward the
      // other.
      s->SetTarget(static_cast<int16_t>(x), static_cast<int16_t>(y));
      s->SetVelocity(static_cast<int32_t>((int64_t(x) - s->GetX()) * kFixedOne / frames),
                     static_cast<int32_t>((int64_t(y) - s->GetY()) * kFixedOne / frames));
      if (brightness_speed != 0) s->SetBrightness(brightness_speed > 0 ? 0 : kFull);
      if (alpha_speed != 0) s->SetAlpha(alpha_speed > 0 ? 0 : kFull);
      s->SetBrightnessStep(brightness_speed);
      s->SetAlphaStep(alpha_speed);
      break;
    }
    case kMoveWait: {
      // Waits for this layer's sprite to stop. Then every other non-wrapping layer still moving is
      // finished at once, so no move outlives the wait.
      if (e.FastForward()) break;
      while (s && StillMoves(*s)) {
        if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
      }
      for (int slot : kRecordSlots)
        if (Sprite* layer_sprite = e.Host().SpriteAt(slot);
            layer_sprite && !layer_sprite->GetWrap() && StillMoves(*layer_sprite))
          FinishMove(*layer_sprite);
      break;
    }
    default:
      break;
  }
  return Flow::Continue;
}

Flow SpriteLoop(ScriptEngine& e, Command& c) {
  int32_t layer = c.Number();
  std::string speed_word = c.Word();
  std::string word = c.Word();
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  // The loop word is checked before the sprite lookup matters; a bad word leaves the sprite
  // untouched.
  if (word != "LOOP" && word != "LOOP_NONE" && word != "LOOP_STOP") {
    e.ReportParameterError(speed_word);
    return Flow::Continue;
  }
  if (!s) return Flow::Continue;
  if (word == "LOOP")
    s->SetHoldAtEnd(false);
  else if (word == "LOOP_NONE")
    s->SetHoldAtEnd(true);
  else
    s->StopAnimation();
  // The speed word is evaluated as an expression and clamped to 1-127 frames of delay.
  s->SetFrameDelay(std::clamp(e.Evaluate(speed_word), 1, 127));
  return Flow::Continue;
}

Flow SpriteWait(ScriptEngine& e, Command& c) {
  int32_t layer = c.Number();
  Sprite* s = e.Host().SpriteAt(SlotOfLayer(layer));
  if (e.FastForward()) return Flow::Continue;
  // A picture that cannot reach its last frame (none, or a stopped animation) ends the wait.
  while (s && s->IsLoaded() && s->GetFrameCount() > 1 && !s->IsAtLastFrame()) {
    if (StepFrame(e, CutShort::Effect) != FrameEnd::Go) break;
  }
  return Flow::Continue;
}

// bg_effect_on, bg_effect_off (the value is the row's) and bg_effect (the value is read).
Flow BackgroundEffect(StageModule& m, ScriptEngine& e, Command& c) {
  constexpr int8_t kValueRead = 2;
  const CommandRow& row = c.Row();
  // Variant 2 reads its value. Variants 0 and 1 use the variant itself, so bg_effect_off stores 0.
  int32_t value = row.variant == kValueRead ? c.Number() : row.variant;
  Switches(e.State()).backgroundEffect = static_cast<uint8_t>(value);
  // A nonzero effect records its start as clock ticks divided by 1000.
  if (value != 0) m.backgroundEffectSeconds = e.Host().Clock().Ticks() / 1000;
  return Flow::Continue;
}

}  // namespace

namespace stage {

// The tint and hue shift that character sprites take when they load.
void ColourCharacter(ScriptEngine& e, int slot) {
  // Slots 10-15 only: any other slot takes no tint or hue shift.
  if (slot < 10 || slot > 15) return;
  Sprite* s = e.Host().SpriteAt(slot);
  if (!s || !s->IsLoaded()) return;
  const GameState& state = e.State();
  const SceneSwitches& switches = Switches(state);
  // Stored bytes read as signed, so 0xF6 means -10. Hue is doubled back from its halved store.
  auto sign = [](uint8_t byte) { return static_cast<int8_t>(byte); };
  int h = sign(switches.hsv[0]), sat = sign(switches.hsv[1]), v = sign(switches.hsv[2]);
  if (h || sat || v) s->AdjustHsv(h * 2, sat, v);
  int r = sign(switches.tint[0]), g = sign(switches.tint[1]), b = sign(switches.tint[2]);
  if (r || g || b) s->AdjustRgb(r, g, b);
}

}  // namespace stage

// Handlers that take a StageModule are bound with the module; the others need only the engine and
// the command.
void BindLayerCommands(CommandBinder& binder, StageModule& module) {
  using F = CommandFamily;
  binder.Bind<&Background>(F::Background, module);
  binder.Bind<&BackgroundLayer>(F::BackgroundLayer, module);
  binder.Bind<&Event>(F::Event);
  binder.Bind<&Exchange>(F::Exchange);
  binder.Bind<&SpriteCommand>(F::Sprite);
  binder.Bind<&SpriteLoop>(F::SpriteLoop);
  binder.Bind<&SpriteWait>(F::SpriteWait);
  binder.Bind<&SetHsv>(F::SetHsv);
  binder.Bind<&SetRgb>(F::SetRgb, module);
  binder.Bind<&FreeSprite>(F::FreeSprite, module);
  binder.Bind<&NumberedSprite>(F::NumberedSprite);
  binder.Bind<&Mono>(F::Mono);
  binder.Bind<&PositionCommand>(F::Position);
  binder.Bind<&Mask>(F::Mask);
  binder.Bind<&Move>(F::Move);
  binder.Bind<&SetFade>(F::SetFade);
  binder.Bind<&SetAlpha>(F::SetAlpha);
  binder.Bind<&DefineSpritePosition>(F::DefineSpritePosition);
  binder.Bind<&BackgroundEffect>(F::BackgroundEffect, module);
}

}  // namespace vizido
