// Rebuilding the raw command line from the process arguments.
#include "quillon/app/CommandLine.h"

#include "platform/Encoding.h"

// A word with no blank, tab or quote passes unchanged; an empty word becomes "" so it still counts
// as a word.
std::string QuoteCommandLineWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there they are doubled and the quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

std::string BuildCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += QuoteCommandLineWord(word);
    }
    return line;
}

// Each argument is converted from UTF-8 to cp1252; replaced becomes true if any conversion lost a
// character. A null argument counts as an empty word.
std::string CommandLineFromArguments(int argc, const char* const* argv, bool& replaced) {
    replaced = false;
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) {
        bool lost = false;
        words.push_back(platform::Utf8ToCp1252(argv[i] ? argv[i] : "", &lost));
        replaced = replaced || lost;
    }
    return BuildCommandLine(words);
}
