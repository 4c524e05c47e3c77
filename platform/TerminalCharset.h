// The character set of the user's terminal, and cp1252 texts converted into it at the terminal edge.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The character set of the locale the environment selects for LC_CTYPE, as the C library resolves
/// it (nl_langinfo(CODESET)), upper case without "-" and "_": "UTF8", "IBM850", "ISO885915", ...;
/// empty when the named locale is not installed or is the plain C locale.
std::string TerminalCharset();

/// A cp1252 text as the terminal shows it: converted into the locale's character set through iconv;
/// UTF-8 in the plain C locale and where the locale is unknown. A character the terminal's set cannot
/// hold becomes "?".
std::string Cp1252ToTerminal(std::string_view text);

/// Text typed on the terminal back into cp1252 (the inverse of Cp1252ToTerminal).
std::string TerminalToCp1252(std::string_view text);

} // namespace platform
