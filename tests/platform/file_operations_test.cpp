// Opening with dispositions, reading and writing, moving, copying and directories on product paths.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

class FileOperations : public ::testing::Test {
protected:
    TempDir dir;
    // Joins the relative part onto the per-test temporary directory and converts it to product
    // form. The calls under test get these product paths, while ReadFile and WriteFile take the
    // native `dir / ...` form to set up and check what happened on disk.
    std::string P(const std::string& relative) { return ToProductPath(dir / relative); }
};

TEST_F(FileOperations, DispositionsCreateTruncateOrRefuse) {
    WriteFile(dir / "present", "old content");
    const struct {
        const char* name;
        Disposition disposition;
        bool opens;
        // A successful open is checked as well: opening or recreating a file that is present is
        // expected to leave kErrorAlreadyExists behind, not kErrorSuccess.
        uint32_t error;
        const char* contentAfter; ///< nullptr: the file does not exist afterwards
    } cases[] = {
        {"present", Disposition::OpenExisting, true, kErrorSuccess, "old content"},
        {"absent", Disposition::OpenExisting, false, kErrorFileNotFound, nullptr},
        {"nodir/absent", Disposition::OpenExisting, false, kErrorPathNotFound, nullptr},
        {"present", Disposition::CreateNew, false, kErrorFileExists, "old content"},
        {"absent", Disposition::CreateNew, true, kErrorSuccess, ""},
        {"present", Disposition::OpenAlways, true, kErrorAlreadyExists, "old content"},
        {"present", Disposition::CreateAlways, true, kErrorAlreadyExists, ""},
        {"absent", Disposition::TruncateExisting, false, kErrorFileNotFound, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture files are restored before every case, because CreateAlways empties "present"
        // and CreateNew creates "absent"; without this, each case would see what the one before it
        // left.
        WriteFile(dir / "present", "old content");
        // Removing a file that is not there just fails, and the result is deliberately ignored.
        std::remove((dir / "absent").c_str());
        auto file = File::open(P(c.name), Access::ReadWrite, ShareMode::ShareAll, c.disposition);
        EXPECT_EQ(file.has_value(), c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        // The outcome is read back through the native path, so it does not depend on the API under
        // test; for "nodir/absent" nothing can exist.
        auto content = ReadFile(dir / c.name);
        EXPECT_EQ(content.has_value(), c.contentAfter != nullptr);
        if (content && c.contentAfter) {
            EXPECT_EQ(*content, c.contentAfter);
        }
    }
    // A directory opened as a file must be refused as access denied, not reported as not found.
    ASSERT_EQ(mkdir((dir / "adir").c_str(), 0777), 0);
    EXPECT_FALSE(File::open(P("adir"), Access::Read, ShareMode::ShareAll, Disposition::OpenExisting));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
}

TEST_F(FileOperations, ReadsAndWritesThroughCaseInsensitiveNames) {
    // The file exists only under mixed case, and the open below uses upper case. OpenAlways must
    // therefore resolve to this entry instead of creating a second one.
    WriteFile(dir / "Data.cfg", "");
    auto file = File::open(P("DATA.CFG"), Access::ReadWrite, ShareMode::ShareNone, Disposition::OpenAlways);
    ASSERT_TRUE(file);
    // The write starts at position 0 and leaves the position at 7.
    EXPECT_EQ(file->write("header\n", 7), 7);
    // Writing at offset 20 extends the file past a gap, so the size becomes 20 + 2 = 22.
    EXPECT_EQ(file->writeAt("XY", 2, 20), 2);
    EXPECT_EQ(file->size(), 22);
    char buffer[32] = {};
    // The buffer holds 32 bytes, but only the 22 that exist are returned.
    EXPECT_EQ(file->readAt(buffer, sizeof buffer, 0), 22);
    EXPECT_EQ(std::string(buffer, 7), "header\n");
    ASSERT_TRUE(file->seek(20));
    // After seeking to 20, only "XY" remains, so a 10-byte read gives 2 and the next read gives 0
    // at end of file.
    EXPECT_EQ(file->read(buffer, 10), 2);
    EXPECT_EQ(file->read(buffer, 10), 0);
    // Cutting to 6 bytes keeps "header" and drops the newline, the gap and "XY".
    EXPECT_TRUE(file->truncate(6));
    EXPECT_TRUE(file->flush());
    file->close();
    EXPECT_EQ(ReadFile(dir / "Data.cfg"), "header");
    EXPECT_FALSE(ReadFile(dir / "DATA.CFG")); // no second file appeared
}

TEST_F(FileOperations, MovesRenameReplaceOrRefuse) {
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "b.txt", "b");
    // Without the replace flag, an existing target is refused.
    EXPECT_FALSE(MoveFile(P("a.txt"), P("b.txt")));
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    // The source is named in a different case and must still resolve to a.txt; true allows b.txt
    // to be overwritten.
    EXPECT_TRUE(MoveFile(P("A.TXT"), P("b.txt"), true));
    EXPECT_EQ(ReadFile(dir / "b.txt"), "a");
    EXPECT_FALSE(ReadFile(dir / "a.txt"));

    EXPECT_TRUE(MoveFile(P("b.txt"), P("B.Txt"))); // a change of case only
    EXPECT_EQ(ReadFile(dir / "B.Txt"), "a");
    EXPECT_FALSE(ReadFile(dir / "b.txt"));

    // A missing source is reported as file not found, while a missing parent of the target is path
    // not found.
    EXPECT_FALSE(MoveFile(P("missing"), P("x")));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(MoveFile(P("B.Txt"), P("nodir/x")));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);

    WriteFile(dir / "tree/sub/f", "f");
    // A directory named in another case is moved with its whole subtree; WriteFile above created
    // the intermediate directories.
    EXPECT_TRUE(MoveFile(P("TREE"), P("moved")));
    EXPECT_EQ(ReadFile(dir / "moved/sub/f"), "f");
}

TEST_F(FileOperations, MovesAFileToAnotherVolumeByCopying) {
    struct stat here;
    struct stat there;
    // The test needs /dev/shm to be on a different device from the temporary directory; otherwise
    // there is nothing to cross.
    if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second volume at /dev/shm";
    std::unique_ptr<TempDir> elsewhere;
    {
        // TempDir picks its location from TMPDIR, so the variable is changed only while that one
        // directory is made. The unique_ptr lets it outlive the braces in which the old value is
        // restored.
        testsupport::ScopedEnv env("TMPDIR", "/dev/shm");
        elsewhere = std::make_unique<TempDir>();
    }
    const TempDir& other = *elsewhere;
    WriteFile(dir / "a.dat", "payload");
    WriteFile(dir / "tree/f", "f");
    // A fixed write time is set before the move, so the check below proves the time was carried
    // over rather than freshly stamped.
    const FileTime written{1'200'000'000, 0};
    ASSERT_TRUE(SetFileTimes(P("a.dat"), nullptr, nullptr, &written));
    // Across devices the file has to be copied and the source removed; both halves are checked
    // below.
    ASSERT_TRUE(MoveFile(P("a.dat"), ToProductPath(other / "b.dat")));
    EXPECT_FALSE(ReadFile(dir / "a.dat"));
    EXPECT_EQ(ReadFile(other / "b.dat"), "payload");
    EXPECT_EQ(GetFileInfo(ToProductPath(other / "b.dat"))->lastWriteTime, written);
    // A directory is not moved across volumes; kErrorNotSameDevice is reported instead.
    EXPECT_FALSE(MoveFile(P("tree"), ToProductPath(other / "tree")));
    EXPECT_EQ(GetLastError(), kErrorNotSameDevice);
}

TEST_F(FileOperations, CopiesLargeFilesWhole) {
    // An odd size, 17 bytes past three mebibytes, so a short tail after the whole mebibytes is
    // compared too.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // Every byte depends on its position, so a dropped or misplaced chunk changes the content. For
    // example, i = 1 gives 7919 % 251 = 138.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7919 % 251);
    WriteFile(dir / "big.bin", big);
    WriteFile(dir / "old.bin", "to be replaced");
    // With false, the existing old.bin is overwritten rather than refused.
    ASSERT_TRUE(CopyFile(P("big.bin"), P("old.bin"), false));
    EXPECT_EQ(ReadFile(dir / "old.bin"), big);
    EXPECT_FALSE(CopyFile(P("big.bin"), P("BIG.BIN"), false)); // onto itself
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_EQ(ReadFile(dir / "big.bin"), big);
    EXPECT_FALSE(CopyFile(P("missing"), P("x"), false));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
}

TEST_F(FileOperations, DirectoriesAreCreatedAndRemovedWithWindowsCodes) {
    EXPECT_TRUE(CreateDirectory(P("one")));
    // The name differs only in case, so it collides with "one".
    EXPECT_FALSE(CreateDirectory(P("ONE")));
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    // Only the last level is created, so a missing parent fails.
    EXPECT_FALSE(CreateDirectory(P("no/such")));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);

    // Backslashes separate levels and every missing level is made. "One" resolves to the existing
    // "one", which is why the lower-case lookup below finds the new directories.
    EXPECT_TRUE(CreateDirectories(P("One\\two\\three")));
    EXPECT_TRUE(DirectoryExists(P("one/two/three")));
    // A path that already exists in full counts as success.
    EXPECT_TRUE(CreateDirectories(P("one\\two")));
    WriteFile(dir / "one/file", "");
    // A regular file in the middle of the path stops creation with path not found.
    EXPECT_FALSE(CreateDirectories(P("one\\file\\x")));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);

    EXPECT_FALSE(RemoveDirectory(P("one\\two")));
    EXPECT_EQ(GetLastError(), kErrorDirNotEmpty);
    // Removing something that is a file reports kErrorDirectory, and deleting a directory as a
    // file is access denied.
    EXPECT_FALSE(RemoveDirectory(P("one\\file")));
    EXPECT_EQ(GetLastError(), kErrorDirectory);
    EXPECT_TRUE(RemoveDirectory(P("ONE\\TWO\\THREE")));
    EXPECT_FALSE(DirectoryExists(P("one/two/three")));
    EXPECT_FALSE(DeleteFile(P("one")));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
}

TEST_F(FileOperations, NeverCreatesAHostOrAShare) {
    // The variable maps \\host\share onto directories below the temporary directory. The native
    // tree is lower case while the UNC paths below use other cases.
    testsupport::ScopedEnv env("TARVELMOOR_UNC_ROOT", dir.path());
    WriteFile(dir / "server/share/keep", "");
    // The host and share directories already exist, so only prj\new below them is created.
    EXPECT_TRUE(CreateDirectories("\\\\SERVER\\Share\\prj\\new"));
    EXPECT_TRUE(DirectoryExists(P("server/share/prj/new")));
    // A share that does not exist is not created; the call fails with kErrorBadNetPath.
    EXPECT_FALSE(CreateDirectories("\\\\SERVER\\other\\prj"));
    EXPECT_EQ(GetLastError(), kErrorBadNetPath);
    // A host that does not exist is not created either.
    EXPECT_FALSE(CreateDirectories("\\\\NOHOST\\share\\prj"));
    EXPECT_FALSE(DirectoryExists(P("NOHOST")));
}

TEST_F(FileOperations, StandardDirectoriesAndDiskSpace) {
    testsupport::ScopedEnv env("TMPDIR", dir.path());
    // In product form the temporary directory ends in a backslash, and converted back to native
    // form it ends in a slash.
    EXPECT_EQ(TempDirectory(), ToProductPath(dir.path()) + "\\");
    EXPECT_EQ(ToNativePath(TempDirectory()), dir.path() + "/");
    EXPECT_FALSE(WorkingDirectory().empty());
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    // The empty relative part names the temporary directory itself.
    ASSERT_TRUE(GetDiskSpace(P(""), &freeBytes, &totalBytes));
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_FALSE(GetDiskSpace(P("missing\\dir"), &freeBytes, &totalBytes));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

} // namespace
