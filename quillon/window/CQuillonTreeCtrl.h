// A tree of the main window: the hosts tree (every host with its projects) or the projects tree
// (the projects of the current host). Filled only by the window's refresh; here the user selects,
// opens the context menu, renames in place, cuts, copies, pastes and drags projects.
#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <cstdint>
#include <optional>
#include <string>

class CQuillonDlg;
class CQuillonTabCtrl;
class TreeDragMotion;
class QMenu;
class QMimeData;

/// The role that holds an item's data (host state, project state or child kind).
inline constexpr int kItemDataRole = Qt::UserRole;
/// The marker both trees carry; a drop accepts only a tree with the same marker.
inline constexpr int kTreeMarker = 0x280563;
/// The format of a dragged project: the tree marker, a line feed and the project's name in UTF-8.
inline constexpr const char* kProjectMimeType = "application/x-tarvelmoor-project";
/// The dragged data of a project.
QByteArray DragData(const QString& projectName);
/// The project of dragged data; nothing when it does not come from a tree of this program.
std::optional<QString> ProjectOfDrag(const QMimeData* mime);

class CQuillonTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    CQuillonTreeCtrl(CQuillonTabCtrl* tab, bool hostsTree);

    bool isHostsTree() const { return m_hostsTree; }
    CQuillonTabCtrl* tab() const { return m_tab; }
    CQuillonDlg* mainWindow() const;

    /// Marked busy during a refresh and while a right click selects an item.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    static uint32_t itemData(const QTreeWidgetItem* item);
    static void setItemData(QTreeWidgetItem* item, uint32_t data);
    /// The host an item belongs to: its own text for a host, its parent's for a project of the hosts
    /// tree, the current host in the projects tree.
    std::string hostOf(const QTreeWidgetItem* item) const;
    /// The project item an item belongs to (itself or its parent); null for hosts.
    static QTreeWidgetItem* projectItemOf(QTreeWidgetItem* item);
    /// The items of the tree whose text is `text`, at any depth.
    QList<QTreeWidgetItem*> itemsWithText(const QString& text) const;

    /// The project's path, kept in its first child; worked out the first time it is needed.
    QString projectPath(QTreeWidgetItem* project);
    /// Checks a normal or unreachable project's path and switches it between the two states.
    void verifyProject(QTreeWidgetItem* project);

    /// Begins the in-place edit of a project item when renaming is allowed; beeps otherwise.
    bool beginRename(QTreeWidgetItem* item);
    /// After New project: expands the host, selects the new project and begins its edit, which is
    /// allowed this once whatever the host's check-out state.
    void editNewProject(const std::string& host, const QString& name);

    /// The context menu for an item (null: the empty area); each action's data is its command id.
    QMenu* buildContextMenu(QTreeWidgetItem* item, bool ctrl);
    /// Carries out a menu command on an item (null: the empty area).
    void runCommand(int id, QTreeWidgetItem* item);
    /// Paste: copies or moves the pending project to the host. True when that succeeded.
    bool pasteOnto(const std::string& host);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;

private:
    void onCurrentChanged(QTreeWidgetItem* current);
    void onExpanded(QTreeWidgetItem* item);
    void finishRename(QTreeWidgetItem* item, const QString& text);
    void takeProject(QTreeWidgetItem* item, bool cut);
    void markCut(const std::string& name, bool cut);
    bool copyProjectTo(const std::string& name, const std::string& host);
    bool moveProjectTo(const std::string& name, const std::string& host);
    void deleteProject(QTreeWidgetItem* item);
    void removeLockInformation(QTreeWidgetItem* item);
    void dragProject(QTreeWidgetItem* item);
    /// The host a drop at `position` goes to; empty when the place is no data or administration server.
    std::string dropTarget(QPoint position) const;

    CQuillonTabCtrl* m_tab;
    bool m_hostsTree;
    bool m_busy = false;
    QString m_newProjectName; ///< the one project whose edit is allowed regardless of check-out
    QTreeWidgetItem* m_editItem = nullptr;
    QPoint m_pressPoint;
    QPersistentModelIndex m_pressIndex; ///< invalid once a refresh has replaced the pressed item
    TreeDragMotion* m_dragMotion = nullptr;
};
