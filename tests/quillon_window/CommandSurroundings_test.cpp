// Where the boxes of a command run go: windows only for a run that a desktop started without a
// terminal and whose streams nobody takes.
#include "TestMain.h"

#include "quillon/window/CommandSurroundings.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(StreamKind)

class CommandSurroundingsTest : public QObject {
    Q_OBJECT
private slots:
    void boxesAsWindows_data() {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("display");
        QTest::addColumn<StreamKind>("output");
        QTest::addColumn<StreamKind>("error");
        QTest::addColumn<bool>("windows");
        QTest::newRow("launcher, streams to nothing") << false << true << StreamKind::None << StreamKind::None << true;
        QTest::newRow("launcher, session log") << false << true << StreamKind::SessionLog << StreamKind::SessionLog
                                               << true;
        QTest::newRow("terminal") << true << true << StreamKind::None << StreamKind::None << false;
        QTest::newRow("no display") << false << false << StreamKind::None << StreamKind::None << false;
        QTest::newRow("output taken") << false << true << StreamKind::Taken << StreamKind::None << false;
        QTest::newRow("error taken") << false << true << StreamKind::SessionLog << StreamKind::Taken << false;
    }
    void boxesAsWindows() {
        QFETCH(bool, terminal);
        QFETCH(bool, display);
        QFETCH(StreamKind, output);
        QFETCH(StreamKind, error);
        QFETCH(bool, windows);
        QCOMPARE(BoxesAsWindows({terminal, display, output, error}), windows);
    }

    // A pipe or a file is read by whoever gave it; /dev/null and a closed stream by nobody; the
    // journal stream that systemd names is the desktop session's log.
    void kindsOfStreams() {
        testsupport::TempDir directory;
        const std::string logPath = directory / "log";
        int file = open(logPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        int pipeEnds[2];
        QVERIFY(file >= 0 && pipe(pipeEnds) == 0);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        QCOMPARE(KindOfStream(file), StreamKind::Taken);
        QCOMPARE(KindOfStream(pipeEnds[1]), StreamKind::Taken);
        QCOMPARE(KindOfStream(null), StreamKind::None);
        QCOMPARE(KindOfStream(-1), StreamKind::None);
        struct stat facts;
        QVERIFY(fstat(file, &facts) == 0);
        testsupport::ScopedEnv journal("JOURNAL_STREAM", std::to_string(facts.st_dev) + ":" +
                                                             std::to_string(facts.st_ino));
        QCOMPARE(KindOfStream(file), StreamKind::SessionLog);
        for (int fd : {file, pipeEnds[0], pipeEnds[1], null})
            close(fd);
    }

    // A display that draws into memory, or a local one whose socket is gone, is no display.
    void displaysThatNobodySees_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("qtPlatform");
        QTest::newRow("offscreen") << ":0" << "offscreen";
        QTest::newRow("gone") << ":987" << "";
        QTest::newRow("none") << "" << "";
    }
    void displaysThatNobodySees() {
        QFETCH(QString, display);
        QFETCH(QString, qtPlatform);
        testsupport::ScopedEnv environment;
        environment.set("DISPLAY", display.toStdString());
        environment.set("WAYLAND_DISPLAY", std::nullopt);
        environment.set("QT_QPA_PLATFORM", qtPlatform.isEmpty() ? std::nullopt : std::optional(qtPlatform.toStdString()));
        QVERIFY(!ProbeCommandSurroundings().display);
    }
};

WINDOW_TEST_CLASS(CommandSurroundingsTest)
#include "CommandSurroundings_test.moc"
