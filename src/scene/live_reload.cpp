// live_reload.cpp -- reading an edited script again while it runs
#include "scene/live_reload.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "scene/backlog.h"
#include "script/check.h"
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

namespace {

namespace fs = std::filesystem;

// Caps how many problem lines go into a refusal report; any further problems are only counted, so
// 13 problems give 10 lines followed by "(3 more)".
constexpr size_t kProblemsShown = 10;

// Keeps only the problems reported for `file`, in their order, so problems in other files of the
// game never refuse this edit.
std::vector<CheckProblem> ProblemsIn(const CheckResult& result, const std::string& file) {
  std::vector<CheckProblem> found;
  for (const CheckProblem& problem : result.problems)
    if (problem.file == file) found.push_back(problem);
  return found;
}

// The problems of the edited text that the running text does not have (by message:
// an edit moves lines).
std::vector<CheckProblem> NewProblems(ScriptEngine& e, const std::string& file) {
  const std::string& game = e.Host().GameDir();
  // The game is checked as it stands on disk. When the edited file has no problems there, the
  // second check against the running text is skipped.
  std::vector<CheckProblem> found = ProblemsIn(CheckGame(game), file);
  if (found.empty()) return found;
  // The second check puts the text running now in place of the file, which gives the problems that
  // were there before the edit.
  const ScriptReplacement running{std::string(e.ScriptName()), std::string(e.Text())};
  std::vector<CheckProblem> before = ProblemsIn(CheckGame(game, running), file);
  // Each old problem cancels at most one new problem with the same message, because the matched
  // entry is erased from `before`. With two new "X" problems and one old "X", one "X" stays as
  // new.
  std::erase_if(found, [&](const CheckProblem& problem) {
    auto same = std::find_if(before.begin(), before.end(), [&](const CheckProblem& old) {
      return old.message == problem.message;
    });
    if (same == before.end()) return false;
    before.erase(same);
    return true;
  });
  return found;
}

// The caption names the file and line. Both the caption and the body are converted from UTF-8 to
// Shift-JIS before the host shows them.
void ReportRefused(ScriptEngine& e, const std::string& file, int line,
                   const std::vector<std::string>& lines) {
  std::string text =
      "The edited script was not taken; the game goes on with the one it read "
      "before.";
  for (size_t i = 0; i < lines.size() && i < kProblemsShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kProblemsShown)
    text += "\n(" + std::to_string(lines.size() - kProblemsShown) + " more)";
  const std::string caption = file + " (" + std::to_string(line) + ")";
  e.Host().ShowScriptError(Utf8ToSjis(caption), Utf8ToSjis(text));
}

// The line the newest page began on when it began at a statement, else 0.
int32_t PageStartLine(ScriptEngine& e) {
  GameState& state = e.State();
  if (backlog::Count(state) == 0) return 0;
  // A voiceIndex of -2 or below encodes a statement position as -2 - position. Higher values mean
  // the page did not begin at a statement.
  const int32_t point = backlog::Record(state, 1).voiceIndex;
  if (point > -2) return 0;
  const int64_t position = -2 - int64_t{point};
  const std::string_view text = e.Text();
  // Positions are one above an index into Text(). For voiceIndex -12, position is 10 and before is
  // 9, so the line is 1 plus the newlines in the first 9 bytes. The clamp keeps the count inside
  // the text.
  const size_t before = static_cast<size_t>(std::clamp<int64_t>(position - 1, 0, text.size()));
  return 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + before, '\n'));
}

}  // namespace

ReloadEnd ReloadRunningScript(ScriptEngine& e) {
  // Outside the normal run nothing is reloaded.
  if (!e.NormalRun()) return ReloadEnd::Kept;
  const std::string file = e.RunningScriptFile();
  if (file.empty()) return ReloadEnd::Kept;  // read from a container: nothing was edited
  std::error_code error;
  // The relative, slash-separated path is both what reports show and the file name that check
  // problems are matched against.
  const std::string shown = fs::relative(file, e.Host().GameDir(), error).generic_string();
  const uintmax_t size = fs::file_size(file, error);
  if (error || size == 0 || size > ScriptEngine::kMaxScriptSize) {
    ReportRefused(e, shown, 1, {shown + ": cannot be read, or empty, or too large"});
    return ReloadEnd::Kept;
  }
  // The caption of the report points at the line of the first new problem.
  if (std::vector<CheckProblem> problems = NewProblems(e, shown); !problems.empty()) {
    std::vector<std::string> lines;
    for (const CheckProblem& problem : problems)
      lines.push_back(problem.file + ":" + std::to_string(problem.line) + ": " + problem.message);
    ReportRefused(e, shown, problems.front().line, lines);
    return ReloadEnd::Kept;
  }
  // The line is counted in the text that is running, before the engine forgets it. Resuming then
  // starts from that same line number in the new text.
  const int32_t line = PageStartLine(e);
  e.ForgetLastScript();
  switch (ResumeNewestPage(e, line)) {
    case BacklogEnd::Resumed:
      return ReloadEnd::Resumed;
    case BacklogEnd::Quit:
      return ReloadEnd::Quit;
    // Any other end of the resume leaves play as it is.
    default:
      return ReloadEnd::Kept;
  }
}

}  // namespace vizido
