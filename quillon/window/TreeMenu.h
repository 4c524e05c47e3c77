// The context menu of the trees: which commands an item offers, in which order, and which of them
// are enabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Menu command ids.
enum TreeCommand : int {
    kCommandProperties = 1,
    kCommandCut = 2,
    kCommandCopy = 3,
    kCommandPaste = 4,
    kCommandDelete = 5,
    kCommandRename = 6,
    kCommandNewProject = 7,
    kCommandCheckOutProject = 10,
    kCommandCheckInProject = 11,
    kCommandRemoveLockInfo = 253,
    kCommandCheckIn = 254,
    kCommandCheckOut = 255,
    kCommandRemoveCheckoutMark = 2069,
    kCommandAddHost = -63467,
    kCommandRemoveHost = -63466,
    kCommandAddThisComputer = -63465,
    kCommandSeparator = 0,
};

struct MenuEntry {
    int id;
    bool enabled;
};

/// What the menu depends on besides the item's data.
struct MenuContext {
    bool hostsTree = true;
    bool emptyArea = false; ///< a right click on no item (or nothing selected)
    uint32_t data = 0;      ///< the item's data
    bool ctrl = false;      ///< Ctrl held while the menu opens
    bool sysAdm = false;
    bool pending = false;            ///< a cut or copy is pending
    bool hostCheckedOut = false;     ///< the project's host has a check-out file
    bool thisComputer = false;       ///< the host is this computer
    bool thisComputerListed = false; ///< a host of this computer's name is listed
};

/// The entries of the menu, separators as id 0.
std::vector<MenuEntry> TreeMenuEntries(const MenuContext& context);
