// Checking a host back in, or a project that a host check-out left blocked.
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/checkout/ProjectLock.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/InstallationCheck.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

#include <vector>

namespace {

// Checks a host back in, but only when a network installation is found; otherwise it returns with
// no message. Network access is tested on project.dat before any project is collected. When
// CollectHostProjects returns nothing, that helper has already reported why.
void CheckInHost(CQuillonTreeCtrl& tree, QTreeWidgetItem* host) {
    CQuillonDlg& window = *tree.mainWindow();
    std::optional<NetworkInstallation> network = GetNetworkInstallation();
    if (!network)
        return;
    std::string directory = network->root + "\\Net";
    // The open only tests that project.dat is readable: its result is tested and not kept. On
    // failure the user gets an error beep and messages 1/6 (with the Net directory), 1/7 and the
    // system error text.
    if (!platform::File::openNoFollow(directory + "\\project.dat", platform::Access::Read,
                                      platform::ShareMode::ShareAll)) {
        // The error text is read first, so that it still belongs to the failed open.
        std::string reason = GetSystemErrorText();
        platform::userInterface().beep(platform::Icon::Error);
        MessageOutput(kMessageError, "%s\n%s\n\n%s", GetMessageText(1, 6, directory).c_str(),
                      GetMessageText(1, 7).c_str(), reason.c_str());
        return;
    }
    // `false`: a project's directory need not be found for a check-in. 7 picks message 1/7 as the
    // reason when a project is not free.
    auto selection = CollectHostProjects(*tree.tab()->hostsTree(), host, false, 7);
    if (selection)
        CheckIn(&window, kCheckoutHost, *selection);
}

// A project left blocked by a host check-out: its moved-out mark and its check-out file go.
void ReleaseBlockedProject(CQuillonTreeCtrl& tree, QTreeWidgetItem* project) {
    std::string name = ToCp1252(project->text(0));
    std::string path = ToCp1252(tree.projectPath(project));
    // Only a result of 1 counts as success; anything else reports 1/3 with the name and leaves the
    // check-out file alone. Because the mark is cleared first, a failure in any later step leaves
    // it cleared.
    if (SetProjectStatusBit(name, kClearMovedOut) != 1) {
        MessageOutput(kMessageError, "%s", GetMessageText(1, 3, name).c_str());
        return;
    }
    std::string directory;
    // An item with no path, or no administration directory, ends with a warning beep and no
    // message, after the moved-out mark is already gone.
    if (path.empty() || !GetAdministrationDirectory(directory)) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    std::string file = platform::JoinPath(directory, ProjectCheckoutFileName(path));
    if (!platform::FileExists(file)) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(1, 4, file).c_str(), reason.c_str());
        return;
    }
    // The attributes are reset first, so that a read-only mark does not stop the deletion.
    platform::SetFileAttributes(file, platform::kAttributeNormal);
    if (!platform::DeleteFile(file)) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(1, 5, file).c_str(), reason.c_str());
    }
}

} // namespace

// Accepts only checked-out host items (plain or administration server) and blocked projects; any
// other item gets a warning beep. The installation check applies to host items only. Both kinds
// are refused while the product program runs. A refresh is posted once either action has been
// attempted, whether it succeeded or not.
void CheckInCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* item) {
    CQuillonDlg& window = *tree.mainWindow();
    uint32_t data = CQuillonTreeCtrl::itemData(item);
    bool hostItem = data == HOST_CHECKEDOUT || data == HOST_ADMIN_CHECKEDOUT;
    if (!hostItem && data != PRJ_BLOCKED) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    // The pause lasts until this function returns, so every early return below restarts the
    // periodic check.
    CheckPause pause(window);
    if (hostItem && !CheckInstallation())
        return;
    if (RefusedWhileProductRuns(window))
        return;
    if (hostItem)
        CheckInHost(tree, item);
    else
        ReleaseBlockedProject(tree, item);
    PostRefresh(tree);
}
