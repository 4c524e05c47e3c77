// Windows' sharing rules between open handles and processes, and byte-range locks beside them.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

class FileSharing : public ::testing::Test {
protected:
    TempDir dir;
    std::string native = dir / "project.dat";
    // native must stay declared before product, since product is derived from it.
    std::string product = ToProductPath(native);
    void SetUp() override { WriteFile(native, "0123456789"); }
};

TEST_F(FileSharing, OpensConflictLikeWindowsShareModes) {
    const struct {
        Access heldAccess;
        ShareMode heldShare;
        Access access;
        ShareMode share;
        bool opens;
    } cases[] = {
        {Access::Read, ShareMode::ShareRead, Access::Read, ShareMode::ShareRead, true},
        {Access::Read, ShareMode::ShareRead, Access::ReadWrite, ShareMode::ShareAll, false},
        {Access::Read, ShareMode::ShareRead, Access::Write, ShareMode::ShareAll, false},
        {Access::Read, ShareMode::ShareNone, Access::Read, ShareMode::ShareAll, false},
        {Access::ReadWrite, ShareMode::ShareAll, Access::Read, ShareMode::ShareRead, false},
        {Access::ReadWrite, ShareMode::ShareAll, Access::ReadWrite, ShareMode::ShareAll, true},
        {Access::Read, ShareMode::ShareAll, Access::Read, ShareMode::ShareNone, false},
        {Access::Write, ShareMode::ShareAll, Access::Read, ShareMode::ShareAll, true},
        {Access::Read, ShareMode::ShareAll, Access::Write, ShareMode::ShareRead, true},
    };
    // Both handles go out of scope at the end of each pass, so every case starts with the file
    // closed. For example, a held ReadWrite/ShareAll handle refuses a second Read/ShareRead open,
    // because that share mode excludes the existing writer. A held Read/ShareAll handle allows a
    // Write/ShareRead open, because the holder only reads.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "held " << int(c.heldAccess) << "/" << int(c.heldShare) << ", open "
                                          << int(c.access) << "/" << int(c.share));
        auto held = File::open(product, c.heldAccess, c.heldShare, Disposition::OpenExisting);
        ASSERT_TRUE(held);
        auto second = File::open(product, c.access, c.share, Disposition::OpenExisting);
        EXPECT_EQ(second.has_value(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(GetLastError(), kErrorSharingViolation);
        }
    }
    // once every handle is closed, nothing is left behind
    EXPECT_TRUE(File::open(product, Access::ReadWrite, ShareMode::ShareNone, Disposition::OpenExisting));
}

TEST_F(FileSharing, ARefusedTruncatingOpenLeavesTheContent) {
    auto held = File::open(product, Access::Read, ShareMode::ShareRead, Disposition::OpenExisting);
    ASSERT_TRUE(held);
    // The sharing check must come before truncation, or CreateAlways would empty the file even
    // though it is refused.
    EXPECT_FALSE(File::open(product, Access::Write, ShareMode::ShareAll, Disposition::CreateAlways));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_EQ(ReadFile(native), "0123456789");
}

TEST_F(FileSharing, AnotherProcessHoldingTheFileBlocksOpenDeleteAndRename) {
    int ready[2];
    // The pipe makes the parent wait until the child actually holds the file.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = File::open(product, Access::ReadWrite, ShareMode::ShareNone, Disposition::OpenExisting);
        const char answer = held ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // The child sleeps with the handle open until the parent kills it. _exit then skips the
        // exit handlers inherited from the parent.
        pause();
        _exit(0);
    }
    char answer = 0;
    // The read blocks until the child has answered.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(answer, 'y');

    const std::string renamed = ToProductPath(dir / "renamed.dat");
    // A handle held by another process counts as in use and blocks open, delete and rename alike.
    EXPECT_TRUE(IsFileInUse(product));
    EXPECT_FALSE(File::open(product, Access::Read, ShareMode::ShareAll, Disposition::OpenExisting));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_FALSE(DeleteFile(product));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_FALSE(MoveFile(product, renamed));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);

    kill(child, SIGKILL);
    // Killing and reaping the child releases its hold; everything that was refused is then
    // allowed.
    waitpid(child, nullptr, 0);

    EXPECT_FALSE(IsFileInUse(product));
    EXPECT_TRUE(File::open(product, Access::Read, ShareMode::ShareNone, Disposition::OpenExisting));
    EXPECT_TRUE(MoveFile(product, renamed));
    EXPECT_TRUE(DeleteFile(renamed));
}

TEST_F(FileSharing, RecordLocksNeitherBlockOpeningNorSharing) {
    auto first = File::open(product, Access::ReadWrite, ShareMode::ShareAll, Disposition::OpenExisting);
    ASSERT_TRUE(first);
    // The second handle below opens with ShareAll, so this lock must not stop it.
    ASSERT_TRUE(first->lockRange(0, 0, true)); // all of the data
    auto second = File::open(product, Access::ReadWrite, ShareMode::ShareAll, Disposition::OpenExisting);
    ASSERT_TRUE(second);
    // A byte-range lock does not make the file count as in use.
    EXPECT_FALSE(IsFileInUse(product));
    // The range (4, 2) covers bytes 4 and 5, inside the range the first handle locked.
    EXPECT_FALSE(second->lockRange(4, 2, false));
    EXPECT_EQ(GetLastError(), kErrorLockViolation);
    ASSERT_TRUE(first->unlockRange(0, 0));
    EXPECT_TRUE(second->lockRange(4, 2, true));
    // (5, 1) overlaps the second handle's bytes 4-5, while (0, 4) covers bytes 0-3 and ends just
    // before them.
    EXPECT_FALSE(first->lockRange(5, 1, false));
    EXPECT_TRUE(first->lockRange(0, 4, true));
}

TEST_F(FileSharing, UnlockingAllTheDataKeepsTheSharingMarks) {
    auto holder = File::open(product, Access::Read, ShareMode::ShareRead, Disposition::OpenExisting);
    ASSERT_TRUE(holder);
    // Locking and unlocking the whole file must leave the handle's ShareRead in force, so a writer
    // is still refused.
    ASSERT_TRUE(holder->lockRange(0, 0, false));
    ASSERT_TRUE(holder->unlockRange(0, 0));
    EXPECT_FALSE(File::open(product, Access::Write, ShareMode::ShareAll, Disposition::OpenExisting));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
}

TEST_F(FileSharing, ALockRetriesForTheWaitAndThenGivesUp) {
    auto first = File::open(product, Access::ReadWrite, ShareMode::ShareAll, Disposition::OpenExisting);
    auto second = File::open(product, Access::ReadWrite, ShareMode::ShareAll, Disposition::OpenExisting);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->lockRange(0, 10, true));
    const auto start = std::chrono::steady_clock::now();
    // The last argument is the wait in milliseconds. The lock keeps retrying for at least 120 ms,
    // then fails well before a second.
    EXPECT_FALSE(second->lockRange(0, 1, true, 120));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(GetLastError(), kErrorLockViolation);
    EXPECT_GE(waited, std::chrono::milliseconds(120));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

} // namespace
