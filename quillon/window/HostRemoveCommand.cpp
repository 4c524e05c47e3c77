// Removing a host from the installation: its line in data.cfg and its projects' records.
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

// Only data-server and unreachable host items can be removed. The steps are an OK/Cancel question
// and the running-product refusal (showing "Corvane"). Then RemoveDataHost runs, whose result is
// not checked, and then the project records are removed.
void RemoveHostCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host) {
    uint32_t data = CQuillonTreeCtrl::itemData(host);
    if (data != HOST_DATASERVER && data != HOST_UNREACHABLE) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    CQuillonDlg& window = *tree.mainWindow();
    std::string name = ToCp1252(host->text(0));
    if (AskUser(MessageText(1015, 4125, name), platform::Buttons::OkCancel, platform::Icon::Question) !=
        platform::Answer::Ok)
        return;
    if (RefusedWhileProductRuns(window, "Corvane"))
        return;
    RemoveDataHost(name);
    int removed = RemoveHostRecords(name);
    // The store's handle on the administration knew the old project.dat.
    std::string directory;
    // The administration handle is closed and reopened whatever the removal returned. It is
    // reopened only when the directory is found, with a trailing backslash added.
    close_prj_info_handle(kSlotAdministration);
    if (GetAdministrationDirectory(directory))
        lfinipC(kSlotAdministration, directory + "\\");
    if (removed != 1)
        return;
    // Only a successful removal (1) clears the current host and fully refreshes on this computer's
    // name.
    tree.tab()->setCurrentHost(std::string(), false);
    window.fullRefresh(window.computerName());
}
