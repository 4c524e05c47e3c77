// The administrator test of the uninstall support.
#include "veskadel/src/Administrator.h"

#include "veskadel/src/SharedSettings.h"

#include "platform/Encoding.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace veskadel {

namespace {

// Doubles the buffer while getgrnam_r answers ERANGE; an unknown group or any other error gives
// nothing.
std::optional<gid_t> GroupId(const std::string& name) {
    std::vector<char> buffer(16384);
    struct group entry;
    struct group* found = nullptr;
    while (getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found ? std::optional<gid_t>(found->gr_gid) : std::nullopt;
}

std::vector<gid_t> ProcessGroups() {
    // The first call only counts the groups; a failing count (-1) is clamped to 0 so the vector
    // starts empty.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    // The effective group is appended because getgroups need not report it; a duplicate does no
    // harm to the later search.
    groups.push_back(getegid());
    return groups;
}

} // namespace

bool IsAdministratorAccount(uid_t effectiveUser, const std::vector<gid_t>& groups,
                            std::optional<gid_t> administrators) {
    // The superuser passes even when the administrators' group is unknown.
    if (effectiveUser == 0)
        return true;
    return administrators && std::find(groups.begin(), groups.end(), *administrators) != groups.end();
}

bool IsAdministrator() {
    // The setting is cp1252 and is converted to UTF-8 for the group database.
    const std::string groupName = platform::Cp1252ToUtf8(SharedSetting("AdministratorsGroup", "sudo"));
    return IsAdministratorAccount(geteuid(), ProcessGroups(), GroupId(groupName));
}

} // namespace veskadel
