// Full access for the regular users' group on files and directory trees, and the test for it. The
// Windows access list maps to the POSIX access list of the file; the inheritance to new entries of a
// directory maps to its default list (docs/veskadel.md has the table).
#include "veskadel/src/AuthenticatedUsers.h"
#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/PosixAcl.h"
#include "veskadel/veskadel.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"

#include <acl/libacl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using platform::GetLastError;
using platform::SetLastErrorFromErrno;

namespace veskadel {

namespace {

enum { kGranted = 1, kFailed = 2, kPresent = 1, kAbsent = 2 };

int FailWith(const char* message) {
    ReportError(message, static_cast<int>(GetLastError()));
    return kFailed;
}

int ReportAclStep(AclStep step) {
    SetLastErrorFromErrno();
    switch (step) {
    case AclStep::ReadEntry:
        return FailWith("GetAce() failed. Error %d\n");
    case AclStep::RemoveEntry:
        return FailWith("AddAce() failed. Error %d\n");
    case AclStep::AddEntry:
        return FailWith("AddAccessAllowedAce() failed. Error %d\n");
    default:
        return FailWith("SetSecurityDescriptorDacl() failed. Error %d\n");
    }
}

AclHandle ReadAcl(const std::string& native, acl_type_t type) {
    AclHandle acl(acl_get_file(native.c_str(), type));
    if (!acl)
        SetLastErrorFromErrno();
    return acl;
}

/// A directory's default list; an empty one starts from the directory's owner, group and other bits,
/// which is what new entries get without a default list.
AclHandle ReadDefaultAcl(const std::string& native, mode_t mode) {
    AclHandle acl = ReadAcl(native, ACL_TYPE_DEFAULT);
    if (acl && acl_entries(acl.get()) == 0) {
        acl.reset(acl_from_mode(mode));
        if (!acl)
            SetLastErrorFromErrno();
    }
    return acl;
}

/// The group, looked up once per export; an unknown group is reported.
std::optional<gid_t> GroupOrReport() {
    const auto group = AuthenticatedUsersGroupId();
    if (!group)
        FailWith("AllocateAndInitializeSid() failed. Error %d\n");
    return group;
}

int GrantOne(const std::string& native, gid_t group) {
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return FailWith("GetFileSecurity() failed. Error %d\n");
    }
    AclHandle access = ReadAcl(native, ACL_TYPE_ACCESS);
    AclHandle inherited;
    if (access && S_ISDIR(st.st_mode))
        inherited = ReadDefaultAcl(native, st.st_mode);
    if (!access || (S_ISDIR(st.st_mode) && !inherited))
        return FailWith("GetFileSecurity() failed. Error %d\n");

    if (AclStep step = GrantGroupFullAccess(access, group); step != AclStep::None)
        return ReportAclStep(step);
    if (inherited) {
        if (AclStep step = GrantGroupFullAccess(inherited, group); step != AclStep::None)
            return ReportAclStep(step);
    }
    if (acl_set_file(native.c_str(), ACL_TYPE_ACCESS, access.get()) != 0 ||
        (inherited && acl_set_file(native.c_str(), ACL_TYPE_DEFAULT, inherited.get()) != 0)) {
        SetLastErrorFromErrno();
        return FailWith("SetFileSecurity() failed. Error %d\n");
    }
    platform::SetLastError(platform::kErrorSuccess);
    return kGranted;
}

/// Grants the rights on every entry of a tree, the directory first. Symbolic links are left alone
/// (their targets lie outside the tree or form a cycle in it), and so is any file system mounted below.
bool GrantTree(const std::string& native, gid_t group) {
    platform::TreeVisitor granter;
    granter.enter = [group](const platform::TreeEntry& entry) {
        if (entry.kind != platform::EntryKind::SymbolicLink)
            GrantOne(entry.nativePath, group);
        return platform::WalkAction::Continue;
    };
    bool listed = false;
    granter.leave = [&listed](const platform::TreeEntry& entry, bool complete) {
        if (entry.depth == 0)
            listed = complete;
        return platform::WalkAction::Continue;
    };
    const platform::WalkResult result = platform::WalkTree(native, {.followRoot = true}, granter);
    if (result == platform::WalkResult::Missing)
        GrantOne(native, group); // reports why the directory cannot be had
    return result == platform::WalkResult::Complete && listed;
}

/// The root of the file system: granting on it would open every file of the machine to the group.
bool IsFileSystemRoot(const std::string& native) {
    char resolved[PATH_MAX];
    return realpath(native.c_str(), resolved) && std::strcmp(resolved, "/") == 0;
}

int HasFullAccess(const std::string& native) {
    const auto group = GroupOrReport();
    if (!group)
        return kAbsent;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        ReportError("GetFileSecurity() failed. Error %d\n", static_cast<int>(GetLastError()));
        return kAbsent;
    }
    for (acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
        if (type == ACL_TYPE_DEFAULT && !S_ISDIR(st.st_mode))
            break;
        AclHandle acl = ReadAcl(native, type);
        if (!acl) {
            ReportError("GetFileSecurity() failed. Error %d\n", static_cast<int>(GetLastError()));
            return kAbsent;
        }
        bool failed = false;
        if (!GroupHasFullAccess(acl.get(), *group, failed)) {
            if (failed) {
                SetLastErrorFromErrno();
                ReportError("GetAce() failed. Error %d\n", static_cast<int>(GetLastError()));
            }
            return kAbsent;
        }
    }
    return kPresent;
}

} // namespace

} // namespace veskadel

extern "C" {

int AddAccessRightsFile(const char* path) {
    if (!path)
        return 2;
    return veskadel::Guarded(2, [&] {
        const auto group = veskadel::GroupOrReport();
        return group ? veskadel::GrantOne(platform::ToNativePath(path), *group) : 2;
    });
}

int AddAccessRights(const char* directory) {
    if (!directory)
        return 0;
    return veskadel::Guarded(0, [&] {
        // Without the group nothing can be granted: the walk would only repeat the same failure.
        const std::string native = platform::ToNativePath(directory);
        if (veskadel::IsFileSystemRoot(native)) {
            platform::SetLastError(platform::kErrorAccessDenied);
            veskadel::ReportError("AddAccessRights(%s) refused for the root of the file system. Error %d\n", directory,
                        static_cast<int>(GetLastError()));
            return 0;
        }
        const auto group = veskadel::GroupOrReport();
        return group && veskadel::GrantTree(native, *group) ? 1 : 0;
    });
}

int HasAccessRights(const char* path) {
    if (!path)
        return 2;
    return veskadel::Guarded(2, [&] { return veskadel::HasFullAccess(platform::ToNativePath(path)); });
}

int UserOfAccessRights(char* groupName) {
    if (!groupName)
        return 0;
    groupName[0] = '\0';
    return veskadel::Guarded(0, [&] {
        if (!veskadel::AuthenticatedUsersGroupId())
            return 0;
        const std::string name = veskadel::AuthenticatedUsersGroupName();
        // The caller's buffer holds 260 characters; a longer group name is refused, not cut.
        if (name.size() >= 260) {
            platform::SetLastError(platform::kErrorInvalidParameter);
            return 0;
        }
        std::memcpy(groupName, name.c_str(), name.size() + 1);
        return 1;
    });
}

} // extern "C"
