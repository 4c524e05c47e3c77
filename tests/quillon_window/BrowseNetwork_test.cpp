// The network browse dialog on the test installation's UNC root (ADMIN, WS01, HOSTB) and, over SMB,
// on a private Samba server: captions, the one ping round, expansion once, the marks, Search and OK
// with its refusals, with a host probe and a user interface of the test's own.
#include "TestMain.h"
#include "WindowFixture.h"

#include "platform/NetworkResources.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/window/CDlgBrowseNetwork.h"
#include "quillon/window/CTreeCtrlBrowseNetwork.h"
#include "quillon/window/StatusPanes.h"
#include "quillon/window/WindowText.h"
#include "tests/support/PrivateSmbServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Kind = CTreeCtrlBrowseNetwork::Kind;

// Counts the listings, so that a second expansion can be seen not to list again.
class CountingResources : public platform::NetworkResources {
public:
    // Forwards every call to inner and counts only the share and directory listings.
    explicit CountingResources(std::unique_ptr<platform::NetworkResources> inner) : m_inner(std::move(inner)) {}
    std::vector<std::string> domains() override { return m_inner->domains(); }
    std::string ownDomain() override { return m_inner->ownDomain(); }
    platform::NetworkHosts hostsOf(const std::string& d) override { return m_inner->hostsOf(d); }
    std::optional<std::string> domainOfHost(const std::string& h) override { return m_inner->domainOfHost(h); }
    std::optional<std::vector<std::string>> sharesOf(const std::string& h) override {
        ++listings;
        return m_inner->sharesOf(h);
    }
    std::optional<std::vector<std::string>> directoriesOf(const std::string& p) override {
        ++listings;
        return m_inner->directoriesOf(p);
    }
    bool exists(const std::string& p) override { return m_inner->exists(p); }
    bool createDirectory(const std::string& p) override { return m_inner->createDirectory(p); }
    bool removeDirectory(const std::string& p) override { return m_inner->removeDirectory(p); }
    bool writeTest(const std::string& f) override { return m_inner->writeTest(f); }
    std::optional<std::string> readFirstLine(const std::string& f, size_t n) override {
        return m_inner->readFirstLine(f, n);
    }
    // Goes up by one for each sharesOf or directoriesOf call.
    int listings = 0;

private:
    std::unique_ptr<platform::NetworkResources> m_inner;
};

// The dialog with its world: the fixture's installation, a ping table and the counted resources.
struct BrowseFixture {
    // Without inner, the dialog browses through MountedNetworkResources; overSmb passes per-host
    // SMB resources instead. Members are built in declaration order, so window exists before
    // resources, and the dialog is made last.
    explicit BrowseFixture(int mode, std::unique_ptr<platform::NetworkResources> inner = nullptr)
        : resources(inner ? std::move(inner) : platform::MountedNetworkResources()) {
        CDlgBrowseNetwork::Services services;
        services.resources = &resources;
        // No host counts as registered.
        services.registeredHosts = [] { return std::vector<std::string>(); };
        // Records each round and its timeout. A host in silent gets 1460 and every other host 0.
        // silent is read at call time, so inserting into it later changes later rounds.
        services.ping = [this](const std::vector<std::string>& hosts, int timeoutMs) {
            pingRounds.push_back(hosts);
            timeouts.push_back(timeoutMs);
            std::vector<int> results;
            for (const std::string& host : hosts)
                results.push_back(silent.count(host) ? 1460 : 0);
            return results;
        };
        // The dialog writes the chosen path into chosen and its count of created data directories
        // into created; the tests read both afterwards.
        dialog = std::make_unique<CDlgBrowseNetwork>(nullptr, chosen, mode, created, 1, services);
        dialog->show();
    }

    // Takes the first exact match anywhere in the tree, or null when there is none. With a
    // repeated text such as "data", the first match found wins.
    QTreeWidgetItem* item(const QString& text) {
        auto found = dialog->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Expanding an item is what makes the dialog list its children.
    QTreeWidgetItem* expand(const QString& text) {
        QTreeWidgetItem* found = item(text);
        if (found)
            found->setExpanded(true);
        return found;
    }
    // The test goes on only once the marks for the new current item are done.
    void select(const QString& text) {
        dialog->tree()->setCurrentItem(item(text));
        QTRY_VERIFY(dialog->tree()->marksDone());
    }
    // A host whose only child is the placeholder has not been listed successfully.
    bool placeholderOnly(QTreeWidgetItem* host) {
        return host->childCount() == 1 && CTreeCtrlBrowseNetwork::kind(host->child(0)) == Kind::kPlaceholder;
    }

    WindowFixture window; // the installation: ADMIN, WS01 (this computer), HOSTB
    CountingResources resources;
    std::set<std::string> silent;
    std::vector<std::vector<std::string>> pingRounds;
    std::vector<int> timeouts;
    std::string chosen;
    int created = 0;
    std::unique_ptr<CDlgBrowseNetwork> dialog;
};

} // namespace

class BrowseNetworkTest : public QObject {
    Q_OBJECT
private slots:
    // Modes 0 to 3 each have their own caption. In every mode OK starts disabled.
    void captions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::newRow("directory choice") << 0 << "Verzeichniswahl";
        QTest::newRow("add host") << 1 << MessageText(1015, 4128);
        QTest::newRow("installation root") << 2 << MessageText(1015, 4129);
        QTest::newRow("this computer") << 3 << MessageText(1015, 4128);
    }
    // A fresh dialog per mode: the caption must match and OK must still be disabled.
    void captions() {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        BrowseFixture f(mode);
        QCOMPARE(f.dialog->windowTitle(), caption);
        QVERIFY(!f.dialog->okButton()->isEnabled());
    }

    // One ping round of 100 ms for every host; a silent host has its image and cannot be opened; this
    // computer is bold and selected; the status bar says where the list came from.
    void hostsArePingedInOneRound() {
        // All three hosts are pinged together in one round with a 100 ms timeout, in the order
        // ADMIN, HOSTB, WS01.
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        QCOMPARE(f.pingRounds.size(), size_t(1));
        QCOMPARE(f.timeouts, std::vector<int>{100});
        QCOMPARE(f.pingRounds[0], (std::vector<std::string>{"ADMIN", "HOSTB", "WS01"}));
        QCOMPARE(f.dialog->statusPanes()->text(1), QString("Hosts: 3"));
        QVERIFY(f.dialog->statusPanes()->text(2).contains("mounted below"));
        QTreeWidgetItem* own = f.item("WS01");
        QVERIFY(own->font(0).bold());
        QCOMPARE(f.dialog->tree()->currentItem(), own);

        // HOSTB is made silent before the domain change. Picking the new entry starts a second
        // ping round, which then sees HOSTB as silent.
        f.silent.insert("HOSTB"); // another domain, with HOSTB silent this time
        f.dialog->domainBox()->addItem("OTHER");
        f.dialog->domainBox()->setCurrentIndex(f.dialog->domainBox()->count() - 1);
        QCOMPARE(f.pingRounds.size(), size_t(2));
        QTreeWidgetItem* silent = f.item("HOSTB");
        // A silent host has no children, not even a placeholder, so it cannot be opened. ADMIN
        // answered, so it keeps its placeholder until it is expanded.
        QCOMPARE(silent->childCount(), 0);
        QVERIFY(f.placeholderOnly(f.item("ADMIN")));
    }

    // Modes 1 and 3 mark a directory with "PRJ" below it; mode 2 one with "NET\project.dat".
    void dataDirectoryMarks() {
        // Runs modes 1 and 2 only; mode 3 is checked in thisComputerOnly.
        for (int mode : {CDlgBrowseNetwork::kModeAddHost, CDlgBrowseNetwork::kModeInstallationRoot}) {
            BrowseFixture f(mode);
            f.expand("ADMIN");
            f.select("data");
            bool administration = mode == CDlgBrowseNetwork::kModeInstallationRoot;
            // ADMIN's data is a data directory in both modes, so the path field shows it without
            // "\*".
            QVERIFY(f.dialog->tree()->isDataDirectory(f.item("data")));
            QCOMPARE(f.dialog->pathField()->text(), QString("\\\\ADMIN\\data"));
            f.expand("HOSTB");
            // After expansion, HOSTB's first child is its share "data".
            QTreeWidgetItem* share = f.item("HOSTB")->child(0);
            f.dialog->tree()->setCurrentItem(share);
            QTRY_VERIFY(f.dialog->tree()->marksDone());
            // In mode 1 HOSTB's data is a data directory and OK is enabled; in mode 2 neither
            // holds.
            QCOMPARE(f.dialog->tree()->isDataDirectory(share), !administration);
            QCOMPARE(f.dialog->okButton()->isEnabled(), !administration);
        }
    }

    void thisComputerOnly() {
        BrowseFixture f(CDlgBrowseNetwork::kModeThisComputer);
        // Mode 3 shows WS01 alone, disables the domain box, Search and the host field, and pings
        // nothing.
        QCOMPARE(f.dialog->tree()->topLevelItemCount(), 1);
        QCOMPARE(f.dialog->tree()->currentItem()->text(0), QString("WS01"));
        QVERIFY(!f.dialog->domainBox()->isEnabled());
        QVERIFY(!f.dialog->searchButton()->isEnabled());
        QVERIFY(!f.dialog->hostField()->isEnabled());
        QVERIFY(f.pingRounds.empty());
    }

    void anItemIsListedOnce() {
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        // Expanding HOSTB lists its shares once and finds a single share.
        QTreeWidgetItem* host = f.expand("HOSTB");
        QCOMPARE(f.resources.listings, 1);
        QCOMPARE(host->childCount(), 1);
        // Collapsing and expanding again must not list a second time.
        host->setExpanded(false);
        host->setExpanded(true);
        QCOMPARE(f.resources.listings, 1);
        QCOMPARE(host->child(0)->text(0), QString("data"));
        // The share's path is the host and share joined in UNC form.
        QCOMPARE(CTreeCtrlBrowseNetwork::path(host->child(0)), std::string("\\\\HOSTB\\data"));
    }

    // A directory without a data directory: Prj and Usr are made, the write test passes, Yes returns
    // the path without "\*".
    void okCreatesANewDataDirectory() {
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        // fresh has no data directory yet.
        fs::create_directories(f.window.installation.uncRoot() + "/HOSTB/data/fresh");
        f.expand("HOSTB");
        f.expand("data");
        f.select("fresh");
        // A directory that is not a data directory shows "\*" after its path.
        QCOMPARE(f.dialog->pathField()->text(), QString("\\\\HOSTB\\data\\fresh\\*"));
        // Two answers are queued and consumed in order by the boxes the first OK raises. After
        // that OK the dialog stays open, Prj and Usr exist, created is 1 and nothing is chosen
        // yet.
        f.window.ui.answers = {platform::Answer::No, platform::Answer::Yes};
        f.dialog->okCommand();
        QVERIFY(f.dialog->isVisible());
        QVERIFY(fs::is_directory(f.window.installation.uncRoot() + "/HOSTB/data/fresh/Prj"));
        QVERIFY(fs::is_directory(f.window.installation.uncRoot() + "/HOSTB/data/fresh/Usr"));
        QCOMPARE(f.created, 1);
        // The write test's file __check__ must not be left in Usr.
        QVERIFY(!fs::exists(f.window.installation.uncRoot() + "/HOSTB/data/fresh/Usr/__check__"));
        QCOMPARE(f.window.ui.boxes.back().icon, platform::Icon::Question);
        QVERIFY(f.chosen.empty());
        f.dialog->okCommand(); // the directories are there now; the second OK takes them
        QCOMPARE(f.chosen, std::string("\\\\HOSTB\\data\\fresh"));
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        // With mounted resources, the last box carries no "mount -t cifs" hint, unlike the SMB
        // case.
        QCOMPARE(f.window.ui.boxes.back().text.find("mount -t cifs"), std::string::npos);
    }

    // The administration's own directory and one registered for another host are refused; the dialog
    // stays open and returns nothing.
    void okRefusals() {
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        // This project.srv registers old for another computer; its first line appears in the
        // refusal text.
        testsupport::WriteFile(f.window.installation.uncRoot() + "/HOSTB/data/old/prj/project.srv", "WS07 \\data\r\n");
        f.expand("ADMIN");
        f.select("data");
        // Choosing ADMIN's own data is refused with message 132/1 as an Information box.
        f.dialog->okCommand();
        QCOMPARE(f.window.ui.boxes.size(), size_t(1));
        QCOMPARE(f.window.ui.boxes.back().text, GetMessageText(132, 1));
        QCOMPARE(f.window.ui.boxes.back().icon, platform::Icon::Information);
        f.expand("HOSTB");
        // item() finds ADMIN's "data" first, which is already open, so HOSTB's share is reached
        // through child(0) instead.
        f.expand(QString("data")); // the first "data" is ADMIN's, already open
        QTreeWidgetItem* hostb = f.item("HOSTB")->child(0);
        hostb->setExpanded(true);
        QTreeWidgetItem* old = nullptr;
        // Looks for old among the share's children by text.
        for (int i = 0; i < hostb->childCount(); ++i)
            if (hostb->child(i)->text(0) == "old")
                old = hostb->child(i);
        QVERIFY(old);
        f.dialog->tree()->setCurrentItem(old);
        // old has prj below it, so it counts as a data directory and its path shows no "\*",
        // unlike fresh.
        QCOMPARE(f.dialog->pathField()->text(), QString("\\\\HOSTB\\data\\old"));
        f.dialog->okCommand();
        // The second refusal quotes the line read from project.srv. Each refusal beeps once, two
        // in all, and nothing is chosen.
        QCOMPARE(f.window.ui.boxes.back().text, GetMessageText(132, 2, "WS07 \\data"));
        QCOMPARE(f.window.ui.beeps.size(), size_t(2));
        QVERIFY(f.dialog->isVisible());
        QVERIFY(f.chosen.empty());
    }

    // The search refuses these names: empty, with backslashes, with a slash, with a control
    // character, with a blank, and one well-formed name whose host is silent.
    void searchRefusesBadNamesAndSilentHosts_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("backslash") << "\\\\HOSTB";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("control character") << "HOST\x01";
        QTest::newRow("blank") << "HO ST";
        QTest::newRow("silent") << "nohost";
    }
    void searchRefusesBadNamesAndSilentHosts() {
        QFETCH(QString, name);
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        // The name is upper-cased before pinging, so "nohost" is pinged as NOHOST. Only that case
        // reaches a second ping round; the other names are refused before any ping.
        f.silent.insert("NOHOST");
        int items = f.dialog->tree()->topLevelItemCount();
        f.dialog->hostField()->setText(name);
        f.dialog->searchCommand();
        QCOMPARE(f.window.ui.beeps.size(), size_t(1));
        QCOMPARE(f.pingRounds.size(), size_t(name == "nohost" ? 2 : 1));
        QCOMPARE(f.dialog->tree()->topLevelItemCount(), items);
        // After a refusal the tree is unchanged, there is one beep, and Search stays enabled.
        QVERIFY(f.dialog->searchButton()->isEnabled());
    }

    // A known host is found in its domain; an unknown one that answers is added under "?".
    void searchFindsHosts() {
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost);
        f.dialog->hostField()->setText("hostb");
        f.dialog->searchCommand();
        // The search pings only the upper-cased name, as round two.
        QCOMPARE(f.pingRounds[1], std::vector<std::string>{"HOSTB"});
        QCOMPARE(f.dialog->tree()->currentItem()->text(0), QString("HOSTB"));
        // A known host is selected in its domain, and the tree keeps its three hosts.
        QCOMPARE(f.dialog->tree()->topLevelItemCount(), 3);
        f.dialog->hostField()->setText("elsewhere");
        f.dialog->searchCommand();
        // An unknown host that answers replaces the list with itself alone, and the domain box
        // then has no current entry (-1). No beep is heard.
        QCOMPARE(f.dialog->tree()->currentItem()->text(0), QString("ELSEWHERE"));
        QCOMPARE(f.dialog->tree()->topLevelItemCount(), 1);
        QCOMPARE(f.dialog->domainBox()->currentIndex(), -1);
        QVERIFY(f.window.ui.beeps.empty());
    }

    // Over SMB: shares and directories of the private server, a new data directory made on it, a
    // share that refuses guests, a directory that vanished and a server that went away each beep and
    // leave the tree as it was.
    void overSmb() {
        // Unavailable gives the reason as text; it is empty when the private server can run.
        if (std::string why = testsupport::PrivateSmbServer::Unavailable(); !why.empty())
            QSKIP(why.c_str());
        testsupport::TempDir shares;
        fs::create_directories(shares / "data/plain");
        fs::create_directories(shares / "data/gone");
        fs::create_directories(shares / "data/marked/PRJ");
        // locked is the share that refuses guests.
        testsupport::PrivateSmbServer server({{"data", shares / "data"}, {"locked", shares / "locked", false}});
        // Resources per host over SMB, with options taken from the environment.
        BrowseFixture f(CDlgBrowseNetwork::kModeAddHost,
                        platform::PerHostNetworkResources(platform::SmbOptions::FromEnvironment()));
        // Searching by address finds the server and selects it under WORKGROUP.
        f.dialog->hostField()->setText("127.0.0.1");
        f.dialog->searchCommand();
        QTreeWidgetItem* host = f.dialog->tree()->currentItem();
        QCOMPARE(host->text(0), QString("127.0.0.1"));
        QCOMPARE(f.dialog->domainBox()->currentText(), QString("WORKGROUP"));
        host->setExpanded(true);
        // Expanding the host lists its two shares, data and locked.
        QCOMPARE(host->childCount(), 2);
        QTreeWidgetItem* locked = f.item("locked");
        locked->setExpanded(true);
        // Listing locked fails, so it keeps only its placeholder, closes again, and the dialog
        // beeps once.
        QVERIFY(f.placeholderOnly(locked));
        QVERIFY(!locked->isExpanded());
        QCOMPARE(f.window.ui.beeps.size(), size_t(1));
        f.expand("data");
        // marked has PRJ below it, so its path shows no "\*".
        f.select("marked");
        QCOMPARE(f.dialog->pathField()->text(), QString("\\\\127.0.0.1\\data\\marked"));
        // gone is removed after its parent was listed, so expanding it fails: the placeholder
        // stays and a second beep sounds.
        fs::remove(shares / "data/gone");
        QVERIFY(f.placeholderOnly(f.expand("gone")));
        QCOMPARE(f.window.ui.beeps.size(), size_t(2));

        f.select("plain");
        // One Yes is enough over SMB. The single OK makes Prj and Usr in plain, accepts the
        // directory, and its last box shows the mount command for the share.
        f.window.ui.answers = {platform::Answer::Yes};
        f.dialog->okCommand();
        QCOMPARE(f.chosen, std::string("\\\\127.0.0.1\\data\\plain"));
        QVERIFY(fs::is_directory(shares / "data/plain/Prj"));
        QVERIFY(fs::is_directory(shares / "data/plain/Usr"));
        QVERIFY(f.window.ui.boxes.back().text.find("mount -t cifs //127.0.0.1/data") != std::string::npos);

        // Once the server has stopped, expanding plain fails the same way, leaving its
        // placeholder, with a third beep.
        server.stop();
        QVERIFY(f.placeholderOnly(f.expand("plain")));
        QCOMPARE(f.window.ui.beeps.size(), size_t(3));
    }
};

WINDOW_TEST_CLASS(BrowseNetworkTest)
#include "BrowseNetwork_test.moc"
