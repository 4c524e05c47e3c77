// The check-out dialog: the last comment from the profile, OK enabled by it or by typing, the comment
// cut at 1024 characters and kept again, the running clock, the subject of each mode.
#include "TestMain.h"

#include "platform/Settings.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/window/CheckoutDialog.h"
#include "quillon/window/WindowText.h"
#include "tests/support/InstallationBuilder.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Profile key shared by both dialogs of okFollowsTheCommentAndKeepsIt, so the second one finds the
// comment the first one stored.
constexpr const char* kKey = "Tarvelmoor\\Checkout Test";

// Reads the stored comment straight from the user settings rather than through the dialog; an
// empty optional means nothing was stored under the key.
std::optional<std::string> LastComment() {
    return platform::SettingsStore::instance().getString(platform::Hive::User, CheckoutDialog::ProfileKey(kKey),
                                                         "LastCheckoutComment");
}

} // namespace

class CheckoutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void okFollowsTheCommentAndKeepsIt() {
        testsupport::InstallationBuilder installation;
        // The installation is fresh, so no comment is stored and OK starts disabled.
        CheckoutDialog first(kCheckoutHost, "WS01", kKey, nullptr);
        QCOMPARE(first.findChild<QLabel*>("subject")->text(), QString("WS01"));
        QVERIFY(!first.okButton()->isEnabled());
        // 1100 repeated characters plus "x" make 1101, above kCheckoutCommentLimit, so the cut
        // drops the "x" and part of the repeated run.
        first.commentField()->setPlainText(QString(1100, QChar(0xE9)) + "x");
        QCOMPARE(first.comment().size(), qsizetype(kCheckoutCommentLimit));
        QVERIFY(first.okButton()->isEnabled());
        first.okButton()->click();
        QCOMPARE(first.result(), int(QDialog::Accepted));
        // The stored string has one byte per character, so the kept comment is exactly
        // kCheckoutCommentLimit bytes.
        QCOMPARE(LastComment(), std::string(kCheckoutCommentLimit, '\xE9'));

        CheckoutDialog second(kCheckoutSingleProject, "Bridge A7", kKey, nullptr);
        QCOMPARE(second.findChild<QLabel*>("subject")->text(), QString("Bridge A7"));
        // A dialog of another mode under the same key is prefilled with the kept comment, and that
        // alone enables OK.
        QCOMPARE(second.comment(), QString(kCheckoutCommentLimit, QChar(0xE9)));
        QVERIFY(second.okButton()->isEnabled());
        second.findChild<QPushButton*>("cancel")->click();
        QCOMPARE(second.result(), int(QDialog::Rejected));
    }

    void theClockRuns() {
        testsupport::InstallationBuilder installation;
        CheckoutDialog dialog(kCheckoutHost, "WS01", kKey, nullptr);
        // The clock is empty at construction and filled by a later event, at most a second on.
        QVERIFY(dialog.clockText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.clockText().isEmpty(), 1000);
        QString first = dialog.clockText();
        // Weekday name, day.month.year, three blanks, then an hour padded with a blank or a digit.
        QVERIFY(
            first.contains(QRegularExpression("^[A-Z][a-z]+day, \\d+\\.\\d\\d\\.\\d{4}   [ \\d]\\d:\\d\\d:\\d\\d$")));
        // A change within 2.5 seconds shows the clock keeps running after its first tick.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.clockText() != first, 2500);
        QCOMPARE(dialog.findChild<QLabel*>("clock")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
};

WINDOW_TEST_CLASS(CheckoutDialogTest)
#include "CheckoutDialog_test.moc"
