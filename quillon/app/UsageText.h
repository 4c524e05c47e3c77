// The usage text of the command line.
#pragma once

#include <string>

/// "usage:" and one line per command form, each naming the program "Quillon".
std::string UsageText();

/// Shows the usage text through the message output (kind 0 for a wrong command line, 1 when the
/// command line held no word at all).
void ShowUsage(int kind);
