// stage_test.cpp -- layer commands and transitions on a real compositor: the frames
// a fade shows, cancelling, records in the state and in the system data
#include <gtest/gtest.h>

#include <cstring>

#include "scene/stage_host.h"
#include "script/game_state.h"
#include "script/screen.h"

namespace vizido {
namespace {

using test::StageHost;

std::vector<int> Ramp(int from, int step, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(from + i * step);
  return values;
}

// Brightness of the background on the frames of one fade, at default speed (step 16).
TEST(StageFades, FrameByFrameBrightness) {
  struct Case {
    const char* script;
    int speed;
    std::vector<int> expected;
  };
  std::vector<int> fade_in = Ramp(0, 16, 16);
  fade_in.push_back(255);
  std::vector<int> half = Ramp(0, 8, 32);
  half.push_back(255);
  // fo2 at the slowest speed still steps by 1; the slot is then cleared.
  std::vector<int> slow_out = Ramp(255, -1, 255);
  slow_out.push_back(255);  // the cleared slot's reset brightness
  const Case cases[] = {
      {"bg1_fi b\r\n", -4, fade_in},
      {"bg1_ b\r\nfi2\r\n", -4, half},
      {"bg1_ b\r\nfo2\r\n", -11, slow_out},
  };
  for (const Case& c : cases) {
    StageHost host;
    host.Picture("b", 800, 600, 0x808080);
    host.settings.effectSpeed = c.speed;
    host.RunScript(c.script);
    EXPECT_EQ(host.Brightness(), c.expected) << c.script;
  }
}

TEST(StageFades, SameBackgroundShowsWithoutFadeAndOtherBackgroundsFadeOutFirst) {
  StageHost host;
  host.Picture("b", 800, 600, 0x808080);
  host.Picture("c", 800, 600, 0x404040);
  host.RunScript("bg1_fi b\r\nbg1_fi b\r\n");
  EXPECT_EQ(host.probes.size(), 17u + 1u);  // the second one: one frame

  StageHost other;
  other.Picture("b", 800, 600, 0x808080);
  other.Picture("c", 800, 600, 0x404040);
  other.RunScript("bg1_ b\r\nbg1_fi c\r\n");
  // Pre-fade 255, 239, ..., 15, then the cleared frame, then the fade-in.
  std::vector<int> values = other.Brightness();
  ASSERT_GE(values.size(), 17u);
  EXPECT_EQ(values[0], 255);
  EXPECT_EQ(values[1], 239);
  EXPECT_EQ(std::vector<int>(values.end() - 17, values.end() - 1), Ramp(0, 16, 16));
  EXPECT_EQ(NameOf(other.state->layerName[0]), "c");
}

// A click never shortens a fade unless ClickCancel is on, but always ends auto
// and skip mode and sets register C.
TEST(StageFades, ClickDuringFade) {
  for (bool click_cancels : {false, true}) {
    StageHost host;
    host.Picture("b", 800, 600, 0x808080);
    host.settings.effectClickCancel = click_cancels;
    host.WriteScript("open", "bg1_fi b\r\n");
    host.Load();
    host.AddModule<StageModule>();
    host.engine->SetAutoMode(true);
    host.onFrame = [&](int frame) {
      if (frame == 3) host.input.pressed |= input::kDecide;
    };
    host.Run();
    EXPECT_EQ(host.probes.size(), click_cancels ? 4u : 17u);
    EXPECT_FALSE(host.engine->AutoMode());
    EXPECT_EQ(host.state->registers['C' - 'A'], 1);
    EXPECT_EQ(host.probes.back().backgroundBrightness, 255);
  }
}

// A return to the title asked for while an effect runs ends it where it stands, so that
// the main loop restarts at once rather than once the effect has run its course.
TEST(StageFades, AReturnToTheTitleEndsTheEffect) {
  for (const char* script : {"bg1_fi b\r\n", "wait 5\r\n", "shake SHAKE_1\r\n"}) {
    StageHost host;
    host.Picture("b", 800, 600, 0x808080);
    host.WriteScript("open", script);
    host.Load();
    host.AddModule<StageModule>();
    host.onFrame = [&](int frame) {
      if (frame == 3) host.requests.Post(Request::ReturnToTitle);
    };
    host.Run();
    EXPECT_EQ(host.probes.size(), 3u) << script;
    EXPECT_TRUE(host.requests.Pending(Request::ReturnToTitle)) << script;
  }
}

TEST(EffectCancel, TestsInOrder) {
  struct Case {
    bool ctrl, click, skip, autoMode, clickCancel, autoEffect;
    bool cancels, clickConsumed, modesOff;
  } cases[] = {
      {true, true, true, true, false, false, true, false, false},   // Ctrl: nothing else looked at
      {false, true, true, false, false, false, false, true, true},  // click: consumed, modes off
      {false, true, false, false, true, false, true, true, true},   // click with ClickCancel
      {false, false, true, false, false, false, true, false, false},   // skip mode
      {false, false, false, true, false, false, false, false, false},  // auto without Skip/Effect
      {false, false, false, true, false, true, true, false, false},    // auto with Skip/Effect
  };
  for (const Case& c : cases) {
    StageHost host;
    host.WriteScript("open", "");
    host.Load();
    if (c.ctrl) host.input.held |= input::kCtrl;
    if (c.click) host.input.pressed |= input::kDecide;
    host.engine->SetSkipMode(c.skip);
    host.engine->SetAutoMode(c.autoMode);
    host.settings.effectClickCancel = c.clickCancel;
    host.settings.autoEffect = c.autoEffect;
    EXPECT_EQ(PlayerCuts(*host.engine, CutShort::Effect), c.cancels);
    EXPECT_EQ(host.input.WasPressed(input::kDecide), c.click && !c.clickConsumed);
    EXPECT_EQ(host.state->registers['C' - 'A'], c.clickConsumed ? 1 : 0);
    if (c.modesOff) {
      EXPECT_FALSE(host.engine->SkipMode() || host.engine->AutoMode());
    }
  }
}

TEST(ScreenEffects, ShakeFlashMosaicAndMove) {
  StageHost host;
  host.Picture("b", 800, 600, 0x000000);
  host.Picture("s", 100, 100, 0x00FF00);
  host.RunScript("bg1_ b\r\nshake SHAKE_1\r\n");
  ASSERT_GE(host.probes.size(), 21u);
  // a = n / 2 for n = 20 .. 1: -100, +81, -81, +64, ...; then back at 0.
  EXPECT_EQ(host.probes[0].offsetY, -100);
  EXPECT_EQ(host.probes[1].offsetY, 81);
  EXPECT_EQ(host.probes[19].offsetY, 0);   // n = 1: a = 0
  EXPECT_EQ(host.probes[18].offsetY, -1);  // n = 2, even pass
  EXPECT_EQ(host.probes.back().offsetY, 0);

  StageHost flash;
  flash.Picture("b", 800, 600, 0x000000);
  flash.RunScript("bg1_ b\r\nflash 255 0 0\r\nwait 0.1\r\n");
  EXPECT_EQ(flash.probes.back().centre, 0xFFFF0000u);
  StageHost unflash;
  unflash.Picture("b", 800, 600, 0x000000);
  unflash.RunScript("bg1_ b\r\nflash 255 0 0\r\nflash -1 0 0\r\n");
  EXPECT_EQ(unflash.probes.back().centre, 0xFF000000u);

  StageHost mosaic;
  mosaic.Picture("s", 100, 100, 0x00FF00);
  mosaic.RunScript("sp 0 s FADE_SET\r\nsp 1 s FADE_SET\r\nmosaic 1 MOSAIC_OUT\r\n");
  EXPECT_EQ((*mosaic.sprites)[12].GetLevel(), 255);
  EXPECT_EQ((*mosaic.sprites)[10].GetLevel(), 0);
  EXPECT_EQ(mosaic.probes.front().level12, 0);

  // x: 0 -> 10 over 3 frames arrives a fraction late; y: 0 -> 30 exactly on the
  // third step, which ends the move there.
  StageHost move;
  move.Picture("s", 100, 100, 0x00FF00);
  move.RunScript("def_sp_center 0\r\nsp1_ s\r\nmove_xyposi 1 10 30 3\r\n");
  EXPECT_EQ(move.probes.size(), 2u);
  EXPECT_EQ((*move.sprites)[10].GetX(), 10);
  EXPECT_EQ((*move.sprites)[10].GetY(), 30);
  EXPECT_EQ(move.state->layerX[1], 10);
}

TEST(ScreenEffects, WaitsCountMilliseconds) {
  struct Case {
    const char* word;
    uint32_t ms;
  } cases[] = {{"1.5", 1500}, {"2", 2000}, {"1,5", 0}};
  for (const Case& c : cases) {
    StageHost host;
    host.WriteScript("open", std::string("wait ") + c.word + "\r\n");
    host.Load();
    host.AddModule<StageModule>();
    uint32_t before = host.m_clock.Ticks();
    host.Run();
    uint32_t waited = host.m_clock.Ticks() - before;
    // The last frame may end up to one frame period later.
    EXPECT_GE(waited, c.ms) << c.word;
    EXPECT_LT(waited, c.ms + 100 + 17) << c.word;  // + the idle sleep at the end of the text
    if (c.ms == 0) {
      EXPECT_NE(host.Messages().find("不正な文字があります"), std::string::npos);
    }
  }
}

TEST(StageRecords, SystemDataHoldsTheLayerRecordsAfterFlagUpdate) {
  StageHost host;
  host.Picture("b", 800, 600, 0x202020);
  host.Picture("l", 100, 100, 0xFF0000);
  host.Picture("r", 100, 100, 0x0000FF);
  host.RunScript(
      "def_sp_left 100\r\ndef_sp_right 500\r\nbg1_ b\r\nsp2_ l r\r\nset_alpha 2 128\r\nposi 1 120 "
      "5\r\n"
      "spx_ b -1 1.5 -0.25 LOOP\r\nexchg 1 2\r\nmask 15 17\r\nflag_update\r\n");
  GameState saved;
  ASSERT_EQ(ReadStateRecord(host.dir / "Save000.dat", saved), RecordReadResult::Ok);
  EXPECT_EQ(NameOf(saved.layerName[0]), "b");
  EXPECT_EQ(saved.layerX[0], -100);
  EXPECT_EQ(NameOf(saved.layerName[1]), "l");
  EXPECT_EQ(saved.layerX[1], 120);
  EXPECT_EQ(saved.layerY[1], 5);
  EXPECT_EQ(NameOf(saved.layerName[2]), "r");
  EXPECT_EQ(saved.layerX[2], 500);
  EXPECT_EQ(saved.layerAlpha[2], 128);
  EXPECT_EQ(NameOf(saved.layerName[5]), "b");
  EXPECT_EQ(saved.layerWrap[5], 1);
  EXPECT_EQ(saved.layerVelocityX[5], 98304);
  EXPECT_EQ(saved.layerVelocityY[5], -16384);
  // The mask bytes lie among the engine switches, which the system data keeps its own.
  EXPECT_EQ(Switches(*host.state).mask[0], 1);
  EXPECT_EQ(Switches(*host.state).mask[1], 2);
  // exchg swapped what slots 10 and 12 draw, not the records.
  EXPECT_EQ((*host.sprites)[10].GetX(), 500);
  EXPECT_EQ((*host.sprites)[12].GetX(), 120);
}

// The stage drawn again from the records (fast-forward's end, a load) colours
// the characters as loading them did: the tint bytes are signed percentages.
TEST(StageRecords, RebuildTintsCharactersAsLoadingDid) {
  StageHost host;
  host.Picture("b", 800, 600, 0x202020);
  host.Picture("l", 100, 100, 0x808080);
  host.Picture("r", 100, 100, 0x808080);
  host.RunScript("bg1_ b\r\nset_rgb2 -50 0 50\r\nsp2_ l r\r\n");
  auto pixel = [&](int slot) { return (*host.sprites)[slot].Picture()->FramePixels(0)[0]; };
  const uint32_t loaded = pixel(10);
  EXPECT_NE(loaded & 0xFFFFFF, 0x808080u);
  host.engine->RebuildFromState();
  EXPECT_EQ(pixel(10), loaded);
  EXPECT_EQ(pixel(12), loaded);
}

TEST(StageRecords, BadWordsAndMissingPicturesAreReported) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"fade BOGUS", "パラメータが不正"},
      {"shake SHAKE_9", "パラメータが不正"},
      {"sp_loop 0 3 SPIN", "パラメータが不正"},
      {"spx_ b 0 1 1 MAYBE", "パラメータが不正"},
      {"mono 10 GREY", "パラメータが不正"},
      {"bg1_fi nothing", "ファイルが存在しない"},
      {"effect FADE_OUT 0 r b", "パラメータが不正"},
  };
  for (const Case& c : cases) {
    StageHost host;
    host.Picture("b", 800, 600, 0x202020);
    host.RunScript(std::string(c.line) + "\r\n");
    EXPECT_NE(host.Messages().find(c.message), std::string::npos)
        << c.line << ": " << host.Messages();
  }
}

// A row's fixed mode runs the transition its script word names; an unknown word
// is kept as given, for its report.
TEST(StageTransitions, FixedModesAreTheTransitionsTheirWordsName) {
  using M = FixedMode;
  for (M fixed : {M::FadeNone, M::FadeIn, M::FadeCross, M::FadeSet, M::FadeOut, M::MosaicIn}) {
    const stage::TransitionMode typed(fixed);
    ASSERT_TRUE(typed.Kind()) << ModeWord(fixed);
    EXPECT_EQ(typed.Kind(), stage::TransitionMode::FromWord(ModeWord(fixed)).Kind())
        << ModeWord(fixed);
    EXPECT_EQ(typed.Word(), ModeWord(fixed));
  }
  const stage::TransitionMode unknown = stage::TransitionMode::FromWord("FADE_SIDEWAYS");
  EXPECT_FALSE(unknown.Kind());
  EXPECT_EQ(unknown.Word(), "FADE_SIDEWAYS");
}

TEST(StageTransitions, RuleWipeAndSpriteCrossFade) {
  StageHost host;
  host.Picture("old", 800, 600, 0x000000);
  host.Picture("new", 800, 600, 0xFFFFFF);
  // The rule: left half black (wiped first), right half white (last).
  std::vector<uint8_t> rule = test::SolidBmp(800, 600, 0xFFFFFF);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 400; ++x) std::memset(&rule[54 + size_t(y) * 2400 + size_t(x) * 3], 0, 3);
  test::WriteFile(host.dir / "cg/rule.bmp", rule);
  host.RunScript("bg1_ old\r\neffect FADE_IN 0 rule new\r\n");
  ASSERT_GE(host.probes.size(), 3u);
  // The first frame (level 0) already shows the new picture on the left only.
  EXPECT_EQ(host.probes.front().centre, 0xFF000000u);  // x = 400 is on the white side
  EXPECT_EQ(host.probes.back().centre, 0xFFFFFFFFu);
  EXPECT_EQ(NameOf(host.state->layerName[0]), "new");
  EXPECT_EQ((*host.sprites)[0].GetX(), 0);

  // Same place and size: the pair blends pixel by pixel, 16 a frame.
  StageHost cross;
  cross.Picture("a", 800, 600, 0x000000);
  cross.Picture("c", 800, 600, 0xFF0000);
  cross.RunScript("def_sp_center 0\r\nsp1_ a\r\nsp1_cf c\r\n");
  ASSERT_GE(cross.probes.size(), 17u);
  // s = 128 on the ninth frame: red (255 x 128 + 0) / 256.
  EXPECT_NEAR(int((cross.probes[8].centre >> 16) & 0xFF), 127, 1);
  EXPECT_EQ(cross.probes.back().centre, 0xFFFF0000u);
  EXPECT_FALSE((*cross.sprites)[11].IsLoaded());
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

TEST(StageTransitions, RuleWipeInNovelModeKeepsTheDarkening) {
  StageHost host;
  host.Picture("old", 800, 600, 0x000000);
  host.Picture("new", 800, 600, 0xFFFFFF);
  test::WriteFile(host.dir / "cg/rule.bmp", test::SolidBmp(800, 600, 0x000000));
  Switches(*host.state).novelDimming = 128;
  host.RunScript("bg1_ old\r\neffect FADE_IN 0 rule new\r\n");
  ASSERT_GE(host.probes.size(), 2u);
  // During the wipe the new white picture shows darkened like the stage around it.
  EXPECT_EQ(host.probes[host.probes.size() - 2].centre, 0xFF7F7F7Fu);
}

}  // namespace
}  // namespace vizido
