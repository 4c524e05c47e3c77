// Registers the maker's components of an application directory again after a restore.
#pragma once

#include <string>
#include <string_view>

namespace veskadel {

/// The components, in the order they are registered.
inline constexpr const char* kRegisteredComponents[] = {"TavPilot_CorplProvider10.dll", "TavPilot_Ctrl20.ocx"};

/// Loads one component (a shared object, whatever its file name says) and calls its
/// "DllRegisterServer" when it has one. A file that does not load is skipped. The steps go to the
/// debug channel.
void DllSelfRegister(const std::string& productPath);

/// Registers each component found in the directory, with the directory as the working directory
/// meanwhile; the previous working directory is restored afterwards.
void RegisterComponents(std::string_view directory);

} // namespace veskadel
