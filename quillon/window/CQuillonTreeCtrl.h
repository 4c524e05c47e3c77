// A tree of the main window: the hosts tree (every host with its projects) or the projects tree
// (the projects of the current host). Filled only by the window's refresh; here the user selects,
// opens the context menu, renames in place, cuts, copies, pastes and drags projects.
#pragma once

#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <string>

class CQuillonDlg;
class CQuillonTabCtrl;

/// The role that holds an item's data (host state, project state or child kind).
inline constexpr int kItemDataRole = Qt::UserRole;
/// The marker both trees carry; a drop accepts only a tree with the same marker.
inline constexpr int kTreeMarker = 0x280563;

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

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;

private:
    void onCurrentChanged(QTreeWidgetItem* current);
    void onExpanded(QTreeWidgetItem* item);
    void finishRename(QTreeWidgetItem* item, const QString& text);

    CQuillonTabCtrl* m_tab;
    bool m_hostsTree;
    bool m_busy = false;
    QString m_newProjectName; ///< the one project whose edit is allowed regardless of check-out
    QTreeWidgetItem* m_editItem = nullptr;
};
