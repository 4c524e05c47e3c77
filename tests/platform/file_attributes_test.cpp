// Read-only, hidden, system and archive attributes, times and copies that keep them.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// dir is built first, then the native path of user.cfg inside it, then its product form; SetUp
// writes the seven bytes "content".
class FileAttributes : public ::testing::Test {
protected:
    TempDir dir;
    std::string native = dir / "user.cfg";
    std::string product = ToProductPath(native);
    void SetUp() override { WriteFile(native, "content"); }

    // Returns the permission bits, including the setuid, setgid and sticky bits, or 0 when stat
    // fails.
    mode_t Mode() const {
        struct stat st;
        return stat(native.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    /// Extended user attributes exist on the temporary directory's file system.
    bool HasXattrs() const { return setxattr(native.c_str(), "user.probe", "1", 1, 0) == 0 || errno != ENOTSUP; }
};

// Setting read-only clears every write bit (0664 becomes 0444), and clearing it restores only the
// owner's (0644); while read-only, deletion fails with access denied.
TEST_F(FileAttributes, ReadOnlyIsTheAbsenceOfWritePermission) {
    chmod(native.c_str(), 0664);
    EXPECT_EQ(GetFileAttributes(product), kAttributeNormal);
    ASSERT_TRUE(SetFileAttributes(product, kAttributeReadOnly));
    EXPECT_EQ(Mode(), 0444);
    EXPECT_EQ(GetFileAttributes(product), kAttributeReadOnly);
    EXPECT_FALSE(DeleteFile(product));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);

    ASSERT_TRUE(SetFileAttributes(product, kAttributeNormal));
    EXPECT_EQ(Mode(), 0644);
    EXPECT_EQ(GetFileAttributes(product), kAttributeNormal);
    EXPECT_TRUE(DeleteFile(product));
    // After deletion the file has no attributes, and the last error says it was not found.
    EXPECT_EQ(GetFileAttributes(product), kInvalidAttributes);
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
}

// Hidden and archive are stored in user.DOSATTRIB as the text "0x22" plus a terminating zero, five
// bytes in all.
TEST_F(FileAttributes, HiddenSystemAndArchiveLiveInSambasAttribute) {
    if (!HasXattrs())
        GTEST_SKIP() << "no extended attributes here";
    ASSERT_TRUE(SetFileAttributes(product, kAttributeHidden | kAttributeArchive));
    EXPECT_EQ(GetFileAttributes(product), kAttributeHidden | kAttributeArchive);
    char value[32] = {};
    const ssize_t length = getxattr(native.c_str(), "user.DOSATTRIB", value, sizeof value);
    EXPECT_EQ(std::string(value, length > 0 ? length : 0), std::string("0x22\0", 5));

    // read-only and hidden together, then both cleared
    ASSERT_TRUE(SetFileAttributes(product, kAttributeReadOnly | kAttributeHidden | kAttributeSystem));
    EXPECT_EQ(GetFileAttributes(product), kAttributeReadOnly | kAttributeHidden | kAttributeSystem);
    // Setting hidden alone on a read-only file succeeds and drops both read-only and system.
    ASSERT_TRUE(SetFileAttributes(product, kAttributeHidden)); // changed while read-only
    EXPECT_EQ(GetFileAttributes(product), kAttributeHidden);
    ASSERT_TRUE(SetFileAttributes(product, kAttributeNormal));
    EXPECT_EQ(GetFileAttributes(product), kAttributeNormal);

    // Samba's own value: the text, a zero byte and its binary part
    const char samba[] = "0x21\0\0\0\x04\0\x04\0\0\0\x21\0\0\0";
    // sizeof counts the literal's own terminating zero, so one is subtracted to store exactly the
    // bytes written.
    ASSERT_EQ(setxattr(native.c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0), 0);
    EXPECT_EQ(GetFileAttributes(product), kAttributeArchive); // read-only comes from the permissions
    ASSERT_EQ(setxattr(native.c_str(), "user.DOSATTRIB", "garbage", 7, 0), 0);
    // A value that cannot be read as attributes gives kAttributeNormal.
    EXPECT_EQ(GetFileAttributes(product), kAttributeNormal);
}

// A read-only directory reports both attributes, yet it still accepts new files; an invalid
// attribute value gives kErrorInvalidParameter, and a missing parent gives kErrorPathNotFound.
TEST_F(FileAttributes, DirectoriesAndInvalidRequests) {
    const std::string sub = ToProductPath(dir / "sub");
    ASSERT_TRUE(CreateDirectory(sub));
    EXPECT_EQ(GetFileAttributes(sub), kAttributeDirectory);
    if (HasXattrs()) {
        ASSERT_TRUE(SetFileAttributes(sub, kAttributeReadOnly));
        EXPECT_EQ(GetFileAttributes(sub), kAttributeDirectory | kAttributeReadOnly);
        WriteFile(dir / "sub/still-takes-files", "x"); // unlike a directory without write permission
    }
    EXPECT_FALSE(SetFileAttributes(product, kInvalidAttributes));
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    EXPECT_FALSE(SetFileAttributes(ToProductPath(dir / "missing/x"), kAttributeHidden));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

TEST_F(FileAttributes, TimesAreSetAndCopiedWithTheContent) {
    const FileTime written{1'000'000'000, 123'456'789};
    const FileTime accessed{1'100'000'000, 0};
    // nullptr leaves the first time unchanged; the access and write times given here must come
    // through on the copy.
    ASSERT_TRUE(SetFileTimes(product, nullptr, &accessed, &written));
    if (HasXattrs()) {
        ASSERT_TRUE(SetFileAttributes(product, kAttributeHidden | kAttributeReadOnly));
    }

    const std::string copy = ToProductPath(dir / "copy.cfg");
    // The third argument makes the copy fail when the target exists, as the second attempt below
    // shows with kErrorFileExists.
    ASSERT_TRUE(CopyFile(product, copy, true));
    const auto info = GetFileInfo(copy); // before reading it moves the access time
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "copy.cfg");
    // Seven is the length of "content".
    EXPECT_EQ(info->size, 7u);
    EXPECT_EQ(info->lastWriteTime, written);
    EXPECT_EQ(info->lastAccessTime, accessed);
    // The copy keeps the source's attributes, including hidden and read-only where extended
    // attributes are supported.
    EXPECT_EQ(info->attributes, GetFileAttributes(product));
    EXPECT_EQ(ReadFile(dir / "copy.cfg"), "content");

    EXPECT_FALSE(CopyFile(product, copy, true));
    EXPECT_EQ(GetLastError(), kErrorFileExists);
}

} // namespace
