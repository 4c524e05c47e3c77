// The application profile: values the program keeps between runs below the user hive, in sections
// of its own key (SOFTWARE\<registry key>\Quillon\<section>), the registry key being the registry
// base without its first part (QuillonApp::RegistryKeyOf).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The key of a profile section.
std::string ApplicationProfileKey(std::string_view registryKey, std::string_view section);

/// A number of the profile; `fallback` when it is missing.
uint32_t GetProfileNumber(std::string_view registryKey, std::string_view section, std::string_view name,
                          uint32_t fallback);
/// Writes a number of the profile. False, after a warning that says why, when it cannot be written.
bool WriteProfileNumber(std::string_view registryKey, std::string_view section, std::string_view name, uint32_t value);
