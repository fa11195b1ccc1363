// expression.cpp -- operands, left-to-right arithmetic, assignments and conditions
#include <algorithm>
#include <cstring>
#include <optional>

#include "base/sjis.h"
#include "base/texts.h"
#include "script/define_table.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Characters that end an operand token in both Evaluate and ReadCondition; a digit or letter run
// stops at the first of these.
bool IsDelimiter(char c) {
  switch (c) {
    case '\0':
    case '\n':
    case '\r':
    case '\t':
    case ' ':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '=':
    case '!':
    case '<':
    case '>':
    case '&':
    case '|':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

// Length of the operand token at the start of `text`; two-byte characters are
// taken whole and never end it.
size_t TokenLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !IsDelimiter(text[i])) {
    // A lead byte advances two, so its trail byte is never tested as a delimiter.
    i += IsLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
  }
  // A lead byte as the last character would step one past the end; the min keeps the length inside
  // text.
  return std::min(i, text.size());
}

// The decimal value of the leading digits, wrapping like 32-bit arithmetic.
int32_t LeadingNumber(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    // "123" gives 123; the unsigned product wraps modulo 2^32, so "4294967296" gives 0.
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  // Values above INT32_MAX turn negative: "3000000000" gives -1294967296.
  return static_cast<int32_t>(value);
}

// The leading digits of a flag index, saturating so that huge indexes stay out of range.
int64_t FlagIndex(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) break;
    // Capping at INT32_MAX each step keeps value * 10 from overflowing int64, while any long index
    // still compares above the flag range.
    value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  return value;
}

bool IsFlagReference(std::string_view token) {
  // "F12" is a flag; "F" alone or "FX" is not, and Evaluate reads those as register F.
  return token.size() >= 2 && token[0] == 'F' && IsDigit(token[1]);
}

// Keeps the low 32 bits of a 64-bit result, so 2147483647 + 1 becomes -2147483648.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Applies one arithmetic operator to the value so far (no pending operator:
// the operand is the value); false for a division by zero, which has no value
// and takes the error path.
bool ApplyOperator(char op, int32_t& result, int32_t value) {
  // There is no precedence: each operand is applied at once to the running result, so "2+3*4"
  // gives (2+3)*4 = 20.
  switch (op) {
    case 0:
      result = value;
      break;
    case '+':
      result = Wrap(int64_t{result} + value);
      break;
    case '-':
      result = Wrap(int64_t{result} - value);
      break;
    case '*':
      result = Wrap(int64_t{result} * value);
      break;
    case '/':
    case '%':
      // Tested before dividing, as integer division by zero has no defined result; -2147483648 /
      // -1 is done in 64 bits, giving 2147483648, which Wrap turns back to -2147483648.
      if (value == 0) return false;
      result = op == '/' ? Wrap(int64_t{result} / value) : Wrap(int64_t{result} % value);
      break;
    case '&':
      result &= value;
      break;
    case '|':
      result |= value;
      break;
    case '^':
      result ^= value;
      break;
  }
  return true;
}

// An assignment statement with defined names replaced by their values: a piece
// between operator characters that begins with a two-byte character is looked up.
std::string SubstituteDefines(const DefineTable& defines, std::string_view word) {
  std::string statement;
  size_t piece_start = 0;
  auto flush_piece = [&](size_t end) {
    std::string_view piece = word.substr(piece_start, end - piece_start);
    // Only pieces led by a two-byte character are looked up, so register and flag names such as A
    // or F3 pass through unchanged, and an unknown name is kept as written.
    if (!piece.empty() && IsLeadByte(static_cast<uint8_t>(piece[0]))) {
      if (auto value = defines.Find(piece)) {
        statement += *value;
        return;
      }
    }
    statement += piece;
  };
  for (size_t i = 0; i < word.size();) {
    // Skipping the trail byte keeps it from being taken as an operator character.
    if (IsLeadByte(static_cast<uint8_t>(word[i]))) {
      i += 2;
      continue;
    }
    // For "X+=1", where X is a defined two-byte name whose value is F10, '+' flushes X as F10, '='
    // flushes an empty piece, and the statement becomes "F10+=1".
    if (std::strchr("!%&*+-/=]|", word[i]) != nullptr) {
      flush_piece(i);
      statement += word[i];
      piece_start = ++i;
      continue;
    }
    ++i;
  }
  // The piece after the last operator is flushed too; a word with no operator is a single piece.
  flush_piece(word.size());
  return statement;
}

// Where the assignment operator stands: the first "=", or "+", "-", "*", "/"
// directly before one; npos when there is none.
size_t AssignmentOperator(std::string_view statement) {
  for (size_t i = 0; i < statement.size();) {
    char c = statement[i];
    if (IsLeadByte(static_cast<uint8_t>(c))) {
      i += 2;
      continue;
    }
    // For "A+=3" this returns 1, the '+'; for "A=B" it returns 1, the '='; a '+' with no '=' after
    // it is passed over as part of the target.
    if (c == '=' || (std::strchr("+-*/", c) != nullptr && i + 1 < statement.size() &&
                     statement[i + 1] == '=')) {
      return i;
    }
    ++i;
  }
  return std::string_view::npos;
}

// A condition read left to right: each operand either starts a comparison or
// completes one, and a completed comparison joins the result by the pending
// "&" or "|".
struct ConditionFold {
  // acc holds the left operand or the last comparison's 0 or 1; result is the combined truth
  // handed back to ReadCondition.
  int32_t acc = 0, result = 0;
  std::string cmp;
  char logic = 0;

  void Operand(int32_t value) {
    bool compared = !cmp.empty();
    // For "A=1&B>2", A sets acc, '=' and 1 make acc A==1 and result that, '&' waits, B resets acc,
    // and '>' with 2 ANDs B>2 into result; an operand with no comparison, as in "[A]", never
    // reaches result, which stays 0.
    if (cmp.empty())
      acc = value;
    else if (cmp == "=")
      acc = acc == value;
    else if (cmp == "!")
      acc = acc != value;
    else if (cmp == "<")
      acc = acc < value;
    else if (cmp == ">")
      acc = acc > value;
    else if (cmp == "<=")
      acc = acc <= value;
    else if (cmp == ">=")
      acc = acc >= value;
    // & and | join whole comparisons strictly left to right, with no precedence between them.
    if (compared) {
      if (logic == 0)
        result = acc;
      else if (logic == '&')
        result = result && acc;
      else
        result = result || acc;
      // Cleared after use, so a comparison with no & or | before it replaces result instead of
      // joining it.
      logic = 0;
    }
    cmp.clear();
  }
  // An operator with nothing after it.
  bool Unfinished() const { return !cmp.empty() || logic != 0; }
};

}  // namespace

int32_t ScriptEngine::Evaluate(std::string_view text) {
  // The whole text is kept for error reports after text is cut at a NUL.
  std::string_view whole = text;
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // An empty text, or one cut to empty by a NUL, evaluates to 0.
  int32_t result = 0;
  char pending = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Operands start with a digit or a capital letter; anything that is neither an operand nor an
    // operator is a syntax error.
    if (IsDigit(c) || IsUpper(c)) {
      size_t length = TokenLength(text.substr(i));
      std::string_view token = text.substr(i, length);
      int32_t value;
      if (IsDigit(c)) {
        // Only the leading digits count, and i then moves past the whole token, so "12AB" reads
        // 12.
        value = LeadingNumber(token);
      } else if (IsFlagReference(token)) {
        int64_t index = FlagIndex(token.substr(1));
        // FlagIndex never returns a negative value, so only the upper bound is checked.
        if (index > kFlagCount - 1) {
          ReportError(text::kFlagOutOfRange, token);
          return kEvaluationError;
        }
        value = m_state->flags[index];
      } else {
        // Any other capital-led token reads the register of its first letter, so "AB" reads A.
        value = m_state->registers[c - 'A'];
      }
      if (!ApplyOperator(pending, result, value)) {
        ReportParameterError(whole);
        return kEvaluationError;
      }
      pending = 0;
      i += length;
      continue;
    }
    // A leading operator applies to the starting 0, so "-5" gives -5.
    if (std::strchr("+-*/%&|^", c) != nullptr) {
      pending = c;
      ++i;
      continue;
    }
    ReportParameterError(whole);
    return kEvaluationError;
  }
  // A trailing operator such as "3+" has no right operand and is an error rather than ignored.
  if (pending != 0) {
    ReportParameterError(whole);
    return kEvaluationError;
  }
  return result;
}

Flow ScriptEngine::ExecuteAssignment() {
  std::string_view word = m_word;
  StepOverWord();
  std::string statement = SubstituteDefines(m_host.Defines(), word);
  size_t op = AssignmentOperator(statement);
  if (op == std::string::npos) {
    ReportError(text::kNotAssignment, word);
    return Flow::Stop;
  }
  // For "A+=3", op is 1, kind '+', target "A" and equals 2, so "3" is evaluated; for "F5=1", kind
  // is '=' and equals is op itself.
  char kind = statement[op];
  std::string target = statement.substr(0, op);
  size_t equals = kind == '=' ? op : op + 1;
  int32_t value = Evaluate(std::string_view(statement).substr(equals + 1));
  return Assign(target, kind, value, word);
}

int64_t ScriptEngine::AssignedValue(char kind, int64_t current, int32_t value,
                                    std::string_view word) {
  // Done in 64 bits so that Assign can clamp a flag or wrap a register: flag 250 += 10 gives 260,
  // stored as 255.
  switch (kind) {
    case '+':
      return current + value;
    case '-':
      return current - value;
    case '*':
      return current * value;
    case '/':
      // Reported like a bad parameter, and kEvaluationError goes back as the value.
      if (value == 0) {
        ReportParameterError(word);
        return kEvaluationError;
      }
      return current / value;
    default:
      return value;
  }
}

Flow ScriptEngine::Assign(std::string_view target, char kind, int32_t value,
                          std::string_view word) {
  if (IsFlagReference(target)) {
    // The flag index is itself evaluated, so a target "F1+2" addresses flag 3.
    int32_t index = Evaluate(target.substr(1));
    if (index < 0 || index > kFlagCount - 1) {
      ReportError(text::kFlagOutOfRange, target);
      return Flow::Stop;
    }
    int64_t result = AssignedValue(kind, m_state->flags[index], value, word);
    // A flag holds one byte: results below 0 store 0 and above 255 store 255.
    m_state->flags[index] = static_cast<uint8_t>(std::clamp<int64_t>(result, 0, 255));
  } else if (!target.empty() && IsUpper(target[0])) {
    // Only the first letter picks the register, so a target "AB" assigns A.
    int32_t& reg = m_state->registers[target[0] - 'A'];
    reg = Wrap(AssignedValue(kind, reg, value, word));
  } else {
    ReportError(text::kCannotAssign, target);
    return Flow::Stop;
  }
  if (m_host.DebugMode()) m_host.FlagsChanged();
  return Flow::Continue;
}

Flow ScriptEngine::ExecuteCondition() {
  ++m_pos;  // the "["
  std::optional<int32_t> result = ReadCondition();
  if (!result) return Flow::Stop;
  // With the ignoreBranches debug setting, every block is entered whatever the condition gave.
  if (*result != 0 || m_host.Debug().ignoreBranches) return EnterBlock();
  return SkipBlock();
}

int32_t ScriptEngine::ConditionFlag(std::string_view token) {
  int64_t index = FlagIndex(token.substr(1));
  if (index > kFlagCount - 1) {
    // Reported and read as 0, never read outside the flags.
    ReportError(text::kFlagOutOfRange, token);
    return 0;
  }
  return m_state->flags[index];
}

std::optional<int32_t> ScriptEngine::ReadCondition() {
  // Reads from m_pos, just after '[', through the closing ']', advancing m_pos and the line count
  // as it goes.
  const char* text = m_text.data();
  ConditionFold fold;
  for (;;) {
    if (m_pos >= m_size) {
      ReportError(text::kScriptEnded, "");
      return std::nullopt;
    }
    char c = text[m_pos];
    if (c == ']') {
      ++m_pos;
      break;
    }
    // Blanks and line breaks are reported but stepped over, so reading goes on.
    if (c == ' ' || c == '\t') {
      ReportError(text::kExtraSpace, "");
      ++m_pos;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ReportError(text::kEndsWithLineBreak, "");
      if (c == '\n') ++m_lineNumber;
      ++m_pos;
      continue;
    }
    std::string_view rest(text + m_pos, static_cast<size_t>(m_size - m_pos));
    if (IsDigit(c) || IsUpper(c)) {
      size_t length = TokenLength(rest);
      std::string_view token = rest.substr(0, length);
      // Unlike Evaluate, any token led by F reads a flag: "F" alone or "FX" gives an index of 0
      // and reads flag 0.
      int32_t value = IsDigit(c) ? LeadingNumber(token)
                      : c == 'F' ? ConditionFlag(token)
                                 : m_state->registers[c - 'A'];
      fold.Operand(value);
      m_pos += static_cast<int32_t>(length);
      continue;
    }
    // '!' alone compares for not equal.
    if (c == '=' || c == '!') {
      fold.cmp = std::string(1, c);
      ++m_pos;
      continue;
    }
    if (c == '<' || c == '>') {
      // "<=" and ">=" are read as one operator by looking one character ahead.
      if (m_pos + 1 < m_size && text[m_pos + 1] == '=') {
        fold.cmp = std::string(1, c) + "=";
        m_pos += 2;
      } else {
        fold.cmp = std::string(1, c);
        ++m_pos;
      }
      continue;
    }
    if (c == '&' || c == '|') {
      fold.logic = c;
      ++m_pos;
      continue;
    }
    // A defined name standing for a flag.
    size_t length = TokenLength(rest);
    std::string_view token = rest.substr(0, length);
    // The name runs to the next delimiter and its value must be a flag reference such as F12; a
    // length of 0 means the character is a delimiter not handled above, such as '+', and is
    // reported as a bad character.
    auto value = length > 0 ? m_host.Defines().Find(token) : std::nullopt;
    if (!value || !IsFlagReference(*value)) {
      ReportError(text::kBadCharacter, token);
      return std::nullopt;
    }
    fold.Operand(ConditionFlag(*value));
    m_pos += static_cast<int32_t>(length);
  }
  // "[A=]" or "[A=1&]" leave an operator waiting and fail.
  if (fold.Unfinished()) {
    ReportError(text::kOperationUnfinished, "");
    return std::nullopt;
  }
  return fold.result;
}

bool ScriptEngine::SkipBlanksAndComments() {
  // A ';' comment runs to the line end and leaves the newline for the loop to count; returns true
  // with m_pos on the first other character, false at the end of the text.
  while (m_pos < m_size) {
    char c = m_text[m_pos];
    if (c == '\n') {
      ++m_lineNumber;
      ++m_pos;
    } else if (c == '\r' || c == ' ' || c == '\t') {
      ++m_pos;
    } else if (c == ';') {
      while (m_pos < m_size && m_text[m_pos] != '\n') ++m_pos;
    } else {
      return true;
    }
  }
  return false;
}

Flow ScriptEngine::EnterBlock() {
  // The '{' may follow the ']' after blanks, line breaks or comments.
  if (SkipBlanksAndComments() && m_text[m_pos] == '{') {
    ++m_pos;
    return Flow::Continue;
  }
  ReportError(text::kBlockNotOpened, "");
  return Flow::Stop;
}

Flow ScriptEngine::SkipBlock() {
  // The block and every block inside it.
  int depth = 0;
  while (m_pos < m_size) {
    uint8_t c = static_cast<uint8_t>(m_text[m_pos]);
    // Trail bytes are stepped over, so one that equals a brace is not counted.
    if (IsLeadByte(c)) {
      m_pos += 2;
      continue;
    }
    if (c == ';') {
      while (m_pos < m_size && m_text[m_pos] != '\n') ++m_pos;
      continue;
    }
    if (c == '\n') ++m_lineNumber;
    ++m_pos;
    // Starting at depth 0, the first '{' is the block's own: for "{ a { b } c } d" depth goes 1,
    // 2, 1, 0 and reading stops just after the last '}', with m_pos at " d".
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      // A '}' before any '{' means the block never opened.
      if (--depth < 0) {
        ReportError(text::kBraceNotClosed, "");
        return Flow::Stop;
      }
      if (depth == 0) return Flow::Continue;
    }
  }
  ReportError(text::kScriptEnded, "");
  return Flow::Stop;
}

}  // namespace vizido
