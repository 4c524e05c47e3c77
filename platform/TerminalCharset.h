// The character set of the user's terminal, and cp1252 texts converted into it at the terminal edge.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The locale's character set (LC_ALL, then LC_CTYPE, then LANG), upper case without "-" and "_":
/// "UTF8", "CP850", "ISO88591", ...; empty when the locale names none.
std::string TerminalCharset();

/// A cp1252 text as the terminal shows it: code page 850 on a CP850/IBM850 terminal, unchanged on a
/// cp1252 or Latin-1 one, UTF-8 everywhere else.
std::string Cp1252ToTerminal(std::string_view text);

/// Text typed on the terminal back into cp1252 (the inverse choice of Cp1252ToTerminal).
std::string TerminalToCp1252(std::string_view text);

} // namespace platform
