// sprite_test.cpp -- sprite movement, fades, wrap, animation, picture reuse, hit tests,
// picture edits, transforms and particles
#include "render/sprite.h"

#include <gtest/gtest.h>

#include "render/stage_fixture.h"

namespace vizido {
namespace {

using test::BmpSpec;
using test::WriteBmp;

class SpriteTest : public test::StageTest {
 protected:
  // A small surface to draw into, outside the display's own frame.
  std::vector<uint32_t> m_pixels = std::vector<uint32_t>(size_t(1700) * 4, 0xFF000000);
  Surface m_surface{m_pixels.data(), 1700, 4, 1700};
  void Step(Sprite& sprite, int frames = 1, Advance advance = Advance::Yes) {
    for (int i = 0; i < frames; ++i) sprite.Draw(m_surface, 0, 0, advance);
  }
};

TEST_F(SpriteTest, MovementStopsExactlyOnTheTargetAfterTheSeventhFrame) {
  Sprite& sprite = Filled(1, 2, 2, 0xFFFFFFFF);
  sprite.SetPosition(0, 0);
  sprite.SetVelocity(0x18000, -0x18000);
  sprite.SetTarget(10, -10);
  Step(sprite, 6);
  EXPECT_EQ(sprite.GetX(), 9);
  EXPECT_EQ(sprite.GetVelocityX(), 0x18000);
  Step(sprite);
  EXPECT_EQ(sprite.GetX(), 10);
  EXPECT_EQ(sprite.GetY(), -10);
  EXPECT_EQ(sprite.GetVelocityX(), 0);
  EXPECT_EQ(sprite.GetVelocityY(), 0);
  // Without advancing nothing moves.
  sprite.SetVelocity(kFixedOne, 0);
  sprite.SetTarget(100, 0);
  Step(sprite, 3, Advance::No);
  EXPECT_EQ(sprite.GetX(), 10);
}

TEST_F(SpriteTest, WrappedPictureJumpsBackAndIsDrawnTwice) {
  Sprite& sprite = Filled(1, 1600, 1, 0xFF0000FF);
  sprite.Picture()->LockFrame(0)[0] = 0xFFFF0000;  // the first column is red
  sprite.SetWrap(true);
  sprite.SetPosition(-1601, 0);
  sprite.SetVelocity(-kFixedOne / 4, 0);
  Step(sprite, 1, Advance::No);
  EXPECT_EQ(sprite.GetX(), -1);
  EXPECT_EQ(m_pixels[0], 0xFF0000FFu);     // column 1 of the copy at -1
  EXPECT_EQ(m_pixels[1599], 0xFFFF0000u);  // column 0 of the copy at -1 + 1600
  // Moving right wraps the other way once x reaches 0.
  sprite.SetPosition(0, 0);
  sprite.SetVelocity(kFixedOne, 0);
  Step(sprite);
  EXPECT_EQ(sprite.GetX(), 1 - 1600);
}

TEST_F(SpriteTest, FadesStepAndStopAtTheirEnds) {
  Sprite& sprite = Filled(1, 1, 1, 0xFFFFFFFF);
  sprite.SetAlphaStep(-20);
  sprite.SetBrightnessStep(100);
  sprite.SetBrightness(0);
  Step(sprite, 12);
  EXPECT_EQ(sprite.GetAlpha(), 15);
  EXPECT_EQ(sprite.GetAlphaStep(), -20);
  EXPECT_EQ(sprite.GetBrightness(), 255);  // 0, 100, 200, then clamped at 300
  EXPECT_EQ(sprite.GetBrightnessStep(), 0);
  Step(sprite);
  EXPECT_EQ(sprite.GetAlpha(), 0);
  EXPECT_EQ(sprite.GetAlphaStep(), 0);
}

TEST_F(SpriteTest, AnimationHoldsLoopsPingPongsAndReverses) {
  auto run = [&](auto configure, int frames) {
    Slot(2).Unload();
    Sprite& sprite = Filled(2, 1, 1, 0xFFFFFFFF, 4);
    configure(sprite);
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
      seen.push_back(sprite.GetFrame());
      Step(sprite);
    }
    return seen;
  };
  EXPECT_EQ(run([](Sprite& s) { s.SetFrameDelay(2), s.SetHoldAtEnd(true); }, 12),
            (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(run([](Sprite& s) { s.SetFrameDelay(2), s.SetPingPong(true); }, 15),
            (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 1}));
  EXPECT_EQ(run([](Sprite& s) { s.SetLoopStart(2); }, 8),
            (std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3}));
  EXPECT_EQ(run([](Sprite& s) { s.SetReverse(true); }, 6), (std::vector<int>{3, 2, 1, 0, 3, 2}));
  EXPECT_EQ(run([](Sprite& s) { s.SetReverse(true), s.SetHoldAtEnd(true); }, 6),
            (std::vector<int>{3, 2, 1, 0, 0, 0}));
  EXPECT_EQ(run([](Sprite& s) { s.StopAnimation(); }, 3), (std::vector<int>{0, 0, 0}));
  // A single frame never steps, back and forth included.
  Sprite& single = Filled(3, 1, 1, 0xFFFFFFFF, 1);
  single.SetPingPong(true);
  Step(single, 5);
  EXPECT_EQ(single.GetFrame(), 0);

  Slot(2).Unload();
  Sprite& sprite = Filled(2, 1, 1, 0xFFFFFFFF, 4);
  sprite.SetFrame(9);
  EXPECT_EQ(sprite.GetFrame(), 3);
  EXPECT_TRUE(sprite.IsAtLastFrame());
  sprite.SetFrame(-2);
  EXPECT_EQ(sprite.GetFrame(), 0);
  sprite.SetVisible(false);
  EXPECT_EQ(sprite.GetFrame(), -1);
}

TEST_F(SpriteTest, EmptySpritesIgnoreSettersButTakePositions) {
  Sprite& sprite = Slot(5);
  EXPECT_FALSE(sprite.IsLoaded());
  EXPECT_EQ(sprite.GetX(), 800);
  EXPECT_EQ(sprite.GetY(), 600);
  EXPECT_EQ(sprite.GetFrameCount(), -1);
  sprite.SetAlpha(3);
  sprite.SetVelocity(1, 1);
  sprite.SetVisible(true);
  sprite.SetScale(2, 2);
  EXPECT_EQ(sprite.GetAlpha(), 255);
  EXPECT_EQ(sprite.GetVelocityX(), 0);
  EXPECT_FALSE(sprite.IsVisible());
  EXPECT_EQ(sprite.GetScaleX(), 1.0f);
  sprite.SetPosition(3, 4);
  EXPECT_EQ(sprite.GetTargetX(), 3);
  EXPECT_EQ(sprite.GetTargetY(), 4);
  EXPECT_TRUE(sprite.Draw(m_surface, 0, 0, Advance::Yes));  // hidden: nothing to do
}

TEST_F(SpriteTest, LoadingTheSameFileAgainRestartsWithoutReading) {
  Picture("a.bmp", WriteBmp({.width = 2, .height = 1, .values = {0x102030, 0x405060}}));
  Sprite& sprite = Slot(1);
  ASSERT_TRUE(sprite.LoadPicture("cg\\a.bmp"));
  EXPECT_EQ(sprite.GetWidth(), 2);
  EXPECT_TRUE(sprite.IsVisible());
  sprite.SetScale(2, 2);
  sprite.SetPosition(5, 5);
  sprite.SetAlpha(10);
  std::filesystem::remove(m_game.Path() / "cg" / "a.bmp");
  ASSERT_TRUE(sprite.LoadPicture("CG\\A.BMP"));  // the same file, any case: not read again
  EXPECT_EQ(sprite.GetX(), 0);
  EXPECT_EQ(sprite.GetAlpha(), 255);
  EXPECT_EQ(sprite.GetScaleX(), 2.0f);  // the scale is kept
  // A recoloured picture is read again: the file is gone now.
  ASSERT_TRUE(sprite.AdjustRgb(-100, 0, 0));
  EXPECT_TRUE(sprite.Modified());
  EXPECT_FALSE(sprite.LoadPicture("cg\\a.bmp"));
  EXPECT_FALSE(sprite.IsLoaded());
  EXPECT_EQ(m_recording.Texts(),
            "SCRIPT (518)\nメモリが足りない、またはファイルが開けない cg\\a.bmp\n"
            "SCRIPT (365)\nファイルが開けません cg\\a.bmp\n");
  // After an unload the same name is read again rather than reused.
  Picture("a.bmp", WriteBmp({.width = 3, .height = 1, .values = {1, 2, 3}}));
  ASSERT_TRUE(sprite.LoadPicture("cg\\a.bmp"));
  sprite.Unload();
  ASSERT_TRUE(sprite.LoadPicture("cg\\a.bmp"));
  EXPECT_EQ(sprite.GetWidth(), 3);
  // A blank picture replaces the file: loading it again reads it.
  sprite.CreateBlank(4, 4, 1);
  ASSERT_TRUE(sprite.LoadPicture("cg\\a.bmp"));
  EXPECT_EQ(sprite.GetWidth(), 3);
}

TEST_F(SpriteTest, HitTestAnswersByAlpha) {
  Sprite& sprite = Filled(1, 3, 2, 0xFF00FF00);
  sprite.Picture()->LockFrame(0)[1] = 0x00FFFFFF;
  sprite.SetPosition(10, 20);
  EXPECT_TRUE(sprite.HitTest(10, 20));
  EXPECT_FALSE(sprite.HitTest(11, 20));  // transparent inside the rectangle
  EXPECT_TRUE(sprite.HitTest(12, 21));
  EXPECT_FALSE(sprite.HitTest(13, 21));
  EXPECT_FALSE(sprite.HitTest(9, 20));
  EXPECT_FALSE(sprite.HitTest(10, 22));
  sprite.SetVisible(false);
  EXPECT_FALSE(sprite.HitTest(10, 20));
}

TEST_F(SpriteTest, CopyFromIsClippedToBothPictures) {
  Texture source;
  source.CreateBlank(4, 4, 2);
  for (int i = 0; i < 16; ++i) source.LockFrame(1)[i] = 0xFF000000u | uint32_t(i);
  Sprite& sprite = Filled(1, 3, 3, 0);
  ASSERT_TRUE(sprite.CopyFrom(source, 2, 1, 1, 0));
  const uint32_t* out = sprite.Picture()->FramePixels(0);
  // Columns 2..3 of rows 1..3 exist in the source; the rest stays untouched.
  EXPECT_EQ(std::vector<uint32_t>(out, out + 9),
            (std::vector<uint32_t>{0xFF000006, 0xFF000007, 0, 0xFF00000A, 0xFF00000B, 0, 0xFF00000E,
                                   0xFF00000F, 0}));
  // Far outside, and with negative corners: nothing to copy, nothing touched.
  EXPECT_TRUE(sprite.CopyFrom(source, 100, 100, 1, 0));
  EXPECT_TRUE(sprite.CopyFrom(source, -3, -3, 1, 0, 100, 100));
  EXPECT_EQ(out[0], 0xFF000006u);
  EXPECT_EQ(out[2], 0u);
  EXPECT_TRUE(sprite.CopyFrom(source, 0, 0, 7, 0));   // no such source frame: nothing copied
  EXPECT_FALSE(sprite.CopyFrom(source, 0, 0, 0, 3));  // no such frame here
}

TEST_F(SpriteTest, ColourOperationsChangeFrameZero) {
  Sprite& sprite = Filled(1, 2, 1, 0x80C86432);
  ASSERT_TRUE(sprite.AdjustRgb(-100, 0, 100));
  EXPECT_EQ(sprite.Picture()->FramePixels(0)[1], 0x80006464u);
  ASSERT_TRUE(sprite.AdjustHsv(120, 0, 0));
  EXPECT_EQ(sprite.Picture()->FramePixels(0)[0], 0x80640064u);  // cyan-ish turned magenta-ish
}

TEST_F(SpriteTest, RotationAboutTheStageCentreAndScaleAboutTheBottomCentre) {
  std::vector<uint32_t> frame(size_t(800) * 600, 0);
  Surface stage{frame.data(), 800, 600, 800};
  Sprite& sprite = Filled(1, 800, 600, 0xFF000000);
  uint32_t* pixels = sprite.Picture()->LockFrame(0);
  pixels[0] = 0xFFFF0000;  // top left
  pixels[size_t(10) * 800 + 20] = 0xFF00FF00;
  sprite.SetAngle(540);  // half a turn, once round and reduced
  sprite.Draw(stage, 0, 0, Advance::No);
  EXPECT_EQ(sprite.GetAngle(), 180);
  EXPECT_EQ(frame[size_t(599) * 800 + 799], 0xFFFF0000u);
  EXPECT_EQ(frame[size_t(589) * 800 + 779], 0xFF00FF00u);

  // Twice the size about its own bottom centre (2, 1): a 4 x 2 picture at (100, 100)
  // covers 98..105 across and 99..102 down.
  std::fill(frame.begin(), frame.end(), 0);
  Sprite& small = Filled(2, 4, 2, 0xFFFFFFFF);
  small.SetPosition(100, 100);
  small.SetCentreOnSelf(true);
  small.SetScale(2, 2);
  small.Draw(stage, 0, 0, Advance::No);
  for (int y = 95; y < 106; ++y)
    for (int x = 92; x < 108; ++x) {
      bool inside = x >= 98 && x < 106 && y >= 99 && y < 103;
      EXPECT_EQ(frame[size_t(y) * 800 + size_t(x)], inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
}

TEST_F(SpriteTest, PetalsAndBatsRunOnTheirPictures) {
  test::PsdSpec petal{.width = 4, .height = 4, .channels = 4, .negative_count = true};
  for (int f = 0; f < 2; ++f) petal.layers.push_back(test::SolidLayer(0, 0, 4, 4, 0xFFC80000));
  for (int i = 1; i <= 5; ++i) Picture("_Bara" + std::to_string(i) + ".psd", test::WritePsd(petal));
  for (int i = 1; i <= 2; ++i)
    Picture("_BatFly" + std::to_string(i) + ".psd", test::WritePsd(petal));

  std::vector<uint32_t> frame(size_t(800) * 600, 0);
  Surface stage{frame.data(), 800, 600, 800};
  Sprite& petals = Slot(40);
  petals.StartParticles(particles::kPetalsPrepared);
  EXPECT_TRUE(petals.IsLoaded());
  EXPECT_FALSE(petals.IsVisible());
  petals.StartParticles(particles::kPetals);
  EXPECT_TRUE(petals.IsVisible());
  int drawn = 0;
  for (int i = 0; i < 120; ++i) {
    std::fill(frame.begin(), frame.end(), 0);
    petals.Draw(stage, 0, 0, Advance::Yes);
    drawn = int(std::count(frame.begin(), frame.end(), 0xFFC80000u));
  }
  // Fifty petals of 16 pixels thrown up from the bottom centre, some overlapping.
  EXPECT_GT(drawn, 16 * 10);
  for (int y = 0; y < 600; ++y) EXPECT_NE(frame[size_t(y) * 800], 0xFFC80000u) << "row " << y;

  Sprite& bats = Slot(41);
  bats.StartParticles(particles::kThreeBatsPrepared);
  bats.StartParticles(particles::kThreeBats);
  for (int i = 0; i < 500; ++i) {
    std::fill(frame.begin(), frame.end(), 0);
    bats.Draw(stage, 0, 0, Advance::Yes);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (frame[size_t(y) * 800 + size_t(x)] != 0) {
          // Bats turn back at 100 and 700 across and below 440 down.
          ASSERT_GE(x, 97);
          ASSERT_LT(x, 706);
          ASSERT_LT(y, 446);
        }
  }
  EXPECT_TRUE(m_recording.Reports().empty()) << m_recording.Texts();
  bats.StartParticles(particles::kNone);
  EXPECT_FALSE(bats.IsLoaded());
}

}  // namespace
}  // namespace vizido
