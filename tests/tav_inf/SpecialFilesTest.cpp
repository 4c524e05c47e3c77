// Object file names that do not name a regular file: a FIFO must not block the exports, and a
// symbolic link is not followed.
#include "ObjectFixtures.h"

#include "tav_inf/tav_inf.h"

#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

using namespace tavinftest;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory and a scripted user interface that stays installed
// while the fixture lives. Any message box the library raises is collected in ui.boxes, so a test
// can check that a special file raised none.
class SpecialFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};

    std::string Fifo(const std::string& name) {
        const std::string path = dir / name;
        // mkfifo creates no parent directories, so nested names such as "tree/sub/pipe.nas" need
        // them made first.
        fs::create_directories(fs::path(path).parent_path());
        // A failed mkfifo is recorded as a test failure, but the path is still returned so the
        // test runs on.
        EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
        return path;
    }

    /// Runs `call`; when it hangs on the FIFO, opens the FIFO's other end so that it comes back, and fails.
    int WithinSeconds(const std::string& fifo, const std::function<int()>& call) {
        // std::launch::async forces a thread of its own, so a call stuck in open() on the FIFO
        // cannot stall the test thread.
        auto running = std::async(std::launch::async, call);
        // Ten seconds is only a ceiling: a call that never opens the FIFO returns at once.
        if (running.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            ADD_FAILURE() << "blocked on " << fifo;
            // On Linux, O_RDWR opens a FIFO without waiting and gives the blocked opener its other
            // end. Without it, wait() and the future's destructor would hang for good.
            const int unblock = open(fifo.c_str(), O_RDWR);
            running.wait();
            close(unblock);
        }
        // get() hands back the call's result after the hang has been reported, or rethrows what
        // the call threw.
        return running.get();
    }
};

// The output buffers are filled and then thrown away. Only the result is kept, and on request the
// stamp, copied as exactly twelve bytes with its zero padding, so tests can compare the padding
// byte for byte.
int Info(const std::string& path, std::string* stampOut = nullptr) {
    int kind, release, n1, n2;
    time_t t1, t2, t3;
    double reals[2];
    char name[71], second[49], third[11], fourth[33], stamp[13];
    const int result = COR_GetObjectInfo(path.c_str(), &kind, &release, &t1, &t2, &t3, &n1, &n2, reals, name, second,
                                         third, fourth, stamp);
    if (stampOut)
        stampOut->assign(stamp, 12);
    return result;
}

std::string StampOf(const std::string& path) {
    std::string stamp;
    EXPECT_EQ(Info(path, &stamp), 0) << path;
    return stamp;
}

TEST_F(SpecialFiles, AFifoIsNoObjectFileAndNeverBlocks) {
    const std::string drawing = Fifo("x.ndw");
    // Each query of a FIFO must answer -1 rather than wait for a writer, and each call is guarded,
    // so one hang does not hide the others.
    EXPECT_EQ(WithinSeconds(drawing, [&] { return Info(drawing); }), -1);
    EXPECT_EQ(WithinSeconds(drawing, [&] { return COR_GetObjectVersion(drawing.c_str()); }), -1);
    const std::string assistant = Fifo("y.nas");
    EXPECT_EQ(WithinSeconds(assistant, [&] { return In99(assistant.c_str(), "AB"); }), -1);
    // Refusing a FIFO must raise no message box either.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SpecialFiles, ATreeWalkPassesFifosBy) {
    const std::string fifo = Fifo("tree/sub/pipe.nas");
    testsupport::WriteFile(dir / "tree/sub/real.nas", ObjectFile(DrawingSeries(147, {})));
    const std::string tree = dir / "tree";
    // The walk must come back with 0 even though a FIFO sits beside the real assistant file.
    EXPECT_EQ(WithinSeconds(fifo, [&] { return In99(tree.c_str(), "WALK"); }), 0);
    // "WALK" is four characters, so the twelve-byte stamp field holds it plus eight zero bytes;
    // the stamp proves the walk reached real.nas.
    EXPECT_EQ(StampOf(dir / "tree/sub/real.nas"), std::string("WALK") + std::string(8, '\0'));
}

TEST_F(SpecialFiles, AFinalSymbolicLinkIsNotFollowed) {
    testsupport::WriteFile(dir / "real.ndw", ObjectFile(DrawingSeries(147, {})));
    fs::create_symlink(dir / "real.ndw", dir / "link.ndw");
    EXPECT_EQ(Info(dir / "real.ndw"), 0);
    // The same file that answers 0 by its own name answers -1 through a link, so the last path
    // component is not followed.
    EXPECT_EQ(Info(dir / "link.ndw"), -1);

    const std::string original = ObjectFile(DrawingSeries(147, {}));
    testsupport::WriteFile(dir / "outside/target.nas", original);
    fs::create_symlink(dir / "outside/target.nas", dir / "planted.nas");
    EXPECT_EQ(In99((dir / "planted.nas").c_str(), "AB"), -1);
    // Comparing every byte shows that the failed stamp did not write into the file outside through
    // the planted link.
    EXPECT_TRUE(*testsupport::ReadFile(dir / "outside/target.nas") == original) << "never written through";
}

TEST_F(SpecialFiles, ATreeWalkNeverFollowsALink) {
    const std::string original = ObjectFile(DrawingSeries(147, {}));
    testsupport::WriteFile(dir / "outside/away.nas", original);
    testsupport::WriteFile(dir / "tree/own.nas", original);
    // Three kinds of link: a directory link inside the tree, a file link inside the tree, and
    // below a link to the tree itself.
    fs::create_directory_symlink(dir / "outside", dir / "tree/linked");
    fs::create_symlink(dir / "outside/away.nas", dir / "tree/alias.nas");
    fs::create_directory_symlink(dir / "tree", dir / "treelink");

    EXPECT_EQ(In99((dir / "tree").c_str(), "OWN"), 0);
    EXPECT_EQ(StampOf(dir / "tree/own.nas"), std::string("OWN") + std::string(9, '\0'));
    // away.nas can be reached only through the links, so its unchanged bytes show the walk
    // followed neither of them.
    EXPECT_TRUE(*testsupport::ReadFile(dir / "outside/away.nas") == original);
    // The second walk gets -1, and own.nas still carries "OWN", which shows nothing below the
    // linked root was stamped.
    EXPECT_EQ(In99((dir / "treelink").c_str(), "LINK"), -1) << "a link as the root is not walked";
    EXPECT_EQ(StampOf(dir / "tree/own.nas"), std::string("OWN") + std::string(9, '\0'));
}

} // namespace
