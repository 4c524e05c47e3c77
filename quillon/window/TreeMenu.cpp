// The context menu's entries.
#include "quillon/window/TreeMenu.h"

#include "quillon/window/ItemData.h"

namespace {

void AddHostEntries(const MenuContext& c, std::vector<MenuEntry>& menu) {
    // Data servers and admin servers get the server entries.
    bool server = c.data == HOST_DATASERVER || c.data == HOST_ADMINSERVER;
    // Paste is offered on every server but is enabled only while a cut or copy is pending.
    if (server)
        menu.push_back({kCommandPaste, c.pending});
    // Check Out appears only for this computer's servers and is enabled only on a data server.
    if (server && c.thisComputer)
        menu.push_back({kCommandCheckOut, c.data == HOST_DATASERVER});
    if (c.data == HOST_ADMIN_CHECKEDOUT)
        menu.push_back({kCommandCheckIn, true});
    // Remove Checkout Mark is offered only while Ctrl is held.
    if (c.data == HOST_CHECKEDOUT && c.ctrl)
        menu.push_back({kCommandRemoveCheckoutMark, true});
    if (server) {
        menu.push_back({kCommandSeparator, true});
        menu.push_back({kCommandNewProject, true});
    }
    // On a data server in the hosts tree, Remove Host comes before Properties; for an unreachable
    // host it is added after Properties.
    if (c.data == HOST_DATASERVER && c.hostsTree)
        menu.push_back({kCommandRemoveHost, c.sysAdm});
}

void AddProjectEntries(const MenuContext& c, std::vector<MenuEntry>& menu) {
    switch (c.data) {
    case PRJ_NORMAL:
        menu.push_back({kCommandCut, true});
        menu.push_back({kCommandCopy, true});
        menu.push_back({kCommandDelete, true});
        // Rename is disabled while the host has a check-out file.
        menu.push_back({kCommandRename, !c.hostCheckedOut});
        menu.push_back({kCommandCheckOutProject, true});
        break;
    case PRJ_LOCKED:
        menu.push_back({kCommandCheckInProject, true});
        break;
    case PRJ_INUSE:
        if (c.ctrl)
            menu.push_back({kCommandRemoveLockInfo, true});
        break;
    case PRJ_BLOCKED:
        // A blocked project offers Check In unless its host is checked out; holding Ctrl brings it
        // back.
        if (!c.hostCheckedOut || c.ctrl)
            menu.push_back({kCommandCheckIn, true});
        break;
    default:
        break;
    }
}

} // namespace

std::vector<MenuEntry> TreeMenuEntries(const MenuContext& context) {
    std::vector<MenuEntry> menu;
    // The empty area of the hosts tree gets only these two entries, without Properties.
    if (context.emptyArea && context.hostsTree) {
        menu.push_back({kCommandAddHost, context.sysAdm});
        menu.push_back({kCommandAddThisComputer, context.sysAdm && !context.thisComputerListed});
        return menu;
    }
    MenuContext c = context;
    if (c.emptyArea)
        c.data = HOST_DATASERVER; // the projects tree's empty area stands for the current host
    // The empty area counts as a data server that is not this computer, so Check Out is never
    // offered there.
    if (c.emptyArea)
        c.thisComputer = false;
    if (IsHostState(c.data))
        AddHostEntries(c, menu);
    else if (IsProjectState(c.data))
        AddProjectEntries(c, menu);
    else
        return menu;
    // Prevents a doubled separator and a leading one: PRJ_INUSE without Ctrl leaves the list
    // empty, so the menu is just Properties.
    if (!menu.empty() && menu.back().id != kCommandSeparator)
        menu.push_back({kCommandSeparator, true});
    menu.push_back({kCommandProperties, true});
    if (c.data == HOST_UNREACHABLE && c.hostsTree)
        menu.push_back({kCommandRemoveHost, c.sysAdm});
    return menu;
}
