// The word splitter of the registry base: quotes of either kind, no escapes, at most 32 words.
#include "TavCor_Reg10/src/SplitCommandLine.h"

#include <cstring>

namespace tavcor {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<std::vector<std::string>> SplitCommandLine(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    std::vector<std::string> words;
    const char* at = text;
    for (;;) {
        // Only spaces and tabs separate words; other white space stays inside a word.
        while (IsBlank(*at))
            ++at;
        // Once 32 words are kept, the rest of the text is ignored.
        if (*at == '\0' || words.size() == kMaxCommandLineWords)
            break;
        if (*at == '"' || *at == '\'') {
            char quote = *at++;
            // A quote as the last character ends the splitting without adding a word.
            if (*at == '\0')
                break;
            const char* close = std::strchr(at, quote);
            if (close == nullptr) {
                // Without a closing quote the whole rest of the text, blanks included, becomes one
                // word.
                words.emplace_back(at);
                break;
            }
            words.emplace_back(at, close);
            // Scanning resumes right after the closing quote, so in "a"b the b starts a new word.
            at = close + 1;
            continue;
        }
        const char* end = at;
        while (*end != '\0' && !IsBlank(*end))
            ++end;
        words.emplace_back(at, end);
        // Steps over the one blank that ended the word; further blanks are skipped at the top of
        // the loop.
        at = *end == '\0' ? end : end + 1;
    }
    return words;
}

} // namespace tavcor
