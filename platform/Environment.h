// The process environment as the original's callers used it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Replaces every %NAME% of a Windows-1252 text by the environment variable NAME, as Windows'
/// ExpandEnvironmentStrings does: names compare without regard to case where no exact one exists,
/// an unknown name and a lone "%" stay as written. Values arrive in UTF-8 and are converted.
std::string ExpandEnvironmentStrings(std::string_view text);

} // namespace platform
