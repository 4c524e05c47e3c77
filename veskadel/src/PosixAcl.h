// Small helpers over libacl: an owning handle and the full-access entry of one group.
#pragma once

#include <sys/acl.h>
#include <sys/types.h>

#include <memory>
#include <type_traits>

namespace veskadel {

struct AclFree {
    void operator()(void* acl) const { acl_free(acl); }
};
/// An access control list that is freed with its owner.
using AclHandle = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

/// Where a step on a list failed, so that the caller reports the matching message.
enum class AclStep { None, ReadEntry, RemoveEntry, AddEntry, Mask };

/// Replaces every entry of the group by one entry with read, write and execute, and recomputes the
/// mask so the entry takes full effect. Every other entry the old mask narrowed is first cut down to
/// its former effective rights: only the group gains. On failure returns the step that failed (errno set).
AclStep GrantGroupFullAccess(AclHandle& acl, gid_t group);

/// True when the list holds an entry of the group with read, write and execute that the mask (if
/// any) does not reduce. `failed` is set when walking the entries failed.
bool GroupHasFullAccess(acl_t acl, gid_t group, bool& failed);

} // namespace veskadel
