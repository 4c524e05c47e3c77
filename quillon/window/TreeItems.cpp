// Building tree items; children are attached before a host enters the tree, which is the fast way.
#include "quillon/window/TreeItems.h"

#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

// UserType lets OwnItem recognise these items and cast to them.
TreeItem::TreeItem(QString text, int image, uint32_t data)
    : QTreeWidgetItem(UserType), m_text(std::move(text)), m_image(image), m_data(data) {}

QVariant TreeItem::data(int column, int role) const {
    // Only column 0 answers from the members, for the display, edit, decoration and item-data
    // roles; everything else comes from the base storage.
    if (column == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        // When m_image is -1, the decoration falls through to the base class, which holds the icon
        // from elsewhere.
        if (role == Qt::DecorationRole && m_image >= 0)
            return ImageList::instance().icon(m_image);
        if (role == kItemDataRole)
            return m_data;
    }
    return QTreeWidgetItem::data(column, role);
}

void TreeItem::setData(int column, int role, const QVariant& value) {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        QString text = value.toString();
        // An unchanged value returns without emitDataChanged, so a refresh that writes the same
        // values causes no view updates.
        if (text == m_text)
            return;
        m_text = std::move(text);
    } else if (column == 0 && role == kItemDataRole) {
        uint32_t data = value.toUInt();
        if (data == m_data)
            return;
        m_data = data;
    } else if (column == 0 && role == Qt::DecorationRole) {
        // A set icon is mapped back to its image list index. An icon the list doesn't know is kept
        // by the base class, with m_image set to -1.
        int image = ImageList::instance().indexOf(value.value<QIcon>());
        if (image < 0) {
            m_image = -1;
            // Returns here because the base setData sends its own change notice.
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        if (image == m_image)
            return;
        m_image = image;
    } else {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    emitDataChanged();
}

bool TreeItem::shows(const QString& text, int image, uint32_t data) const {
    return m_text == text && m_image == image && m_data == data;
}

QString ProjectItemText(const std::string& paddedName) {
    return FromCp1252(TrimmedProjectName(paddedName));
}

void SetProjectItemState(QTreeWidgetItem* item, uint32_t state, bool cut) {
    item->setIcon(0, ImageList::instance().icon(ProjectImage(state, cut)));
    CQuillonTreeCtrl::setItemData(item, state);
}

// Each distinct name is converted once. The returned reference stays valid because unordered_map
// keeps element references across rehashing.
const QString& TreeItemFactory::userName(const std::string& name) {
    auto known = m_userNames.find(name);
    if (known == m_userNames.end())
        known = m_userNames.emplace(name, FromCp1252(name)).first;
    return known->second;
}

TreeItem* TreeItemFactory::projectItem(const ProjectEntry& project, bool cut) {
    auto* item = new TreeItem(ProjectItemText(project.record.name), ProjectImage(project.state, cut), project.state);
    // Editable so the project can be renamed in place.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The children are collected and added in one addChildren call, in the order path, owner, then
    // members. showsProject checks that same order.
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(2 + project.members.size()));
    children.append(new TreeItem(FromCp1252(project.secondText), kImagePath, ITEM_PATH));
    children.append(new TreeItem(userName(project.owner), kImageOwner, ITEM_OWNER));
    for (const std::string& member : project.members)
        children.append(new TreeItem(userName(member), kImageMember, ITEM_MEMBER));
    item->addChildren(children);
    return item;
}

namespace {

// Items that are not a TreeItem give nullptr, and the shows checks then report no match.
const TreeItem* OwnItem(const QTreeWidgetItem* item) {
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<const TreeItem*>(item) : nullptr;
}

// The flags a new item has; a project item can be edited besides.
Qt::ItemFlags NewItemFlags() {
    // The flags of a default item are computed once, in a function-local static.
    static const Qt::ItemFlags flags = QTreeWidgetItem().flags();
    return flags;
}

bool IsCut(const ProjectEntry& project, const std::string& cutName) {
    // An empty cutName never matches, not even a project whose trimmed name is empty.
    return !cutName.empty() && TrimmedProjectName(project.record.name) == cutName;
}

} // namespace

bool TreeItemFactory::showsProject(const QTreeWidgetItem* item, const ProjectEntry& project, bool cut) {
    const TreeItem* own = OwnItem(item);
    // An expanded project, any flag change beyond editable, or the wrong child count counts as
    // different; for example, a project with 3 members needs exactly 5 children.
    if (!own || own->isExpanded() || own->flags() != (NewItemFlags() | Qt::ItemIsEditable) ||
        own->childCount() != static_cast<int>(2 + project.members.size()) ||
        !own->shows(ProjectItemText(project.record.name), ProjectImage(project.state, cut), project.state))
        return false;
    auto child = [own](int row) { return OwnItem(own->child(row)); };
    if (!child(0) || !child(0)->shows(FromCp1252(project.secondText), kImagePath, ITEM_PATH) || !child(1) ||
        !child(1)->shows(userName(project.owner), kImageOwner, ITEM_OWNER))
        return false;
    // Members are compared by position, so the same names in another order don't match.
    for (size_t i = 0; i < project.members.size(); ++i) {
        const TreeItem* member = child(static_cast<int>(2 + i));
        if (!member || !member->shows(userName(project.members[i]), kImageMember, ITEM_MEMBER))
            return false;
    }
    return true;
}

bool TreeItemFactory::showsHost(const QTreeWidgetItem* item, const HostEntry& host, bool thisComputer,
                                const std::string& cutName) {
    const TreeItem* own = OwnItem(item);
    // A host's flags must equal the default exactly. Its projects are compared by position, each
    // with its cut state worked out from cutName.
    if (!own || own->flags() != NewItemFlags() || own->childCount() != static_cast<int>(host.projects.size()) ||
        !own->shows(FromCp1252(host.name), HostImage(host.state, thisComputer), host.state))
        return false;
    for (size_t i = 0; i < host.projects.size(); ++i)
        if (!showsProject(own->child(static_cast<int>(i)), host.projects[i], IsCut(host.projects[i], cutName)))
            return false;
    return true;
}

TreeItem* TreeItemFactory::hostItem(const HostEntry& host, bool thisComputer, const std::string& cutName) {
    auto* item = new TreeItem(FromCp1252(host.name), HostImage(host.state, thisComputer), host.state);
    QList<QTreeWidgetItem*> projects;
    projects.reserve(static_cast<qsizetype>(host.projects.size()));
    for (const ProjectEntry& project : host.projects)
        projects.append(projectItem(project, IsCut(project, cutName)));
    item->addChildren(projects);
    return item;
}
