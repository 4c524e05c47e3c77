// Checking this computer's host out and back in from the window, with the refusals before anything
// changes: a project that is not free, user directories on the share, the running product program,
// an installation that does not match; a project blocked by a lost check-out; removing a host.
#include "TestMain.h"
#include "WindowFixture.h"

#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "platform/Settings.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/checkout/ProjectLock.h"
#include "quillon/window/CQuillonStdCopyDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/CheckoutDialog.h"
#include "quillon/window/InstallationCheck.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeMenu.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

uint32_t Data(QTreeWidgetItem* item) {
    return CQuillonTreeCtrl::itemData(item);
}

std::optional<std::string> CheckedOutPath() {
    return platform::SettingsStore::instance().getString(platform::Hive::Machine,
                                                         "SOFTWARE\\Tarvelmoor\\Shared\\InstallRoot", "CheckedOutPath");
}

// Answers the check-out dialog with a comment and the office standard dialog with its sizes.
class CheckoutWindowsAnswerer {
public:
    CheckoutWindowsAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }
    int checkoutDialogs = 0;
    int standardDialogs = 0;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CheckoutDialog*>(modal)) {
            ++checkoutDialogs;
            dialog->commentField()->setPlainText("on the road");
            dialog->okButton()->click();
        } else if (auto* standard = qobject_cast<CQuillonStdCopyDlg*>(modal); standard && standard->measured()) {
            ++standardDialogs;
            standard->okButton()->click();
        }
    }
    QTimer m_timer;
};

} // namespace

class HostCheckTest : public QObject {
    Q_OBJECT
private slots:
    void checkOutAndInByTheButton() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        fixture.addProject("Bridge A7", "HOSTB");
        std::string unc = fixture.installation.uncRoot();
        testsupport::WriteFile(unc + "/ADMIN/data/STD/version.txt", "V7.1\n");
        testsupport::WriteFile(unc + "/ADMIN/data/STD/Sym/door.sym", "symbol");
        fixture.installation.writeAdminFile("net.id", "NET-4711\n");
        std::filesystem::create_directories(unc + "/ADMIN/data/usr/anna");
        int running = 0;
        fixture.productProgram = [&running](std::string& module) {
            module = "/opt/Corvane/corvane";
            return running;
        };
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        hosts->setCurrentItem(fixture.hostsItem("WS01"));
        QVERIFY(window.checkOutButton()->isEnabled());

        CheckoutWindowsAnswerer answerer;
        fixture.ui.answers = {platform::Answer::Yes};
        window.checkOutButton()->click();
        QCOMPARE(answerer.checkoutDialogs, 1);
        QCOMPARE(answerer.standardDialogs, 1);
        QCOMPARE(CheckedOutPath(), std::optional<std::string>("\\\\WS01\\data"));
        QVERIFY(std::filesystem::exists(unc + "/WS01/data/STD/Sym/door.sym"));
        QTRY_COMPARE(window.checkOutButton()->text(), MessageText(114, 2));
        QTRY_COMPARE(Data(fixture.hostsItem("WS01")), uint32_t(HOST_ADMIN_CHECKEDOUT));
        QVERIFY(window.checkOutButton()->isEnabled());

        // The way back waits until the product program has ended.
        running = 1;
        hosts->setCurrentItem(fixture.hostsItem("WS01"));
        window.checkOutButton()->click();
        QCOMPARE(fixture.ui.boxes.back().text, ToCp1252(MessageText(3, 13, "/opt/Corvane/corvane")));
        QVERIFY(CheckedOutPath());
        running = 0;
        hosts->setCurrentItem(fixture.hostsItem("WS01"));
        window.checkOutButton()->click();
        QCOMPARE(CheckedOutPath(), std::nullopt);
        QTRY_COMPARE(window.checkOutButton()->text(), MessageText(114, 1));
        QTRY_COMPARE(Data(fixture.hostsItem("WS01")), uint32_t(HOST_DATASERVER));
        QCOMPARE(Data(fixture.hostsItem("Harbour Tower")), uint32_t(PRJ_NORMAL));
        QCOMPARE(fixture.ui.unansweredBoxes, 1); // the information box above
    }

    void singleProjectOutAndIn() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* projects = window.tab()->projectsTree();
        std::string file =
            fixture.installation.nativeAdminDirectory() + "/" +
            ProjectCheckoutFileName(ToCp1252(projects->projectPath(fixture.projectsItem("Harbour Tower"))));
        CheckoutWindowsAnswerer answerer;
        projects->runCommand(kCommandCheckOutProject, fixture.projectsItem("Harbour Tower"));
        QCOMPARE(answerer.checkoutDialogs, 1);
        QVERIFY(std::filesystem::exists(file));
        QTRY_COMPARE(Data(fixture.projectsItem("Harbour Tower")), uint32_t(PRJ_LOCKED));

        projects->runCommand(kCommandCheckInProject, fixture.projectsItem("Harbour Tower"));
        QVERIFY(!std::filesystem::exists(file));
        QTRY_COMPARE(Data(fixture.projectsItem("Harbour Tower")), uint32_t(PRJ_NORMAL));
        QCOMPARE(fixture.ui.boxes.size(), size_t(0));
    }

    void checkOutRefusesBeforeAnythingChanges() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        fixture.addProject("Old Brewery", "WS01");
        QCOMPARE(SetProjectStatusBit("Old Brewery", kSetLocked), 1);
        std::string usr = fixture.installation.uncRoot() + "/WS01/data/usr";
        std::filesystem::create_directories(usr + "/bert");
        std::filesystem::create_directories(usr + "/Local");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();

        fixture.ui.answers = {platform::Answer::Yes, platform::Answer::No};
        hosts->runCommand(kCommandCheckOut, fixture.hostsItem("WS01"));
        QCOMPARE(fixture.ui.boxes.size(), size_t(2));
        QCOMPARE(fixture.ui.boxes[1].text, ToCp1252(MessageText(3, 15) + "\n[bert]\n\n" + MessageText(3, 16)));

        fixture.ui.answers = {platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Ok};
        hosts->runCommand(kCommandCheckOut, fixture.hostsItem("WS01"));
        QCOMPARE(fixture.ui.boxes.size(), size_t(5));
        QCOMPARE(fixture.ui.boxes[4].text, ToCp1252(MessageText(1, 1) + "\n\n" + MessageText(1, 2)));
        QCOMPARE(hosts->currentItem(), fixture.hostsItem("Old Brewery"));
        QCOMPARE(CheckedOutPath(), std::nullopt);
        QCOMPARE(fixture.ui.unansweredBoxes, 0);
    }

    // The CAD program holds a project taken after the window looked at it last.
    void checkOutRefusesAProjectInUse() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        CQuillonDlg& window = fixture.open();
        PRJ record;
        std::string directory;
        QCOMPARE(get_project_info(PadProjectName("Harbour Tower"), record), 0);
        QCOMPARE(build_prj_dir(record, directory), 0);
        auto held = platform::File::open(directory + "\\prjlock.inf", platform::Access::Write,
                                         platform::ShareMode::ShareNone, platform::Disposition::CreateAlways);
        QVERIFY(held);
        fixture.ui.answers = {platform::Answer::Yes, platform::Answer::Ok};
        window.tab()->hostsTree()->runCommand(kCommandCheckOut, fixture.hostsItem("WS01"));
        QCOMPARE(fixture.ui.boxes.back().text, ToCp1252(MessageText(1, 1) + "\n\n" + MessageText(1, 2)));
        QCOMPARE(window.tab()->hostsTree()->currentItem(), fixture.hostsItem("Harbour Tower"));
        QCOMPARE(CheckedOutPath(), std::nullopt);
    }

    // A program whose path names the product, as the process list shows it.
    void checkOutRefusedWhileTheProductRuns() {
        WindowFixture fixture;
        fixture.productProgram = FindRunningProductProgram;
        fixture.addProject("Harbour Tower", "WS01");
        std::filesystem::create_directories(fixture.work.path() + "/Corvane");
        std::string program = fixture.work.path() + "/Corvane/cadhelper";
        std::filesystem::copy_file("/bin/sleep", program);
        QProcess helper;
        helper.start(QString::fromStdString(program), {"30"});
        QVERIFY(helper.waitForStarted());
        std::string module;
        QTRY_VERIFY(FindRunningProductProgram(module) == 1 && module.find("orvane") != std::string::npos);
        CQuillonDlg& window = fixture.open();
        fixture.ui.answers = {platform::Answer::Yes};
        window.tab()->hostsTree()->runCommand(kCommandCheckOut, fixture.hostsItem("WS01"));
        helper.kill();
        helper.waitForFinished();
        QCOMPARE(fixture.ui.boxes.size(), size_t(2));
        QCOMPARE(fixture.ui.boxes[1].icon, platform::Icon::Information);
        QVERIFY2(fixture.ui.boxes[1].text.find("orvane") != std::string::npos, fixture.ui.boxes[1].text.c_str());
        QCOMPARE(CheckedOutPath(), std::nullopt);
    }

    void installationCheck_data() {
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<QString>("ownIdentity");
        QTest::addColumn<QString>("message");
        QTest::newRow("same") << "V7.1\r\n"
                              << "NET-4711" << QString();
        QTest::newRow("other version") << "V7.0\n"
                                       << "NET-4711\n"
                                       << MessageText(1, 18, "ADMIN") + "\n" + MessageText(1, 7);
        QTest::newRow("other network") << "V7.1"
                                       << "NET-0815\n"
                                       << MessageText(1, 19, "ADMIN") + "\n" + MessageText(1, 7);
        QTest::newRow("no identity") << "V7.1"
                                     << "-"
                                     << "\\\\WS01\\data\\Net\\net.id\n\n";
    }
    void installationCheck() {
        QFETCH(QString, ownVersion);
        QFETCH(QString, ownIdentity);
        QFETCH(QString, message);
        WindowFixture fixture;
        std::string unc = fixture.installation.uncRoot();
        testsupport::WriteFile(unc + "/ADMIN/data/Std/version.txt", "V7.1\n");
        fixture.installation.writeAdminFile("net.id", "NET-4711\n");
        testsupport::WriteFile(unc + "/WS01/data/STD/version.txt", ownVersion.toStdString());
        std::filesystem::create_directories(unc + "/WS01/data/Net");
        if (ownIdentity != "-")
            testsupport::WriteFile(unc + "/WS01/data/Net/net.id", ownIdentity.toStdString());
        fixture.installation.machineSetting("InstallRoot", "CheckedOutPath", "\\\\WS01\\data");
        QCOMPARE(CheckInstallation(), message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(fixture.ui.boxes.back().text.starts_with(ToCp1252(message)), fixture.ui.boxes.back().text.c_str());
    }

    void networkInstallationFromItsSettings() {
        WindowFixture fixture;
        QCOMPARE(GetNetworkInstallation()->root, std::string("\\\\ADMIN\\data"));
        fixture.installation.machineSetting("InstallRoot", "NetPath", "\\data");
        QVERIFY(!GetNetworkInstallation());
        QVERIFY(fixture.ui.boxes.back().text.ends_with("[InstallRoot\\NetDrive]"));
        fixture.installation.machineSetting("InstallRoot", "NetDrive", "\\\\ADMIN");
        auto network = GetNetworkInstallation();
        QCOMPARE(network->root, std::string("\\\\ADMIN\\data"));
        QCOMPARE(network->server, std::string("ADMIN"));
    }

    void blockedProjectIsReleased() {
        WindowFixture fixture;
        fixture.addProject("Bridge A7", "HOSTB");
        QCOMPARE(SetProjectStatusBit("Bridge A7", kSetMovedOut), 1);
        PRJ record;
        std::string path;
        QCOMPARE(get_project_info(PadProjectName("Bridge A7"), record), 0);
        QCOMPARE(make_prj_dir(record, path), 0);
        std::string file = fixture.installation.nativeAdminDirectory() + "/" + ProjectCheckoutFileName(path);
        testsupport::WriteFile(file, "[Project]\nBridge A7\n");
        int running = 1;
        fixture.productProgram = [&running](std::string& module) {
            module = "/opt/Tarvelmoor/Corvane/bin/corvane";
            return running;
        };
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        QCOMPARE(Data(fixture.hostsItem("Bridge A7")), uint32_t(PRJ_BLOCKED));

        hosts->runCommand(kCommandCheckIn, fixture.hostsItem("Bridge A7"));
        QCOMPARE(fixture.ui.boxes.back().text, ToCp1252(MessageText(3, 13, "/opt/Tarvelmoor/Corvane/bin/corvane")));
        QCOMPARE(get_project_status(PadProjectName("Bridge A7")) & kFlagMovedOut, int(kFlagMovedOut));

        running = 0;
        size_t boxes = fixture.ui.boxes.size();
        hosts->runCommand(kCommandCheckIn, fixture.hostsItem("Bridge A7"));
        QCOMPARE(fixture.ui.boxes.size(), boxes);
        QCOMPARE(get_project_status(PadProjectName("Bridge A7")) & kFlagMovedOut, 0);
        QVERIFY(!std::filesystem::exists(file));
        QTRY_COMPARE(Data(fixture.hostsItem("Bridge A7")), uint32_t(PRJ_NORMAL));
    }

    void removeHost() {
        WindowFixture fixture;
        fixture.addProject("Bridge A7", "HOSTB");
        int running = 1;
        fixture.productProgram = [&running](std::string& module) {
            module = "/opt/Corvane/corvane";
            return running;
        };
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        fixture.ui.answers = {platform::Answer::Cancel, platform::Answer::Ok};
        hosts->runCommand(kCommandRemoveHost, fixture.hostsItem("HOSTB"));
        hosts->runCommand(kCommandRemoveHost, fixture.hostsItem("HOSTB"));
        QCOMPARE(fixture.ui.boxes.size(), size_t(3));
        QCOMPARE(fixture.ui.boxes[0].text, ToCp1252(MessageText(1015, 4125, "HOSTB")));
        QCOMPARE(fixture.ui.boxes[2].text, ToCp1252(MessageText(3, 13, "Corvane")));
        PRJ record;
        QCOMPARE(get_project_info(PadProjectName("Bridge A7"), record), 0);

        running = 0;
        fixture.ui.answers = {platform::Answer::Ok};
        hosts->runCommand(kCommandRemoveHost, fixture.hostsItem("HOSTB"));
        QVERIFY(get_project_info(PadProjectName("Bridge A7"), record) != 0);
        QVERIFY(testsupport::ReadFile(fixture.installation.nativeAdminDirectory() + "/data.cfg")
                    .value_or("")
                    .find("HOSTB") == std::string::npos);
        QTRY_VERIFY(!fixture.hostsItem("HOSTB"));
        QVERIFY(fixture.hostsItem("WS01"));
    }
};

WINDOW_TEST_CLASS(HostCheckTest)
#include "HostCheck_test.moc"
