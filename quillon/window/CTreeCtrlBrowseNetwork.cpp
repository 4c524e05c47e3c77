// The browse tree.
#include "quillon/window/CTreeCtrlBrowseNetwork.h"

#include "platform/Encoding.h"
#include "platform/NetworkResources.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QPalette>

#include <chrono>

namespace {

// The kind sits in this role as an int; an item that never got it reads as 0, so each bare child
// made with `new QTreeWidgetItem(item)` counts as kPlaceholder.
constexpr int kKindRole = Qt::UserRole;
// The path is kept as the bytes of the std::string that built it, so path() gives back exactly
// what was stored.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kMarkRole = Qt::UserRole + 2; ///< 1 data directory, 0 not, absent: still to look at
/// Time given to the marks in one turn of the event loop.
constexpr std::chrono::milliseconds kMarkSlice(15);

// The order must follow the Image enum, because m_images is indexed by it: index 0 is the host, 3
// the data directory and 4 the host that did not answer.
const char* const kImages[] = {"tree04_dataserver", "browse_share", "browse_directory", "browse_data_directory",
                               "tree16_host_unreachable"};

} // namespace

CTreeCtrlBrowseNetwork::CTreeCtrlBrowseNetwork(platform::NetworkResources& resources, std::string dataMark,
                                               QWidget* parent)
    : QTreeWidget(parent), m_resources(resources), m_dataMark(std::move(dataMark)) {
    setHeaderHidden(true);
    setObjectName("browseTree");
    setUniformRowHeights(true);
    // Each image is drawn once onto the palette's base colour, so the icons match the tree's
    // background.
    QColor base = QApplication::palette().color(QPalette::Base);
    for (const char* name : kImages)
        m_images.emplace_back(QPixmap::fromImage(ImageList::WithBackground(ImageList::Load(name), base)));
    // The timer is single-shot and is armed with 0 by listChildren and markSome, so each slice of
    // marks runs in its own turn of the event loop.
    m_markTimer.setSingleShot(true);
    connect(&m_markTimer, &QTimer::timeout, this, [this] { markSome(); });
    // Listing starts after Qt has expanded the item; itemExpanding collapses it again when the
    // listing fails.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { itemExpanding(item); });
}

CTreeCtrlBrowseNetwork::Kind CTreeCtrlBrowseNetwork::kind(const QTreeWidgetItem* item) {
    // A null item counts as a placeholder, and so does an item without kind data, since toInt() of
    // it gives 0.
    return item ? static_cast<Kind>(item->data(0, kKindRole).toInt()) : kPlaceholder;
}

std::string CTreeCtrlBrowseNetwork::path(const QTreeWidgetItem* item) {
    return item ? item->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

// For name "srv" the path is "\\srv"; listChildren drops those two backslashes again with
// substr(2) to ask for the host's shares.
QTreeWidgetItem* CTreeCtrlBrowseNetwork::addHost(const std::string& name, bool answered) {
    auto* item = new QTreeWidgetItem(this, QStringList(FromCp1252(name)));
    item->setData(0, kKindRole, kHost);
    item->setData(0, kPathRole, QByteArray::fromStdString("\\\\" + name));
    item->setIcon(0, m_images[answered ? kImageHost : kImageSilentHost]);
    // A host that did not answer gets no child, so itemExpanding returns at once for it and it is
    // never listed.
    if (answered)
        new QTreeWidgetItem(item); // the placeholder: kind 0
    return item;
}

void CTreeCtrlBrowseNetwork::clearItems() {
    // The queue holds raw pointers to items that clear() deletes, so it must be emptied first or
    // markSome would reach deleted items.
    m_pendingMarks.clear();
    m_markTimer.stop();
    clear();
}

// Compares each top-level text, turned into Cp1252, without regard to case; the first match wins,
// and nullptr comes back when none matches.
QTreeWidgetItem* CTreeCtrlBrowseNetwork::hostItem(const std::string& name) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (platform::EqualsNoCase(ToCp1252(topLevelItem(i)->text(0)), name))
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* CTreeCtrlBrowseNetwork::addChild(QTreeWidgetItem* parent, Kind kind, const std::string& name) {
    auto* item = new QTreeWidgetItem(QStringList(FromCp1252(name)));
    item->setData(0, kKindRole, kind);
    // The path is the parent's path joined with the name, so a share "data" of "\\srv" builds on
    // "\\srv".
    item->setData(0, kPathRole, QByteArray::fromStdString(platform::JoinPath(path(parent), name)));
    item->setIcon(0, m_images[kind == kShare ? kImageShare : kImageDirectory]);
    // Every share and directory starts with a placeholder so it can be expanded; an empty listing
    // later removes it and leaves no children.
    new QTreeWidgetItem(item);
    parent->addChild(item);
    // With a data mark, the item waits in the queue for markSome; without one it is marked 0 at
    // once, so isDataDirectory never looks at the network for it.
    if (!m_dataMark.empty())
        m_pendingMarks.push_back(item);
    else
        item->setData(0, kMarkRole, 0);
    return item;
}

void CTreeCtrlBrowseNetwork::itemExpanding(QTreeWidgetItem* item) {
    // Only an item whose first child is still the placeholder gets listed; later expansions do
    // nothing.
    if (item->childCount() == 0 || kind(item->child(0)) != kPlaceholder)
        return;
    // Collapsing keeps the placeholder in place, so the next expansion tries the listing again.
    if (!listChildren(item))
        item->setExpanded(false);
}

bool CTreeCtrlBrowseNetwork::listChildren(QTreeWidgetItem* item) {
    // The same test is repeated here because listChildren is public; an item listed already counts
    // as success.
    if (item->childCount() == 0 || kind(item->child(0)) != kPlaceholder)
        return true;
    // The wait cursor covers the network call, which may be slow, and is restored before any beep.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string where = path(item);
    // A host is asked for its shares by the bare name, without "\\"; a share or directory is asked
    // for its directories by its full path.
    auto names = kind(item) == kHost ? m_resources.sharesOf(where.substr(2)) : m_resources.directoriesOf(where);
    QApplication::restoreOverrideCursor();
    if (!names) {
        platform::userInterface().beep(platform::Icon::Warning);
        return false;
    }
    // Updates are held back while possibly thousands of children are added.
    setUpdatesEnabled(false);
    // The placeholder is deleted only after a successful listing, so a failure leaves the item as
    // it was.
    delete item->takeChild(0);
    for (const std::string& name : *names)
        addChild(item, kind(item) == kHost ? kShare : kDirectory, name);
    setUpdatesEnabled(true);
    // Marking starts in the next turn of the event loop, after the new children are shown.
    if (!m_pendingMarks.empty())
        m_markTimer.start(0);
    return true;
}

// Looks at the marks in display order for a short while, then lets the window breathe.
void CTreeCtrlBrowseNetwork::markSome() {
    // The deadline is fixed once; the loop stops when the queue is empty or the slice is used up.
    auto end = std::chrono::steady_clock::now() + kMarkSlice;
    while (!m_pendingMarks.empty() && std::chrono::steady_clock::now() < end) {
        QTreeWidgetItem* item = m_pendingMarks.front();
        m_pendingMarks.pop_front();
        // An item that isDataDirectory has marked already is only taken off the queue.
        if (!item->data(0, kMarkRole).isValid())
            setMark(item, m_resources.exists(platform::JoinPath(path(item), m_dataMark)));
    }
    // Whatever is left goes on in a later turn, so the window keeps handling input between slices.
    if (!m_pendingMarks.empty())
        m_markTimer.start(0);
}

void CTreeCtrlBrowseNetwork::setMark(QTreeWidgetItem* item, bool dataDirectory) {
    // A 0 mark leaves the directory icon as it is; only a data directory changes its image and
    // emits markChanged.
    item->setData(0, kMarkRole, dataDirectory ? 1 : 0);
    if (dataDirectory) {
        item->setIcon(0, m_images[kImageDataDirectory]);
        emit markChanged(item);
    }
}

bool CTreeCtrlBrowseNetwork::isDataDirectory(QTreeWidgetItem* item) {
    Kind itemKind = kind(item);
    // Hosts, placeholders and null items are never data directories.
    if (itemKind != kShare && itemKind != kDirectory)
        return false;
    // An item still in the queue is checked here at once; markSome then skips it because its mark
    // is set.
    if (!item->data(0, kMarkRole).isValid())
        setMark(item, m_resources.exists(platform::JoinPath(path(item), m_dataMark)));
    return item->data(0, kMarkRole).toInt() == 1;
}
