// Entries of one group in a POSIX access control list.
#include "veskadel/src/PosixAcl.h"

#include <acl/libacl.h>

#include <optional>

namespace veskadel {

namespace {

bool IsGroupEntry(acl_entry_t entry, gid_t group) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP)
        return false;
    auto* qualifier = static_cast<gid_t*>(acl_get_qualifier(entry));
    const bool same = qualifier && *qualifier == group;
    acl_free(qualifier);
    return same;
}

bool HasFullPermissions(acl_entry_t entry) {
    acl_permset_t permissions;
    if (acl_get_permset(entry, &permissions) != 0)
        return false;
    return acl_get_perm(permissions, ACL_READ) == 1 && acl_get_perm(permissions, ACL_WRITE) == 1 &&
           acl_get_perm(permissions, ACL_EXECUTE) == 1;
}

bool SetFullPermissions(acl_entry_t entry) {
    acl_permset_t permissions;
    return acl_get_permset(entry, &permissions) == 0 && acl_clear_perms(permissions) == 0 &&
           acl_add_perm(permissions, ACL_READ | ACL_WRITE | ACL_EXECUTE) == 0 &&
           acl_set_permset(entry, permissions) == 0;
}

/// The permissions of the list's mask entry; nothing when the list has no mask.
std::optional<acl_permset_t> MaskPermissions(acl_t acl, bool& failed) {
    acl_entry_t entry;
    for (int found = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found != 0;
         found = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (found < 0 || acl_get_tag_type(entry, &tag) != 0 ||
            (tag == ACL_MASK && acl_get_permset(entry, &permissions) != 0)) {
            failed = true;
            return std::nullopt;
        }
        if (tag == ACL_MASK)
            return permissions;
    }
    return std::nullopt;
}

/// Cuts every entry the mask applies to (named users, named groups, the owning group) down to what
/// the mask let it have, so that a wider mask later gives none of them more than before.
bool NarrowToMask(acl_t acl) {
    bool failed = false;
    const std::optional<acl_permset_t> mask = MaskPermissions(acl, failed);
    if (!mask)
        return !failed;
    acl_entry_t entry;
    for (int found = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found != 0;
         found = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (found < 0 || acl_get_tag_type(entry, &tag) != 0)
            return false;
        if (tag != ACL_USER && tag != ACL_GROUP && tag != ACL_GROUP_OBJ)
            continue;
        if (acl_get_permset(entry, &permissions) != 0)
            return false;
        for (acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE}) {
            if (acl_get_perm(*mask, perm) == 0 && acl_delete_perm(permissions, perm) != 0)
                return false;
        }
        if (acl_set_permset(entry, permissions) != 0)
            return false;
    }
    return true;
}

} // namespace

AclStep GrantGroupFullAccess(AclHandle& handle, gid_t group) {
    acl_t acl = handle.get();
    // Adding an entry or a mask may move the list: the handle follows it in every case.
    auto follow = [&handle, &acl] {
        if (acl != handle.get()) {
            (void)handle.release();
            handle.reset(acl);
        }
    };
    if (!NarrowToMask(acl))
        return AclStep::ReadEntry;
    acl_entry_t entry;
    // Deleting while walking is not allowed: restart the walk after each removal.
    for (bool removed = true; removed;) {
        removed = false;
        for (int found = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found != 0;
             found = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
            if (found < 0)
                return AclStep::ReadEntry;
            if (IsGroupEntry(entry, group)) {
                if (acl_delete_entry(acl, entry) != 0)
                    return AclStep::RemoveEntry;
                removed = true;
                break;
            }
        }
    }
    const bool added = acl_create_entry(&acl, &entry) == 0;
    follow();
    if (!added || acl_set_tag_type(entry, ACL_GROUP) != 0 || acl_set_qualifier(entry, &group) != 0 ||
        !SetFullPermissions(entry))
        return AclStep::AddEntry;
    const bool masked = acl_calc_mask(&acl) == 0;
    follow();
    if (!masked || acl_valid(acl) != 0)
        return AclStep::Mask;
    return AclStep::None;
}

bool GroupHasFullAccess(acl_t acl, gid_t group, bool& failed) {
    failed = false;
    bool groupFull = false;
    bool maskFull = true;
    acl_entry_t entry;
    for (int found = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found != 0;
         found = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        if (found < 0) {
            failed = true;
            return false;
        }
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) != 0)
            continue;
        if (tag == ACL_MASK)
            maskFull = HasFullPermissions(entry);
        else if (IsGroupEntry(entry, group) && HasFullPermissions(entry))
            groupFull = true;
    }
    return groupFull && maskFull;
}

} // namespace veskadel
