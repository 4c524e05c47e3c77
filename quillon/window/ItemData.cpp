// Images of the item states.
#include "quillon/window/ItemData.h"

// HOST_DATASERVER and any unlisted value fall to the default, which gives the this-computer image
// or the data-server image.
int HostImage(uint32_t state, bool thisComputer) {
    switch (state) {
    case HOST_ADMINSERVER:
        return kImageAdminServer;
    case HOST_ADMIN_CHECKEDOUT:
        return kImageAdminCheckedOut;
    case HOST_ADMIN_UNREACHABLE:
        return kImageAdminUnreachable;
    case HOST_CHECKEDOUT:
        return kImageHostCheckedOut;
    case HOST_UNREACHABLE:
        return kImageHostUnreachable;
    default:
        return thisComputer ? kImageThisComputer : kImageDataServer;
    }
}

// `cut` is only consulted in the default branch, so a locked, blocked, in-use or unreachable
// project keeps its state image even while it is cut.
int ProjectImage(uint32_t state, bool cut) {
    switch (state) {
    case PRJ_LOCKED:
        return kImageProjectLocked;
    case PRJ_BLOCKED:
        return kImageProjectBlocked;
    case PRJ_INUSE:
        return kImageProjectInUse;
    case PRJ_UNREACHABLE:
        return kImageProjectUnreachable;
    default:
        return cut ? kImageProjectCut : kImageProject;
    }
}

// Values are compared exactly, not as bit flags. Any value outside the six listed, such as a
// combination of them, is no host state.
bool IsHostState(uint32_t data) {
    switch (data) {
    case HOST_DATASERVER:
    case HOST_ADMINSERVER:
    case HOST_ADMIN_CHECKEDOUT:
    case HOST_ADMIN_UNREACHABLE:
    case HOST_CHECKEDOUT:
    case HOST_UNREACHABLE:
        return true;
    default:
        return false;
    }
}

// The ProjectChild values 16, 256 and 4096 are not among these, so path, owner and member items
// are not project states.
bool IsProjectState(uint32_t data) {
    switch (data) {
    case PRJ_NORMAL:
    case PRJ_INUSE:
    case PRJ_UNREACHABLE:
    case PRJ_LOCKED:
    case PRJ_BLOCKED:
        return true;
    default:
        return false;
    }
}
