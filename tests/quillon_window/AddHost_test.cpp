// Add host and Add this computer as host from the window: the browse dialog is driven as a user
// would, data.cfg takes the host, its share gets "prj\project.srv", and the hosts tree shows it.
#include "ModalDriver.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "quillon/window/CDlgBrowseNetwork.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CTreeCtrlBrowseNetwork.h"

#include <QTest>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Walks the tree by item text, one level per name, expanding each item found so that its children
// get listed. If a name is not found the walk stops and the current item is left unchanged. An
// empty list sets no current item at all.
void Open(CTreeCtrlBrowseNetwork* tree, const QStringList& names) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& name : names) {
        QTreeWidgetItem* next = nullptr;
        // While item is still null the first name is looked up among the top-level items.
        int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : tree->topLevelItem(i);
            if (child->text(0) == name)
                next = child;
        }
        if (!next)
            return;
        item = next;
        // Expanding must come before the next name is searched, since the children appear only
        // once the item is open.
        item->setExpanded(true);
    }
    tree->setCurrentItem(item);
}

// A client configuration that never browses NetBIOS nor asks the system resolver.
struct QuietSmbClient {
    // The file is written before the environment variable names it. Both members live as long as
    // the object, which each test keeps for its whole run.
    QuietSmbClient() {
        testsupport::WriteFile(dir / "client.conf", "[global]\ndisable netbios = yes\nname resolve order = lmhosts\n");
        env.set("TARVELMOOR_SMB_CONF", dir / "client.conf");
    }
    testsupport::TempDir dir;
    testsupport::ScopedEnv env;
};

} // namespace

// Each slot builds its own client configuration and window fixture. The function given to
// ModalDriver acts on the browse dialog that addHostCommand shows.
class AddHostTest : public QObject {
    Q_OBJECT
private slots:
    void addHostRegistersTheChosenDirectory() {
        QuietSmbClient client;
        WindowFixture fixture;
        // The directory exists before the window opens, so the dialog can list it. It has no Prj
        // yet, so choosing it creates a new data directory.
        fs::create_directories(fixture.installation.uncRoot() + "/HOSTC/daten/fresh");
        CQuillonDlg& window = fixture.open();
        // One Yes is queued for the single question raised while the host is added.
        fixture.ui.answers = {platform::Answer::Yes};
        ModalDriver<CDlgBrowseNetwork> driver([](CDlgBrowseNetwork& dialog) {
            Open(dialog.tree(), {"HOSTC", "daten", "fresh"});
            // QTRY_VERIFY keeps processing events until marksDone() holds, so OK sees the chosen
            // item with its marks in place.
            QTRY_VERIFY(dialog.tree()->marksDone());
            dialog.okCommand();
        });
        window.addHostCommand(CDlgBrowseNetwork::kModeAddHost);
        auto dataCfg = testsupport::ReadFile(fixture.installation.nativeAdminDirectory() + "/data.cfg");
        // data.cfg must name the host and its directory in backslash form, and Prj/project.srv
        // must exist in the new data directory.
        QVERIFY(dataCfg && dataCfg->find("HOSTC") != std::string::npos);
        QVERIFY(dataCfg->find("\\daten\\fresh") != std::string::npos);
        QVERIFY(fs::exists(fixture.installation.uncRoot() + "/HOSTC/daten/fresh/Prj/project.srv"));
        QVERIFY(fixture.hostsItem("HOSTC"));
        // The added host also becomes the current host of the tab.
        QCOMPARE(window.tab()->currentHost(), std::string("HOSTC"));
    }

    // Cancel changes nothing; a host that data.cfg has already is refused there, and the directories
    // the dialog made for it are taken back.
    void cancelAndARefusedHostLeaveNothingBehind() {
        QuietSmbClient client;
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        auto before = testsupport::ReadFile(fixture.installation.nativeAdminDirectory() + "/data.cfg");
        // This function does nothing with the dialog, which here stands for Cancel; data.cfg must
        // stay byte for byte as before.
        ModalDriver<CDlgBrowseNetwork> cancel([](CDlgBrowseNetwork&) {});
        window.addHostCommand(CDlgBrowseNetwork::kModeAddHost);
        QCOMPARE(testsupport::ReadFile(fixture.installation.nativeAdminDirectory() + "/data.cfg"), before);

        fs::create_directories(fixture.installation.uncRoot() + "/HOSTB/data/second");
        // HOSTB is already in data.cfg. Yes answers the question about creating the data
        // directory, and Ok answers the refusal that follows.
        fixture.ui.answers = {platform::Answer::Yes, platform::Answer::Ok};
        ModalDriver<CDlgBrowseNetwork> refused([](CDlgBrowseNetwork& dialog) {
            Open(dialog.tree(), {"HOSTB", "data", "second"});
            QTRY_VERIFY(dialog.tree()->marksDone());
            dialog.okCommand();
        });
        window.addHostCommand(CDlgBrowseNetwork::kModeAddHost);
        QCOMPARE(testsupport::ReadFile(fixture.installation.nativeAdminDirectory() + "/data.cfg"), before);
        // The Prj and Usr made for the refused host must be removed again.
        QVERIFY(!fs::exists(fixture.installation.uncRoot() + "/HOSTB/data/second/Prj"));
        QVERIFY(!fs::exists(fixture.installation.uncRoot() + "/HOSTB/data/second/Usr"));
    }

    void addThisComputerShowsOnlyThisComputer() {
        QuietSmbClient client;
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        int hosts = -1;
        // Only the number of top-level items is taken. In this mode it must be 1, this computer
        // alone.
        ModalDriver<CDlgBrowseNetwork> driver([&hosts](CDlgBrowseNetwork& dialog) { hosts = dialog.tree()->topLevelItemCount(); });
        window.addHostCommand(CDlgBrowseNetwork::kModeThisComputer);
        QCOMPARE(hosts, 1);
    }
};

WINDOW_TEST_CLASS(AddHostTest)
#include "AddHost_test.moc"
