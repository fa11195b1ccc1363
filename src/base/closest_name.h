// closest_name.h -- suggestions for mistyped names
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vizido {

// The closest of `known` to `word` when it is close enough to be a slip (an edit
// distance, letter case aside, of 1 for short words, up to 3 for long ones; a swap of
// two neighbours counts 1), else empty. Ties go to the first in `known`.
std::string ClosestName(std::string_view word, const std::vector<std::string>& known);

}  // namespace vizido
