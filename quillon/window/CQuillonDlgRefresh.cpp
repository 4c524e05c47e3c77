// The main window's refresh: the host table and both trees rebuilt (full) or the projects tree
// refilled (partial), and the periodic check that decides when a full refresh is due.
#include "platform/Encoding.h"
#include "quillon/app/AdminServer.h"
#include "quillon/app/InstallationPaths.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostTableBuilder.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/ProjectStates.h"
#include "quillon/window/StatusPanes.h"
#include "quillon/window/TreeItems.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QSet>

namespace {

// Window events are let through every this many projects or hosts, so that the window stays
// responsive without paying for an event round per project.
constexpr int kStepsBetweenEvents = 64;

// Passes the host table build's progress to the status bar. It holds a reference to the window's
// closing flag, not a copy, so a close handled during processEvents is seen on the very next step,
// and the false return tells the build to stop.
class RefreshProgress : public BuildProgress {
public:
    RefreshProgress(StatusPanes& status, const bool& closing) : m_status(status), m_closing(closing) {}
    void start(int total) override {
        m_status.startProgress(total);
        m_steps = 0;
    }
    bool step() override {
        // Only every 64th step moves the bar and runs events: with 200 projects that is steps 64,
        // 128 and 192, three event rounds in all.
        if (++m_steps % kStepsBetweenEvents == 0) {
            m_status.stepProgress();
            QApplication::processEvents();
        }
        return !m_closing;
    }

private:
    StatusPanes& m_status;
    const bool& m_closing;
    int m_steps = 0;
};

// Busy trees, switched-off painting and the wait cursor for the length of a refresh.
class RefreshScope {
public:
    explicit RefreshScope(std::initializer_list<CQuillonTreeCtrl*> trees) : m_trees(trees) {
        for (CQuillonTreeCtrl* tree : m_trees) {
            tree->setBusy(true);
            tree->setUpdatesEnabled(false);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RefreshScope() {
        QApplication::restoreOverrideCursor();
        for (CQuillonTreeCtrl* tree : m_trees) {
            tree->setUpdatesEnabled(true);
            tree->setBusy(false);
            tree->viewport()->update();
        }
    }
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    std::vector<CQuillonTreeCtrl*> m_trees;
};

// Puts the hosts' items into the tree in this order; the items of the tree that are not among them go.
void PlaceHostItems(CQuillonTreeCtrl* hosts, const QList<QTreeWidgetItem*>& items) {
    // When the tree already holds exactly these items in this order, nothing is touched. Otherwise
    // every top-level item is taken out, from the last index down so the remaining indices stay
    // valid. Only items absent from the new list are deleted, and the list is added back whole, so
    // reused items keep their children.
    const int count = hosts->topLevelItemCount();
    bool unchanged = count == items.size();
    for (int i = 0; unchanged && i < count; ++i)
        unchanged = hosts->topLevelItem(i) == items[i];
    if (unchanged)
        return;
    const QSet<QTreeWidgetItem*> kept(items.begin(), items.end());
    for (int i = count - 1; i >= 0; --i) {
        QTreeWidgetItem* item = hosts->takeTopLevelItem(i);
        if (!kept.contains(item))
            delete item;
    }
    hosts->addTopLevelItems(items);
}

// The root ancestor of the projects tree's selection: its text and whether it was expanded.
std::pair<QString, bool> SelectedProject(CQuillonTreeCtrl* tree) {
    // Gives empty text and false when nothing is selected; the walk up means a selected child line
    // restores the project it belongs to.
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return {};
    while (item->parent())
        item = item->parent();
    return {item->text(0), item->isExpanded()};
}

} // namespace

// A call made while a refresh or search runs, or while a tree is busy, is dropped whole.
// m_refreshing blocks reentry from the events processed during the build.
void CQuillonDlg::fullRefresh(const std::string& selectHost) {
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    CQuillonTreeCtrl* projects = m_tab->projectsTree();
    // A search walks the hosts tree's items: they must outlive it.
    if (m_refreshing || m_searching || hosts->busy() || projects->busy())
        return;
    m_refreshing = true;
    stopCheckTimer();
    m_admin = AdminServerName();
    GetAdminServer(&m_admin.address, m_admin.name);
    // The current host and the expanded hosts are remembered by name, since their items may be
    // replaced by new ones.
    std::string current = m_tab->currentHost();
    QStringList expanded;
    for (int i = 0; i < hosts->topLevelItemCount(); ++i)
        if (hosts->topLevelItem(i)->isExpanded())
            expanded.append(hosts->topLevelItem(i)->text(0));
    m_table.clear();
    auto [restoreProject, restoreExpanded] = SelectedProject(projects);
    {
        RefreshScope scope{hosts, projects};
        // The hosts' items stay until the new table is known: those that still show it are kept.
        hosts->clearSelection();
        hosts->setCurrentItem(nullptr);
        projects->clear();
        QApplication::processEvents();
        RefreshProgress progress(*m_status, m_closing);
        HostTableBuilder builder(m_table, m_admin, m_ping.pingAllowed == 1, m_probe);
        // Taken before the build, so a write to project.dat during the build leaves a different
        // time, and projectStatesChanged will not treat the table as current.
        m_tableDatTime = projectDatTime();
        BuildResult result = builder.build(progress);
        m_status->endProgress();
        // Stopped means a step saw the window closing. The hosts tree is emptied and finishRefresh
        // is not run, so the check timer stays stopped and the ping list is left as it was.
        if (result == BuildResult::Stopped) {
            hosts->clear();
            m_refreshing = false;
            return;
        }
        QList<QTreeWidgetItem*> hostItems = makeHostItems();
        PlaceHostItems(hosts, hostItems);
        for (QTreeWidgetItem* item : hostItems)
            if (expanded.contains(item->text(0)))
                item->setExpanded(true);
        selectCurrentHost(current.empty() ? selectHost : current);
        fillProjectsTree(ToCp1252(restoreProject), restoreExpanded);
    }
    ++m_refreshCount;
    finishRefresh();
}

// The hosts' items with their projects, in table order. The lock files are tested on worker threads
// while the items are built with what the records tell; the few projects found in use are changed
// afterwards. A host's item in the tree that shows exactly what a new one would is kept: a repeated
// refresh of an unchanged administration then builds and frees next to nothing.
QList<QTreeWidgetItem*> CQuillonDlg::makeHostItems() {
    // Projects are added to the states in one flat run over the shown hosts, and both later loops
    // walk that same order with one running index. For a host A with two projects and a host B
    // with three, A's are 0 and 1 and B's are 2 to 4. Hosts with an empty name are left out of all
    // three.
    std::vector<HostEntry*> shown;
    ProjectStates states(m_unreachable, m_lockFiles);
    for (HostEntry& host : m_table.hosts()) {
        if (host.name.empty())
            continue;
        shown.push_back(&host);
        for (const ProjectEntry& project : host.projects)
            states.add(project.record, host.unreachable == -1);
    }
    states.start(true);
    const std::string cutName = m_clipboard.cutPending ? m_clipboard.name : std::string();
    CQuillonTreeCtrl* tree = m_tab->hostsTree();
    // take() removes the match, so each old item can serve only one host; items left unclaimed
    // here are deleted by PlaceHostItems.
    QHash<QString, QTreeWidgetItem*> present;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        present.insert(tree->topLevelItem(i)->text(0), tree->topLevelItem(i));
    TreeItemFactory factory;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(shown.size()));
    size_t index = 0;
    for (HostEntry* host : shown) {
        for (ProjectEntry& project : host->projects)
            project.state = states.provisional(index++);
        bool thisComputer = platform::EqualsNoCase(host->name, m_computer);
        QTreeWidgetItem* item = present.take(FromCp1252(host->name));
        // An old item is reused only when the factory finds it showing this host with the
        // provisional states.
        if (!item || !factory.showsHost(item, *host, thisComputer, cutName))
            item = factory.hostItem(*host, thisComputer, cutName);
        items.append(item);
    }
    const std::vector<uint32_t>& decided = states.states();
    index = 0;
    // Only projects whose decided state differs from the provisional one get their item changed.
    // row counts within a host, so this relies on a host item's children being its projects in
    // table order.
    for (qsizetype h = 0; h < items.size(); ++h) {
        int row = 0;
        for (ProjectEntry& project : shown[static_cast<size_t>(h)]->projects) {
            if (decided[index] != project.state) {
                project.state = decided[index];
                SetProjectItemState(items[h]->child(row), project.state, false);
            }
            ++index;
            ++row;
        }
    }
    return items;
}

// Selects the host to show: the remembered current host, else the computer (or `fallback`), else the
// administration server; gives its name.
std::string CQuillonDlg::selectCurrentHost(const std::string& remembered) {
    // Each try matches item text case-insensitively, makes the item current, tells the tab whether
    // the host is not checked out, and fills the status bar. The tries go `remembered`, then this
    // computer, then the first named table host the administration server matches. When none
    // matches, nothing is selected and `remembered` comes back unchanged.
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    auto select = [&](const std::string& name) -> bool {
        for (int i = 0; i < hosts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = hosts->topLevelItem(i);
            if (platform::EqualsNoCase(ToCp1252(item->text(0)), name)) {
                hosts->setCurrentItem(item);
                m_tab->setCurrentHost(ToCp1252(item->text(0)), CQuillonTreeCtrl::itemData(item) != HOST_CHECKEDOUT);
                showItemStatus(hosts, item);
                return true;
            }
        }
        return false;
    };
    if (!remembered.empty() && select(remembered))
        return m_tab->currentHost();
    if (select(m_computer))
        return m_tab->currentHost();
    for (const HostEntry& host : m_table.hosts())
        if (!host.name.empty() && m_admin.matches(host.name) && select(host.name))
            return m_tab->currentHost();
    return remembered;
}

// Refills only the projects tree from the table as last read. Unlike fullRefresh it does not wait
// for a search, since the hosts tree's items stay.
void CQuillonDlg::partialRefresh() {
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    CQuillonTreeCtrl* projects = m_tab->projectsTree();
    if (m_refreshing || hosts->busy() || projects->busy())
        return;
    m_refreshing = true;
    stopCheckTimer();
    auto [restoreProject, restoreExpanded] = SelectedProject(projects);
    {
        RefreshScope scope{projects};
        projects->clear();
        if (m_tab->currentHost().empty())
            selectCurrentHost(std::string());
        fillProjectsTree(ToCp1252(restoreProject), restoreExpanded);
    }
    finishRefresh();
}

// Gives the current host's entry, else the administration server's, else null.
const HostEntry* CQuillonDlg::shownHost() const {
    const HostEntry* host = m_table.find(m_tab->currentHost());
    if (!host && !m_admin.name.empty())
        host = m_table.find(m_admin.name);
    return host;
}

// Items go in the host's table order; projectStatesChanged pairs row i with projects[i] on that
// ground. The first item whose text equals `restoreProject` is made current with its old
// expansion; an empty name restores nothing.
void CQuillonDlg::fillProjectsTree(const std::string& restoreProject, bool restoreExpanded) {
    CQuillonTreeCtrl* projects = m_tab->projectsTree();
    const HostEntry* host = shownHost();
    if (!host)
        return;
    TreeItemFactory factory;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(host->projects.size()));
    for (const ProjectEntry& project : host->projects)
        items.append(factory.projectItem(project, m_clipboard.cutPending &&
                                                      TrimmedProjectName(project.record.name) == m_clipboard.name));
    projects->addTopLevelItems(items);
    for (QTreeWidgetItem* item : items)
        if (!restoreProject.empty() && ToCp1252(item->text(0)) == restoreProject) {
            projects->setCurrentItem(item);
            item->setExpanded(restoreExpanded);
            projects->scrollToItem(item);
            break;
        }
}

// The ping worker then watches every named table host except checked-out ones and those labelled
// NWFS.
void CQuillonDlg::finishRefresh() {
    m_refreshing = false;
    setCheckOutText();
    startCheckTimer();
    std::vector<std::string> watched;
    for (const HostEntry& host : m_table.hosts())
        if (!host.name.empty() && host.state != HOST_CHECKEDOUT && host.state != HOST_ADMIN_CHECKEDOUT &&
            host.label != "NWFS")
            watched.push_back(host.name);
    m_ping.replaceList(std::move(watched));
}

void CQuillonDlg::setCheckOutText() {
    m_checkOut->setText(MessageText(114, HasCheckoutFile(m_computer) ? 2 : 1));
}

platform::FileTime CQuillonDlg::projectDatTime() const {
    auto info = platform::GetFileInfo(lffnamC_new(kSlotAdministration, "project.dat"));
    return info ? info->lastWriteTime : platform::FileTime();
}

// m_datTime starts at zero, so the first look only records the time and returns false. Later, a
// new time is recorded and reported unless m_reportDatChange is off, in which case the change is
// absorbed. A missing file returns false and keeps the last time.
bool CQuillonDlg::projectDatChanged() {
    auto info = platform::GetFileInfo(lffnamC_new(kSlotAdministration, "project.dat"));
    if (!info || info->lastWriteTime == m_datTime)
        return false;
    bool firstLook = m_datTime == platform::FileTime();
    m_datTime = info->lastWriteTime;
    return !firstLook && m_reportDatChange;
}

// projectDatChanged runs before `force` is looked at, so a forced check still records
// project.dat's new time and the next tick does not refresh again for it. A full refresh restarts
// the timer through finishRefresh.
void CQuillonDlg::periodicCheck(bool force) {
    if (projectDatChanged() || force) {
        fullRefresh(m_tab->currentHost());
        return;
    }
    if (projectStatesChanged() || hostStatesChanged()) {
        QApplication::beep();
        fullRefresh(m_tab->currentHost());
        return;
    }
    startCheckTimer();
}

// Each counted item's fresh state is compared with the state stored on it, position by position,
// so any difference in value or count gives true; this relies on states() keeping the order of
// adding. Items holding 0 or PRJ_UNREACHABLE are left out of both sides.
bool CQuillonDlg::projectStatesChanged() {
    CQuillonTreeCtrl* projects = m_tab->projectsTree();
    // While project.dat is as the table read it, the table's records are the store's: only the lock
    // files need a look.
    const HostEntry* host = shownHost();
    bool tableCurrent = host && m_tableDatTime != platform::FileTime() && projectDatTime() == m_tableDatTime &&
                        host->projects.size() == static_cast<size_t>(projects->topLevelItemCount());
    ProjectStates states(m_unreachable, m_lockFiles);
    std::vector<uint32_t> stored;
    for (int i = 0; i < projects->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = projects->topLevelItem(i);
        uint32_t data = CQuillonTreeCtrl::itemData(item);
        if (data == 0 || data == PRJ_UNREACHABLE)
            continue;
        stored.push_back(data);
        // Row i is paired with its record only when the table is current and the row's text still
        // matches; otherwise the state is found by name.
        const ProjectEntry* entry = tableCurrent ? &host->projects[static_cast<size_t>(i)] : nullptr;
        if (entry && ProjectItemText(entry->record.name) == item->text(0))
            states.add(entry->record, host->unreachable == -1);
        else
            states.addByName(ToCp1252(item->text(0)));
    }
    return states.states() != stored;
}

// Returns true at the first host item whose checked-out marking disagrees with its checkout file,
// for example an item marked HOST_CHECKEDOUT whose file is gone. Admin-checked-out and unreachable
// items are not tested.
bool CQuillonDlg::hostStatesChanged() {
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    for (int i = 0; i < hosts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = hosts->topLevelItem(i);
        uint32_t state = CQuillonTreeCtrl::itemData(item);
        if (state == HOST_ADMIN_CHECKEDOUT || state == HOST_UNREACHABLE)
            continue;
        bool checkedOut = HasCheckoutFile(ToCp1252(item->text(0)));
        if ((state == HOST_CHECKEDOUT) != checkedOut)
            return true;
    }
    return false;
}

// The check-out button is enabled only for this computer's own item and not when it holds
// HOST_ADMINSERVER. This is set even when partialRefresh drops its call.
void CQuillonDlg::hostSelected(QTreeWidgetItem* item) {
    uint32_t state = CQuillonTreeCtrl::itemData(item);
    std::string name = ToCp1252(item->text(0));
    m_tab->setCurrentHost(name, state != HOST_CHECKEDOUT);
    partialRefresh();
    m_checkOut->setEnabled(platform::EqualsNoCase(name, m_computer) && state != HOST_ADMINSERVER);
}

// A project item shows its trimmed text and its first child's text as the path. A host item shows
// its name and child count, then the host's Prj directory when get_host_path finds the host, else
// the administration directory. Items of other states leave the bar as it was.
void CQuillonDlg::showItemStatus(CQuillonTreeCtrl* tree, QTreeWidgetItem* item) {
    if (!item) {
        std::string host = m_tab->currentHost().empty() ? m_computer : m_tab->currentHost();
        m_status->setTexts(FromCp1252(host), "   ", "   ");
        return;
    }
    uint32_t data = CQuillonTreeCtrl::itemData(item);
    if (IsProjectState(data)) {
        QString path = item->childCount() > 0 ? item->child(0)->text(0) : QString();
        m_status->setTexts(item->text(0).trimmed(), path, QString());
        return;
    }
    if (!IsHostState(data))
        return;
    std::string host = tree->hostOf(item);
    QString count = QString("%1 %2").arg(item->childCount()).arg(MessageText(114, 4103));
    std::string share;
    std::string adminDirectory;
    GetAdministrationDirectory(adminDirectory);
    bool known = get_host_path(host, share) == 0;
    QString directory = FromCp1252(share + "\\Prj");
    bool admin = data == HOST_ADMINSERVER || data == HOST_ADMIN_CHECKEDOUT || data == HOST_ADMIN_UNREACHABLE;
    QString third;
    if (admin)
        third = QString("%1: %2").arg(MessageText(114, 4104), known ? directory : FromCp1252(adminDirectory));
    else if (known)
        third = QString("%1 %2").arg(MessageText(1, 9), directory);
    else
        third = QString("%1: %2").arg(MessageText(114, 4104), FromCp1252(adminDirectory));
    m_status->setTexts(FromCp1252(host), count, third);
}
