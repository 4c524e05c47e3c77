// The host commands' shared helpers.
#include "quillon/window/HostCommandSupport.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/Encoding.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/ProjectStates.h"
#include "quillon/window/WindowText.h"

#include <QMetaObject>

namespace {

bool InUse(CQuillonDlg& window, const std::string& name) {
    PRJ record;
    return get_project_info(PadProjectName(name), record) == 0 &&
           ProjectStates(window.unreachableProjects(), window.lockFiles()).inUse(record);
}

bool LockedOrMovedOut(const std::string& name) {
    int status = get_project_status(PadProjectName(name));
    return status >= 0 && (status & (kFlagLocked | kFlagMovedOut));
}

} // namespace

platform::Answer AskUser(const QString& text, platform::Buttons buttons, platform::Icon icon) {
    platform::MessageBoxRequest box;
    box.text = ToCp1252(text);
    box.caption = kQuillonCaption;
    box.buttons = buttons;
    box.icon = icon;
    return platform::userInterface().messageBox(box);
}

QTreeWidgetItem* HostItemNamed(CQuillonTreeCtrl& hostsTree, const std::string& host) {
    for (int i = 0; i < hostsTree.topLevelItemCount(); ++i)
        if (platform::EqualsNoCase(ToCp1252(hostsTree.topLevelItem(i)->text(0)), host))
            return hostsTree.topLevelItem(i);
    return nullptr;
}

bool RefusedWhileProductRuns(CQuillonDlg& window, const std::string& shownName) {
    std::string module;
    if (window.findProductProgram(module) != 1)
        return false;
    std::string text = GetMessageText(3, 13, shownName.empty() ? module : shownName);
    MessageOutput(kMessageInformation, "%s", text.c_str());
    return true;
}

CheckPause::CheckPause(CQuillonDlg& window) : m_window(window) {
    m_window.stopCheckTimer();
}

CheckPause::~CheckPause() {
    m_window.startCheckTimer();
}

void PostRefresh(CQuillonTreeCtrl& tree) {
    CQuillonTabCtrl* tab = tree.tab();
    QMetaObject::invokeMethod(
        tab, [tab] { tab->refreshCommand(); }, Qt::QueuedConnection);
}

bool FreeForCheckOut(CQuillonDlg& window, const std::string& name) {
    std::string directory;
    return !LockedOrMovedOut(name) && !InUse(window, name) &&
           ltpdirC(kSlotAdministration, PadProjectName(name), directory) == 0;
}

bool FreeForCheckIn(CQuillonDlg& window, const std::string& name) {
    return !LockedOrMovedOut(name) && !InUse(window, name);
}

std::optional<std::vector<CheckoutEntry>> CollectHostProjects(CQuillonTreeCtrl& hostsTree, QTreeWidgetItem* host,
                                                              bool (*free)(CQuillonDlg&, const std::string&),
                                                              uint32_t reasonNumber) {
    CQuillonDlg& window = *hostsTree.mainWindow();
    std::string hostName = ToCp1252(host->text(0));
    std::vector<CheckoutEntry> selection;
    for (int i = 0; i < host->childCount(); ++i) {
        QTreeWidgetItem* project = host->child(i);
        std::string name = ToCp1252(project->text(0));
        if (!IsProjectState(CQuillonTreeCtrl::itemData(project))) {
            MessageOutput(kMessageError, "Invalid item detected: [%s]!\n\nskipped...", name.c_str());
            continue;
        }
        if (!free(window, name)) {
            platform::userInterface().beep(platform::Icon::Error);
            hostsTree.setCurrentItem(project);
            std::string notFree = GetMessageText(1, 1);
            std::string reason = GetMessageText(1, reasonNumber);
            MessageOutput(kMessageError, "%s\n\n%s", notFree.c_str(), reason.c_str());
            return std::nullopt;
        }
        selection.push_back({hostName, name, ToCp1252(hostsTree.projectPath(project))});
    }
    return selection;
}
