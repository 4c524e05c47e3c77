// What a tree does while a project is dragged over it: it scrolls one item per 300 ms (50 ms while
// Ctrl is held) when the cursor stands on the first or the last visible row, and a host hovered for
// 1000 ms opens, closing the host that hovering opened before.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>

#include <chrono>
#include <functional>

class QTreeView;

class TreeDragMotion : public QObject {
public:
    static constexpr std::chrono::milliseconds kScrollStep{300};
    static constexpr std::chrono::milliseconds kFastScrollStep{50};
    static constexpr std::chrono::milliseconds kHoverToOpen{1000};

    /// `isHost` tells the items that hovering opens.
    TreeDragMotion(QTreeView* tree, std::function<bool(const QModelIndex&)> isHost);

    /// The cursor is at `position` of the viewport, with Ctrl held or not.
    void moved(QPoint position, bool ctrl);
    /// The drag left the tree, or it ended.
    void stopped();

private:
    void scrollOneItem();
    void openHovered();

    QTreeView* m_tree;
    std::function<bool(const QModelIndex&)> m_isHost;
    QTimer m_scrollTimer;
    int m_direction = 0; ///< -1 up, 1 down
    QTimer m_hoverTimer;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_openedByHover;
};
