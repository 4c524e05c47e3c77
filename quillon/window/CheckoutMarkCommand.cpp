// Taking a host's check-out mark away: its check-out file in the administration directory, which a
// check-out cut off elsewhere may have left behind.
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

void RemoveCheckoutMarkCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host) {
    std::string directory;
    // Only a host item marked as checked out, and only with a known administration directory, goes
    // on; anything else gets a warning beep.
    if (CQuillonTreeCtrl::itemData(host) != HOST_CHECKEDOUT || !GetAdministrationDirectory(directory)) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    // The file name comes from the host item's text, turned into Cp1252.
    std::string file = platform::JoinPath(directory, HostCheckoutFileName(ToCp1252(host->text(0))));
    // The attributes are set to normal first, so an attribute such as read-only does not stop the
    // deletion.
    platform::SetFileAttributes(file, platform::kAttributeNormal);
    if (!platform::DeleteFile(file)) {
        // The system error text is read right after the failed delete, before other calls can
        // change it.
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(3, 3, file).c_str(), reason.c_str());
        return;
    }
    // The tree is refreshed only after the file is gone.
    PostRefresh(tree);
}
