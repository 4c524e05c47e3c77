// The tree's own item: what it shows comes from its members, and every change reaches the view.
#include "TestMain.h"

#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeItems.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

// Tests that TreeItem draws its text, image and state from its members and reports every real
// change to its tree.
class TreeItemTest : public QObject {
    Q_OBJECT
private slots:
    // The rows cover display, edit, the item-data role, the decoration and a role the item has no
    // member for.
    void changesReachTheView_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << int(Qt::DisplayRole) << QVariant(QString("Renamed"));
        QTest::newRow("edit") << int(Qt::EditRole) << QVariant(QString("Renamed"));
        QTest::newRow("item data") << kItemDataRole << QVariant(uint32_t(PRJ_UNREACHABLE));
        QTest::newRow("list image") << int(Qt::DecorationRole)
                                    << QVariant(ImageList::instance().icon(kImageProjectCut));
        QTest::newRow("other role") << int(Qt::ToolTipRole) << QVariant(QString("tip"));
    }
    void changesReachTheView() {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QTreeWidget tree;
        auto* item = new TreeItem("Project 1", kImageProject, PRJ_NORMAL);
        tree.addTopLevelItem(item);
        // The spy starts after the item is added, so only the setData calls are counted.
        QSignalSpy changed(&tree, &QTreeWidget::itemChanged);
        item->setData(0, role, value);
        QCOMPARE(changed.count(), 1);
        item->setData(0, role, value); // the same value again is no change
        QCOMPARE(changed.count(), 1);
        // Icons are compared by cache key, and a value set through the edit role is read back as
        // the display text.
        if (role == Qt::DecorationRole)
            QCOMPARE(item->icon(0).cacheKey(), value.value<QIcon>().cacheKey());
        else if (role == Qt::EditRole)
            QCOMPARE(item->text(0), value.toString());
        else
            QCOMPARE(item->data(0, role), value);
    }

    // The constructor sets the text, the ImageList icon for the image index and the item data. An
    // icon that does not come from ImageList is returned just as it was set, and a later ImageList
    // icon replaces it.
    void answersFromItsMembersAndKeepsForeignIcons() {
        TreeItem item("HOST01", kImageDataServer, HOST_DATASERVER);
        QCOMPARE(item.text(0), QString("HOST01"));
        QCOMPARE(item.icon(0).cacheKey(), ImageList::instance().icon(kImageDataServer).cacheKey());
        QCOMPARE(CQuillonTreeCtrl::itemData(&item), uint32_t(HOST_DATASERVER));
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        QIcon foreign(pixmap);
        item.setIcon(0, foreign);
        QCOMPARE(item.icon(0).cacheKey(), foreign.cacheKey());
        item.setIcon(0, ImageList::instance().icon(kImageHostUnreachable));
        QCOMPARE(item.icon(0).cacheKey(), ImageList::instance().icon(kImageHostUnreachable).cacheKey());
    }
};

// Adds the class to the list that TestMain runs.
WINDOW_TEST_CLASS(TreeItemTest)
#include "TreeItem_test.moc"
