// The group that stands for Windows' "Authenticated Users": every regular user of the machine.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace veskadel {

/// The group's name: the machine setting "Shared\AuthenticatedUsersGroup", by default "users".
std::string AuthenticatedUsersGroupName();

/// The group's id from the group database; nothing (last error 1332, no mapping) when it is unknown.
std::optional<gid_t> AuthenticatedUsersGroupId();

/// Last error for an account or group name without an entry in the account database.
inline constexpr uint32_t kErrorNoneMapped = 1332;

} // namespace veskadel
