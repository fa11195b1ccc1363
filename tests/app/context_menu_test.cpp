// context_menu_test.cpp -- what the context menu shows in each state and what its items raise
#include "app/forms/context_menu.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace vizido::forms {
namespace {

constexpr const char* kTail = "CmOption CmDisp CmTitle CmExit";
constexpr const char* kDebugItems =
    " CmNowLine CmDebugCopy CmEditor CmFlag CmJump CmNextScr CmDebugRoot CmDebugSelect CmOmake";

TEST(ContextMenu, StateTableFirstMatchWins) {
  struct Case {
    MenuContext context;
    std::string shown;
  };
  const Case cases[] = {
      {{.backlogOpen = true}, std::string("MnNone CmLogClose ") + kTail},
      // The backlog comes before the save/load screen and the message window.
      {{.backlogOpen = true, .saveLoadOpen = true, .windowShown = false},
       std::string("MnNone CmLogClose ") + kTail},
      {{.saveLoadOpen = true}, std::string("MnNone CmLoadClose ") + kTail},
      {{.windowShown = true}, std::string("MnNone CmHide CmQLoad CmQSave CmNext CmPrev ") + kTail},
      {{.windowShown = false}, std::string("MnNone CmHide ") + kTail},
      {{.debugMode = true, .windowShown = true},
       std::string("MnNone CmHide CmQLoad CmQSave CmNext CmPrev ") + kTail + kDebugItems},
  };
  ContextMenu menu;
  for (const Case& c : cases) {
    menu.Prepare(c.context);
    EXPECT_EQ(menu.ShownNames(), c.shown);
  }
}

TEST(ContextMenu, HideItemSaysWhatItWillDo) {
  ContextMenu menu;
  menu.Prepare({.windowShown = false});
  EXPECT_EQ(SjisToUtf8(menu.Find("CmHide")->caption), "ウィンドウを表示する(&X)");
  menu.Prepare({.windowShown = true});
  EXPECT_EQ(SjisToUtf8(menu.Find("CmHide")->caption), "ウィンドウを隠す(&X)");
  EXPECT_EQ(SjisToUtf8(menu.Find("CmDisp")->caption), "ウィンドウ⇔全画面(&S)");
}

TEST(ContextMenu, ShownLinesDropRedundantSeparators) {
  ContextMenu menu;
  menu.Prepare({.backlogOpen = true});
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
  menu.Prepare({.backlogOpen = true});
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
  menu.Prepare({.titleMenuOpen = true});
  EXPECT_FALSE(menu.Find("CmTitle")->enabled);  // shown greyed at the title
  EXPECT_FALSE(menu.Pick("CmTitle"));
  menu.Prepare({.debugMode = true, .windowShown = true, .autoSelect = true});
  EXPECT_TRUE(menu.Find("CmDebugSelect")->checked);
  EXPECT_TRUE(menu.Pick("CmFlag"));
  EXPECT_EQ(menu.TakeRequests(), std::vector<MenuRequest>{MenuRequest::Flags});
}

}  // namespace
}  // namespace vizido::forms
