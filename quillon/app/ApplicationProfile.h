// The application profile: values the program keeps between runs below the user hive, in sections
// of its own key (SOFTWARE\<registry key>\Quillon\<section>), the registry key being the registry
// base without its first part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The key of a profile section, for the program's registry key (as QuillonApp::RegistryKeyOf gives it).
std::string ApplicationProfileKey(std::string_view registryKey, std::string_view section);

/// A number of the program's own profile; `fallback` when it is missing.
uint32_t GetProfileNumber(std::string_view section, std::string_view name, uint32_t fallback);
/// Writes a number of the program's own profile. False (with the store's problem reported to the
/// user as a warning) when it cannot be written.
bool WriteProfileNumber(std::string_view section, std::string_view name, uint32_t value);
