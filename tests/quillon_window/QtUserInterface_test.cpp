// The Qt progress window: heading, title of the current file, a bar of the total that only moves
// forward, the endless form, and Cancel.
#include "TestMain.h"

#include "quillon/window/QtUserInterface.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>

namespace {

QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class QtUserInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void progressWindowFollowsTheCopy() {
        QtUserInterface ui;
        std::unique_ptr<platform::ProgressWindow> progress = ui.openProgress(nullptr, "Check out");
        QProgressDialog* dialog = ShownProgress();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Check out"));
        QCOMPARE(dialog->maximum(), 0); // endless until a total is known

        progress->setHeading("Copying project \xe4");
        progress->setTitle("\\\\HOSTB\\data\\prj\\n0000001.prj\\a.dat");
        QCOMPARE(dialog->labelText(), QString::fromUtf8("Copying project \u00e4"));
        QCOMPARE(dialog->windowTitle(), QString("\\\\HOSTB\\data\\prj\\n0000001.prj\\a.dat"));

        progress->setTotal(400);
        const int steps = dialog->maximum();
        QCOMPARE(dialog->value(), 0);
        progress->add(100);
        QCOMPARE(dialog->value(), steps / 4);
        progress->add(500); // more than announced stays at the end
        QCOMPARE(dialog->value(), steps);
        progress->setTotal(1000); // a new total starts again
        QCOMPARE(dialog->value(), 0);

        progress->startEndless();
        QCOMPARE(dialog->maximum(), 0);

        QVERIFY(!progress->cancelled());
        dialog->cancel();
        QVERIFY(progress->cancelled());
        progress.reset();
        QVERIFY(!ShownProgress());
    }
};

WINDOW_TEST_CLASS(QtUserInterfaceTest)
#include "QtUserInterface_test.moc"
