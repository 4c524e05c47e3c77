// The item data of the hosts and projects trees: host states, project states and the kinds of a
// project's children, with the image each one shows.
#pragma once

#include <cstdint>

/// States of a host item.
enum HostState : uint32_t {
    HOST_DATASERVER = 0x10000,
    HOST_ADMINSERVER = 0x100000,
    HOST_ADMIN_CHECKEDOUT = 0x110000,
    HOST_ADMIN_UNREACHABLE = 0x111000,
    HOST_CHECKEDOUT = 0x11000000,
    HOST_UNREACHABLE = 0x11010000,
};

/// States of a project item.
enum ProjectState : uint32_t {
    PRJ_NORMAL = 1,
    PRJ_INUSE = 17,
    PRJ_UNREACHABLE = 273,
    PRJ_LOCKED = 0x1000000,
    PRJ_BLOCKED = 0x10000000,
};

/// The children of a project item.
enum ProjectChild : uint32_t {
    ITEM_PATH = 16,
    ITEM_OWNER = 256,
    ITEM_MEMBER = 4096,
};

/// Indices into the image list.
enum TreeImage : int {
    kImageProject = 0,
    kImagePath = 1,
    kImageOwner = 2,
    kImageMember = 3,
    kImageDataServer = 4,
    kImageNewCopy = 5,
    kImageProjectLocked = 6,
    kImageHostCheckedOut = 8,
    kImageAdminServer = 9,
    kImageProjectBlocked = 10,
    kImageProjectInUse = 11,
    kImageThisComputer = 12,
    kImageAdminCheckedOut = 13,
    kImageProjectCut = 14,
    kImageHostUnreachable = 16,
    kImageAdminUnreachable = 17,
    kImageProjectUnreachable = 18,
    kImageCount = 19,
};

/// The image of a host item; `thisComputer` when its name is the computer name.
int HostImage(uint32_t state, bool thisComputer);
/// The image of a project item; `cut` when it is the project of a pending Cut.
int ProjectImage(uint32_t state, bool cut);
/// True for the item data of a host.
bool IsHostState(uint32_t data);
/// True for the item data of a project.
bool IsProjectState(uint32_t data);
