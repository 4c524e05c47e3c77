// Composing the registry base: from the command line or the registry for the project-management
// programs, from the version resource or the registry for all others.
#pragma once

#include "TavCor_Reg10/src/ResInfo.h"
#include "platform/Settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// The key that holds "VersCorvaneProvider" and "VersRegBase", below either hive.
inline constexpr const char* kNamingSettingsKey = "Software\\Tarvelmoor\\ZidEdor FT\\1.0\\Settings";
/// Registry values longer than this (with their terminator) do not fit the read buffer.
inline constexpr size_t kNamingValueBuffer = 260;
/// Longest suffix behind "Corvane".
inline constexpr size_t kMaxSuffixLength = 31;

/// Where the composition gets what lies outside the version record.
struct RegBaseSources {
    /// The process's command line; nothing when there is none.
    std::function<std::optional<std::string>()> commandLine;
    /// A value of the naming settings key below a hive; nothing when the read fails.
    std::function<std::optional<std::string>(platform::Hive hive, std::string_view valueName)> readValue;
};

/// A composed base string, and the release it took from the command line or the registry (which
/// the caller stores into the record).
struct ComposedRegBase {
    std::string text;
    std::optional<std::pair<uint32_t, uint32_t>> takenRelease;
};

/// The registry base of a program with this record; nothing when no rule gives one.
std::optional<ComposedRegBase> ComposeRegBase(const ResInfo& info, const RegBaseSources& sources);

/// Reads a value of the naming settings key from the settings store as the original's registry read
/// did: the data as bytes whatever its type (a number gives its four little-endian bytes), cut at
/// the first zero byte; nothing when it is missing or does not fit 260 bytes.
std::optional<std::string> ReadNamingValue(platform::Hive hive, std::string_view valueName);

} // namespace tavcor
