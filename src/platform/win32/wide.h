// wide.h -- UTF-8 names to the UTF-16 of Windows' wide functions and back
#pragma once

#include <string>
#include <string_view>

namespace vizido::platform {

// Text that is no valid UTF-8 converts with replacement characters, never fails.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace vizido::platform
