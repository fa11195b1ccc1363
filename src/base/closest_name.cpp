// closest_name.cpp -- a known name within a slip of a word
#include "base/closest_name.h"

#include <algorithm>

namespace vizido {

std::string ClosestName(std::string_view word, const std::vector<std::string>& known) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // A one-letter word is no slip of another one-letter word.
  const size_t limit = std::min<size_t>(word.size() <= 4   ? 1
                                        : word.size() <= 8 ? 2
                                                           : 3,
                                        word.empty() ? 0 : word.size() - 1);
  size_t best = limit + 1;
  std::string found;
  // Three rows of the table of edit distances, for the swap of neighbours.
  std::vector<size_t> before, previous, current;
  for (const std::string& name : known) {
    const size_t m = word.size(), n = name.size();
    if ((m > n ? m - n : n - m) >= best || name == word) continue;
    before.assign(n + 1, 0);
    previous.resize(n + 1);
    current.resize(n + 1);
    for (size_t j = 0; j <= n; ++j) previous[j] = j;
    for (size_t i = 1; i <= m; ++i) {
      current[0] = i;
      for (size_t j = 1; j <= n; ++j) {
        const bool same = fold(word[i - 1]) == fold(name[j - 1]);
        current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + !same});
        if (i > 1 && j > 1 && fold(word[i - 1]) == fold(name[j - 2]) &&
            fold(word[i - 2]) == fold(name[j - 1]))
          current[j] = std::min(current[j], before[j - 2] + 1);
      }
      std::swap(before, previous);
      std::swap(previous, current);
    }
    if (previous[n] < best) {
      best = previous[n];
      found = name;
    }
  }
  return found;
}

}  // namespace vizido
