// The application name that an uninstaller receives on its command line after "-?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskadel {

/// Longest application name taken from a command line.
inline constexpr size_t kMaxUninstallNameChars = 279;

/// The text after each blank followed by "-?": up to the closing double quote when it starts with
/// one, else up to the next blank or the end. Several such switches join their texts. Nothing when
/// the name is longer than kMaxUninstallNameChars.
std::optional<std::string> ApplicationNameFromCommandLine(std::string_view commandLine);

/// This process's command line as one text: the arguments joined by blanks, an argument holding a
/// blank in double quotes (after its "-?" when it starts with one, as it was typed).
std::string ProcessCommandLine();

} // namespace veskadel
