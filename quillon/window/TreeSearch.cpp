// The search pattern.
#include "quillon/window/TreeSearch.h"

#include "platform/Encoding.h"

#include <string>

namespace {

// Trims spaces only; a text made of spaces alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

bool SearchPatternMatches(std::string_view pattern, std::string_view text) {
    // The match ignores case through CP1252 upper-casing; the text is trimmed but the pattern is
    // not.
    std::string wanted = platform::UpperCp1252(pattern);
    std::string found = platform::UpperCp1252(Trimmed(text));
    // Only one trailing and one leading '*' are dropped, and an inner '*' is matched literally;
    // for example, "*ab*" looks for "AB".
    if (!wanted.empty() && wanted.back() == '*')
        wanted.pop_back();
    if (!wanted.empty() && wanted.front() == '*')
        wanted.erase(0, 1);
    // Without '?' this is a plain substring search, and an empty pattern matches any text.
    if (wanted.find('?') == std::string::npos)
        return found.find(wanted) != std::string::npos;
    // Each '?' matches any one character: "A?C" matches "XABC" at start 1.
    for (size_t start = 0; start + wanted.size() <= found.size(); ++start) {
        size_t i = 0;
        while (i < wanted.size() && (wanted[i] == '?' || wanted[i] == found[start + i]))
            ++i;
        if (i == wanted.size())
            return true;
    }
    return false;
}
