// Who counts as an administrator of this machine.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

namespace veskadel {

/// True for the superuser (effective user id 0) and for members of the administrators' group.
bool IsAdministratorAccount(uid_t effectiveUser, const std::vector<gid_t>& groups, std::optional<gid_t> administrators);

/// The test for this process: its effective user, its groups, and the group named by the machine
/// setting "Shared\AdministratorsGroup" (by default "sudo").
bool IsAdministrator();

} // namespace veskadel
