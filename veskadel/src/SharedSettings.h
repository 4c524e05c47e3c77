// The machine settings the library reads below the product's shared key.
#pragma once

#include <string>
#include <string_view>

namespace veskadel {

/// The shared key of the machine hive.
inline constexpr std::string_view kSharedKey = "SOFTWARE\\Tarvelmoor\\Shared";

/// A text value of the shared key, or `fallback` when it is missing or empty.
std::string SharedSetting(std::string_view name, std::string_view fallback);

} // namespace veskadel
