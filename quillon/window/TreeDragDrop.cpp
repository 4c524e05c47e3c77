// Dragging a project onto a host: a move, or a copy while Ctrl is held. Only the trees of this
// program take the drop; they carry the same marker.
#include "platform/Encoding.h"
#include "platform/UserInterface.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeDragMotion.h"
#include "quillon/window/WindowText.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The dragged data begins with the marker of the tree that started the drag.
bool FromOurTree(const QDropEvent* event) {
    return ProjectOfDrag(event->mimeData()).has_value();
}

// The Ctrl state is read from the event each time, so pressing or releasing Ctrl in the middle of
// a drag switches between copy and move on the next enter, move or drop.
Qt::DropAction ActionOf(const QDropEvent* event) {
    return event->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

// The payload is the decimal text of kTreeMarker, a newline, then the UTF-8 name. ProjectOfDrag
// splits at the first newline only, so a name that itself contains a newline still comes back
// whole.
QByteArray DragData(const QString& projectName) {
    return QByteArray::number(kTreeMarker) + '\n' + projectName.toUtf8();
}

std::optional<QString> ProjectOfDrag(const QMimeData* mime) {
    // Returns no value for a null mime object, a missing format, a payload without a newline, or a
    // prefix other than this program's marker.
    if (!mime || !mime->hasFormat(kProjectMimeType))
        return std::nullopt;
    QByteArray data = mime->data(kProjectMimeType);
    qsizetype end = data.indexOf('\n');
    if (end < 0 || data.left(end) != QByteArray::number(kTreeMarker))
        return std::nullopt;
    // Everything after the first newline is the name; an empty name gives an empty string, not
    // nullopt.
    return QString::fromUtf8(data.mid(end + 1));
}

void CQuillonTreeCtrl::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so an index left from an earlier press can never start a drag.
    m_pressIndex = QPersistentModelIndex();
    // A refresh keeps the old items in view until the new ones are known: none of them is picked up.
    if (mainWindow()->refreshing())
        return;
    if (event->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        // Only items whose data is PRJ_NORMAL can be dragged, and the press must also fall inside
        // the item's visual rectangle.
        if (item && itemData(item) == PRJ_NORMAL && visualItemRect(item).contains(event->position().toPoint())) {
            m_pressIndex = indexFromItem(item);
            m_pressPoint = event->position().toPoint();
        }
    }
    // The base handler runs whether or not a drag was armed, so selection and clicks behave as
    // usual.
    QTreeWidget::mousePressEvent(event);
}

void CQuillonTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressIndex.isValid() && (event->buttons() & Qt::LeftButton)) {
        QPoint moved = event->position().toPoint() - m_pressPoint;
        // For whole pixels both tests mean a move of at least 4 pixels on one axis: (0, 3) starts
        // nothing, while (0, 4) or (4, 0) starts the drag.
        if (std::abs(moved.y()) > 3 || std::abs(moved.x()) >= 4) {
            QTreeWidgetItem* item = itemFromIndex(m_pressIndex);
            // Cleared before dragProject because QDrag::exec blocks in its own event loop; the
            // index must not start a second drag. The return also keeps the base class from
            // handling this move.
            m_pressIndex = QPersistentModelIndex();
            dragProject(item);
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CQuillonTreeCtrl::dragProject(QTreeWidgetItem* item) {
    // The clipboard holds the name in CP1252 along with the host, item data and source tree, while
    // the mime data carries the UTF-8 name for the drop side.
    ProjectClipboard& clipboard = mainWindow()->clipboard();
    clipboard.name = ToCp1252(item->text(0));
    clipboard.host = hostOf(item);
    clipboard.data = itemData(item);
    clipboard.source = this;
    clipboard.dragging = true;
    auto* mime = new QMimeData;
    mime->setData(kProjectMimeType, DragData(item->text(0)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(ImageList::instance().icon(kImageProject).pixmap(16, 16));
    drag->setDragCursor(ImageList::instance().moveCursor().pixmap(), Qt::MoveAction);
    drag->setDragCursor(ImageList::instance().copyCursor().pixmap(), Qt::CopyAction);
    // Blocks until the drop or the cancel. Move is the default action and Ctrl picks copy.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Reset after exec returns, including on a cancel, where dropEvent never ran.
    mainWindow()->clipboard().dragging = false;
}

std::string CQuillonTreeCtrl::dropTarget(QPoint position) const {
    // Under a drop amid a refresh lie the old items, and the table is half built: no target.
    if (mainWindow()->refreshing())
        return {};
    QTreeWidgetItem* item = itemAt(position);
    // With no item under the point, the hosts tree gets 0, which is rejected below. Any other tree
    // treats its empty area as a data server.
    uint32_t data = item ? itemData(item) : (m_hostsTree ? 0u : static_cast<uint32_t>(HOST_DATASERVER));
    if (data != HOST_DATASERVER && data != HOST_ADMINSERVER)
        return {};
    // A drop on the empty area of the projects tree goes to the tab's current host.
    if (!item)
        return m_tab->currentHost();
    // The item's stored state is not enough: the host table entry, found by its CP1252 name, must
    // exist and must also be in a server state.
    const HostEntry* host = mainWindow()->hostTable().find(ToCp1252(item->text(0)));
    if (!host || (host->state != HOST_DATASERVER && host->state != HOST_ADMINSERVER))
        return {};
    return host->name;
}

void CQuillonTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (!FromOurTree(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(ActionOf(event));
    event->accept();
}

void CQuillonTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (!FromOurTree(event)) {
        event->ignore();
        return;
    }
    // Passes the position and Ctrl to the motion helper, which drives auto-scrolling and opening a
    // host on hover.
    m_dragMotion->moved(event->position().toPoint(), event->modifiers() & Qt::ControlModifier);
    event->setDropAction(ActionOf(event));
    event->accept();
}

void CQuillonTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    // Stops the timers so scrolling and hover-opening don't go on once the cursor has left.
    m_dragMotion->stopped();
    QTreeWidget::dragLeaveEvent(event);
}

void CQuillonTreeCtrl::dropEvent(QDropEvent* event) {
    // Runs before the check, so the timers stop even for a drop that is ignored.
    m_dragMotion->stopped();
    if (!FromOurTree(event)) {
        event->ignore();
        return;
    }
    std::string target = dropTarget(event->position().toPoint());
    // The drop is accepted with IgnoreAction, so the drag carries out no transfer of its own; the
    // copy or move happens below through copyProjectTo or moveProjectTo.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (target.empty()) {
        // With no valid target, the drop only beeps and the project stays where it was.
        platform::userInterface().beep(platform::Icon::Error);
        return;
    }
    CQuillonDlg* window = mainWindow();
    // FromOurTree has already shown that the payload parses, so the optional holds a value.
    std::string name = ToCp1252(*ProjectOfDrag(event->mimeData()));
    bool copy = ActionOf(event) == Qt::CopyAction;
    bool done = copy ? copyProjectTo(name, target) : moveProjectTo(name, target);
    window->clipboard().dragging = false;
    if (done) {
        // Only after a successful transfer: the cut mark is removed from the item named in the
        // clipboard, then the clipboard is cleared before periodicCheck(false).
        markCut(window->clipboard().name, false);
        window->clipboard().clear();
        window->periodicCheck(false);
    }
}
