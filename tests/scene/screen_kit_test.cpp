// screen_kit_test.cpp -- what screens build on: buttons as a list, the stage hidden under a
// screen, and the pad's targets of a screen's items
#include "scene/screen_kit.h"

#include <gtest/gtest.h>

#include "render/sprite.h"
#include "scene/stage_host.h"

namespace vizido {
namespace {

// A three-frame picture of `width` x 20 whose left `opaque` columns are drawn.
std::vector<uint8_t> ButtonPsd(int width, int opaque) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = 20;
  spec.channels = 4;
  spec.negative_count = true;
  for (uint32_t argb : {0xFF101010u, 0xFF202020u, 0xFF303030u})
    spec.layers.push_back(test::SolidLayer(0, 0, 20, opaque, argb));
  return test::WritePsd(spec);
}

class ButtonListTest : public testing::Test {
 protected:
  void SetUp() override {
    host.dir.Write("cg/a.psd", ButtonPsd(100, 40));
    host.dir.Write("cg/b.psd", ButtonPsd(100, 100));
    host.WriteScript("open", "\r\n");
    ASSERT_TRUE(host.Load());
  }
  Sprite& At(int slot) { return *host.SpriteAt(slot); }

  test::StageHost host;
};

// Under a point is the last shown button of the list that is opaque there, never one
// standing selected unless the list says so.
TEST_F(ButtonListTest, TheLastOpaqueButtonThereIsUnderThePoint) {
  ButtonList buttons(*host.engine);
  buttons.Add({.slot = 150, .picture = "cg\\a.psd", .x = 100, .y = 50, .item = 1});
  buttons.Add({.slot = 151, .picture = "cg\\b.psd", .x = 100, .y = 50, .item = 2});
  buttons.Add({.slot = 152, .picture = "cg\\a.psd", .x = 300, .y = 50, .item = 3});
  buttons.PutAll(3);
  EXPECT_EQ(At(152).GetFrame(), ButtonList::kSelectedFrame);
  EXPECT_EQ(buttons.At(110, 60), 2);
  EXPECT_EQ(buttons.At(310, 60), ButtonList::kNone);  // selected
  EXPECT_EQ(buttons.At(390, 60), ButtonList::kNone);  // see-through there
  At(151).SetVisible(false);
  EXPECT_EQ(buttons.At(110, 60), 1);
  EXPECT_EQ(buttons.At(150, 60), ButtonList::kNone);
  ButtonList selectable(*host.engine, std::nullopt, SelectedHit::Yes);
  selectable.Add(buttons.List()[2]);
  EXPECT_EQ(selectable.At(310, 60), 3);
}

// The lit button shows frame 1, the others 0, the selected one stays; lighting the same
// item again changes nothing until the list forgets.
TEST_F(ButtonListTest, LightingSetsTheFramesOnceForEachChange) {
  ButtonList buttons(*host.engine);
  buttons.Add({.slot = 150, .picture = "cg\\a.psd", .x = 100, .y = 50, .item = 1});
  buttons.Add({.slot = 151, .picture = "cg\\a.psd", .x = 200, .y = 50, .item = 2});
  buttons.Add({.slot = 152, .picture = "cg\\a.psd", .x = 300, .y = 50, .item = 3});
  buttons.PutAll(3);
  buttons.Light(2);
  EXPECT_EQ(At(150).GetFrame(), 0);
  EXPECT_EQ(At(151).GetFrame(), 1);
  EXPECT_EQ(At(152).GetFrame(), 2);
  At(151).SetFrame(0);
  buttons.Light(2);
  EXPECT_EQ(At(151).GetFrame(), 0);
  buttons.Forget();
  buttons.Light(2);
  EXPECT_EQ(At(151).GetFrame(), 1);
  buttons.Light(ButtonList::kNone);
  EXPECT_EQ(At(151).GetFrame(), 0);
}

// A button's pad target is the box of its drawn part, found where the list finds it.
TEST_F(ButtonListTest, TargetsAreTheDrawnPartsOfTheShownButtons) {
  ButtonList buttons(*host.engine);
  buttons.Add({.slot = 150, .picture = "cg\\a.psd", .x = 100, .y = 50, .item = 1});
  buttons.Add({.slot = 151, .picture = "cg\\a.psd", .x = 300, .y = 50, .item = 2});
  buttons.PutAll();
  At(151).SetVisible(false);
  std::vector<ItemArea> areas;
  buttons.Areas(areas);
  std::vector<PadTarget> targets;
  AreaTargets(targets, areas, [&](int x, int y) { return buttons.At(x, y); });
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_TRUE(targets[0].Contains(120, 60));
  EXPECT_FALSE(targets[0].Contains(160, 60));
}

// The slots hidden under a screen come back as each was; kept, they stay hidden.
TEST_F(ButtonListTest, AHiddenStageComesBackAsItWas) {
  ButtonList buttons(*host.engine);
  buttons.Add({.slot = 10, .picture = "cg\\a.psd", .item = 1});
  buttons.Add({.slot = 11, .picture = "cg\\a.psd", .item = 2});
  buttons.PutAll();
  At(11).SetVisible(false);
  {
    HiddenStage hidden(*host.engine);
    hidden.Hide(10, 11);
    EXPECT_FALSE(At(10).IsVisible());
    At(11).SetVisible(true);  // shown by the screen meanwhile
  }
  EXPECT_TRUE(At(10).IsVisible());
  EXPECT_FALSE(At(11).IsVisible());
  HiddenStage kept(*host.engine);
  kept.Hide(10, 10);
  kept.Keep();
  kept.Restore();
  EXPECT_FALSE(At(10).IsVisible());
}

TEST(AreaTargets, BoxesEachHitOnceInReadingOrder) {
  std::vector<PadTarget> targets;
  AreaTargets(targets, {{7, {300, 400, 80, 40}}, {2, {40, 100, 720, 20}}}, [](int x, int y) {
    if (y >= 400 && y < 440 && x >= 300 && x < 380) return 7;
    if (y >= 100 && y < 120 && x >= 40 && x < 760) return 2;
    return -1;
  });
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_TRUE(targets[0].Contains(400, 110));
  EXPECT_FALSE(targets[0].Contains(400, 125));
  EXPECT_TRUE(targets[1].Contains(340, 420));
  EXPECT_GE(targets[1].width, 70);
  EXPECT_LE(targets[1].width, 80);
}

}  // namespace
}  // namespace vizido
