// Checking this computer's host out with all its projects.
#include "TavCor_FileAccess20/FileAccess.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonStdCopyDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/CheckoutDialog.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

#include <QPushButton>

#include <vector>

namespace {

// The user directories in "usr" of this computer's share, but "local".
std::vector<std::string> UserDirectories(const std::string& computer, const std::string& sharePath) {
    std::vector<std::string> names;
    platform::FileInfo entry;
    auto search = platform::FileSearch::first("\\\\" + computer + sharePath + "\\usr\\*.*", entry);
    // With no first match the loop never runs. Names starting with '.' (such as "." and "..") are
    // skipped, and "local" is skipped whatever its case.
    for (bool found = search.has_value(); found; found = search->next(entry))
        if (entry.isDirectory() && entry.name[0] != '.' && !platform::EqualsNoCase(entry.name, "local"))
            names.push_back(entry.name);
    return names;
}

// A check-out may replace what the user directories of this computer's share hold: the user says
// whether to go on.
bool AcceptUserDirectories(const std::string& computer) {
    std::string sharePath;
    // A computer without its own share has no user directories to lose, so the check-out goes on.
    if (!GetShareOfThisComputer(sharePath))
        return true;
    std::vector<std::string> users = UserDirectories(computer, sharePath);
    if (users.empty())
        return true;
    QStringList list;
    for (const std::string& user : users)
        list.append("[" + FromCp1252(user) + "]");
    // Message 3/15, then the bracketed user names one per line, then 3/16; only Yes lets the
    // check-out go on.
    QString text = QString("%1\n%2\n\n%3").arg(MessageText(3, 15), list.join('\n'), MessageText(3, 16));
    return AskUser(text, platform::Buttons::YesNo, platform::Icon::Warning) == platform::Answer::Yes;
}

} // namespace

// Only this computer's data server item can be checked out. The order of steps is: the Yes/No
// question, the running-product refusal, the user-directory warning, then collecting projects.
// Collection uses needDirectory true, so every project's directory must be found, and reason 1/2.
void CheckOutHostCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host) {
    CQuillonDlg& window = *tree.mainWindow();
    if (CQuillonTreeCtrl::itemData(host) != HOST_DATASERVER) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    // Nothing to take away: the check-out would end without a word.
    if (host->childCount() == 0) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    CheckPause pause(window);
    QString question = MessageText(3, 18) + "\n" + MessageText(3, 19);
    if (AskUser(question, platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    if (RefusedWhileProductRuns(window) || !AcceptUserDirectories(window.computerName()))
        return;
    auto selection = CollectHostProjects(*tree.tab()->hostsTree(), host, true, 2);
    if (!selection)
        return;
    // The check-out button stays disabled while CheckOut runs and is enabled again whatever it
    // returns.
    window.checkOutButton()->setEnabled(false);
    CheckoutDialogWindow dialog(&window, window.registryKey());
    StdCopyDialogStep officeStandard(window.registryKey());
    // The steps refer to `dialog` and `officeStandard`, which live until this function ends.
    CheckoutSteps steps{dialog, officeStandard};
    int done = CheckOut(&window, steps, kCheckoutHost, *selection);
    window.checkOutButton()->setEnabled(true);
    // Only a result of 1 triggers a full refresh of the tab's current host; the posted refresh
    // follows in every case that gets this far.
    if (done == 1)
        window.fullRefresh(tree.tab()->currentHost());
    PostRefresh(tree);
}
