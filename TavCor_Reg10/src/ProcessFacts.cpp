// The executable path and the command line of this process, read from /proc.
#include "TavCor_Reg10/src/ProcessFacts.h"

#include "platform/Encoding.h"
#include "platform/Processes.h"

#include <fstream>
#include <iterator>
#include <limits.h>

namespace tavcor {

namespace {

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t") != std::string::npos || argument[0] == '"' ||
           argument[0] == '\'';
}

} // namespace

std::optional<std::string> ExecutablePath() {
    const std::string running = platform::RunningProgramFile("self");
    if (running.empty() || running.size() >= PATH_MAX)
        return std::nullopt;
    std::string path = platform::Utf8ToCp1252(running);
    if (path.size() + 1 > kExecutablePathBuffer)
        return std::nullopt;
    return path;
}

std::string ProgramNameOf(const std::string& path) {
    // Only the slash separates: a backslash is an ordinary character of a Linux file name.
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (index > 0)
            line += ' ';
        if (!NeedsQuotes(argument)) {
            line += argument;
            continue;
        }
        // An argument holding both kinds of quote cannot be kept whole; double quotes are the rule.
        char quote = argument.find('"') != std::string::npos && argument.find('\'') == std::string::npos ? '\'' : '"';
        line += quote;
        line += argument;
        line += quote;
    }
    return line;
}

std::optional<std::string> ProcessCommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(platform::Utf8ToCp1252(std::string_view(raw).substr(start, end - start)));
        start = end + 1;
    }
    return JoinCommandLine(arguments);
}

} // namespace tavcor
