// The command-line rules of the uninstall support.
#include "veskadel/src/UninstallCommandLine.h"

#include "platform/Encoding.h"

#include <fstream>
#include <iterator>

namespace veskadel {

std::optional<std::string> ApplicationNameFromCommandLine(std::string_view commandLine) {
    std::string name;
    size_t position = 0;
    // The search goes on from the end of the previous switch's text. So a " -?" inside a quoted
    // name is only found when the closing quote comes before it.
    for (size_t found; (found = commandLine.find(" -?", position)) != std::string_view::npos;) {
        // Skips the three characters of " -?" itself.
        const size_t start = found + 3;
        size_t end;
        if (start < commandLine.size() && commandLine[start] == '"') {
            end = commandLine.find('"', start + 1);
            // With no closing quote, the name runs to the end of the command line.
            if (end == std::string_view::npos)
                end = commandLine.size();
            name.append(commandLine.substr(start + 1, end - start - 1));
        } else {
            end = commandLine.find(' ', start);
            if (end == std::string_view::npos)
                end = commandLine.size();
            name.append(commandLine.substr(start, end - start));
        }
        // Checked after every append, so names joined from several switches are limited as a
        // whole. For example, two 150-character names make 300, which is more than 279, so nothing
        // is returned.
        if (name.size() > kMaxUninstallNameChars)
            return std::nullopt;
        position = end;
    }
    // With no " -?" at all, the result is an empty name, not nothing.
    return name;
}

std::string ProcessCommandLine() {
    // Each argument there ends with a NUL. If the file cannot be read, raw stays empty and the
    // line is "".
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string line;
    for (size_t start = 0; start < raw.size();) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        // Each argument arrives as UTF-8 and is turned into code page 1252 text.
        const std::string argument = platform::Utf8ToCp1252(std::string_view(raw).substr(start, end - start));
        if (!line.empty())
            line += ' ';
        // Example: the argument -?My App becomes -?"My App", which ApplicationNameFromCommandLine
        // reads back as My App.
        if (argument.find(' ') == std::string::npos)
            line += argument;
        else if (argument.starts_with("-?"))
            line += "-?\"" + argument.substr(2) + "\"";
        else
            line += "\"" + argument + "\"";
        // The NUL after the last argument ends the loop without adding an empty argument.
        start = end + 1;
    }
    return line;
}

} // namespace veskadel
