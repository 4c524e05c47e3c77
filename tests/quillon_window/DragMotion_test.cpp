// A drag over a tree: it scrolls one item per 300 ms from its first or last visible row (50 ms while
// Ctrl is held), and a host hovered for a second opens, closing the one that hovering opened before.
#include "TestMain.h"

#include "quillon/window/TreeDragMotion.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Forty hosts with one project each, in a tree that shows about ten rows.
struct HostsTree {
    HostsTree() {
        for (int i = 0; i < 40; ++i) {
            auto* host = new QTreeWidgetItem(&tree, QStringList(QString("HOST%1").arg(i)));
            new QTreeWidgetItem(host, QStringList("project"));
        }
        tree.setHeaderHidden(true);
        tree.setUniformRowHeights(true);
        tree.resize(200, 10 * tree.sizeHintForRow(0) + 2 * tree.frameWidth());
        tree.show();
    }
    int firstShown() const { return tree.indexOfTopLevelItem(tree.itemAt(QPoint(0, 0))); }
    QPoint bottomRow() const { return QPoint(10, tree.viewport()->height() - 2); }

    QTreeWidget tree;
    TreeDragMotion motion{&tree, [](const QModelIndex& index) { return !index.parent().isValid(); }};
};

} // namespace

class DragMotionTest : public QObject {
    Q_OBJECT
private slots:
    void scrollsOneItemPerStep_data() {
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("stepMs");
        QTest::newRow("move") << false << 300;
        QTest::newRow("copy, Ctrl held") << true << 50;
    }
    void scrollsOneItemPerStep() {
        QFETCH(bool, ctrl);
        QFETCH(int, stepMs);
        HostsTree hosts;
        QCOMPARE(hosts.firstShown(), 0);
        QElapsedTimer clock;
        clock.start();
        hosts.motion.moved(hosts.bottomRow(), ctrl);
        QTRY_VERIFY_WITH_TIMEOUT(hosts.firstShown() >= 3, 20 * stepMs);
        const int scrolled = hosts.firstShown();
        QVERIFY(scrolled <= clock.elapsed() / stepMs); // never faster than one item per step
        hosts.motion.stopped();
        const int stoppedAt = hosts.firstShown();
        QTest::qWait(2 * stepMs);
        QCOMPARE(hosts.firstShown(), stoppedAt);

        hosts.motion.moved(QPoint(10, 2), ctrl); // the first visible row scrolls back up
        QTRY_VERIFY_WITH_TIMEOUT(hosts.firstShown() < stoppedAt, 20 * stepMs);
        hosts.motion.stopped();
    }

    void hoveredHostOpensAndTheOneBeforeCloses() {
        HostsTree hosts;
        QTreeWidgetItem* first = hosts.tree.topLevelItem(3);
        QTreeWidgetItem* second = hosts.tree.topLevelItem(6);
        QElapsedTimer clock;
        clock.start();
        hosts.motion.moved(hosts.tree.visualItemRect(first).center(), false);
        QTRY_VERIFY_WITH_TIMEOUT(first->isExpanded(), 10000);
        QVERIFY(clock.elapsed() >= 995);
        hosts.motion.moved(hosts.tree.visualItemRect(second).center(), false);
        QTRY_VERIFY_WITH_TIMEOUT(second->isExpanded(), 10000);
        QVERIFY(!first->isExpanded());
        hosts.motion.stopped();
    }

    // Leaving a host before the second is up opens nothing.
    void passingOverAHostOpensNothing() {
        HostsTree hosts;
        QTreeWidgetItem* passed = hosts.tree.topLevelItem(4);
        hosts.motion.moved(hosts.tree.visualItemRect(passed).center(), false);
        hosts.motion.moved(hosts.tree.visualItemRect(hosts.tree.topLevelItem(5)).center(), false);
        hosts.motion.stopped();
        QTest::qWait(1200);
        QVERIFY(!passed->isExpanded());
        QVERIFY(!hosts.tree.topLevelItem(5)->isExpanded());
    }
};

WINDOW_TEST_CLASS(DragMotionTest)
#include "DragMotion_test.moc"
