// Splitting a raw command line into words by the quoting rules of Windows programs.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

/// Reads one word starting at `pos` (not a separator) and leaves `pos` after it.
std::string ReadWord(std::string_view line, size_t& pos) {
    std::string word;
    bool quoted = false;
    while (pos < line.size()) {
        const char c = line[pos];
        if (!quoted && IsSeparator(c))
            break;
        if (c == '\\') {
            size_t end = pos;
            while (end < line.size() && line[end] == '\\')
                ++end;
            const size_t count = end - pos;
            if (end < line.size() && line[end] == '"') {
                // Backslashes count only before a quote: pairs become one, an odd one escapes the quote.
                word.append(count / 2, '\\');
                if (count % 2 == 1) {
                    word += '"';
                    ++end;
                }
            } else {
                word.append(count, '\\');
            }
            pos = end;
        } else if (c == '"') {
            if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
                word += '"';
                pos += 2;
            } else {
                quoted = !quoted;
                ++pos;
            }
        } else {
            word += c;
            ++pos;
        }
    }
    return word;
}

} // namespace

bool String2ArgcArgv(std::string_view commandLine, int& argc, std::vector<std::string>& argv) {
    const size_t limit = argc > 0 ? static_cast<size_t>(argc) : 0;
    argv.clear();
    argc = 0;
    if (commandLine.find('\0') != std::string_view::npos)
        return false;

    std::vector<std::string> words;
    size_t pos = 0;
    while (true) {
        while (pos < commandLine.size() && IsSeparator(commandLine[pos]))
            ++pos;
        if (pos == commandLine.size())
            break;
        if (words.size() == limit)
            return false;
        words.push_back(ReadWord(commandLine, pos));
    }
    argc = static_cast<int>(words.size());
    argv = std::move(words);
    return true;
}
