// Broken administration files, a missing administration and an unreachable network: the window opens,
// shows what it can, says what failed, and writes nothing.
#include "TestMain.h"
#include "WindowFixture.h"

#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ItemData.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <filesystem>
#include <map>

namespace {

// Every file below a directory with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    // Uses the error_code form, so a missing directory gives an empty map instead of throwing. A
    // file that cannot be read is recorded as "?".
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file())
            files[entry.path().string()] = testsupport::ReadFile(entry.path().string()).value_or("?");
    return files;
}

// The texts of the top-level items, in tree order.
QStringList TopLevelTexts(CQuillonTreeCtrl* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

// Each data row applies one kind of damage.
enum class Damage { ProjectDatHeader, ProjectDatLine, DataCfg, CheckoutFile, NoAdministration, NoUncRoot };

} // namespace

Q_DECLARE_METATYPE(Damage)

class BadInputTest : public QObject {
    Q_OBJECT
private slots:
    // The columns are the damage, the expected top-level texts of the hosts tree and the projects
    // tree, and whether any message box was shown.
    void windowShowsWhatItCan_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<bool>("reported");
        // A broken project.dat header empties both trees and is reported.
        QTest::newRow("project.dat header") << Damage::ProjectDatHeader << QStringList() << QStringList() << true;
        // One short line appended to project.dat keeps all three hosts and the project Kept, but
        // is still reported.
        QTest::newRow("project.dat line") << Damage::ProjectDatLine << QStringList{"ADMIN", "WS01", "HOSTB"}
                                          << QStringList{"Kept"} << true;
        // With data.cfg broken, ADMIN and HOSTB drop out, the bytes of the last line show up as a
        // second host, and no box is shown.
        QTest::newRow("data.cfg") << Damage::DataCfg << QStringList{"WS01", QString::fromUtf8("\u00ff\u00fe\x01")}
                                  << QStringList{"Kept"} << false;
        // A broken HOSTB.out hides nothing and raises no box. HOSTB still counts as checked out,
        // as checked at the end.
        QTest::newRow("check-out file") << Damage::CheckoutFile << QStringList{"ADMIN", "WS01", "HOSTB"}
                                        << QStringList{"Kept"} << false;
        // With no administration, or with the UNC root pointing at a missing directory, both trees
        // are empty and no box is shown.
        QTest::newRow("no administration") << Damage::NoAdministration << QStringList() << QStringList() << false;
        QTest::newRow("no UNC root") << Damage::NoUncRoot << QStringList() << QStringList() << false;
    }
    void windowShowsWhatItCan() {
        QFETCH(Damage, damage);
        QFETCH(QStringList, hosts);
        QFETCH(QStringList, projects);
        QFETCH(bool, reported);
        WindowFixture fixture;
        fixture.addProject("Kept", "WS01");
        const std::string admin = fixture.installation.nativeAdminDirectory();
        // Starts with nothing set; only the NoUncRoot case sets a variable in it.
        testsupport::ScopedEnv environment;
        switch (damage) {
        case Damage::ProjectDatHeader: // another program puts a broken file in its place
            // The file is written beside project.dat and renamed over it, so project.dat is
            // replaced whole rather than edited in place.
            testsupport::WriteFile(admin + "/project.dat.new", "garbage\x01\xff\n");
            std::filesystem::rename(admin + "/project.dat.new", admin + "/project.dat");
            break;
        case Damage::ProjectDatLine:
            testsupport::WriteFile(admin + "/project.dat",
                                   testsupport::ReadFile(admin + "/project.dat").value() + "short line\n");
            break;
        case Damage::DataCfg:
            fixture.installation.writeAdminFile("data.cfg", "\t\t\n" + std::string(2000, 'x') + "\n\xff\xfe\x01\n");
            break;
        case Damage::CheckoutFile:
            // The length 10 keeps the leading NUL byte, at which the plain C-string constructor
            // would stop.
            fixture.installation.writeAdminFile("HOSTB.out", std::string("\x00\xff garbage", 10));
            break;
        case Damage::NoAdministration:
            std::filesystem::remove_all(admin);
            break;
        case Damage::NoUncRoot:
            environment.set("TARVELMOOR_UNC_ROOT", fixture.installation.root() + "/unmounted");
            break;
        }
        // The snapshot is taken after the damage and before the window opens, so any write by the
        // window or its periodic check shows as a difference.
        const auto before = Snapshot(fixture.installation.root());
        CQuillonDlg& window = fixture.open();
        QCOMPARE(TopLevelTexts(window.tab()->hostsTree()), hosts);
        QCOMPARE(TopLevelTexts(window.tab()->projectsTree()), projects);
        QCOMPARE(!fixture.ui.boxes.empty(), reported);
        // Waits until the periodic check has run at least twice before the snapshot is compared
        // again.
        QTRY_VERIFY(window.checkCount() >= 2); // the periodic check copes as well
        QCOMPARE(Snapshot(fixture.installation.root()), before);
        // For a broken check-out file, HOSTB's item data must still be HOST_CHECKEDOUT.
        if (damage == Damage::CheckoutFile)
            QCOMPARE(CQuillonTreeCtrl::itemData(fixture.hostsItem("HOSTB")), uint32_t(HOST_CHECKEDOUT));
    }
};

WINDOW_TEST_CLASS(BadInputTest)
#include "BadInput_test.moc"
