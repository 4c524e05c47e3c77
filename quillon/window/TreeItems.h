// The items of the trees: a host with its projects, a project with its path, owner and members.
#pragma once

#include "quillon/window/HostTable.h"

#include <QTreeWidgetItem>

#include <string>
#include <unordered_map>

/// An item of the hosts or projects tree. Its text, image and item data are plain members, answered
/// through `data` and changed through `setData`: a refresh builds tens of thousands of items, and
/// the role lists of a plain item cost several allocations each to build and to free.
class TreeItem : public QTreeWidgetItem {
public:
    TreeItem(QString text, int image, uint32_t data);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    /// True when the item shows `text` with image `image` and item data `data`.
    bool shows(const QString& text, int image, uint32_t data) const;

private:
    QString m_text;
    int m_image; ///< index into the image list; -1: an icon from elsewhere, kept by the base class
    uint32_t m_data;
};

/// Builds the items of one refresh; a user's name is converted once for all the projects it appears in.
class TreeItemFactory {
public:
    /// A project item with its children; `cut` shows the cut mark.
    TreeItem* projectItem(const ProjectEntry& project, bool cut);
    /// A host item with its projects (their states already decided).
    TreeItem* hostItem(const HostEntry& host, bool thisComputer, const std::string& cutName);
    /// True when `item` shows exactly what `hostItem` would build: the same host, projects and
    /// children, nothing expanded below the host, no path worked out yet.
    bool showsHost(const QTreeWidgetItem* item, const HostEntry& host, bool thisComputer, const std::string& cutName);

private:
    const QString& userName(const std::string& name);
    bool showsProject(const QTreeWidgetItem* item, const ProjectEntry& project, bool cut);

    std::unordered_map<std::string, QString> m_userNames;
};

/// Gives a project item another state, with its image.
void SetProjectItemState(QTreeWidgetItem* item, uint32_t state, bool cut);
/// The text of a project item: its name without the padding.
QString ProjectItemText(const std::string& paddedName);
