// Moving a project directory tree: an existing target is refused and never copied into; across file
// systems the copy appears whole under the target name and no work directory stays.
#include "StoreFixture.h"

#include "platform/LastError.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void MakeTree(const std::string& root) {
    fs::create_directories(root + "/sub");
    testsupport::WriteFile(root + "/model.dat", std::string(70000, 'm'));
    testsupport::WriteFile(root + "/sub/plan.dat", "plan");
}

// The target already exists and holds a file of its own. The move must fail with -1 and the
// already-exists error. The source tree must stay in place, no source file may appear in the
// target, and the target's own file must keep its contents.
TEST_F(StoreTest, DirectoryMoveRefusesAnExistingTargetAndChangesNeither) {
    testsupport::TempDir dir;
    MakeTree(dir / "from.prj");
    fs::create_directories(dir / "to.prj");
    testsupport::WriteFile(dir / "to.prj/theirs.dat", "theirs");

    EXPECT_EQ(ldirreC(dir / "from.prj", dir / "to.prj"), -1);
    EXPECT_EQ(platform::GetLastError(), platform::kErrorAlreadyExists);
    EXPECT_TRUE(fs::exists(dir / "from.prj/sub/plan.dat"));
    EXPECT_FALSE(fs::exists(dir / "to.prj/model.dat"));
    EXPECT_EQ(testsupport::ReadFile(dir / "to.prj/theirs.dat"), "theirs");
}

TEST_F(StoreTest, DirectoryMoveAcrossFileSystemsAppearsWholeAndLeavesNoWorkDirectory) {
    testsupport::TempDir dir;
    // The directory name carries this process's id so that concurrent runs do not share it.
    // /dev/shm is used only when stat reports a device other than the temporary directory's;
    // otherwise the move would stay within one file system, so the test is skipped.
    const std::string other = "/dev/shm/directory-move-" + std::to_string(::getpid());
    struct stat here {}, there {};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    fs::create_directories(other);
    // The tree holds a nested directory and a file of 70000 bytes, so the copy must carry both
    // whole under the new name.
    MakeTree(dir / "n0000007.prj");

    EXPECT_EQ(ldirreC(dir / "n0000007.prj", other + "/n0000007.prj"), 0);
    EXPECT_EQ(testsupport::ReadFile(other + "/n0000007.prj/model.dat"), std::string(70000, 'm'));
    EXPECT_EQ(testsupport::ReadFile(other + "/n0000007.prj/sub/plan.dat"), "plan");
    // Afterwards the target's parent must hold exactly one entry, the moved tree, so no work
    // directory was left beside it. The source's parent must be empty.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1) << "a work directory stayed";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0) << "the source stayed";

    // Back again onto a target that exists meanwhile: refused, nothing copied into it.
    fs::create_directories(dir / "n0000007.prj");
    // The way back lands on a directory that already exists, even though it is empty. The move
    // must still be refused, leave that directory empty and leave the tree in /dev/shm whole.
    EXPECT_EQ(ldirreC(other + "/n0000007.prj", dir / "n0000007.prj"), -1);
    EXPECT_TRUE(fs::is_empty(dir / "n0000007.prj"));
    EXPECT_TRUE(fs::exists(other + "/n0000007.prj/sub/plan.dat"));
    // The directory in /dev/shm lies outside the TempDir, so it is removed here; only EXPECTs come
    // before this line, so it is reached on every run that got past the skip.
    fs::remove_all(other);
}

} // namespace
