// The raw command line of the process, rebuilt from its arguments the way Windows programs receive
// theirs, so that the splitting rules of String2ArgcArgv apply to it.
#pragma once

#include <string>
#include <vector>

/// One word as a command line holds it: quoted when it is empty or holds blanks, tabs or quotes
/// (quotes and the backslashes before them escaped), else as it is.
std::string QuoteCommandLineWord(const std::string& word);

/// The words joined with blanks, each quoted as needed.
std::string BuildCommandLine(const std::vector<std::string>& words);

/// The process arguments (UTF-8) as a command line in the system code page. `replaced` tells whether
/// a character had no place in the code page and became "?".
std::string CommandLineFromArguments(int argc, const char* const* argv, bool& replaced);
