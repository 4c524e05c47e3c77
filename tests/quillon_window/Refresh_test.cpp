// The window's first fill, its periodic check and the ping worker's effect on it.
#include "TestMain.h"
#include "WindowFixture.h"

#include "platform/FileSystem.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Reads the item data that CQuillonTreeCtrl keeps on an item; the tests compare it with the host
// and project state constants.
uint32_t Data(QTreeWidgetItem* item) {
    return CQuillonTreeCtrl::itemData(item);
}

// Gives 0 while the project has no item in the projects tree, so QTRY_COMPARE can keep polling
// across a missing item instead of dereferencing null.
uint32_t ShownState(WindowFixture& fixture, const QString& project) {
    QTreeWidgetItem* item = fixture.projectsItem(project);
    return item ? Data(item) : 0;
}

// Looks up the project record by its padded name, builds the project's directory from that record
// and appends a backslash and the file name.
std::string LockFile(const char* project, const char* fileName) {
    PRJ record;
    std::string directory;
    get_project_info(PadProjectName(project), record);
    build_prj_dir(record, directory);
    return directory + "\\" + fileName;
}

// Everything the hosts tree shows below its hosts' expansion, one line per item.
QStringList Shown(QTreeWidgetItem* item, int depth = 0) {
    // Each line holds two blanks of indent per depth, the text, the item data, the icon's cache
    // key, the expanded flag and the item flags. Two lists are equal only if text, state, image,
    // expansion and flags all agree in the same order.
    QStringList lines;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        lines << QString("%1%2 %3 %4 %5 %6")
                     .arg(QString(depth * 2, ' '), child->text(0))
                     .arg(Data(child))
                     .arg(child->icon(0).cacheKey())
                     .arg(depth > 0 && child->isExpanded())
                     .arg(child->flags().toInt());
        // Recurses depth-first, so children that are the same but in a different order give
        // different lists.
        lines << Shown(child, depth + 1);
    }
    return lines;
}

// Changes made to the hosts tree's items between two refreshes, or to what the next one shows.
const std::vector<std::pair<const char*, std::function<void(WindowFixture&)>>>& ItemChanges() {
    // Built once; the data rows refer to entries by their index in this vector, so an entry's
    // position must not change between the data function and the test.
    static const std::vector<std::pair<const char*, std::function<void(WindowFixture&)>>> changes = {
        {"nothing", [](WindowFixture&) {}},
        {"path worked out",
         [](WindowFixture& fixture) {
             // Working out a project's path must leave nothing on the item that makes the next
             // refresh look different from a fresh fill.
             fixture.window().tab()->hostsTree()->projectPath(fixture.hostsItem("Bridge A7"));
         }},
        {"project expanded",
         [](WindowFixture& fixture) {
             fixture.hostsItem("HOSTB")->setExpanded(true);
             fixture.hostsItem("Bridge A7")->setExpanded(true);
         }},
        {"state and image changed",
         [](WindowFixture& fixture) {
             QTreeWidgetItem* item = fixture.hostsItem("Bridge A7");
             // State and icon are set behind the refresh's back; the refresh must bring both back
             // to what a fresh fill shows.
             CQuillonTreeCtrl::setItemData(item, PRJ_UNREACHABLE);
             item->setIcon(0, ImageList::instance().icon(kImageProjectUnreachable));
         }},
        {"cut mark left behind",
         [](WindowFixture& fixture) {
             fixture.hostsItem("Bridge A7")->setIcon(0, ImageList::instance().icon(kImageProjectCut));
         }},
        {"cut pending",
         [](WindowFixture& fixture) {
             // This change is still in place for the fill into empty trees, so both refreshes show
             // the cut mark and must agree on it.
             fixture.window().clipboard().name = "Bridge A7";
             fixture.window().clipboard().cutPending = true;
         }},
        {"stray child", [](WindowFixture& fixture) { new QTreeWidgetItem(fixture.hostsItem("HOSTB")); }},
        {"project added", [](WindowFixture& fixture) { fixture.addProject("Added Later", "HOSTB"); }},
    };
    return changes;
}

} // namespace

// Tests how the window fills its hosts and projects trees, how a repeated refresh compares with a
// fresh one, and how ticks, pings and lock files change the states it shows.
class RefreshTest : public QObject {
    Q_OBJECT
private slots:
    void firstFillShowsHostsProjectsAndTheComputer() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        fixture.addProject("Bridge A7", "HOSTB");
        CQuillonDlg& window = fixture.open();
        // The projects tree holds only the current host's projects, WS01's here, so Harbour Tower
        // appears there and Bridge A7 from HOSTB does not.
        QCOMPARE(window.tab()->hostsTree()->topLevelItemCount(), 3);
        QCOMPARE(Data(fixture.hostsItem("ADMIN")), uint32_t(HOST_ADMINSERVER));
        QCOMPARE(Data(fixture.hostsItem("WS01")), uint32_t(HOST_DATASERVER));
        QCOMPARE(Data(fixture.hostsItem("Bridge A7")), uint32_t(PRJ_NORMAL));
        QCOMPARE(window.tab()->currentHost(), std::string("WS01"));
        QVERIFY(fixture.projectsItem("Harbour Tower"));
        QVERIFY(!fixture.projectsItem("Bridge A7"));
        QVERIFY(window.checkOutButton()->isEnabled());
    }

    // A repeated refresh keeps the items of unchanged hosts; whatever was changed on the items since,
    // it shows what a refresh into empty trees shows.
    void repeatedRefreshShowsWhatAFreshFillShows_data() {
        // One row per entry of ItemChanges, named by its label and carrying its index.
        QTest::addColumn<int>("change");
        for (size_t i = 0; i < ItemChanges().size(); ++i)
            QTest::newRow(ItemChanges()[i].first) << static_cast<int>(i);
    }
    void repeatedRefreshShowsWhatAFreshFillShows() {
        QFETCH(int, change);
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        fixture.addProject("Bridge A7", "HOSTB");
        fixture.addProject("Pier 4", "HOSTB");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        QTreeWidgetItem* unchanged = fixture.hostsItem("WS01");
        // The change comes after the first fill and before the refresh under test.
        ItemChanges()[static_cast<size_t>(change)].second(fixture);
        // The repeated refresh must keep WS01's item itself, not an equal new one, along with the
        // current item and the enabled check-out button.
        window.fullRefresh("WS01");
        QStringList repeated = Shown(hosts->invisibleRootItem());
        QCOMPARE(fixture.hostsItem("WS01"), unchanged);
        QCOMPARE(hosts->currentItem(), unchanged);
        QVERIFY(window.checkOutButton()->isEnabled());
        // Emptying the trees makes the next refresh a fresh fill, and its lines serve as the
        // reference.
        hosts->clear();
        window.fullRefresh("WS01");
        QCOMPARE(repeated, Shown(hosts->invisibleRootItem()));
    }

    // The first look at project.dat only stores its time; a later change by another process
    // refreshes at the next tick.
    void projectOfAnotherProcessAppearsAtTheNextTick() {
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        // Waiting for two ticks makes sure the first look at project.dat has happened; the refresh
        // count of 1 shows that it only stored the time.
        QTRY_VERIFY(window.checkCount() >= 2);
        QCOMPARE(window.refreshCount(), 1);
        // The project is created by a separate process, so the window can learn of it only through
        // the periodic check. The longer timeout allows for the tick interval.
        QCOMPARE(fixture.runQuillon({"Created Elsewhere", "-create", "HOSTB"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.hostsItem("Created Elsewhere"), 10000);
        QCOMPARE(window.refreshCount(), 2);
    }

    void uncheckedRefreshStopsTheCheckButAPingChangeRefreshes() {
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        window.pingBox()->setChecked(true);
        window.refreshBox()->setChecked(false);
        // Two finished ping rounds give a settled baseline before the refresh count is taken.
        QTRY_VERIFY(window.pingWorker()->rounds() >= 2);
        int refreshes = window.refreshCount();
        fixture.addProject("Unseen", "HOSTB");
        int ticks = window.checkCount();
        // Three more ticks without Unseen appearing show that the unchecked refresh box stops the
        // periodic check.
        QTRY_VERIFY(window.checkCount() >= ticks + 3);
        QVERIFY(!fixture.hostsItem("Unseen"));
        // A changed ping answer for HOSTB is what triggers the refresh, and that refresh also
        // brings in Unseen.
        fixture.probe.setPing("HOSTB", 1460);
        QTRY_VERIFY_WITH_TIMEOUT(window.refreshCount() > refreshes, 10000);
        QCOMPARE(Data(fixture.hostsItem("HOSTB")), uint32_t(HOST_UNREACHABLE));
        QVERIFY(fixture.hostsItem("Unseen"));
    }

    // A check-out file wins over a failed ping; an unresolvable host with projects is a NetWare
    // server that is never pinged, so it never shows as unreachable.
    void hostStatesOfCheckOutSilenceAndNetWare() {
        // NOVELL1 is an extra host for this fixture, and it gets a project below.
        WindowFixture fixture({"NOVELL1"});
        fixture.addProject("Netware Project", "NOVELL1");
        // The admin file marks HOSTB as checked out, and the next check shows that this outranks
        // HOSTB's failed ping.
        fixture.installation.writeAdminFile("HOSTB.out", "Computer: HOSTB\n");
        fixture.probe.setPing("HOSTB", 1460);
        // A failed ping of the admin server gives its own state, HOST_ADMIN_UNREACHABLE, not the
        // plain unreachable one.
        fixture.probe.setPing("ADMIN", 1460);
        // NOVELL1 cannot be resolved, yet it has a project, so it is shown as a data server with
        // the label NWFS.
        fixture.probe.setResolution("NOVELL1", kHostNotResolvable);
        fixture.probe.setPing("NOVELL1", kHostNotResolvable);
        CQuillonDlg& window = fixture.open();
        window.pingBox()->setChecked(true);
        window.fullRefresh("WS01");
        QCOMPARE(Data(fixture.hostsItem("HOSTB")), uint32_t(HOST_CHECKEDOUT));
        QCOMPARE(Data(fixture.hostsItem("ADMIN")), uint32_t(HOST_ADMIN_UNREACHABLE));
        QCOMPARE(Data(fixture.hostsItem("NOVELL1")), uint32_t(HOST_DATASERVER));
        QCOMPARE(window.hostTable().find("NOVELL1")->label, std::string("NWFS"));
        QCOMPARE(Data(fixture.hostsItem("Netware Project")), uint32_t(PRJ_NORMAL));
    }

    // A lock information file that the CAD program holds makes the project "in use"; one that no
    // program holds is removed on the way.
    void heldLockFileMeansInUse() {
        WindowFixture fixture;
        fixture.addProject("Held", "WS01");
        fixture.addProject("Stale", "WS01");
        // The handle stays open in held with no sharing for the rest of the test, which keeps Held
        // in use.
        auto held = platform::File::open(LockFile("Held", "PRJLOCK.INF"), platform::Access::Write, platform::ShareMode::ShareNone,
                                         platform::Disposition::CreateAlways);
        QVERIFY(held);
        // This handle allows all sharing and is not kept, so no program holds the file and the
        // fill removes it.
        QVERIFY(platform::File::open(LockFile("Stale", "PRJLOCK.INF"), platform::Access::Write, platform::ShareMode::ShareAll,
                                     platform::Disposition::CreateAlways));
        fixture.open();
        QCOMPARE(Data(fixture.projectsItem("Held")), uint32_t(PRJ_INUSE));
        QCOMPARE(Data(fixture.projectsItem("Stale")), uint32_t(PRJ_NORMAL));
        QVERIFY(!platform::FileExists(LockFile("Stale", "PRJLOCK.INF")));
    }

    // The periodic check sees the CAD program take a shown project and let it go again.
    void periodicCheckSeesALockFileComeAndGo() {
        WindowFixture fixture;
        fixture.addProject("Taken Later", "WS01");
        fixture.open();
        QCOMPARE(ShownState(fixture, "Taken Later"), uint32_t(PRJ_NORMAL));
        // This file name uses different letter case from the one in heldLockFileMeansInUse.
        auto held = platform::File::open(LockFile("Taken Later", "PrjLock.Inf"), platform::Access::Write,
                                         platform::ShareMode::ShareNone, platform::Disposition::CreateAlways);
        QVERIFY(held);
        // Only the periodic check can notice the lock file here, so the test polls.
        QTRY_COMPARE(ShownState(fixture, "Taken Later"), uint32_t(PRJ_INUSE));
        // Closing the handle frees the file; the next check shows the project as normal and
        // deletes the file.
        held.reset();
        QTRY_COMPARE(ShownState(fixture, "Taken Later"), uint32_t(PRJ_NORMAL));
        QVERIFY(!platform::FileExists(LockFile("Taken Later", "PrjLock.Inf")));
    }

    // Projects of a host that did not answer are unreachable; the ping list leaves out checked-out
    // and NetWare hosts.
    void silentHostsProjectsAreUnreachable() {
        WindowFixture fixture;
        fixture.addProject("Quiet", "HOSTB");
        // HOSTB does not answer, so the ping worker gives its project Quiet the unreachable state
        // in the hosts tree.
        fixture.probe.setPing("HOSTB", 1460);
        CQuillonDlg& window = fixture.open();
        window.pingBox()->setChecked(true);
        window.fullRefresh("WS01");
        QCOMPARE(Data(fixture.hostsItem("Quiet")), uint32_t(PRJ_UNREACHABLE));
    }
};

// Adds the class to the list that TestMain runs.
WINDOW_TEST_CLASS(RefreshTest)
#include "Refresh_test.moc"
