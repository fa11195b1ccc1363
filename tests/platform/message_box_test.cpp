// message_box_test.cpp -- answers, keys, icons, wrapping and layout of the message box model
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report.h"

namespace vizido::platform {
namespace {

// One unit per character, so widths read as character counts.
float Count(std::string_view utf8) {
  float width = 0;
  // Only UTF-8 lead bytes add a unit, because continuation bytes have 10 as their top two bits. So
  // "確認", six bytes, measures 2.
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += 1;
  return width;
}

// One row of key presses for a button set. answer is only compared when answered is true.
struct KeyCase {
  Buttons buttons;
  std::vector<BoxKey> keys;
  bool answered;
  Answer answer;
};

TEST(MessageBox, KeysAnswerLikeTheSystemDialogs) {
  // Focus wraps between the two buttons. From Yes, Right twice comes back to Yes, and BackTab
  // lands on No. Arrow keys only move focus, so Left then Down leaves the box unanswered. Escape
  // gives the cancelling answer, or Ok when Ok is the only button.
  const KeyCase cases[] = {
      {Buttons::Ok, {BoxKey::Enter}, true, Answer::Ok},
      {Buttons::Ok, {BoxKey::Escape}, true, Answer::Ok},
      {Buttons::YesNo, {BoxKey::Enter}, true, Answer::Yes},
      {Buttons::YesNo, {BoxKey::Escape}, true, Answer::No},
      {Buttons::YesNo, {BoxKey::Right, BoxKey::Right, BoxKey::Space}, true, Answer::Yes},
      {Buttons::YesNo, {BoxKey::BackTab, BoxKey::Enter}, true, Answer::No},
      {Buttons::YesNo, {BoxKey::Left, BoxKey::Down}, false, Answer::Ok},
      {Buttons::YesNoDefaultNo, {BoxKey::Enter}, true, Answer::No},
      {Buttons::YesNoDefaultNo, {BoxKey::Left, BoxKey::Enter}, true, Answer::Yes},
      {Buttons::YesNoDefaultNo, {BoxKey::Tab, BoxKey::Space}, true, Answer::Yes},
      {Buttons::YesNoDefaultNo, {BoxKey::Up, BoxKey::Escape}, true, Answer::No},
      {Buttons::RetryCancel, {BoxKey::Enter}, true, Answer::Retry},
      {Buttons::RetryCancel, {BoxKey::Escape}, true, Answer::Cancel},
      {Buttons::RetryCancel, {BoxKey::Right, BoxKey::Space}, true, Answer::Cancel},
      // Once answered, later keys change nothing.
      {Buttons::YesNo, {BoxKey::Enter, BoxKey::Escape}, true, Answer::Yes},
  };
  for (const KeyCase& c : cases) {
    // A fresh box per row, so focus and answers never carry over from an earlier row.
    auto box = MessageBoxModel::ForReport(ReportKind::Question, "確認", "?", c.buttons);
    for (BoxKey key : c.keys) box.Key(key);
    SCOPED_TRACE(static_cast<int>(c.buttons));
    SCOPED_TRACE(c.keys.size());
    EXPECT_EQ(box.Answered(), c.answered);
    if (c.answered) {
      // Result returns an int, which the list tests compare against item indices, so here it is
      // cast back to Answer.
      EXPECT_EQ(static_cast<Answer>(box.Result()), c.answer);
    }
  }
}

TEST(MessageBox, ButtonsIconsAndClicks) {
  auto question = MessageBoxModel::ForReport(ReportKind::Question, "確認", "本当に終了しますか？",
                                             Buttons::YesNoDefaultNo);
  ASSERT_EQ(question.Buttons().size(), 2u);
  EXPECT_EQ(question.Buttons()[0].label, "はい");
  EXPECT_EQ(question.Buttons()[1].label, "いいえ");
  // YesNoDefaultNo starts with focus on the second button, No.
  EXPECT_EQ(question.Focused(), 1u);
  // A click answers with the clicked button whatever has focus.
  question.Click(0);
  EXPECT_EQ(static_cast<Answer>(question.Result()), Answer::Yes);
  auto retry =
      MessageBoxModel::ForReport(ReportKind::SystemError, "エラー", "x", Buttons::RetryCancel);
  ASSERT_EQ(retry.Buttons().size(), 2u);
  EXPECT_EQ(retry.Buttons()[0].label, "再試行");
  EXPECT_EQ(retry.Buttons()[1].label, "キャンセル");

  // Message boxes show the error icon and script errors show none, which the layout test relies on
  // for its zero icon width.
  const std::pair<ReportKind, BoxIcon> icons[] = {
      {ReportKind::Fatal, BoxIcon::Error},      {ReportKind::SystemError, BoxIcon::Error},
      {ReportKind::Message, BoxIcon::Error},    {ReportKind::Question, BoxIcon::Question},
      {ReportKind::ScriptError, BoxIcon::None}, {ReportKind::Information, BoxIcon::Information},
  };
  for (auto [kind, icon] : icons) EXPECT_EQ(IconOf(kind), icon) << ReportKindName(kind);
}

TEST(MessageBox, CloseButtonIsEscapeAndOnlyInformingBoxesPassItOn) {
  auto fatal = MessageBoxModel::ForReport(ReportKind::Fatal, "ver 3.00", "x", Buttons::Ok);
  // Closing answers as Escape would. Only the Fatal box here asks for the close to reach the game.
  EXPECT_EQ(fatal.CloseRequest(), CloseFollowUp::PassToGame);
  EXPECT_EQ(static_cast<Answer>(fatal.Result()), Answer::Ok);
  // Once a box is answered, a second close request does nothing.
  EXPECT_EQ(fatal.CloseRequest(), CloseFollowUp::None);  // already answered

  auto question =
      MessageBoxModel::ForReport(ReportKind::Question, "確認", "x", Buttons::YesNoDefaultNo);
  EXPECT_EQ(question.CloseRequest(), CloseFollowUp::None);
  EXPECT_EQ(static_cast<Answer>(question.Result()), Answer::No);

  auto list = MessageBoxModel::ForList("ドライブ", "x", {"/media/a/"});
  EXPECT_EQ(list.CloseRequest(), CloseFollowUp::None);
  // Closing a list answers 0.
  EXPECT_EQ(list.Result(), 0);
}

TEST(MessageBox, ListsShowEightItemsInAColumn) {
  std::vector<std::string> items;
  for (int i = 0; i < 10; ++i) items.push_back("/media/cd" + std::to_string(i) + "/");
  auto list = MessageBoxModel::ForList("c", "p", items);
  EXPECT_EQ(list.Arrangement(), BoxArrangement::Column);
  // Ten items are given, but the list holds eight buttons.
  ASSERT_EQ(list.Buttons().size(), 8u);
  list.Key(BoxKey::Down);
  list.Key(BoxKey::Down);
  list.Key(BoxKey::Enter);
  // Two Downs from the first item and Enter give 2, so a list answers with the index of the chosen
  // item.
  EXPECT_EQ(list.Result(), 2);
}

TEST(MessageBox, WrapsAtLineEndsWordsAndCharacters) {
  struct WrapCase {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // Width 8 breaks "hello world" at the space and drops it. Text without spaces breaks every 4
  // units. Japanese breaks between characters. "。" stays on its line even though that line then
  // measures 6 against 5. "\r\n" is one break, so the blank line survives. Empty text still gives
  // one empty line.
  const WrapCase cases[] = {
      {"abc def ghi", 7, {"abc def", "ghi"}},
      {"hello world", 8, {"hello", "world"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"データファイルが読めません", 8, {"データファイルが", "読めません"}},
      {"あいうえお。かき", 5, {"あいうえお。", "かき"}},
      {"一二\r\n\n三", 10, {"一二", "", "三"}},
      {"", 10, {""}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(WrapText(c.text, c.width, Count), c.lines) << c.text;
}

TEST(MessageBox, LayoutCentresButtonsAndScrollsTallText) {
  BoxMetrics metrics;
  auto question = MessageBoxModel::ForReport(ReportKind::Question, "確認", "本当に終了しますか？",
                                             Buttons::YesNo);
  BoxLayout layout = LayOutBox(question, metrics, 2, 600, 400, Count);
  ASSERT_EQ(layout.buttons.size(), 2u);
  // The short question needs less than minWidth, so the box takes minWidth.
  EXPECT_EQ(layout.width, metrics.minWidth);
  EXPECT_EQ(layout.buttons[0].width, layout.buttons[1].width);
  float left = layout.buttons[0].x;
  float right = layout.width - (layout.buttons[1].x + layout.buttons[1].width);
  EXPECT_FLOAT_EQ(left, right);
  EXPECT_GE(layout.text.x, layout.icon.x + layout.icon.width);
  EXPECT_FALSE(layout.textScrolls);
  // The bottom edge of the box sits one padding below the buttons.
  EXPECT_FLOAT_EQ(layout.buttons[0].y + layout.buttons[0].height + metrics.padding, layout.height);

  std::string tall;
  for (int i = 0; i < 100; ++i) tall += "line\n";
  auto script_error =
      MessageBoxModel::ForReport(ReportKind::ScriptError, "open (3)", tall, Buttons::Ok);
  layout = LayOutBox(script_error, metrics, 8, 600, 300, Count);
  EXPECT_TRUE(layout.textScrolls);
  // The text is too tall for a 300-high area, so the box is held to 300 and its text scrolls
  // instead.
  EXPECT_LE(layout.height, 300);
  EXPECT_EQ(layout.icon.width, 0);
  // One hundred lines, each ending in "\n", wrap to 101 lines; the last one is empty after the
  // final newline.
  EXPECT_EQ(layout.lines.size(), 101u);
  EXPECT_GE(layout.buttons[0].y, layout.text.y + layout.text.height);
}

}  // namespace
}  // namespace vizido::platform
