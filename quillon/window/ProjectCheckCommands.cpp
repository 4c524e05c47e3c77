// Checking a single project out for work away from the network, and back in.
#include "TavCor_FileAccess20/Users.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonStdCopyDlg.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/CheckoutDialog.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

namespace {

// The project with its path, as the check-out files name it; nothing (a beep) without its children.
std::optional<CheckoutEntry> SelectedProject(CQuillonTreeCtrl& tree, QTreeWidgetItem* project, uint32_t state) {
    // The state test runs first: an item in any other state, or one without child items, stops the
    // command with a warning beep and no entry.
    if (CQuillonTreeCtrl::itemData(project) != state || project->childCount() == 0) {
        platform::userInterface().beep(platform::Icon::Warning);
        return std::nullopt;
    }
    // The host is taken from the tree as it stands, while the project name and path are converted
    // to code page 1252, the form the check-out records use.
    return CheckoutEntry{tree.hostOf(project), ToCp1252(project->text(0)), ToCp1252(tree.projectPath(project))};
}

} // namespace

void CheckOutProjectCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* project) {
    // Checking out starts only from a project in the normal state.
    std::optional<CheckoutEntry> entry = SelectedProject(tree, project, PRJ_NORMAL);
    if (!entry)
        return;
    CQuillonDlg& window = *tree.mainWindow();
    // The pause object lives until the function returns, so it covers both CheckOut and the
    // refresh request after it.
    CheckPause pause(window);
    CheckoutDialogWindow dialog(&window, window.registryKey());
    StdCopyDialogStep officeStandard(window.registryKey());
    CheckoutSteps steps{dialog, officeStandard};
    // The single entry goes out as a span of one element pointing into the optional, which stays
    // alive for the whole call.
    CheckOut(&window, steps, kCheckoutSingleProject, std::span(&*entry, 1));
    PostRefresh(tree);
}

void CheckInProjectCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* project) {
    // Checking in starts only from a locked project, and only the system administrator may run it;
    // anyone else hears a warning beep.
    std::optional<CheckoutEntry> entry = SelectedProject(tree, project, PRJ_LOCKED);
    if (!entry)
        return;
    if (!IsCurrentUserSysAdm()) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    CQuillonDlg& window = *tree.mainWindow();
    CheckPause pause(window);
    CheckIn(&window, kCheckoutSingleProject, std::span(&*entry, 1));
    PostRefresh(tree);
}
