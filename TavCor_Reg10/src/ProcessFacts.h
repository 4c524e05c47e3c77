// What the naming library asks of the running process: its executable and its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavcor {

/// The longest executable path the library accepts (with its terminator, as the original's buffer).
inline constexpr size_t kExecutablePathBuffer = 260;

/// The full path of the main executable (cp1252), also when it was deleted or replaced since the
/// start; nothing when it cannot be read or does not fit.
std::optional<std::string> ExecutablePath();

/// The executable's file name without directory and extension ("a/b/tool.bin" gives "tool"). Only
/// the slash separates directories: a backslash is part of the name.
std::string ProgramNameOf(const std::string& path);

/// The arguments joined with blanks into one command line. An argument that is empty, holds blanks
/// or tabs, or begins with a quote is put in quotes (double, or single when it holds a double
/// quote), so that splitting the line gives it back as one word.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

/// The process's command line from /proc/self/cmdline, in cp1252; nothing when it cannot be read.
std::optional<std::string> ProcessCommandLine();

} // namespace tavcor
