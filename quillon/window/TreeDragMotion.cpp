// Scrolling and opening hosts during a drag.
#include "quillon/window/TreeDragMotion.h"

#include <QTreeView>

TreeDragMotion::TreeDragMotion(QTreeView* tree, std::function<bool(const QModelIndex&)> isHost)
    : QObject(tree), m_tree(tree), m_isHost(std::move(isHost)) {
    // Precise timers keep the 300 ms and 50 ms steps close to their nominal values. The hover
    // timer is single-shot, so it fires once for each hovered item.
    m_scrollTimer.setTimerType(Qt::PreciseTimer);
    m_hoverTimer.setTimerType(Qt::PreciseTimer);
    m_hoverTimer.setSingleShot(true);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { scrollOneItem(); });
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { openHovered(); });
}

void TreeDragMotion::moved(QPoint position, bool ctrl) {
    const QModelIndex first = m_tree->indexAt(QPoint(0, 0));
    const QModelIndex last = m_tree->indexAt(QPoint(0, m_tree->viewport()->height() - 1));
    const QModelIndex under = m_tree->indexAt(position);
    int direction = 0;
    // The cursor counts as up when it is at or above the bottom of the first visible row. It
    // counts as down when it is at or below the top of the last visible row, or when no row
    // reaches the viewport's bottom edge.
    if (first.isValid() && position.y() <= m_tree->visualRect(first).bottom())
        direction = -1;
    else if (!last.isValid() || position.y() >= m_tree->visualRect(last).top())
        direction = 1;
    const auto step = ctrl ? kFastScrollStep : kScrollStep;
    if (direction == 0) {
        m_scrollTimer.stop();
    } else if (direction != m_direction || !m_scrollTimer.isActive() || m_scrollTimer.intervalAsDuration() != step) {
        m_scrollTimer.start(step);
    }
    m_direction = direction;

    // The hover countdown restarts only when the cursor enters a different index, and it runs only
    // for items that m_isHost accepts.
    if (under != m_hovered) {
        m_hovered = under;
        m_hoverTimer.stop();
        if (under.isValid() && m_isHost(under))
            m_hoverTimer.start(kHoverToOpen);
    }
}

void TreeDragMotion::stopped() {
    m_scrollTimer.stop();
    m_hoverTimer.stop();
    m_direction = 0;
    m_hovered = QPersistentModelIndex();
}

void TreeDragMotion::scrollOneItem() {
    if (m_direction < 0) {
        // Brings the row above the top visible row into view at the top; at the first row nothing
        // happens.
        const QModelIndex above = m_tree->indexAbove(m_tree->indexAt(QPoint(0, 0)));
        if (above.isValid())
            m_tree->scrollTo(above, QAbstractItemView::PositionAtTop);
    } else {
        const QModelIndex below = m_tree->indexBelow(m_tree->indexAt(QPoint(0, m_tree->viewport()->height() - 1)));
        if (below.isValid())
            m_tree->scrollTo(below, QAbstractItemView::PositionAtBottom);
    }
}

void TreeDragMotion::openHovered() {
    if (!m_hovered.isValid() || m_tree->isExpanded(m_hovered))
        return;
    // Only a host that hovering opened is recorded here, so a host the user expanded stays open
    // when another host opens on hover.
    if (m_openedByHover.isValid() && m_openedByHover != m_hovered)
        m_tree->collapse(m_openedByHover);
    m_tree->expand(m_hovered);
    m_openedByHover = m_hovered;
}
