// Building tree items; children are attached before a host enters the tree, which is the fast way.
#include "quillon/window/TreeItems.h"

#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/WindowText.h"

namespace {

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text, int image, uint32_t data) {
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    item->setIcon(0, ImageList::instance().icon(image));
    CQuillonTreeCtrl::setItemData(item, data);
    return item;
}

} // namespace

QString ProjectItemText(const std::string& paddedName) {
    return FromCp1252(TrimProjectName(paddedName));
}

void SetProjectItemState(QTreeWidgetItem* item, uint32_t state, bool cut) {
    item->setIcon(0, ImageList::instance().icon(ProjectImage(state, cut)));
    CQuillonTreeCtrl::setItemData(item, state);
}

QTreeWidgetItem* MakeProjectItem(const ProjectEntry& project, bool cut) {
    auto* item = new QTreeWidgetItem(QStringList(ProjectItemText(project.record.name)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    SetProjectItemState(item, project.state, cut);
    Child(item, FromCp1252(project.secondText), kImagePath, ITEM_PATH);
    Child(item, FromCp1252(project.owner), kImageOwner, ITEM_OWNER);
    for (const std::string& member : project.members)
        Child(item, FromCp1252(member), kImageMember, ITEM_MEMBER);
    return item;
}

QTreeWidgetItem* MakeHostItem(const HostEntry& host, bool thisComputer, const std::string& cutName) {
    auto* item = new QTreeWidgetItem(QStringList(FromCp1252(host.name)));
    item->setIcon(0, ImageList::instance().icon(HostImage(host.state, thisComputer)));
    CQuillonTreeCtrl::setItemData(item, host.state);
    QList<QTreeWidgetItem*> projects;
    projects.reserve(static_cast<qsizetype>(host.projects.size()));
    for (const ProjectEntry& project : host.projects)
        projects.append(MakeProjectItem(project, !cutName.empty() && TrimProjectName(project.record.name) == cutName));
    item->addChildren(projects);
    return item;
}
