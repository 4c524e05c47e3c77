// The tree of the network browse dialog: hosts, their shares and directories, each item with its
// kind, its full path and whether it is a data directory. Children are listed the first time an item
// is expanded (a placeholder child stands for them until then); the data-directory marks of a listing
// follow in small steps, so that a share of thousands of directories opens at once.
#pragma once

#include <QIcon>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <string>
#include <vector>

namespace platform {
class NetworkResources;
}

class CTreeCtrlBrowseNetwork : public QTreeWidget {
    Q_OBJECT
public:
    enum Kind { kPlaceholder = 0, kHost = 1, kShare = 2, kDirectory = 3 };
    /// Images of the list: host, share, directory, data directory, host that did not answer.
    enum Image { kImageHost = 0, kImageShare = 1, kImageDirectory = 2, kImageDataDirectory = 3, kImageSilentHost = 4 };
    /// What marks a data directory below a share or directory: "PRJ" (Add host) or "NET\project.dat"
    /// (installation root); empty: nothing does.
    CTreeCtrlBrowseNetwork(platform::NetworkResources& resources, std::string dataMark, QWidget* parent);

    /// Adds a host ("\\" + name); one that answered gets a placeholder child, one that did not the
    /// silent image and no children.
    QTreeWidgetItem* addHost(const std::string& name, bool answered);
    /// Removes every item and forgets the marks still to be looked at.
    void clearItems();
    QTreeWidgetItem* hostItem(const std::string& name) const;

    static Kind kind(const QTreeWidgetItem* item);
    static std::string path(const QTreeWidgetItem* item);
    /// Whether the item is a data directory; looked at now when its mark is still to come.
    bool isDataDirectory(QTreeWidgetItem* item);
    /// Whether every mark of the listings so far is known.
    bool marksDone() const { return m_pendingMarks.empty(); }
    /// Lists the children of an item that still has its placeholder; false (with a beep) when the
    /// listing failed, and the item keeps its placeholder. Expanding an item calls this.
    bool listChildren(QTreeWidgetItem* item);

    const QIcon& image(Image index) const { return m_images[index]; }

signals:
    /// A directory's mark changed after it was shown.
    void markChanged(QTreeWidgetItem* item);

private:
    void itemExpanding(QTreeWidgetItem* item);
    void markSome();
    void setMark(QTreeWidgetItem* item, bool dataDirectory);
    QTreeWidgetItem* addChild(QTreeWidgetItem* parent, Kind kind, const std::string& name);

    platform::NetworkResources& m_resources;
    std::string m_dataMark;
    std::vector<QIcon> m_images;
    std::deque<QTreeWidgetItem*> m_pendingMarks;
    QTimer m_markTimer;
};
