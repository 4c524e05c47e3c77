// The project commands of the trees: the menu, delete, rename, copy and move by menu and by drop,
// New project and the name cut dialog.
#include "TestMain.h"
#include "WindowFixture.h"

#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CPrjNameCutDialog.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/NewProjectName.h"
#include "quillon/window/TreeMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A project counts as present when the store finds its padded name and returns 0.
bool Exists(const std::string& name) {
    PRJ record;
    return get_project_info(PadProjectName(name), record) == 0;
}

// Gives an empty string for a project the store does not know.
std::string HostOf(const std::string& name) {
    PRJ record;
    return get_project_info(PadProjectName(name), record) == 0 ? record.host : std::string();
}

// Encodes a built menu the same way menus() writes its expected lists: 0 for a separator, the id
// for an enabled entry, minus the id for a disabled one.
QList<int> Ids(QMenu* menu) {
    QList<int> ids;
    for (QAction* action : menu->actions())
        ids.append(action->isSeparator() ? 0 : (action->isEnabled() ? 1 : -1) * action->data().toInt());
    return ids;
}

// Drops the project `name` at `target` of `tree`, as a real drag would end.
void Drop(CQuillonTreeCtrl* tree, QTreeWidgetItem* target, const QString& name, bool ctrl) {
    QMimeData mime;
    mime.setData(kProjectMimeType, DragData(name));
    QPointF at = tree->visualItemRect(target).center();
    Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // Enter, move and drop go to the viewport in the order a real drag ends, all three with both
    // copy and move allowed and the same modifiers.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(tree->viewport(), &enter);
    QApplication::sendEvent(tree->viewport(), &move);
    QApplication::sendEvent(tree->viewport(), &drop);
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menus_data() {
        QTest::addColumn<bool>("hostsTree");
        QTest::addColumn<bool>("emptyArea");
        QTest::addColumn<uint>("data");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("thisComputer");
        QTest::addColumn<QList<int>>("ids");
        // An ordinary project gets five enabled commands, a separator and entry 1.
        QTest::newRow("normal project") << true << false << uint(PRJ_NORMAL) << false << false
                                        << QList<int>{2, 3, 5, 6, 10, 0, 1};
        // A project in use shows only entry 1, unless Ctrl adds 253 and a separator.
        QTest::newRow("in use, Ctrl") << true << false << uint(PRJ_INUSE) << true << false << QList<int>{253, 0, 1};
        QTest::newRow("in use") << true << false << uint(PRJ_INUSE) << false << false << QList<int>{1};
        // On this computer, entry 4 is disabled because the context never makes the user an
        // administrator.
        QTest::newRow("this computer") << true << false << uint(HOST_DATASERVER) << false << true
                                       << QList<int>{-4, 255, 0, 7, 63466, 0, 1};
        // An admin server here also disables 255 and drops 63466, leaving one entry fewer than the
        // row above.
        QTest::newRow("admin server here") << true << false << uint(HOST_ADMINSERVER) << false << true
                                           << QList<int>{-4, -255, 0, 7, 0, 1};
        QTest::newRow("checked out, Ctrl") << true << false << uint(HOST_CHECKEDOUT) << true << false
                                           << QList<int>{2069, 0, 1};
        QTest::newRow("unreachable host") << true << false << uint(HOST_UNREACHABLE) << false << false
                                          << QList<int>{1, 63466};
        // An empty area of the hosts tree shows only two entries and no separator.
        QTest::newRow("hosts tree, empty") << true << true << 0u << false << false << QList<int>{63467, 63465};
        QTest::newRow("projects tree, empty") << false << true << 0u << false << true << QList<int>{-4, 0, 7, 0, 1};
    }
    // Entries are given as id, negated when disabled (the user is no system administrator here), so
    // the host commands with negative ids show positive while disabled.
    void menus() {
        QFETCH(bool, hostsTree);
        QFETCH(bool, emptyArea);
        QFETCH(uint, data);
        QFETCH(bool, ctrl);
        QFETCH(bool, thisComputer);
        QFETCH(QList<int>, ids);
        // The five false flags are fixed for every row; the braces fill MenuContext in declaration
        // order, so the order of its fields must stay as written here.
        MenuContext context{hostsTree, emptyArea, data, ctrl, false, false, false, thisComputer, false};
        QList<int> shown;
        for (const MenuEntry& entry : TreeMenuEntries(context))
            shown.append(entry.enabled || entry.id == 0 ? entry.id : -entry.id);
        QCOMPARE(shown, ids);
    }

    void menuOfAProjectOfACheckedOutHostRefusesRename() {
        WindowFixture fixture;
        fixture.addProject("Harbour Tower", "WS01");
        // A "WS01.out" admin file puts WS01 in the checked-out state, so rename (6) turns disabled
        // while the rest of the normal-project menu stays as in menus().
        fixture.installation.writeAdminFile("WS01.out", "Computer: WS01\n");
        CQuillonDlg& window = fixture.open();
        std::unique_ptr<QMenu> menu(window.tab()->projectsTree()->buildContextMenu(fixture.projectsItem("Harbour Tower"), false));
        QCOMPARE(Ids(menu.get()), (QList<int>{2, 3, 5, -6, 10, 0, 1}));
    }

    void deleteAsksAndErases() {
        WindowFixture fixture;
        fixture.addProject("Old Brewery", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* projects = window.tab()->projectsTree();
        // Answers are used in order: No for the command run by code, which keeps the project, then
        // Yes for the Delete key, which erases it; each question counts one box.
        fixture.ui.answers = {platform::Answer::No, platform::Answer::Yes};
        projects->runCommand(kCommandDelete, fixture.projectsItem("Old Brewery"));
        QVERIFY(Exists("Old Brewery"));
        projects->setCurrentItem(fixture.projectsItem("Old Brewery"));
        // The tree takes Delete on key release, so a release alone is enough.
        QTest::keyRelease(projects, Qt::Key_Delete);
        QVERIFY(!Exists("Old Brewery"));
        // The item disappears only after later events, hence the retrying check.
        QTRY_VERIFY(!fixture.projectsItem("Old Brewery"));
        QCOMPARE(fixture.ui.boxes.size(), size_t(2));
    }

    // While a refresh builds its table the old items still stand in the hosts tree. A click and Delete
    // on one of them, or a drop onto one, change nothing: the refresh would go on to show the old state.
    // The input comes once the half-built table knows the target host, which takes a round of events
    // amid the projects.
    void inputDuringARefreshChangesNothing_data() {
        QTest::addColumn<bool>("drop");
        QTest::newRow("click and Delete") << false;
        QTest::newRow("drop") << true;
    }
    void inputDuringARefreshChangesNothing() {
        QFETCH(bool, drop);
        WindowFixture fixture;
        fixture.addProject("Old Brewery", "WS01");
        fixture.addProject("Pier 4", "HOSTB");
        // Sixty-four filler projects make the refresh long enough to process events partway
        // through.
        for (int i = 0; i < 64; ++i)
            fixture.addProject("Filler " + std::to_string(i), "ADMIN");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        fixture.hostsItem("WS01")->setExpanded(true);
        fixture.ui.answers = {platform::Answer::Yes};
        bool done = false;
        // The closure reschedules itself every event round until the half-built host table knows
        // HOSTB, and only then sends its input.
        std::function<void()> input = [&] {
            if (!window.hostTable().find("HOSTB")) {
                QTimer::singleShot(0, hosts, input);
                return;
            }
            done = true;
            if (drop) {
                Drop(hosts, fixture.hostsItem("HOSTB"), "Old Brewery", false);
                return;
            }
            QRect old = hosts->visualItemRect(fixture.hostsItem("Old Brewery"));
            QTest::mouseClick(hosts->viewport(), Qt::LeftButton, {}, old.center());
            QTest::keyClick(hosts, Qt::Key_Delete);
        };
        QTimer::singleShot(0, hosts, input);
        // The refresh runs events while it works, so the queued input fires inside this call.
        window.fullRefresh("WS01");
        // Proves the input really arrived during the refresh and not after it.
        QVERIFY(done);
        QCOMPARE(HostOf("Old Brewery"), std::string("WS01"));
        QVERIFY(fixture.hostsItem("Old Brewery"));
        // No question was asked, so the Yes answer stayed unused.
        QVERIFY(fixture.ui.boxes.empty());
    }

    void rename_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The empty, unchanged and leading-blank names all leave the project under its old name.
        QTest::newRow("empty") << "" << "Market Hall";
        QTest::newRow("same") << "Market Hall" << "Market Hall";
        QTest::newRow("leading blank") << " Covered Market" << "Market Hall";
        QTest::newRow("new name") << "Covered Market" << "Covered Market";
    }
    void rename() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        WindowFixture fixture;
        fixture.addProject("Market Hall", "WS01");
        CQuillonDlg& window = fixture.open();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        CQuillonTreeCtrl* projects = window.tab()->projectsTree();
        projects->setFocus();
        projects->setCurrentItem(fixture.projectsItem("Market Hall"));
        QTest::keyRelease(projects, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor caps names at 50 characters, the same limit longCopyNameIsOfferedCut checks.
        QCOMPARE(editor->maxLength(), 50);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The rename lands after later events, so both checks retry.
        QTRY_VERIFY(Exists(expected.toStdString()));
        QTRY_VERIFY(fixture.projectsItem(expected));
    }

    void copyByMenuAndMoveByDrop() {
        WindowFixture fixture;
        fixture.addProject("Bridge A7", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        fixture.ui.answers = {platform::Answer::Yes};
        // Copy then paste onto HOSTB creates "Copy of Bridge A7" there and leaves the source on
        // WS01.
        hosts->runCommand(kCommandCopy, fixture.hostsItem("Bridge A7"));
        hosts->runCommand(kCommandPaste, fixture.hostsItem("HOSTB"));
        QCOMPARE(HostOf("Copy of Bridge A7"), std::string("HOSTB"));
        QTRY_VERIFY(fixture.hostsItem("Copy of Bridge A7"));

        fixture.ui.answers = {platform::Answer::Yes};
        // A drop without Ctrl onto the ADMIN host item moves the project.
        Drop(hosts, fixture.hostsItem("ADMIN"), "Bridge A7", false);
        QCOMPARE(HostOf("Bridge A7"), std::string("ADMIN"));
        fixture.ui.answers = {platform::Answer::Yes};
        // A Ctrl drop onto a project item is refused with a beep and moves nothing, so the host
        // stays ADMIN.
        Drop(hosts, fixture.hostsItem("Copy of Bridge A7"), "Bridge A7", true);
        QCOMPARE(fixture.ui.beeps.size(), size_t(1));
        QCOMPARE(HostOf("Bridge A7"), std::string("ADMIN"));
    }

    // A refresh between the press on a project and the move that would drag it replaces the host's
    // item: the move drags nothing, least of all the item that is gone.
    void refreshBetweenPressAndMoveDragsNothing() {
        WindowFixture fixture;
        fixture.addProject("Bridge A7", "WS01");
        CQuillonDlg& window = fixture.open();
        CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
        fixture.hostsItem("WS01")->setExpanded(true);
        // Position of the project item before the refresh replaces it.
        QPoint at = hosts->visualItemRect(fixture.hostsItem("Bridge A7")).center();
        QTest::mousePress(hosts->viewport(), Qt::LeftButton, {}, at);
        fixture.addProject("Pier 4", "WS01");
        window.fullRefresh("WS01");
        QPoint away = at + QPoint(0, 10);
        // A move with the left button held, 10 pixels below the press, as the start of a drag
        // would look.
        QMouseEvent move(QEvent::MouseMove, away, hosts->viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(hosts->viewport(), &move);
        QTest::mouseRelease(hosts->viewport(), Qt::LeftButton, {}, away);
        // No drag began, so the clipboard has no source item.
        QCOMPARE(window.clipboard().source, nullptr);
    }

    void newProjectTakesTheFirstFreeCandidate() {
        WindowFixture fixture;
        // Takes every candidate but the last, so the last one is the first free.
        for (int i = 0; i < kNewProjectCandidates - 1; ++i)
            fixture.addProject(NewProjectCandidate(i), "HOSTB");
        CQuillonDlg& window = fixture.open();
        window.newProjectCommand("HOSTB");
        // The new project is named by the last candidate, and afterwards a line editor holds focus
        // for renaming it.
        QVERIFY(Exists(NewProjectCandidate(kNewProjectCandidates - 1)));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // With every candidate taken, a second New project only beeps.
        window.newProjectCommand("HOSTB");
        QVERIFY(!fixture.ui.beeps.empty());
    }

    void longCopyNameIsOfferedCut() {
        std::string source(45, 'x');
        // "Copy of " adds 8 characters to 45, giving 53, which the dialog cuts to 50.
        std::string proposal = "Copy of " + source;
        CPrjNameCutDialog dialog(source, proposal, nullptr);
        QCOMPARE(dialog.name().size(), 50);
        // The explanation names the full source, and then says more than the name alone.
        QVERIFY(dialog.explanation().contains(QString::fromStdString(source)));
        QVERIFY(dialog.explanation().size() > qsizetype(source.size()));
    }
};

WINDOW_TEST_CLASS(CommandsTest)
#include "Commands_test.moc"
