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

// Checked out on its own, moved out with its host, or held by the CAD program.
bool Taken(uint32_t state) {
    return state == PRJ_LOCKED || state == PRJ_BLOCKED || state == PRJ_INUSE;
}

} // namespace

// The text is converted to CP1252 for the platform message box, and the button pressed is returned
// unchanged.
platform::Answer AskUser(const QString& text, platform::Buttons buttons, platform::Icon icon) {
    platform::MessageBoxRequest box;
    box.text = ToCp1252(text);
    box.caption = kQuillonCaption;
    box.buttons = buttons;
    box.icon = icon;
    return platform::userInterface().messageBox(box);
}

// Only top-level items are searched, in order, so when two hosts share a name the first one wins.
QTreeWidgetItem* HostItemNamed(CQuillonTreeCtrl& hostsTree, const std::string& host) {
    for (int i = 0; i < hostsTree.topLevelItemCount(); ++i)
        if (platform::EqualsNoCase(ToCp1252(hostsTree.topLevelItem(i)->text(0)), host))
            return hostsTree.topLevelItem(i);
    return nullptr;
}

// findProductProgram returns 1 while the product program runs and fills `module` with its path. An
// empty `shownName` shows that path in message 3/13.
bool RefusedWhileProductRuns(CQuillonDlg& window, const std::string& shownName) {
    std::string module;
    if (window.findProductProgram(module) != 1)
        return false;
    std::string text = GetMessageText(3, 13, shownName.empty() ? module : shownName);
    MessageOutput(kMessageInformation, "%s", text.c_str());
    return true;
}

// Stopping here and restarting in the destructor means every return path of a command restarts the
// check.
CheckPause::CheckPause(CQuillonDlg& window) : m_window(window) {
    m_window.stopCheckTimer();
}

CheckPause::~CheckPause() {
    m_window.startCheckTimer();
}

void PostRefresh(CQuillonTreeCtrl& tree) {
    CQuillonTabCtrl* tab = tree.tab();
    // The queued call runs from the event loop after the current command has returned. The lambda
    // holds `tab` as a raw pointer.
    QMetaObject::invokeMethod(
        tab, [tab] { tab->refreshCommand(); }, Qt::QueuedConnection);
}

// Works in two passes. The first pass keeps valid project items and registers their names with
// ProjectStates, and one start(false) then decides every state in a single round. The second pass
// checks each project in turn. A host with no valid projects yields an empty vector, not nullopt,
// and entries collected before a failure are discarded.
std::optional<std::vector<CheckoutEntry>> CollectHostProjects(CQuillonTreeCtrl& hostsTree, QTreeWidgetItem* host,
                                                              bool needDirectory, uint32_t reasonNumber) {
    CQuillonDlg& window = *hostsTree.mainWindow();
    std::string hostName = ToCp1252(host->text(0));
    // The states as they are now, the lock files tested in one round as the refresh tests them.
    ProjectStates states(window.unreachableProjects(), window.lockFiles());
    std::vector<QTreeWidgetItem*> projects;
    for (int i = 0; i < host->childCount(); ++i) {
        QTreeWidgetItem* project = host->child(i);
        if (!IsProjectState(CQuillonTreeCtrl::itemData(project))) {
            MessageOutput(kMessageError, "Invalid item detected: [%s]!\n\nskipped...",
                          ToCp1252(project->text(0)).c_str());
            continue;
        }
        projects.push_back(project);
        states.addByName(ToCp1252(project->text(0)));
    }
    states.start(false);
    // decided[i] belongs to projects[i] because addByName was called exactly once for each kept
    // item, in the same order.
    const std::vector<uint32_t>& decided = states.states();
    std::vector<CheckoutEntry> selection;
    for (size_t i = 0; i < projects.size(); ++i) {
        QTreeWidgetItem* project = projects[i];
        std::string name = ToCp1252(project->text(0));
        std::string directory;
        // A nonzero ltpdirC result means the directory was not found, and it is reported with the
        // same messages as a taken project.
        if (Taken(decided[i]) ||
            (needDirectory && ltpdirC(kSlotAdministration, PadProjectName(name), directory) != 0)) {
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
