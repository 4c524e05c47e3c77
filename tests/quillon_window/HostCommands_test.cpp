// The host commands of the trees and Properties: which items offer them, the size sum of Properties
// with its progress window, the short message of a host without projects, and the check-out mark.
#include "ModalDriver.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/ProductPath.h"
#include "quillon/window/CDlgProperties.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeMenu.h"
#include "quillon/window/WindowText.h"

#include <QTest>

#include <filesystem>

namespace {

constexpr uint64_t kMiB = 1048576;

void MakeFile(const std::string& path, uint64_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteFile(path, "");
    std::filesystem::resize_file(path, size);
}

// Runs Properties on an item and gives the dialog's type and contents lines; empty when no dialog came.
std::pair<QString, QString> Properties(CQuillonTreeCtrl* tree, QTreeWidgetItem* item) {
    std::pair<QString, QString> shown;
    ModalDriver<CDlgProperties> closer([&shown](CDlgProperties& dialog) {
        shown = {dialog.text(1031), dialog.text(1035)};
        dialog.accept();
    });
    tree->runCommand(kCommandProperties, item);
    return shown;
}

} // namespace

class HostCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menus_data() {
        QTest::addColumn<uint>("data");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("hostCheckedOut");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("admin checked out") << uint(HOST_ADMIN_CHECKEDOUT) << false << false << QList<int>{254, 0, 1};
        QTest::newRow("blocked, host back") << uint(PRJ_BLOCKED) << false << false << QList<int>{254, 0, 1};
        QTest::newRow("blocked, host out") << uint(PRJ_BLOCKED) << false << true << QList<int>{1};
        QTest::newRow("blocked, host out, Ctrl") << uint(PRJ_BLOCKED) << true << true << QList<int>{254, 0, 1};
        QTest::newRow("checked out host") << uint(HOST_CHECKEDOUT) << false << true << QList<int>{1};
        QTest::newRow("data server") << uint(HOST_DATASERVER) << false << false << QList<int>{-4, 0, 7, -63466, 0, 1};
        QTest::newRow("unreachable host") << uint(HOST_UNREACHABLE) << false << false << QList<int>{1, -63466};
        QTest::newRow("locked project") << uint(PRJ_LOCKED) << false << false << QList<int>{11, 0, 1};
    }
    // As a system administrator: Remove host is enabled (shown negative as the id itself is); Paste
    // is disabled with nothing pending.
    void menus() {
        QFETCH(uint, data);
        QFETCH(bool, ctrl);
        QFETCH(bool, hostCheckedOut);
        QFETCH(QList<int>, ids);
        MenuContext context{true, false, data, ctrl, true, false, hostCheckedOut, false, true};
        QList<int> shown;
        for (const MenuEntry& entry : TreeMenuEntries(context))
            shown.append(entry.enabled || entry.id == 0 ? entry.id : -entry.id);
        QCOMPARE(shown, ids);
    }

    void projectPropertiesSumItsDirectory() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        QTreeWidgetItem* project = fixture.hostsItem("Harbour Tower");
        std::string directory = platform::ToNativePath(ToCp1252(hosts->projectPath(project)));
        MakeFile(directory + "/plan.dwg", kMiB);
        MakeFile(directory + "/sheets/a1.plt", kMiB / 2);
        MakeFile(fixture.work.path() + "/outside.dat", 4 * kMiB);
        std::filesystem::create_symlink(fixture.work.path() + "/outside.dat", directory + "/link.dat");
        std::filesystem::create_directory_symlink(fixture.work.path(), directory + "/elsewhere");
        auto [type, contents] = Properties(hosts, project);
        QVERIFY(type.startsWith("Project ["));
        // The store keeps small files of its own in the directory: they count too, the links do not.
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
            files += entry.is_symlink() || !entry.is_regular_file() ? 0 : 1;
        QCOMPARE(contents, QString("Files: %1  (1.50 MB)").arg(files));
        QVERIFY(fixture.ui.progress.front().starts_with("open"));
        QVERIFY(std::find(fixture.ui.progress.begin(), fixture.ui.progress.end(), "heading Calculating the size...") !=
                fixture.ui.progress.end());

        fixture.ui.cancelProgress = true;
        QCOMPARE(Properties(hosts, project).second, QString("Files: 0  (0.00 MB)"));
        fixture.ui.cancelProgress = false;

        // A directory that is gone: its search path heads the system's error, and nothing is counted.
        std::filesystem::remove_all(directory);
        QCOMPARE(Properties(hosts, project).second, QString("Files: 0  (0.00 MB)"));
        QCOMPARE(fixture.ui.boxes.back().caption, ToCp1252(hosts->projectPath(project)) + "\\*.*");
        QCOMPARE(fixture.ui.boxes.back().icon, platform::Icon::Error);
    }

    void linkProjectPropertiesSumTheLinkedDirectory() {
        WindowFixture fixture;
        fixture.addProject("Archive", "WS01");
        PRJ record;
        QCOMPARE(get_project_info(PadProjectName("Archive"), record), 0);
        std::string entry;
        QCOMPARE(make_prj_dir(record, entry), 0);
        entry = platform::ToNativePath(entry);
        std::filesystem::remove_all(entry);
        testsupport::WriteFile(entry, "\\\\WS01\\old\\Archive\r\n");
        MakeFile(fixture.installation.uncRoot() + "/WS01/old/Archive/model.dat", kMiB);
        QCOMPARE(put_project_status("Archive", static_cast<uint8_t>(record.status() | kFlagLink)), 0);
        CQuillonDlg& window = fixture.open();
        auto [type, contents] = Properties(window.tab()->hostsTree(), fixture.hostsItem("Archive"));
        QVERIFY(type.startsWith("Project ["));
        QCOMPARE(contents, QString("Files: 1  (1.00 MB)"));
    }

    void hostProperties() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        fixture.addProject("Old Brewery", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        auto [type, contents] = Properties(hosts, fixture.hostsItem("WS01"));
        QCOMPARE(type, QString("Data server"));
        QVERIFY2(contents.startsWith("Projects: 2 / Files: "), qPrintable(contents));

        QCOMPARE(Properties(hosts, fixture.hostsItem("HOSTB")).first, QString());
        QCOMPARE(fixture.ui.boxes.back().text,
                 std::string("Properties    Data server\n\nName:     HOSTB\n\nProjects: 0"));

        // The projects tree's empty area stands for the current host.
        QCOMPARE(Properties(window.tab()->projectsTree(), nullptr).first, QString("Data server"));

        fixture.probe.setPing("HOSTB", 1460);
        size_t boxes = fixture.ui.boxes.size();
        QCOMPARE(Properties(hosts, fixture.hostsItem("HOSTB")).first, QString());
        QCOMPARE(fixture.ui.boxes.size(), boxes + 1);
        QCOMPARE(fixture.ui.boxes.back().text, _WSAGetErrorString(1460));
    }

    void removeCheckoutMarkDeletesTheHostsFile() {
        WindowFixture fixture;
        fixture.installation.writeAdminFile("HOSTB.out", "[Computername]\nWS07\n");
        CQuillonDlg& window = fixture.open();
        QCOMPARE(CQuillonTreeCtrl::itemData(fixture.hostsItem("HOSTB")), uint32_t(HOST_CHECKEDOUT));
        window.tab()->hostsTree()->runCommand(kCommandRemoveCheckoutMark, fixture.hostsItem("HOSTB"));
        QVERIFY(!std::filesystem::exists(fixture.installation.nativeAdminDirectory() + "/HOSTB.out"));
        QTRY_COMPARE(CQuillonTreeCtrl::itemData(fixture.hostsItem("HOSTB")), uint32_t(HOST_DATASERVER));
    }
};

WINDOW_TEST_CLASS(HostCommandsTest)
#include "HostCommands_test.moc"
