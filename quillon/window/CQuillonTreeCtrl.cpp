// The trees: item data, selection, expanding, keys and tooltips.
#include "quillon/window/CQuillonTreeCtrl.h"

#include "platform/Encoding.h"
#include "platform/UserInterface.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeDragMotion.h"
#include "quillon/window/ProjectNameEditor.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

// The tooltip's numbered message (category 1015) for each item data.
int TooltipNumber(uint32_t data) {
    // Maps an item's data to its tooltip message number. The three unreachable states share one
    // message, and any other value gives 0, which viewportEvent shows as a fixed fallback text.
    switch (data) {
    case PRJ_NORMAL:
        return 4102;
    case ITEM_PATH:
        return 4112;
    case PRJ_INUSE:
        return 4105;
    case ITEM_OWNER:
        return 4110;
    case PRJ_UNREACHABLE:
    case HOST_ADMIN_UNREACHABLE:
    case HOST_UNREACHABLE:
        return 4134;
    case ITEM_MEMBER:
        return 4111;
    case HOST_DATASERVER:
        return 4103;
    case HOST_ADMINSERVER:
        return 4104;
    case HOST_ADMIN_CHECKEDOUT:
        return 4109;
    case PRJ_LOCKED:
        return 4106;
    case PRJ_BLOCKED:
        return 4107;
    case HOST_CHECKEDOUT:
        return 4108;
    default:
        return 0;
    }
}

} // namespace

// Items are renamed only through beginRename's editItem call, since edit triggers are off. The
// treeMarker property is what drops compare.
CQuillonTreeCtrl::CQuillonTreeCtrl(CQuillonTabCtrl* tab, bool hostsTree)
    : QTreeWidget(tab), m_tab(tab), m_hostsTree(hostsTree) {
    setObjectName(hostsTree ? "hostsTree" : "projectsTree");
    setProperty(kControlIdProperty, hostsTree ? 4101 : 4102);
    setProperty("treeMarker", kTreeMarker);
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setAcceptDrops(true);
    setDragEnabled(false);
    setDropIndicatorShown(false);
    // Scrolling and opening hosts during a drag go at their own pace (TreeDragMotion).
    setAutoScroll(false);
    setAutoExpandDelay(-1);
    m_dragMotion = new TreeDragMotion(this, [this](const QModelIndex& index) {
        // Only top-level items with a host state may be opened while dragging.
        return !index.parent().isValid() && IsHostState(itemData(itemFromIndex(index)));
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onCurrentChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { onExpanded(item); });
    // The delegate hands the edited text to finishRename, which checks that it belongs to
    // m_editItem.
    setItemDelegate(new ProjectNameEditor(this, [this](const QModelIndex& index, const QString& text) {
        finishRename(itemFromIndex(index), text);
    }));
}

CQuillonDlg* CQuillonTreeCtrl::mainWindow() const {
    return m_tab->window();
}

uint32_t CQuillonTreeCtrl::itemData(const QTreeWidgetItem* item) {
    // A null item reads as 0, which matches no host or project state.
    return item ? item->data(0, kItemDataRole).toUInt() : 0;
}

void CQuillonTreeCtrl::setItemData(QTreeWidgetItem* item, uint32_t data) {
    item->setData(0, kItemDataRole, data);
}

std::string CQuillonTreeCtrl::hostOf(const QTreeWidgetItem* item) const {
    // Climbs to the top-level item. In the hosts tree that item is the host; in the projects tree
    // its text is a project, so the current host is used instead.
    while (item && item->parent())
        item = item->parent();
    if (item && m_hostsTree)
        return ToCp1252(item->text(0));
    return m_tab->currentHost();
}

QTreeWidgetItem* CQuillonTreeCtrl::projectItemOf(QTreeWidgetItem* item) {
    // Looks one level up only: an item two levels under a project is not matched.
    if (item && IsProjectState(itemData(item)))
        return item;
    if (item && item->parent() && IsProjectState(itemData(item->parent())))
        return item->parent();
    return nullptr;
}

QList<QTreeWidgetItem*> CQuillonTreeCtrl::itemsWithText(const QString& text) const {
    return findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
}

QString CQuillonTreeCtrl::projectPath(QTreeWidgetItem* project) {
    // The path is cached as the text of the project's first child. An empty text means it has not
    // been worked out yet, so a failed lookup is retried on the next call.
    if (!project || project->childCount() == 0)
        return QString();
    QTreeWidgetItem* pathItem = project->child(0);
    if (!pathItem->text(0).isEmpty())
        return pathItem->text(0);
    PRJ record;
    std::string path;
    InteractiveStoreMessages messages;
    if (get_project_info(PadProjectName(ToCp1252(project->text(0))), record) == 0 && record.number != 0) {
        int result = make_prj_dir(record, path);
        // A result of 0 or -6 is accepted, but only with a non-empty path.
        if ((result == 0 || result == -6) && !path.empty())
            pathItem->setText(0, FromCp1252(path));
    }
    return pathItem->text(0);
}

void CQuillonTreeCtrl::verifyProject(QTreeWidgetItem* project) {
    uint32_t data = itemData(project);
    // Only PRJ_NORMAL and PRJ_UNREACHABLE projects take part; locked, blocked and in-use projects
    // keep their state.
    if (data != PRJ_NORMAL && data != PRJ_UNREACHABLE)
        return;
    std::string name = PadProjectName(ToCp1252(project->text(0)));
    std::string path = ToCp1252(projectPath(project));
    int64_t number = get_project_number(name);
    // A name the store does not know leaves the item untouched.
    if (number < 0)
        return;
    if (data == PRJ_UNREACHABLE) {
        const HostEntry* host = mainWindow()->hostTable().find(hostOf(project));
        // An unreachable project is rechecked only while its host is listed as a data or
        // administration server.
        if (!host || (host->state != HOST_DATASERVER && host->state != HOST_ADMINSERVER))
            return;
    }
    // An empty path keeps checked at -1, so a normal project without a path becomes unreachable.
    int checked = -1;
    if (!path.empty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        InteractiveStoreMessages messages;
        checked = lzcheck_path(path);
        QApplication::restoreOverrideCursor();
    }
    auto projectNumber = static_cast<uint32_t>(number);
    // The item state, its icon and the window's unreachableProjects set are switched together,
    // both ways, so they stay in step.
    if (checked < 0 && data == PRJ_NORMAL) {
        setItemData(project, PRJ_UNREACHABLE);
        project->setIcon(0, ImageList::instance().icon(kImageProjectUnreachable));
        mainWindow()->unreachableProjects().insert(projectNumber);
    } else if (checked >= 0 && data == PRJ_UNREACHABLE) {
        setItemData(project, PRJ_NORMAL);
        project->setIcon(0, ImageList::instance().icon(kImageProject));
        mainWindow()->unreachableProjects().erase(projectNumber);
    }
}

void CQuillonTreeCtrl::onCurrentChanged(QTreeWidgetItem* current) {
    CQuillonDlg* window = mainWindow();
    // During a refresh or right-click selection the only reaction is enabling Check out when the
    // computer's own data server item becomes current; the name is compared case-insensitively.
    if (m_busy) {
        if (current && itemData(current) == HOST_DATASERVER &&
            platform::EqualsNoCase(ToCp1252(current->text(0)), window->computerName()))
            window->checkOutButton()->setEnabled(true);
        return;
    }
    // Nothing is verified or shown while a drag from the window's clipboard state is running.
    if (!current || window->clipboard().dragging)
        return;
    if (QTreeWidgetItem* project = projectItemOf(current))
        verifyProject(project);
    uint32_t data = itemData(current);
    if (m_hostsTree) {
        // In the hosts tree, Check out is turned off on each change. Host items then go to
        // hostSelected and return early.
        window->checkOutButton()->setEnabled(false);
        if (IsHostState(data)) {
            window->showItemStatus(this, current);
            window->hostSelected(current);
            return;
        }
    }
    if (IsProjectState(data))
        window->showItemStatus(this, current);
}

void CQuillonTreeCtrl::onExpanded(QTreeWidgetItem* item) {
    // Expanding a project rechecks its path, except during a refresh.
    if (!m_busy && IsProjectState(itemData(item)))
        verifyProject(item);
}

bool CQuillonTreeCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QTreeWidgetItem* item = itemAt(help->pos());
    // No item under the cursor: the tooltip is hidden, and the event is consumed.
    if (!item) {
        QToolTip::hideText();
        return true;
    }
    uint32_t data = itemData(item);
    if (IsHostState(data) || IsProjectState(data))
        mainWindow()->showItemStatus(this, item);
    int number = TooltipNumber(data);
    // Passing the item's rectangle makes Qt hide the tooltip once the cursor leaves that row.
    QToolTip::showText(help->globalPos(), number ? MessageText(1015, static_cast<uint32_t>(number)) : "empty :-(",
                       viewport(), visualItemRect(item));
    return true;
}

bool CQuillonTreeCtrl::beginRename(QTreeWidgetItem* item) {
    // m_newProjectName is cleared on every call, so the check-out exception applies only to the
    // first edit after editNewProject.
    bool newProject = item && !m_newProjectName.isEmpty() && item->text(0) == m_newProjectName;
    m_newProjectName.clear();
    // The edit is refused for a null item, for any state other than PRJ_NORMAL, and for a host
    // whose IsHostCheckedOut returns 1, unless this is the new project.
    if (!item || itemData(item) != PRJ_NORMAL || (!newProject && IsHostCheckedOut(hostOf(item)) == 1)) {
        platform::userInterface().beep(platform::Icon::Information);
        return false;
    }
    // The check timer stays stopped while editing; closeEditor restarts it.
    mainWindow()->stopCheckTimer();
    m_editItem = item;
    editItem(item, 0);
    return true;
}

void CQuillonTreeCtrl::editNewProject(const std::string& host, const QString& name) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* hostItem = topLevelItem(i);
        // Host names match case-insensitively, but the project name must match exactly, and only
        // the first match is edited.
        if (!platform::EqualsNoCase(ToCp1252(hostItem->text(0)), host))
            continue;
        hostItem->setExpanded(true);
        for (int j = 0; j < hostItem->childCount(); ++j)
            if (hostItem->child(j)->text(0) == name) {
                setCurrentItem(hostItem->child(j));
                scrollToItem(hostItem->child(j));
                m_newProjectName = name;
                beginRename(hostItem->child(j));
                return;
            }
    }
}

void CQuillonTreeCtrl::finishRename(QTreeWidgetItem* item, const QString& text) {
    if (!item || item != m_editItem)
        return;
    QString old = item->text(0);
    // Empty, unchanged or space-led names end the edit silently, and the item keeps its old text.
    if (text.isEmpty() || text == old || text.startsWith(' '))
        return;
    // Both names are padded the same way the store lookups pad them.
    int result = ltbpreC(kSlotAdministration, PadProjectName(ToCp1252(old)), PadProjectName(ToCp1252(text)));
    if (result != 0) {
        ReportErrorCode(result);
        return;
    }
    item->setText(0, text);
    viewport()->update();
    // The refresh is queued, so it runs from the event loop after the editor has finished
    // committing rather than while the edited item is still in use.
    QMetaObject::invokeMethod(m_tab, [tab = m_tab] { tab->refreshCommand(); }, Qt::QueuedConnection);
}

void CQuillonTreeCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    // Runs for every editor close, including a cancelled edit, so each beginRename's timer stop is
    // matched by exactly one restart.
    m_editItem = nullptr;
    mainWindow()->startCheckTimer();
}
