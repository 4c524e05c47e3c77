// Looks up the regular users' group.
#include "veskadel/src/AuthenticatedUsers.h"

#include "veskadel/src/SharedSettings.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"

#include <grp.h>

#include <cerrno>
#include <vector>

namespace veskadel {

std::string AuthenticatedUsersGroupName() {
    return SharedSetting("AuthenticatedUsersGroup", "users");
}

std::optional<gid_t> AuthenticatedUsersGroupId() {
    const std::string name = AuthenticatedUsersGroupName();
    std::vector<char> buffer(16384);
    struct group entry;
    struct group* found = nullptr;
    int error;
    // The group database is searched in UTF-8, while the name callers get from
    // AuthenticatedUsersGroupName stays cp1252.
    const std::string diskName = platform::Cp1252ToUtf8(name);
    while ((error = getgrnam_r(diskName.c_str(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found) {
        // getgrnam_r returns 0 with no result when the group simply has no entry, which maps to
        // 1332; a real failure maps its errno.
        platform::SetLastError(error ? platform::ErrorFromErrno(error) : kErrorNoneMapped);
        return std::nullopt;
    }
    return found->gr_gid;
}

} // namespace veskadel
