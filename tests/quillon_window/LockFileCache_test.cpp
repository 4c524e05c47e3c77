// The lock file test with its memory of directories read: a lock file that appears or goes after a
// directory was read is still seen, in any letter case, and nothing is followed out of the tree.
#include "TestMain.h"

#include "platform/FileSystem.h"
#include "quillon/window/LockFileCache.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

// Long enough that the directory's clock has ticked since its last change, so the cache trusts it.
constexpr auto kRacyWindow = std::chrono::milliseconds(30);

void LetTheDirectoryAge() {
    std::this_thread::sleep_for(kRacyWindow + std::chrono::milliseconds(20));
}

LockFileTarget Target(const std::string& directory) {
    return {directory, directory};
}

} // namespace

class LockFileCacheTest : public QObject {
    Q_OBJECT
private slots:
    void lockFileAppearingAndGoingIsSeen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "prjlock.inf";
        QTest::newRow("upper case") << "PRJLOCK.INF";
        QTest::newRow("mixed case") << "PrjLock.Inf";
    }
    void lockFileAppearingAndGoingIsSeen() {
        QFETCH(QString, name);
        testsupport::TempDir root;
        const std::string directory = root / "n0000001.prj";
        std::filesystem::create_directory(directory);
        const std::string lockFile = directory + "/" + name.toStdString();
        LockFileCache cache(kRacyWindow);
        LetTheDirectoryAge();
        QVERIFY(!cache.inUse(Target(directory)));
        QVERIFY(!cache.inUse(Target(directory))); // from memory now

        LetTheDirectoryAge();
        std::optional<platform::File> held = platform::File::open(
            lockFile, platform::Access::Write, platform::ShareMode::ShareNone, platform::Disposition::CreateAlways);
        QVERIFY(held);
        QVERIFY(cache.inUse(Target(directory)));
        LetTheDirectoryAge();
        QVERIFY(cache.inUse(Target(directory))); // a held file is asked again every time

        held.reset(); // the CAD program ends: its file is a leftover that the next test removes
        QVERIFY(!cache.inUse(Target(directory)));
        QVERIFY(!std::filesystem::exists(lockFile));

        LetTheDirectoryAge();
        QVERIFY(!cache.inUse(Target(directory)));
        std::ofstream(lockFile).put('x');
        QVERIFY(!cache.inUse(Target(directory)));
        QVERIFY(!std::filesystem::exists(lockFile));
    }

    // A project directory that is a symbolic link is not entered: the held file beyond it stays
    // unnoticed and a stale one there stays where it is.
    void linkedDirectoryIsNotFollowed() {
        testsupport::TempDir root;
        std::filesystem::create_directory(root / "elsewhere");
        std::ofstream(root / "elsewhere/prjlock.inf").put('x');
        std::filesystem::create_directory_symlink(root / "elsewhere", root / "n0000002.prj");
        LockFileCache cache(kRacyWindow);
        QVERIFY(!cache.inUse(Target(root / "n0000002.prj")));
        QVERIFY(std::filesystem::exists(root / "elsewhere/prjlock.inf"));
    }

    // A round gives its answers in the order of its directories, whichever thread tested them; the
    // product path is used when the guessed native one is missing.
    void roundAnswersInOrder() {
        testsupport::TempDir root;
        std::vector<LockFileTarget> targets;
        std::vector<platform::File> heldFiles;
        std::vector<char> expected;
        for (int i = 0; i < 700; ++i) {
            const std::string directory = root / ("n" + std::to_string(1000000 + i) + ".prj");
            std::filesystem::create_directory(directory);
            targets.push_back(Target(directory));
            expected.push_back(i % 97 == 5 ? 1 : 0);
            if (expected.back())
                heldFiles.push_back(*platform::File::open(directory + "/PRJLOCK.inf", platform::Access::Write,
                                                          platform::ShareMode::ShareNone,
                                                          platform::Disposition::CreateAlways));
        }
        targets[5].native = root / "N1000005.PRJ";
        LockFileCache cache(kRacyWindow);
        LockFileRound round(cache, targets, true);
        QCOMPARE(round.answers(), expected);
        LockFileRound again(cache, targets, true);
        QCOMPARE(again.answers(), expected);
    }
};

WINDOW_TEST_CLASS(LockFileCacheTest)
#include "LockFileCache_test.moc"
