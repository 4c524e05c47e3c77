// Replacing a file by one written beside it: the rules of a rewrite in place, seen as root and as an
// ordinary user.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Stats a path, recording a non-fatal failure with the path if stat fails, and returns the
// zero-initialised struct in that case.
struct stat Facts(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

class FileReplaceTest : public ::testing::Test {
protected:
    // The directory is opened to everybody so that the unprivileged user of the second test can
    // write its replacement beside the target.
    void SetUp() override { ASSERT_EQ(::chmod(m_dir.path().c_str(), 0777), 0); }

    /// The target with its old text, and a replacement beside it.
    void prepare(mode_t mode, uid_t owner = ::geteuid(), gid_t group = ::getegid()) {
        WriteFile(m_target, "old");
        ASSERT_EQ(::chown(m_target.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(m_target.c_str(), mode), 0);
        WriteFile(m_new, "new");
        // The replacement is made readable and writable by all, so its own mode cannot be mistaken
        // for the one the target should keep.
        ASSERT_EQ(::chmod(m_new.c_str(), 0666), 0);
    }

    testsupport::TempDir m_dir;
    // m_target and m_new are built from m_dir, so m_dir must stay declared above them.
    std::string m_target = m_dir / "data.cfg";
    std::string m_new = m_dir / "data.cfg.tmp";
};

TEST_F(FileReplaceTest, KeepsOwnerModeAndAttributesOfTheReplacedFile) {
    const bool root = ::geteuid() == 0;
    // The mode includes the set-group-id bit. As root, the target belongs to the unprivileged id,
    // so keeping the owner cannot happen by accident.
    prepare(02640, root ? testsupport::kUnprivilegedId : ::geteuid(), ::getegid());
    // Extended attributes may be unsupported on this file system; the attribute is checked only if
    // setting it worked.
    const bool attributes = ::setxattr(m_target.c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;

    ASSERT_TRUE(ReplaceFile(m_new, m_target)) << GetLastError();
    EXPECT_EQ(ReadFile(m_target), "new");
    EXPECT_FALSE(ReadFile(m_new));
    const struct stat st = Facts(m_target);
    // The mask keeps the permission bits and the special bits, so 02640 must survive whole.
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(st.st_uid, root ? testsupport::kUnprivilegedId : ::geteuid());
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(m_target.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
        EXPECT_STREQ(value, "0x2");
    }

    // A missing target is simply created; a read-only one is refused even for root, as on Windows.
    ASSERT_EQ(::unlink(m_target.c_str()), 0);
    // The earlier replace consumed the replacement, so it is written again.
    WriteFile(m_new, "first");
    EXPECT_TRUE(ReplaceFile(m_new, m_target));
    EXPECT_EQ(ReadFile(m_target), "first");
    prepare(0444);
    // A 0444 target is refused and neither file is touched.
    EXPECT_FALSE(ReplaceFile(m_new, m_target));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    EXPECT_EQ(ReadFile(m_target), "old");
    EXPECT_EQ(ReadFile(m_new), "new") << "the caller removes its replacement";
}

TEST_F(FileReplaceTest, AnOrdinaryUserReplacesOnlyWhatItMayWrite) {
    const std::string why = testsupport::UnprivilegedUnavailable();
    // An empty reason means the unprivileged user can be used.
    if (!why.empty())
        GTEST_SKIP() << why;
    struct Case {
        const char* what;
        mode_t mode;
        bool replaced;
        mode_t modeAfter;
    };
    const Case cases[] = {
        {"root's file that others may only read", 0644, false, 0644},
        {"root's file that everybody may write", 0666, true, 0666},
        {"a set-user-id file does not become the user's", 04666, true, 0666},
    };
    for (const Case& c : cases) {
        // Every case starts from a target owned by root, uid 0 and gid 0.
        prepare(c.mode, 0, 0);
        const auto error = testsupport::RunUnprivileged([&] {
            // The replacement is created by the unprivileged user, so it owns it.
            WriteFile(m_new + "2", "mine");
            // The lambda reports 0 for success or the last error, and RunUnprivileged hands that
            // value back when the run completes.
            return ReplaceFile(m_new + "2", m_target) ? 0 : static_cast<int>(GetLastError());
        });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(*error, c.replaced ? 0 : static_cast<int>(kErrorAccessDenied)) << c.what;
        EXPECT_EQ(ReadFile(m_target), c.replaced ? "mine" : "old") << c.what;
        const struct stat st = Facts(m_target);
        // In the set-user-id case the file is replaced but the 04000 bit is dropped, leaving 0666.
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter) << c.what;
        // A replaced target belongs to the user who replaced it, and a refused one stays root's.
        EXPECT_EQ(st.st_uid, c.replaced ? testsupport::kUnprivilegedId : 0u) << c.what;
        ::unlink((m_new + "2").c_str());
    }
}

} // namespace
} // namespace platform
