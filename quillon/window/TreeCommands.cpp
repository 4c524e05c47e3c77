// The project commands of the trees: the context menu, keys, cut, copy, paste, delete and the
// commands whose procedures come with later versions.
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/UserInterface.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCreateCommands.h"
#include "quillon/app/ProjectEraseCommand.h"
#include "quillon/app/ProjectMoveCommand.h"
#include "quillon/app/SystemErrorText.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"
#include "quillon/window/CPrjNameCutDialog.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeMenu.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

QString CommandText(int id) {
    // Check in and Remove check-out mark share message 4116; an id not listed gives an empty text.
    switch (id) {
    case kCommandProperties:
        return MessageText(1015, 4123);
    case kCommandCut:
        return MessageText(1015, 4117);
    case kCommandCopy:
        return MessageText(1015, 4118);
    case kCommandPaste:
        return MessageText(1015, 4121);
    case kCommandDelete:
        return MessageText(1015, 4119);
    case kCommandRename:
        return MessageText(1015, 4120);
    case kCommandNewProject:
        return MessageText(2, 5);
    case kCommandCheckOutProject:
        return MessageText(1015, 4113);
    case kCommandCheckInProject:
        return MessageText(1015, 4114);
    case kCommandRemoveLockInfo:
        return MessageText(1015, 4133);
    case kCommandCheckIn:
    case kCommandRemoveCheckoutMark:
        return MessageText(1015, 4116);
    case kCommandCheckOut:
        return MessageText(1015, 4115);
    case kCommandAddHost:
        return MessageText(1015, 4122);
    case kCommandRemoveHost:
        return MessageText(1015, 4126);
    default:
        return QString();
    }
}

// A Yes/No question under the program's caption, its text converted to code page 1252 for the
// platform box.
platform::Answer Ask(const QString& text) {
    platform::MessageBoxRequest box;
    box.text = ToCp1252(text);
    box.caption = kQuillonCaption;
    box.buttons = platform::Buttons::YesNo;
    box.icon = platform::Icon::Question;
    return platform::userInterface().messageBox(box);
}

void NotAvailable(int id) {
    // The '&' marks of the menu text are removed, so "&Cut" shows as "Cut".
    std::string shown = ToCp1252(CommandText(id).remove('&'));
    MessageOutput(kMessageInformation, "%s is not available in this version of Quillon.\n", shown.c_str());
}

} // namespace

QMenu* CQuillonTreeCtrl::buildContextMenu(QTreeWidgetItem* item, bool ctrl) {
    CQuillonDlg* window = mainWindow();
    MenuContext context;
    context.hostsTree = m_hostsTree;
    context.emptyArea = item == nullptr;
    context.data = itemData(item);
    context.ctrl = ctrl;
    context.sysAdm = IsCurrentUserSysAdm();
    context.pending = window->clipboard().pending();
    std::string host = hostOf(item);
    // Only a result of exactly 1 counts as a checked-out host.
    context.hostCheckedOut = IsHostCheckedOut(host) == 1;
    context.thisComputer = platform::EqualsNoCase(host, window->computerName());
    // Whether this computer is listed decides, through TreeMenuEntries, how the add-this-computer
    // entry is offered.
    context.thisComputerListed = window->hostTable().find(window->computerName()) != nullptr;
    // The menu is parented to the tree; contextMenuEvent takes it into a unique_ptr and deletes it
    // after use.
    auto* menu = new QMenu(this);
    // TreeMenuEntries decides which entries show and which are enabled; each action carries its
    // command id, which contextMenuEvent reads back.
    for (const MenuEntry& entry : TreeMenuEntries(context)) {
        if (entry.id == kCommandSeparator) {
            menu->addSeparator();
            continue;
        }
        // The add-this-computer entry has the computer's name built into its text.
        QString text = entry.id == kCommandAddThisComputer
                           ? MessageText(1015, 4127, window->computerName())
                           : CommandText(entry.id);
        QAction* action = menu->addAction(text);
        action->setData(entry.id);
        action->setEnabled(entry.enabled);
    }
    return menu;
}

void CQuillonTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // No menu opens while another is running or while a refresh replaces the items.
    if (m_busy || mainWindow()->refreshing())
        return;
    QTreeWidgetItem* item = itemAt(event->pos());
    // A point outside the item's visual rectangle counts as the empty area.
    if (item && !visualItemRect(item).contains(event->pos()))
        item = nullptr;
    m_busy = true;
    // The item under the menu becomes current; in the hosts tree the empty area clears the current
    // item, while the projects tree keeps it.
    if (item)
        setCurrentItem(item);
    else if (m_hostsTree)
        setCurrentItem(nullptr);
    std::unique_ptr<QMenu> menu(buildContextMenu(item, event->modifiers() & Qt::ControlModifier));
    // The menu runs its own event loop: the tree stays busy so that no refresh takes its items away.
    QAction* chosen = menu->exec(event->globalPos());
    // Busy is cleared before the command runs, and the command gets the item found before the menu
    // opened.
    m_busy = false;
    if (chosen)
        runCommand(chosen->data().toInt(), item);
}

void CQuillonTreeCtrl::runCommand(int id, QTreeWidgetItem* item) {
    CQuillonDlg* window = mainWindow();
    switch (id) {
    case kCommandCut:
    case kCommandCopy:
        takeProject(item, id == kCommandCut);
        break;
    case kCommandPaste:
        // Paste targets the item's host when the item is a host; for a project item or the empty
        // area it targets the tab's current host.
        pasteOnto(item && IsHostState(itemData(item)) ? ToCp1252(item->text(0)) : m_tab->currentHost());
        break;
    case kCommandDelete:
        deleteProject(item);
        break;
    case kCommandRename:
        beginRename(item);
        break;
    case kCommandNewProject:
        // New project picks its host the same way as Paste.
        window->newProjectCommand(item && IsHostState(itemData(item)) ? ToCp1252(item->text(0)) : m_tab->currentHost());
        break;
    case kCommandRemoveLockInfo:
        removeLockInformation(item);
        break;
    case kCommandProperties:
        PropertiesCommand(*this, item);
        break;
    case kCommandRemoveCheckoutMark:
        RemoveCheckoutMarkCommand(*this, item);
        break;
    case kCommandCheckOut:
        CheckOutHostCommand(*this, item);
        break;
    case kCommandCheckOutProject:
        CheckOutProjectCommand(*this, item);
        break;
    case kCommandCheckInProject:
        CheckInProjectCommand(*this, item);
        break;
    case kCommandCheckIn:
        CheckInCommand(*this, item);
        break;
    case kCommandRemoveHost:
        RemoveHostCommand(*this, item);
        break;
    case kCommandAddHost:
    case kCommandAddThisComputer:
        // Add host passes 1, Add this computer passes 3.
        window->addHostCommand(id == kCommandAddHost ? 1 : 3);
        break;
    default:
        // Any id without a case here gets the not-available message.
        NotAvailable(id);
        break;
    }
}

void CQuillonTreeCtrl::takeProject(QTreeWidgetItem* item, bool cut) {
    // Only a normal project can be cut or copied; anything else beeps.
    if (itemData(item) != PRJ_NORMAL) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    ProjectClipboard& clipboard = mainWindow()->clipboard();
    // The previous cut project loses its cut image before the clipboard is overwritten; markCut
    // ignores the empty name an empty clipboard has.
    markCut(clipboard.name, false);
    clipboard.clear();
    clipboard.name = ToCp1252(item->text(0));
    clipboard.host = hostOf(item);
    clipboard.data = itemData(item);
    clipboard.source = this;
    // Exactly one of the two pending flags is set.
    clipboard.cutPending = cut;
    clipboard.copyPending = !cut;
    if (cut)
        markCut(clipboard.name, true);
}

// Shows or takes away the cut image on the items of the project in both trees.
void CQuillonTreeCtrl::markCut(const std::string& name, bool cut) {
    if (name.empty())
        return;
    // Items are matched by text in both trees, and only normal items change image, so a same-named
    // item in another state stays as it is.
    for (CQuillonTreeCtrl* tree : {m_tab->hostsTree(), m_tab->projectsTree()})
        for (QTreeWidgetItem* item : tree->itemsWithText(FromCp1252(name)))
            if (itemData(item) == PRJ_NORMAL)
                item->setIcon(0, ImageList::instance().icon(ProjectImage(PRJ_NORMAL, cut)));
}

bool CQuillonTreeCtrl::pasteOnto(const std::string& host) {
    CQuillonDlg* window = mainWindow();
    ProjectClipboard& clipboard = window->clipboard();
    // With nothing pending, Paste beeps and does nothing.
    if (!clipboard.pending()) {
        platform::userInterface().beep(platform::Icon::Warning);
        return false;
    }
    // A copy pending copies; otherwise the cut project is moved.
    bool done = clipboard.copyPending ? copyProjectTo(clipboard.name, host) : moveProjectTo(clipboard.name, host);
    // A declined or failed paste keeps the clipboard and its cut image, so the project can be
    // pasted elsewhere.
    if (!done)
        return false;
    markCut(clipboard.name, false);
    clipboard.clear();
    window->periodicCheck(false);
    return true;
}

bool CQuillonTreeCtrl::copyProjectTo(const std::string& name, const std::string& host) {
    PRJ source;
    // A source project missing from the store beeps and copies nothing.
    if (get_project_info(PadProjectName(name), source) != 0) {
        platform::userInterface().beep(platform::Icon::Warning);
        return false;
    }
    // The new name is message (2, 4), a space and the old name, trimmed; when longer than
    // kProjectNameLength the user shortens it, and cancelling that ends the copy.
    std::string newName = ToCp1252((MessageText(2, 4) + " " + FromCp1252(name)).trimmed());
    if (newName.size() > kProjectNameLength) {
        auto shorter = CPrjNameCutDialog::Ask(name, newName, this);
        if (!shorter)
            return false;
        newName = *shorter;
    }
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    QTreeWidgetItem* hostItem = nullptr;
    // The host item is searched among the hosts tree's top-level items, case-insensitively; with
    // none found no placeholder shows, but the question is still asked.
    for (int i = 0; i < hosts->topLevelItemCount() && !hostItem; ++i)
        if (platform::EqualsNoCase(ToCp1252(hosts->topLevelItem(i)->text(0)), host))
            hostItem = hosts->topLevelItem(i);
    // The question runs an event loop; the periodic check must not rebuild the trees meanwhile.
    mainWindow()->stopCheckTimer();
    QTreeWidgetItem* temporary = nullptr;
    if (hostItem) {
        // A placeholder with the new-copy image is made current under the host so the user sees
        // where the copy goes.
        temporary = new QTreeWidgetItem(hostItem, QStringList(FromCp1252(newName)));
        temporary->setIcon(0, ImageList::instance().icon(kImageNewCopy));
        hosts->setCurrentItem(temporary);
    }
    bool yes = Ask(MessageText(2, 1, name + "#" + host)) == platform::Answer::Yes;
    uint32_t number = 0;
    int result = yes ? ProjectCopy(PadProjectName(newName), source.number, host, number) : -1;
    // The placeholder is deleted and the host collapsed whatever the answer, before the timer
    // restarts.
    delete temporary;
    if (hostItem)
        hostItem->setExpanded(false);
    mainWindow()->startCheckTimer();
    // True only when the user said Yes and ProjectCopy returned 0.
    return yes && result == 0;
}

bool CQuillonTreeCtrl::moveProjectTo(const std::string& name, const std::string& host) {
    if (Ask(MessageText(2, 2, name + "#" + host)) != platform::Answer::Yes)
        return false;
    // True only after Yes and a ProjectMove result of 0.
    return ProjectMove(PadProjectName(name), host) == 0;
}

void CQuillonTreeCtrl::deleteProject(QTreeWidgetItem* item) {
    // Any item that is not a normal project is ignored without a beep.
    if (itemData(item) != PRJ_NORMAL)
        return;
    CQuillonDlg* window = mainWindow();
    std::string name = ToCp1252(item->text(0));
    // The window's own deletion must not look like another process's change while it runs.
    window->setReportDatChange(false);
    // The erase, under a wait cursor, runs only after Yes; the change notice, re-enabled reports
    // and the periodic check run after No as well.
    if (Ask(MessageText(2, 3, name)) == platform::Answer::Yes) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ProjectErase(PadProjectName(name));
        QApplication::restoreOverrideCursor();
    }
    window->projectDatChanged();
    window->setReportDatChange(true);
    window->periodicCheck(false);
}

void CQuillonTreeCtrl::removeLockInformation(QTreeWidgetItem* item) {
    PRJ record;
    std::string lockFile;
    std::string host = hostOf(item);
    // A failure in any of the three steps, look-up, lock file name or deletion, shows the current
    // system error text; on success the item's host is fully refreshed.
    if (get_project_info(PadProjectName(ToCp1252(item->text(0))), record) != 0 ||
        get_lock_info_file(record.number, lockFile) != 0 || !platform::DeleteFile(lockFile)) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s", reason.c_str());
        return;
    }
    mainWindow()->fullRefresh(host);
}

void CQuillonTreeCtrl::keyReleaseEvent(QKeyEvent* event) {
    // During a refresh the items shown are the old ones: no key acts on them.
    if (mainWindow()->refreshing())
        return;
    // Auto-repeated releases and releases during an edit go to the default handler, so a held key
    // never repeats a command and keys typed into the editor do not act on the tree.
    if (event->isAutoRepeat() || state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyReleaseEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F5:
        // F5 fully refreshes the current host in the hosts tree and partly refreshes the projects
        // tree.
        if (m_hostsTree)
            mainWindow()->fullRefresh(m_tab->currentHost());
        else
            mainWindow()->partialRefresh();
        return;
    case Qt::Key_F2:
        beginRename(currentItem());
        return;
    case Qt::Key_Delete:
        // Delete acts only on a normal project.
        if (itemData(currentItem()) == PRJ_NORMAL)
            deleteProject(currentItem());
        return;
    default:
        QTreeWidget::keyReleaseEvent(event);
    }
}
