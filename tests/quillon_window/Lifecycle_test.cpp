// Closing the window while a refresh runs, and the help command when no help file opens.
#include "TestMain.h"
#include "WindowFixture.h"

#include "TavCor_Reg10/TavReg.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // The refresh stops at the next project, gives the cursor back and starts no timer.
    void closingDuringARefreshStopsIt() {
        WindowFixture fixture;
        for (int i = 0; i < 150; ++i)
            fixture.addProject("Project " + std::to_string(i), i % 2 ? "WS01" : "HOSTB");
        CQuillonDlg& window = fixture.open();
        const int refreshes = window.refreshCount();
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        window.fullRefresh("WS01");
        QVERIFY(window.closing());
        QVERIFY(!window.refreshing());
        QCOMPARE(window.refreshCount(), refreshes);
        QCOMPARE(window.tab()->hostsTree()->topLevelItemCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
        const int ticks = window.checkCount();
        QTest::qWait(300);
        QCOMPARE(window.checkCount(), ticks);
    }

    // The help file in the language's folder of the help directory; when it cannot be opened, an
    // error box names it in upper case with the system's reason.
    void missingHelpFileIsReported() {
        WindowFixture fixture;
        fixture.installation.machineSetting("InstallRoot", "HelpPath", fixture.installation.root() + "/help");
        QVERIFY(NSYST_TavRegPutNumber("HKCU", "Settings\\InstalledLanguageLCID", 1031));
        CQuillonDlg& window = fixture.open();
        window.helpCommand();
        QCOMPARE(fixture.ui.boxes.size(), size_t(1));
        const platform::MessageBoxRequest& box = fixture.ui.boxes.front();
        QCOMPARE(box.icon, platform::Icon::Error);
        QCOMPARE(box.caption, std::string(kQuillonCaption));
        QString expected = QString::fromStdString(fixture.installation.root() + "/help\\1031\\quillon.chm").toUpper();
        QCOMPARE(QString::fromStdString(box.text), expected + "\n\n" + QString::fromStdString(SystemErrorText(2)));
        QVERIFY(!QApplication::overrideCursor());
    }
};

WINDOW_TEST_CLASS(LifecycleTest)
#include "Lifecycle_test.moc"
