// The physical tree walk: links reported and never followed, mounted file systems left alone, and the
// removal, copy and fresh-creation steps that never act through a link.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/TreeWalk.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Maps each entered entry's relative path to its kind. The root is recorded under the empty path.
// The result of the walk is copied out only when asked for.
std::map<std::string, EntryKind> Walked(const std::string& root, WalkOptions options = {},
                                        WalkResult* result = nullptr) {
    std::map<std::string, EntryKind> seen;
    TreeVisitor visitor;
    // Returning Continue on every entry makes the walk visit the whole tree, so the map holds
    // everything that was entered.
    visitor.enter = [&](const TreeEntry& entry) {
        seen[entry.relativePath] = entry.kind;
        return WalkAction::Continue;
    };
    const WalkResult walked = WalkTree(root, options, visitor);
    if (result)
        *result = walked;
    return seen;
}

// Builds a tree with a directory link and a file link that both point outside the tree, plus a
// FIFO. The outside file's content "outside" shows whether anything acted through a link.
class TreeWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "tree/a/file", "inside");
        WriteFile(dir / "outside/secret", "outside");
        fs::create_symlink(dir / "outside", dir / "tree/a/dirlink");
        fs::create_symlink(dir / "outside/secret", dir / "tree/filelink");
        // Without this FIFO the Special kind and the non-blocking refusals below would have
        // nothing to test.
        ASSERT_EQ(mkfifo((dir / "tree/fifo").c_str(), 0666), 0);
    }
    TempDir dir;
};

TEST_F(TreeWalkTest, ReportsLinksAndSpecialFilesWithoutFollowingThem) {
    WalkResult result;
    const auto seen = Walked(dir / "tree", {}, &result);
    EXPECT_EQ(result, WalkResult::Complete);
    const std::map<std::string, EntryKind> expected = {
        {"", EntryKind::Directory},          {"a", EntryKind::Directory},
        {"a/file", EntryKind::File},         {"a/dirlink", EntryKind::SymbolicLink},
        {"filelink", EntryKind::SymbolicLink}, {"fifo", EntryKind::Special},
    };
    EXPECT_EQ(seen, expected);

    // A root that is itself a link is reported, not entered; without recursion only the top level.
    fs::create_symlink(dir / "tree", dir / "rootlink");
    // The root link is reported under "" as SymbolicLink, and nothing below it is entered.
    EXPECT_EQ(Walked(dir / "rootlink"), (std::map<std::string, EntryKind>{{"", EntryKind::SymbolicLink}}));
    // Without recursion the walk still reports "a" itself but nothing inside it.
    EXPECT_EQ(Walked(dir / "tree", {.recursive = false}).count("a/file"), 0u);
    EXPECT_EQ(Walked(dir / "tree", {.recursive = false}).count("a"), 1u);
    // A missing root gives Missing, even with an empty visitor.
    EXPECT_EQ(WalkTree(dir / "absent", {}, {}), WalkResult::Missing);
}

// Files and links are removed when entered, and directories when left. A directory is left only
// after its entries have been visited, so it is already empty by then. Passing true also removes
// the read-only file. Removing a link removes only the link.
TEST_F(TreeWalkTest, RemovingEveryEntryLeavesLinkTargetsAlone) {
    fs::permissions(dir / "tree/a/file", fs::perms::owner_read);
    TreeVisitor remover;
    bool failed = false;
    remover.enter = [&](const TreeEntry& entry) {
        if (entry.kind != EntryKind::Directory && !RemoveTreeEntry(entry, true))
            failed = true;
        return WalkAction::Continue;
    };
    remover.leave = [&](const TreeEntry& entry, bool) {
        if (!RemoveTreeEntry(entry, true))
            failed = true;
        return WalkAction::Continue;
    };
    EXPECT_EQ(WalkTree(dir / "tree", {}, remover), WalkResult::Complete);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(fs::exists(dir / "tree"));
    // The file behind the link keeps its content, so no removal acted through the link.
    EXPECT_EQ(ReadFile(dir / "outside/secret"), "outside");
}

// With false, the read-only file gives kErrorAccessDenied and the file held open gives
// kErrorSharingViolation, and both stay on disk.
TEST_F(TreeWalkTest, ReadOnlyAndHeldFilesAreNotRemovedUnlessAllowed) {
    fs::permissions(dir / "tree/a/file", fs::perms::owner_read);
    // The handle is opened before the rename and moves with the file into the tree. It shares only
    // reading, which is why removing the file fails.
    auto held = File::openNative(dir / "outside/secret", Access::Read, ShareMode::ShareRead, Disposition::OpenExisting);
    ASSERT_TRUE(held);
    fs::rename(dir / "outside/secret", dir / "tree/held");
    std::map<std::string, uint32_t> errors;
    TreeVisitor visitor;
    visitor.enter = [&](const TreeEntry& entry) {
        if (entry.kind == EntryKind::File)
            errors[entry.relativePath] = RemoveTreeEntry(entry, false) ? 0 : GetLastError();
        return WalkAction::Continue;
    };
    WalkTree(dir / "tree", {}, visitor);
    EXPECT_EQ(errors["a/file"], kErrorAccessDenied);
    EXPECT_EQ(errors["held"], kErrorSharingViolation);
    EXPECT_TRUE(fs::exists(dir / "tree/a/file"));
    EXPECT_TRUE(fs::exists(dir / "tree/held"));
}

// Every entry is copied flat into copy/ under its own name. The link planted at copy/file must be
// replaced by a real file and must not be written through. Links are copied as links. The FIFO is
// refused with kErrorNotSupported instead of blocking in an open that would wait for a writer.
TEST_F(TreeWalkTest, CopiesLinksAsLinksAndRefusesSpecialFilesWithoutBlocking) {
    fs::create_directory(dir / "copy");
    fs::create_symlink(dir / "outside/secret", dir / "copy/file"); // planted where a copy will go
    std::map<std::string, uint32_t> errors;
    TreeVisitor copier;
    copier.enter = [&](const TreeEntry& entry) {
        const std::string target = dir / ("copy/" + entry.name);
        if (entry.kind != EntryKind::Directory)
            errors[entry.name] = CopyTreeEntry(entry, target, false) ? 0 : GetLastError();
        return WalkAction::Continue;
    };
    WalkTree(dir / "tree", {}, copier);
    EXPECT_EQ(errors["fifo"], kErrorNotSupported);
    EXPECT_FALSE(fs::exists(dir / "copy/fifo"));
    EXPECT_EQ(errors["filelink"], 0u);
    EXPECT_TRUE(fs::is_symlink(dir / "copy/filelink"));
    // The copied link keeps the same target path as the original, not a resolved one.
    EXPECT_EQ(fs::read_symlink(dir / "copy/filelink"), fs::path(dir / "outside/secret"));
    EXPECT_EQ(errors["file"], 0u);
    EXPECT_FALSE(fs::is_symlink(dir / "copy/file"));
    EXPECT_EQ(ReadFile(dir / "copy/file"), "inside");
    EXPECT_EQ(ReadFile(dir / "outside/secret"), "outside");
    EXPECT_EQ(errors["dirlink"], 0u);
    EXPECT_TRUE(fs::is_symlink(dir / "copy/dirlink"));
}

// With the source owned by user 1234, the copy loses both set-id bits, so 06755 becomes 0755. Once
// the source belongs to root, the user running the copy, the bits are kept.
TEST_F(TreeWalkTest, CopiesByRootKeepSetIdBitsOnlyWithTheirOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string program = dir / "tree/program";
    WriteFile(program, "#!/bin/sh\n");
    ASSERT_EQ(chown(program.c_str(), 1234, 1234), 0);
    ASSERT_EQ(chmod(program.c_str(), 06755), 0);
    ASSERT_TRUE(CopyFile(program, dir / "copied", false));
    struct stat st;
    ASSERT_EQ(stat((dir / "copied").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    ASSERT_EQ(chown(program.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(program.c_str(), 06755), 0); // chown cleared the bits
    ASSERT_TRUE(CopyFile(program, dir / "own", false));
    ASSERT_EQ(stat((dir / "own").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 06755u);
}

// A tmpfs is mounted below the root. The walk must not enter it, and its leave reports
// otherFileSystem with listed false. With stayOnFileSystem off, the mounted file is visited.
TEST_F(TreeWalkTest, StaysOffFileSystemsMountedBelowTheRoot) {
    const std::string volume = dir / "tree/a/volume";
    fs::create_directory(volume);
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root or CAP_SYS_ADMIN";
    WriteFile(volume + "/data", "mounted");
    bool notListed = false;
    TreeVisitor visitor;
    visitor.enter = [&](const TreeEntry& entry) {
        // The file inside the mount must never be entered while the walk stays on one file system.
        EXPECT_NE(entry.relativePath, "a/volume/data");
        return WalkAction::Continue;
    };
    visitor.leave = [&](const TreeEntry& entry, bool listed) {
        if (entry.relativePath == "a/volume") {
            EXPECT_TRUE(entry.otherFileSystem);
            notListed = !listed;
        }
        return WalkAction::Continue;
    };
    EXPECT_EQ(WalkTree(dir / "tree", {}, visitor), WalkResult::Complete);
    EXPECT_TRUE(notListed);
    EXPECT_EQ(Walked(dir / "tree", {.stayOnFileSystem = false}).count("a/volume/data"), 1u);
    // A lazy detach, so the unmount succeeds even if something still uses the mount.
    umount2(volume.c_str(), MNT_DETACH);
}

// CreateFresh removes a link planted at the path and creates a new file in its place, leaving the
// link's target untouched.
TEST_F(TreeWalkTest, FreshFilesReplaceAPlantedLinkInsteadOfWritingThroughIt) {
    fs::create_symlink(dir / "outside/secret", dir / "STDERR.OUT");
    auto file = File::openNative(dir / "STDERR.OUT", Access::Write, ShareMode::ShareRead, Disposition::CreateFresh);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->write("log", 3), 3);
    EXPECT_FALSE(fs::is_symlink(dir / "STDERR.OUT"));
    EXPECT_EQ(ReadFile(dir / "STDERR.OUT"), "log");
    EXPECT_EQ(ReadFile(dir / "outside/secret"), "outside");

    // A file another holder keeps is not replaced; a FIFO never blocks an open.
    auto again = File::openNative(dir / "STDERR.OUT", Access::Write, ShareMode::ShareRead, Disposition::CreateFresh);
    // The first handle still holds the file and shares only reading, so a second open for writing
    // fails with a sharing violation.
    EXPECT_FALSE(again);
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    // Opening the FIFO without following links fails at once with kErrorNotSupported instead of
    // waiting for a writer.
    EXPECT_FALSE(File::openNativeNoFollow(dir / "tree/fifo", Access::Read, ShareMode::ShareAll,
                                          Disposition::OpenExisting));
    EXPECT_EQ(GetLastError(), kErrorNotSupported);
}

} // namespace
