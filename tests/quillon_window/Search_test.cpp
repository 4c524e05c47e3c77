// The search pattern, the search walk with its dialog, the divider's limits and the window placement.
#include "TestMain.h"
#include "WindowFixture.h"

#include "quillon/window/CBmButton.h"
#include "quillon/window/CDlgProperties.h"
#include "quillon/window/CQuillonSearchDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/CWindowPlacement.h"
#include "quillon/window/TreeSearch.h"

#include "platform/Settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Tests search-pattern matching, the search walk through its dialog, the divider's limits, window
// placement and the properties dialog's sizing.
class SearchTest : public QObject {
    Q_OBJECT
private slots:
    // Per these rows, matching ignores case, finds the text anywhere, ignores blanks around the
    // text, and treats ? as exactly one character. With two leading stars the pattern no longer
    // matches.
    void patterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("anywhere, any case") << "tow" << "Harbour Tower" << true;
        QTest::newRow("a star at each end") << "*tow*" << "Harbour Tower" << true;
        QTest::newRow("only one star is dropped") << "**tow" << "Harbour Tower" << false;
        QTest::newRow("blanks around the text") << "tower" << "  Harbour Tower   " << true;
        QTest::newRow("? in the middle") << "b?idge" << "Bridge A7" << true;
        QTest::newRow("? in the middle, wrong neighbour") << "b?odge" << "Bridge A7" << false;
        QTest::newRow("? first") << "?ridge" << "Bridge A7" << true;
        // The ? needs one more character, and none follows "A7".
        QTest::newRow("? beyond the end") << "a7?" << "Bridge A7" << false;
        QTest::newRow("not there") << "depot" << "Bridge A7" << false;
    }
    void patterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QCOMPARE(SearchPatternMatches(pattern.toStdString(), text.toStdString()), found);
    }

    // Continue at the first match, Cancel at the second: the second stays selected, no beep.
    void cancelAtAMatchKeepsItSelected() {
        WindowFixture fixture;
        fixture.addProject("Clinic North", "WS01");
        fixture.addProject("Clinic South", "HOSTB");
        CQuillonDlg& window = fixture.open();
        window.tab()->searchField()->setText("clinic*");
        int answers = 0;
        QTimer driver;
        // The search dialog opens while searchButton()->click() is still running, so this timer
        // answers it from the event loop inside that call. The first answer is Continue and the
        // second is Cancel.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = window.findChild<CQuillonSearchDlg*>();
            if (!dialog || !dialog->isVisible())
                return;
            const char* button = ++answers == 1 ? "continue" : "cancel";
            dialog->findChild<QPushButton*>(button)->click();
        });
        driver.start(10);
        // The click returns only after the walk ends, and stopping the driver then keeps it from
        // answering anything later.
        window.tab()->searchButton()->click();
        driver.stop();
        // Exactly two answers means the dialog appeared once for each of the two clinics.
        QCOMPARE(answers, 2);
        QCOMPARE(window.tab()->hostsTree()->currentItem()->text(0), QString("Clinic South"));
        QVERIFY(fixture.ui.beeps.empty());
        QVERIFY(window.tab()->searchButton()->isEnabled());
    }

    // The first click, with an empty pattern, beeps once; the second, with a pattern that matches
    // nothing, beeps again.
    void searchWithoutMatchOrPatternBeeps() {
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        window.tab()->searchButton()->click();
        window.tab()->searchField()->setText("nothing like it");
        window.tab()->searchButton()->click();
        QCOMPARE(fixture.ui.beeps.size(), size_t(2));
    }

    void dividerKeepsTheProjectsTreeAndTheButtons() {
        WindowFixture fixture;
        CQuillonDlg& window = fixture.open();
        CQuillonTabCtrl* tab = window.tab();
        int start = tab->dividerX();
        // Refused moves are one to the divider's current place, one 12 from the right edge and one
        // to x 100; a move to 300 is accepted.
        QVERIFY(!tab->moveDivider(start));
        QVERIFY(!tab->moveDivider(tab->width() - 12));
        QVERIFY(!tab->moveDivider(100));
        QVERIFY(tab->moveDivider(300));
        // The hosts tree ends two pixels left of the divider, and the projects tree ends 11 pixels
        // from the tab's right edge.
        QCOMPARE(tab->hostsTree()->geometry().right(), 298);
        QVERIFY(tab->projectsTree()->x() > 300);
        QCOMPARE(tab->projectsTree()->geometry().right(), tab->width() - 11);
    }

    void placementOnAMissingMonitorIsNotApplied() {
        QVERIFY(CWindowPlacement::Applies(QRect(100, 100, 600, 400), QSize(1280, 900)));
        // A window from 3000 to 3600 lies wholly right of a 1280-wide screen, and one from -700 to
        // -100 wholly left of it, so neither applies.
        QVERIFY(!CWindowPlacement::Applies(QRect(3000, 100, 600, 400), QSize(1280, 900)));
        QVERIFY(!CWindowPlacement::Applies(QRect(-700, 100, 600, 400), QSize(1280, 900)));
        WindowFixture fixture;
        std::string key = CWindowPlacement::ProfileKey("QuillonTest");
        auto& store = platform::SettingsStore::instance();
        // The stored placement, 5000 to 5700 across, is written before the window opens, so open()
        // reads it and must refuse it.
        for (auto [name, value] : {std::pair{"wp.left", 5000}, {"wp.right", 5700}, {"wp.top", 50}, {"wp.bottom", 550}})
            QVERIFY(store.setNumber(platform::Hive::User, key, name, static_cast<uint32_t>(value)));
        CQuillonDlg& window = fixture.open();
        QVERIFY(window.geometry().left() < 5000);
        QVERIFY(window.minimumWidth() == 640 && window.minimumHeight() == 400);
    }

    void propertiesGrowWithALongPath() {
        PropertiesRecord project{"Tarvelmoor Quillon", "Project", "Name:", "Path:", "Contents:", "Files:", "",
                                 "Bridge A7", "\\\\HOSTB\\data\\prj\\n0000003.prj", "Free space:", 3, 12, -1, 1.5};
        CDlgProperties shortPath(project, nullptr);
        // The text combines "Project" with the count 3, and the files line combines 12 files with
        // 1.5 formatted as "1.50 MB".
        QCOMPARE(shortPath.text(1031), QString("Project [3]"));
        QCOMPARE(shortPath.text(1035), QString("Files: 12  (1.50 MB)"));
        // Adding 120 characters to the path must widen the field, and the dialog must grow by
        // exactly that amount.
        project.path += "\\" + std::string(120, 'd');
        CDlgProperties longPath(project, nullptr);
        int growth = longPath.fieldWidth() - shortPath.fieldWidth();
        QVERIFY(growth > 0);
        QCOMPARE(longPath.width() - shortPath.width(), growth);
        QCOMPARE(CDlgProperties::SpaceRoot("\\\\HOSTB\\data\\prj\\x"), std::string("\\\\HOSTB\\data"));
        // 3 × 1073741824 bytes is 3072 MB, shown along with 3.00 GB.
        QCOMPARE(CDlgProperties::SpaceText(3ull * 1073741824), QString("3072 MB (3.00 GB)"));
    }
};

// Adds the class to the list that TestMain runs.
WINDOW_TEST_CLASS(SearchTest)
#include "Search_test.moc"
