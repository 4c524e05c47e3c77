// The product's values in the settings store: hive names, value paths below the product's place,
// and copying results into the callers' bounded buffers.
#pragma once

#include "platform/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// The product's place below each hive.
inline constexpr std::string_view kProductSettingsRoot = "SOFTWARE\\Tarvelmoor\\Shared";

/// A value of the settings store: its full key and its name.
struct ValuePlace {
    platform::Hive hive = platform::Hive::Machine;
    std::string key;
    std::string name;
};

/// "HKLM"/"HKEY_LOCAL_MACHINE" and "HKCU"/"HKEY_CURRENT_USER", without regard to case.
std::optional<platform::Hive> HiveFromText(const char* hive);

/// The place of "Key\...\ValueName" below the product's root; nothing for an empty value name.
std::optional<ValuePlace> ProductValuePlace(platform::Hive hive, std::string_view path);
/// The same for the hive named by its text; nothing also for a missing or unknown hive or path.
std::optional<ValuePlace> ProductValuePlace(const char* hive, const char* path);

/// A text value of the product; nothing when missing or not a text. An empty
/// "InstallRoot\CheckedOutPath" counts as not set, for every reader alike.
std::optional<std::string> ReadProductText(const ValuePlace& place);
std::optional<std::string> ReadProductText(platform::Hive hive, std::string_view path);

/// Copies a text with its terminator into a buffer of `size` bytes; false (and an empty buffer) when
/// it does not fit.
bool CopyToBuffer(std::string_view text, char* buffer, int size);

} // namespace tavcor
