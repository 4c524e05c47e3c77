// Splitting a command line into words for the release and suffix of the registry base.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavcor {

/// At most this many words are kept; further words are ignored.
inline constexpr size_t kMaxCommandLineWords = 32;

/// Words separated by spaces and tabs. A word that begins with a double or single quote runs to the
/// next occurrence of that quote (no escapes; the quotes are dropped); without a closing quote the
/// rest of the text is the word, and a quote that is the text's last character ends the splitting.
/// Nothing for no text.
std::optional<std::vector<std::string>> SplitCommandLine(const char* text);

} // namespace tavcor
