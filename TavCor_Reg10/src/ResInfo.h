// The record of what the main executable's version resource says about the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// Product version and the four version strings the naming exports use. All zero and empty when
/// the program has no (readable) version resource.
struct ResInfo {
    uint16_t major = 0; ///< overwritten with a release taken from the command line or the registry
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
    std::optional<std::string> internalName;
    std::optional<std::string> productVersion;
    std::optional<std::string> runInfo;
    std::optional<std::string> regBase; ///< below "Software", without the release
};

/// The record from version information bytes (a version block); nothing gives the all-zero record.
ResInfo ResInfoFromVersionData(const std::optional<std::string>& versionData);

/// The record of the running program, from the version section of /proc/self/exe.
ResInfo ReadOwnResInfo();

} // namespace tavcor
