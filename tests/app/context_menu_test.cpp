// context_menu_test.cpp -- what the context menu shows in each state and what its items raise
#include "app/forms/context_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/sjis.h"
#include "support/place_screen.h"

namespace vizido::forms {
namespace {

using test::PlaceScreen;

// Screens of the places given running one over the other, the last innermost.
struct Running {
  explicit Running(const std::vector<Place>& places = {}) {
    for (Place place : places) {
      screens.push_back(std::make_unique<PlaceScreen>(place));
      stack.Set(screens.back().get());
    }
  }
  std::vector<std::unique_ptr<PlaceScreen>> screens;
  ScreenStack stack;
};
const Running kStory{};

constexpr const char* kTail = "CmOption CmDisp CmTitle CmExit";
constexpr const char* kDebugItems =
    " CmNowLine CmDebugCopy CmEditor CmFlag CmJump CmNextScr CmDebugRoot CmDebugSelect CmOmake";

TEST(ContextMenu, StateTableByWhereThePlayerIs) {
  struct Case {
    MenuContext context;
    std::vector<Place> running;
    std::string shown;
  };
  const Case cases[] = {
      {{}, {Place::Message, Place::Backlog}, std::string("MnNone CmLogClose ") + kTail},
      // The innermost screen says where the player is, whatever the message window does.
      {{.windowShown = false},
       {Place::SaveLoad, Place::Backlog},
       std::string("MnNone CmLogClose ") + kTail},
      {{}, {Place::Message, Place::SaveLoad}, std::string("MnNone CmLoadClose ") + kTail},
      // The save/load screen's preview is part of it.
      {{}, {Place::SaveLoad, Place::Outer}, std::string("MnNone CmLoadClose ") + kTail},
      {{.windowShown = true},
       {Place::Message},
       std::string("MnNone CmHide CmQLoad CmQSave CmNext CmPrev ") + kTail},
      {{.windowShown = false}, {Place::Message}, std::string("MnNone CmHide ") + kTail},
      {{.debugMode = true, .windowShown = true},
       {},
       std::string("MnNone CmHide CmQLoad CmQSave CmNext CmPrev ") + kTail + kDebugItems},
  };
  ContextMenu menu;
  for (const Case& c : cases) {
    menu.Prepare(c.context, Running(c.running).stack);
    EXPECT_EQ(menu.ShownNames(), c.shown);
  }
}

TEST(ContextMenu, HideItemSaysWhatItWillDo) {
  ContextMenu menu;
  menu.Prepare({.windowShown = false}, kStory.stack);
  EXPECT_EQ(SjisToUtf8(menu.Find("CmHide")->caption), "ウィンドウを表示する(&X)");
  menu.Prepare({.windowShown = true}, kStory.stack);
  EXPECT_EQ(SjisToUtf8(menu.Find("CmHide")->caption), "ウィンドウを隠す(&X)");
  EXPECT_EQ(SjisToUtf8(menu.Find("CmDisp")->caption), "ウィンドウ⇔全画面(&S)");
}

// The twins of the main menu's items follow its states: off, they show but cannot be
// picked; the quick load and last choice carry their save's date when it is known.
TEST(ContextMenu, TwinsFollowTheMainMenusStates) {
  ContextMenu menu;
  MenuContext context{.windowShown = true};
  context.mainMenu = {.quickLoad = false,
                      .quickSave = true,
                      .nextChoice = false,
                      .lastChoice = true,
                      .quickLoadCaption = Utf8ToSjis("クイックロード(&1) 2007/09/22 03:01"),
                      .lastChoiceCaption = ""};
  menu.Prepare(context, kStory.stack);
  EXPECT_EQ(menu.ShownNames(), std::string("MnNone CmHide CmQLoad CmQSave CmNext CmPrev ") + kTail);
  const struct {
    const char* name;
    bool picked;
    const char* caption;
  } cases[] = {
      {"CmQLoad", false, "クイックロード(&1) 2007/09/22 03:01"},
      {"CmQSave", true, "クイックセーブ(&2)"},
      {"CmNext", false, "次の選択肢へ(&N)"},
      {"CmPrev", true, "最後に選択した選択肢へ(&P)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menu.Pick(c.name), c.picked) << c.name;
    EXPECT_EQ(SjisToUtf8(menu.Find(c.name)->caption), c.caption) << c.name;
  }
  EXPECT_EQ(menu.TakeRequests(),
            (std::vector<MenuRequest>{MenuRequest::QuickSave, MenuRequest::LastChoice}));
  // Refreshed again, the plain caption comes back.
  menu.Prepare({.windowShown = true}, kStory.stack);
  EXPECT_EQ(SjisToUtf8(menu.Find("CmQLoad")->caption), "クイックロード(&1)");
  EXPECT_TRUE(menu.Pick("CmQLoad"));
}

TEST(ContextMenu, ShownLinesDropRedundantSeparators) {
  ContextMenu menu;
  menu.Prepare({}, Running({Place::Backlog}).stack);
  std::vector<const MenuItem*> shown = menu.Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_FALSE(shown.front()->separator);
  EXPECT_FALSE(shown.back()->separator);  // the debug items' separator goes with them
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_FALSE(shown[i]->separator && shown[i - 1]->separator) << i;
  // The drag items are laid out but never shown.
  for (const MenuItem* item : shown) EXPECT_NE(item->name.rfind("CmWinDrag", 0), 0u);
}

TEST(ContextMenu, OnlyShownEnabledItemsRaiseTheirRequests) {
  ContextMenu menu;
  menu.Prepare({}, Running({Place::Backlog}).stack);
  EXPECT_FALSE(menu.Pick("CmQSave"));  // hidden in the backlog
  EXPECT_FALSE(menu.Pick("CmWinDrag"));
  EXPECT_FALSE(menu.Pick("CmWinDragFree"));
  EXPECT_FALSE(menu.Pick("MnWinDef"));
  EXPECT_FALSE(menu.Pick("N1"));
  EXPECT_FALSE(menu.Pick("CmFlag"));  // debug mode only
  EXPECT_FALSE(menu.Pick("Nothing"));
  EXPECT_TRUE(menu.Pick("MnNone"));  // shown, and does nothing
  EXPECT_TRUE(menu.Pick("CmLogClose"));
  EXPECT_TRUE(menu.Pick("CmTitle"));
  EXPECT_EQ(menu.TakeRequests(),
            (std::vector<MenuRequest>{MenuRequest::CloseBacklog, MenuRequest::ReturnToTitle}));
  EXPECT_TRUE(menu.TakeRequests().empty());
  // Shown greyed at the title, and on the screens it opens.
  menu.Prepare({}, Running({Place::TitleMenu, Place::Options}).stack);
  EXPECT_FALSE(menu.Find("CmTitle")->enabled);
  EXPECT_FALSE(menu.Pick("CmTitle"));
  menu.Prepare({.debugMode = true, .windowShown = true, .autoSelect = true}, kStory.stack);
  EXPECT_TRUE(menu.Find("CmDebugSelect")->checked);
  EXPECT_TRUE(menu.Pick("CmFlag"));
  EXPECT_EQ(menu.TakeRequests(), std::vector<MenuRequest>{MenuRequest::Flags});
}

}  // namespace
}  // namespace vizido::forms
