// Locales with the character sets of old terminals, compiled once for the tests that need them.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

/// A directory for LOCPATH that holds the locales "de_DE" (ISO-8859-1, the German locale without a
/// charset in its name), "de_DE.ISO-8859-15" and "de_DE.CP850" (IBM850). Compiled with localedef on
/// first use into a private directory of the process; nothing where localedef or its sources are missing.
std::optional<std::string> CompiledLocales();

} // namespace testsupport
