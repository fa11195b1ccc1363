// expression_test.cpp -- evaluation, assignments and conditions
#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace vizido::test {
namespace {

// Maps a register letter to its slot, 'A' to 0 and 'K' to 10, and reads the host state directly,
// so it sees what the script left after it ran.
int32_t Reg(FakeHost& host, char name) { return host.state->registers[name - 'A']; }

// The evaluator has no precedence and reads strictly left to right, so "2+3*4" is (2+3)*4 = 20.
// Flags hold 0 to 255 and clamp on every write: F5=300 reads 255 and F7=-1 reads 0.
TEST(Assignment, ArithmeticIsLeftToRightAndFlagsClamp) {
  FakeHost host;
  // F6 starts at 3 so that "F6-=10" gives -7, which the clamp turns into 0.
  host.state->flags[6] = 3;
  ASSERT_TRUE(
      host.RunScript("A=2+3*4\r\n"  // 20: no precedence
                     "B=-5\r\n"     // a leading operator works on 0
                     "C=7/2 D=7%3 E=6&3 G=6|1 H=^5 I=5^3\r\n"
                     "F5=300 F7=-1 F6-=10\r\n"
                     "F1+2=9\r\n"  // the index is an expression: F3
                     "J=F3 K=JZ L=5*-3\r\n"
                     "M=2147483647+1\r\n"
                     "N=99999999999\r\n"));
  EXPECT_EQ(Reg(host, 'A'), 20);
  EXPECT_EQ(Reg(host, 'B'), -5);
  // Division truncates: 7/2 is 3. The next lines check 7%3 = 1, 6&3 = 2 and 6|1 = 7.
  EXPECT_EQ(Reg(host, 'C'), 3);
  EXPECT_EQ(Reg(host, 'D'), 1);
  EXPECT_EQ(Reg(host, 'E'), 2);
  EXPECT_EQ(Reg(host, 'G'), 7);
  EXPECT_EQ(Reg(host, 'H'), 5);  // "^" opens an expression
  EXPECT_EQ(Reg(host, 'I'), 5);  // but is swallowed by an operand
  EXPECT_EQ(host.state->flags[5], 255);
  EXPECT_EQ(host.state->flags[7], 0);
  EXPECT_EQ(host.state->flags[6], 0);
  // "F1+2=9" wrote F3, and J then reads F3, so both hold 9.
  EXPECT_EQ(host.state->flags[3], 9);
  EXPECT_EQ(Reg(host, 'J'), 9);
  EXPECT_EQ(Reg(host, 'K'), 9);          // only the first letter of a register counts
  EXPECT_EQ(Reg(host, 'L'), 2);          // the second operator replaces the first
  EXPECT_EQ(Reg(host, 'M'), INT32_MIN);  // 32-bit wrap
  // The literal does not fit in 32 bits, so only its low 32 bits are kept, the same wrap that
  // turns M into INT32_MIN.
  EXPECT_EQ(Reg(host, 'N'), static_cast<int32_t>(99999999999ll & 0xFFFFFFFF));
  // Nothing was reported, so the messages hold only the line that a run finishing without a stop
  // leaves.
  EXPECT_EQ(host.Messages(), "最後まで実行しました ");
}

// Register steps chain: 10+5=15, then 15-3=12, 12*2=24 and 24/5=4 with truncation. On flags the
// clamp still holds: 100+200 reads 255, and 10/3=3 then 3*4=12.
TEST(Assignment, CompoundOperatorsOnRegistersAndFlags) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("A=10 A+=5 A-=3 A*=2 A/=5 F9=100 F9+=200 F8=10 F8/=3 F8*=4\r\n"));
  EXPECT_EQ(Reg(host, 'A'), 4);
  EXPECT_EQ(host.state->flags[9], 255);
  EXPECT_EQ(host.state->flags[8], 12);
}

// The defined name takes its text's place, so "好感度=4" writes F300, "+=2" makes it 6, and A reads
// that 6 back.
TEST(Assignment, DefinedNamesStandForTheirValues) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("define 好感度 F300\r\n好感度=4\r\n好感度+=2\r\nA=F300\r\n"));
  EXPECT_EQ(host.state->flags[300], 6);
  EXPECT_EQ(Reg(host, 'A'), 6);
}

// Each case runs in a fresh host. Writing past the flag range stops the run before "A=1", while an
// out-of-range read, a dangling operator, parentheses or a zero divisor only report and the run
// reaches its end message. F2047 is accepted and F2048 is not.
TEST(Assignment, ErrorsReportAndSomeStopTheRun) {
  struct {
    const char* script;
    const char* messages;
    bool stops;
  } cases[] = {
      {"F2047=1\r\n", "最後まで実行しました ", false},
      {"F2048=1\r\nA=1\r\n", "フラグの範囲を超えている F2048", true},
      {"A=F2048\r\n", "フラグの範囲を超えている F2048\n最後まで実行しました ", false},
      {"A=1+\r\n", "パラメータが不正 1+\n最後まで実行しました ", false},
      {"A=(1)\r\n", "パラメータが不正 (1)\n最後まで実行しました ", false},
      {"A=5/0\r\n", "パラメータが不正 5/0\n最後まで実行しました ", false},
      {"A=5%0\r\n", "パラメータが不正 5%0\n最後まで実行しました ", false},
      {"A=5 A/=0\r\n", "パラメータが不正 A/=0\n最後まで実行しました ", false},
      {"1=2\r\n", "代入できない 1", true},
      {"F1!2=3\r\n", "パラメータが不正 1!2\nフラグの範囲を超えている F1!2", true},
  };
  for (const auto& c : cases) {
    FakeHost host;
    ASSERT_TRUE(host.RunScript(c.script));
    EXPECT_EQ(host.Messages(), c.messages) << c.script;
    EXPECT_EQ(host.lastResult == Flow::Stop, c.stops) << c.script;
  }
}

// A zero divisor, in "/" or in "/=", stores INT32_MIN in the target: B was 7 and ends INT32_MIN.
TEST(Assignment, DivisionByZeroTakesTheErrorValue) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("A=5/0 B=7 B/=0\r\n"));
  EXPECT_EQ(Reg(host, 'A'), INT32_MIN);
  EXPECT_EQ(Reg(host, 'B'), INT32_MIN);
}

// Runs "[cond]" with a block that sets A=1 and returns A.
int32_t Condition(const std::string& condition, FakeHost& host) {
  // The block runs only when the condition holds, so A comes back as 1 or 0.
  host.WriteScript("open", condition + "\r\n{\r\nA=1\r\n}\r\n");
  EXPECT_TRUE(host.Load());
  // registers[0] is A. It is cleared after loading and before the run, so A's value can only come
  // from the block.
  host.state->registers[0] = 0;
  host.Run();
  return Reg(host, 'A');
}

// Each case starts with F1=1 and B=3, and every other value at 0. "|" and "&" join comparisons,
// "!" alone tests inequality, and a bare "[F1]" yields 0 even though F1 is 1.
TEST(Condition, ComparisonsAndConnectives) {
  struct {
    const char* condition;
    int32_t expected;
  } cases[] = {
      {"[F1=1]", 1},      {"[F1=2]", 0},    {"[F1=1|F2=1]", 1}, {"[F2=1|F1=1]", 1},
      {"[F1=1&F2=1]", 0}, {"[F1!0]", 1},    {"[F2!0]", 0},      {"[B>=3]", 1},
      {"[B>3]", 0},       {"[B<=3]", 1},    {"[B<4&B>2]", 1},   {"[F1]", 0},
      {"[F1!=1]", 1},                        // "!=" is an equality test: "=" replaces "!"
      {"[3=B]", 1},       {"[F3000=0]", 1},  // out of range: reported, read as 0
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.state->flags[1] = 1;
    host.state->registers[1] = 3;
    EXPECT_EQ(Condition(c.condition, host), c.expected) << c.condition;
  }
}

// The blank in "[F1 =1]" is reported before the end message, yet the comparison still comes out
// true and sets A.
TEST(Condition, BlanksAndLineBreaksAreReportedButEvaluated) {
  FakeHost host;
  host.state->flags[1] = 1;
  EXPECT_EQ(Condition("[F1 =1]", host), 1);
  EXPECT_EQ(host.Messages(), "余分なスペースが入っている \n最後まで実行しました ");
}

// F1 is 0, so the whole outer block is skipped. The nested block, the "}" inside a comment and the
// full-width braces in text do not end it early, so B and C stay 0 and the A=1 after the outer "}"
// still runs.
TEST(Condition, FalseBlockSkipsNestedBlocksAndTextWithBraces) {
  FakeHost host;
  host.WriteScript("open",
                   "[F1=1]\r\n{\r\n  [F2=0]\r\n  {\r\n    B=1\r\n  }\r\n  ; a comment with }\r\n"
                   "  テキスト｛｝\r\n  C=1\r\n}\r\nA=1\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(Reg(host, 'A'), 1);
  EXPECT_EQ(Reg(host, 'B'), 0);
  EXPECT_EQ(Reg(host, 'C'), 0);
}

// Blank and comment lines may lie between a condition and its "{". A block may also sit on one
// line, with statements following its "}".
TEST(Condition, TrueBlockRunsAndItsBraceCloses) {
  FakeHost host;
  host.state->flags[1] = 1;
  host.WriteScript("open", "[F1=1]\r\n\r\n; comment\r\n{ A=1 } B=2\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(Reg(host, 'A'), 1);
  EXPECT_EQ(Reg(host, 'B'), 2);
}

// Each of these cases stops the run with its single message and no end message.
TEST(Condition, MalformedConditionsStopTheRun) {
  struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"[F1=]\r\n{\r\n}", "演算が途中で終わっている "},
      {"[F1=1&]\r\n{\r\n}", "演算が途中で終わっている "},
      {"[F1=0]\r\nA=1\r\n", "複文が開始されていない "},
      {"[F1=1]\r\n}\r\n", "括弧が閉じていない "},
      {"[F1=1]\r\n{\r\n{\r\n}\r\n", "スクリプトの終わりになった "},
      {"[F1=0", "スクリプトの終わりになった "},
      {"[F1=(0)]\r\n{\r\n}", "不正な文字 (0)"},
      {"[名前=1]\r\n{\r\n}", "不正な文字 名前"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    ASSERT_TRUE(host.RunScript(c.script));
    EXPECT_EQ(host.Messages(), c.message) << c.script;
    EXPECT_EQ(host.lastResult, Flow::Stop) << c.script;
  }
}

// A defined name for a flag is accepted as an operand, while an undefined name such as "名前" is
// rejected as an illegal character.
TEST(Condition, DefinedNamesOfFlagsAreOperands) {
  FakeHost host;
  host.state->flags[120] = 2;
  ASSERT_TRUE(host.RunScript("define 名前 F120\r\n[名前=2]\r\n{\r\nA=1\r\n}\r\n"));
  EXPECT_EQ(Reg(host, 'A'), 1);
}

// With ignoreBranches set, the block runs even though F1 is 0.
TEST(Condition, IgnoringBranchesEntersEveryBlock) {
  FakeHost host;
  host.debug.ignoreBranches = true;
  EXPECT_EQ(Condition("[F1=1]", host), 1);
}

}  // namespace
}  // namespace vizido::test
