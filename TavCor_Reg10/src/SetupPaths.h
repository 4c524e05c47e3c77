// The installation directories and product folders that the machine's settings name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// Callers pass buffers of this size for setup paths.
inline constexpr int kSetupPathBuffer = 260;

/// The directory of a kind "Net", "Data" or "Program" (without regard to case); for "Net" the
/// checked-out copy's root while "InstallRoot\CheckedOutPath" is set. Nothing when unknown.
std::optional<std::string> SetupPath(std::string_view kind);

/// The folder of a tag ("HLP", "PRG", "DAT", "NET", "ADM", "STD"); nothing when unknown.
std::optional<std::string> FolderByTag(std::string_view tag);

} // namespace tavcor
