// The shell file operation: copy, move, delete and rename of path lists, its marker and its results.
#include "CopyFixture.h"

#include "platform/LastError.h"
#include "quillon/checkout/ShellFileOperation.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Fixture over CopyTest that points TMPDIR at a private directory below m_dir, so that marker
// files the operation leaves in the temporary directory can be found, and gives every test two
// plain files and a one-file tree below "in".
class ShellOperationTest : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        // The directory must exist before TMPDIR names it, because expectNoMarkers checks it with
        // fs::is_empty, which fails on a missing path.
        fs::create_directories(m_dir / "tmp");
        m_tmp.set("TMPDIR", m_dir / "tmp");
        file("in/a.txt", "alpha");
        file("in/b.txt", "beta");
        file("in/tree/c.txt", "gamma");
    }
    // Everything is tidied up: no marker is left in the temporary directory or at a target.
    void expectNoMarkers(const std::string& targetDirectory) {
        EXPECT_TRUE(fs::is_empty(m_dir / "tmp"));
        // A target that was never made, as after a cancelled copy, has no entries to check, and
        // directory_iterator would throw on it.
        if (!fs::exists(targetDirectory))
            return;
        // Only the direct entries of the target are checked. rfind with position 0 can only match
        // at the start, so it gives 0 for a name beginning with "ShFileOp" and npos for every
        // other name.
        for (const auto& entry : fs::directory_iterator(targetDirectory))
            EXPECT_EQ(entry.path().filename().string().rfind("ShFileOp", 0), std::string::npos);
    }

    testsupport::ScopedEnv m_tmp;
};

TEST_F(ShellOperationTest, CopyIntoOneTargetDirectoryWithProgress) {
    // Flags 0 leave out kShellSilent, so a progress window opens under the title "Copy"; the
    // fixture UI records this as "open Copy" before any other progress event.
    ShellFileOperation copy(ShellOperationKind::Copy, nullptr, 0, "Copy");
    for (const char* name : {"in/a.txt", "in/tree"})
        copy.addSource(m_dir / name);
    // There is one target for two sources, so both land inside out/new, which does not exist
    // beforehand and must be created by the copy.
    copy.addTarget(m_dir / "out/new");
    int result = -1;
    // On success execute returns nonzero and sets result to 0. Because this is a copy, the source
    // in/a.txt must still hold "alpha" afterwards.
    EXPECT_NE(copy.execute(result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read(m_dir / "out/new/a.txt"), "alpha");
    EXPECT_EQ(read(m_dir / "out/new/tree/c.txt"), "gamma");
    EXPECT_EQ(read(m_dir / "in/a.txt"), "alpha");
    EXPECT_EQ(m_ui.progress.front(), "open Copy");
    expectNoMarkers(m_dir / "out/new");
}

TEST_F(ShellOperationTest, MoveDeleteAndRenameWithTargetPerSource) {
    // kShellMultipleTargets pairs sources with targets by position: in/a.txt becomes
    // moved/first.txt and in/tree becomes moved/branch. kShellSilent keeps m_ui.progress empty.
    ShellFileOperation move(ShellOperationKind::Move, nullptr, kShellMultipleTargets | kShellSilent);
    move.addSource(m_dir / "in/a.txt");
    move.addSource(m_dir / "in/tree");
    move.addTarget(m_dir / "moved/first.txt");
    move.addTarget(m_dir / "moved/branch");
    int result = -1;
    EXPECT_NE(move.execute(result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read(m_dir / "moved/first.txt"), "alpha");
    EXPECT_EQ(read(m_dir / "moved/branch/c.txt"), "gamma");
    EXPECT_FALSE(fs::exists(m_dir / "in/a.txt"));
    EXPECT_TRUE(m_ui.progress.empty());
    expectNoMarkers(m_dir / "moved");

    // A rename takes exactly one source and one target.
    ShellFileOperation rename(ShellOperationKind::Rename, nullptr, kShellSilent);
    rename.addSource(m_dir / "in/b.txt");
    rename.addTarget(m_dir / "in/renamed.txt");
    EXPECT_NE(rename.execute(result), 0);
    EXPECT_EQ(read(m_dir / "in/renamed.txt"), "beta");

    ShellFileOperation remove(ShellOperationKind::Delete, nullptr, kShellSilent);
    remove.addSource(m_dir / "moved/first.txt");
    remove.addSource(m_dir / "moved/branch");
    EXPECT_NE(remove.execute(result), 0);
    // Deleting both moved entries must leave moved empty.
    EXPECT_TRUE(fs::is_empty(m_dir / "moved"));
}

TEST_F(ShellOperationTest, InvalidListsAreRefusedBeforeAnythingHappens) {
    struct Case {
        ShellOperationKind kind;
        uint32_t flags;
        int sources;
        int targets;
    };
    // Each case breaks one rule: a copy without sources, a copy without a target, a rename of two
    // pairs, a per-source move with fewer targets than sources, and a delete with nothing to
    // delete.
    const Case cases[] = {
        {ShellOperationKind::Copy, 0, 0, 1},   {ShellOperationKind::Copy, 0, 1, 0},
        {ShellOperationKind::Rename, 0, 2, 2}, {ShellOperationKind::Move, kShellMultipleTargets, 2, 1},
        {ShellOperationKind::Delete, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ShellFileOperation operation(c.kind, nullptr, c.flags | kShellSilent);
        for (int i = 0; i < c.sources; ++i)
            operation.addSource(m_dir / (i ? "in/b.txt" : "in/a.txt"));
        for (int i = 0; i < c.targets; ++i)
            operation.addTarget(m_dir / ("out/t" + std::to_string(i)));
        int result = 0;
        // A refused list makes execute return 0 and puts kErrorInvalidParameter in result. Across
        // all cases no out directory appears and in/a.txt is untouched.
        EXPECT_EQ(operation.execute(result), 0);
        EXPECT_EQ(result, static_cast<int>(platform::kErrorInvalidParameter));
    }
    EXPECT_FALSE(fs::exists(m_dir / "out"));
    EXPECT_EQ(read(m_dir / "in/a.txt"), "alpha");
}

TEST_F(ShellOperationTest, CancelledProgressAbortsTheOperation) {
    // The fixture UI reports the progress window as cancelled, so the copy must stop before a.txt
    // reaches out.
    m_ui.cancelProgress = true;
    ShellFileOperation copy(ShellOperationKind::Copy, nullptr, 0, "Copy");
    copy.addSource(m_dir / "in/a.txt");
    copy.addTarget(m_dir / "out");
    int result = 0;
    EXPECT_EQ(copy.execute(result), 0);
    // The abort shows both in result and through aborted(), and it leaves no marker behind.
    EXPECT_EQ(result, kShellResultAborted);
    EXPECT_TRUE(copy.aborted());
    EXPECT_FALSE(fs::exists(m_dir / "out/a.txt"));
    expectNoMarkers(m_dir / "out");
}

} // namespace
