// The executable path and the command line of this process, read from /proc.
#include "TavCor_Reg10/src/ProcessFacts.h"

#include "platform/Encoding.h"

#include <fstream>
#include <iterator>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavcor {

namespace {

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t") != std::string::npos || argument[0] == '"' ||
           argument[0] == '\'';
}

constexpr std::string_view kDeletedMark = " (deleted)";

/// The kernel marks the link of an executable that was deleted or replaced since it started (a
/// package upgrade) with " (deleted)". A file that really bears such a name is this very file.
std::string WithoutDeletedMark(std::string path) {
    if (!path.ends_with(kDeletedMark))
        return path;
    struct stat running;
    struct stat named;
    if (::stat("/proc/self/exe", &running) == 0 && ::stat(path.c_str(), &named) == 0 &&
        running.st_dev == named.st_dev && running.st_ino == named.st_ino)
        return path;
    path.resize(path.size() - kDeletedMark.size());
    return path;
}

} // namespace

std::optional<std::string> ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return std::nullopt;
    std::string path = platform::Utf8ToCp1252(WithoutDeletedMark(std::string(buffer, static_cast<size_t>(length))));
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
