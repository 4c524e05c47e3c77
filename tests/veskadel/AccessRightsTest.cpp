// Full access for the regular users' group: the access lists read back with libacl, the tree walk,
// the test for the grant and the group's name.
#include "VeskadelTest.h"

#include "veskadel/veskadel.h"

#include "platform/LastError.h"

#include <acl/libacl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

namespace {

using veskadeltest::VeskadelTest;

// Returns (gid_t)-1 when the group is unknown, the value the tests treat as absent.
gid_t GroupId(const char* name) {
    const group* entry = getgrnam(name);
    return entry ? entry->gr_gid : static_cast<gid_t>(-1);
}

/// The permissions of every named-group entry of `gid` in a list ("rwx", "r-x", ...), and of the mask.
struct GroupEntries {
    // One text per named-group entry of the gid, so a duplicate entry would show up as two items.
    std::vector<std::string> group;
    // Empty when the list has no mask entry.
    std::optional<std::string> mask;
};

// The read, write and execute bits as three characters, such as "r-x".
std::string PermissionText(acl_entry_t entry) {
    acl_permset_t permissions;
    acl_get_permset(entry, &permissions);
    std::string text;
    text += acl_get_perm(permissions, ACL_READ) ? 'r' : '-';
    text += acl_get_perm(permissions, ACL_WRITE) ? 'w' : '-';
    text += acl_get_perm(permissions, ACL_EXECUTE) ? 'x' : '-';
    return text;
}

// Walks the list with acl_get_entry, which returns 1 while entries remain, noting the mask and
// every named-group entry of gid. A list that cannot be read records a test failure and yields an
// empty result.
GroupEntries ReadEntries(const std::string& path, acl_type_t type, gid_t gid) {
    GroupEntries result;
    acl_t acl = acl_get_file(path.c_str(), type);
    EXPECT_NE(acl, nullptr) << path;
    if (!acl)
        return result;
    acl_entry_t entry;
    for (int found = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found == 1;
         found = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag;
        acl_get_tag_type(entry, &tag);
        if (tag == ACL_MASK)
            result.mask = PermissionText(entry);
        if (tag != ACL_GROUP)
            continue;
        // The qualifier is a separate copy that must be freed with acl_free after the comparison.
        auto* qualifier = static_cast<gid_t*>(acl_get_qualifier(entry));
        if (*qualifier == gid)
            result.group.push_back(PermissionText(entry));
        acl_free(qualifier);
    }
    acl_free(acl);
    return result;
}

// An ASSERT failure here only ends this helper; the calling test goes on.
void SetAcl(const std::string& path, acl_type_t type, const char* text) {
    acl_t acl = acl_from_text(text);
    ASSERT_NE(acl, nullptr) << text;
    ASSERT_EQ(acl_set_file(path.c_str(), type, acl), 0) << path << " " << text;
    acl_free(acl);
}

class AccessRights : public VeskadelTest {
protected:
    // Looked up by name once per test object; SetUp skips the test when the group is missing.
    const gid_t users = GroupId("users");

    void SetUp() override {
        VeskadelTest::SetUp();
        if (users == static_cast<gid_t>(-1))
            GTEST_SKIP() << "this machine has no group \"users\"";
    }
};

TEST_F(AccessRights, FileGetsOneFullEntryThatReplacesAnEarlierOneAndKeepsOthers) {
    const std::string file = dir / "a.txt";
    testsupport::WriteFile(file, "x");
    SetAcl(file, ACL_TYPE_ACCESS, "u::rw-,g::r--,g:users:r--,g:sudo:r-x,m::r-x,o::---");
    // A result of 2 means the group does not have full access; 1 means it does.
    EXPECT_EQ(HasAccessRights(file.c_str()), 2);

    // The file starts with a users entry of r--, a sudo entry of r-x and a mask of r-x.
    EXPECT_EQ(AddAccessRightsFile(file.c_str()), 1);

    const GroupEntries entries = ReadEntries(file, ACL_TYPE_ACCESS, users);
    // Exactly one users entry remains, now rwx, so the earlier one was replaced rather than
    // duplicated; the mask is raised to rwx so the entry is fully effective.
    EXPECT_EQ(entries.group, std::vector<std::string>{"rwx"});
    EXPECT_EQ(entries.mask, "rwx");
    EXPECT_EQ(ReadEntries(file, ACL_TYPE_ACCESS, GroupId("sudo")).group, std::vector<std::string>{"r-x"});
    EXPECT_EQ(HasAccessRights(file.c_str()), 1);
    // A successful grant writes nothing to the error log.
    EXPECT_EQ(errorLog(), "");
}

TEST_F(AccessRights, DirectoryNeedsTheEntryForNewEntriesToo) {
    const std::string directory = dir / "shared";
    std::filesystem::create_directory(directory);
    SetAcl(directory, ACL_TYPE_ACCESS, "u::rwx,g::r-x,g:users:rwx,m::rwx,o::r-x");
    // A directory also needs the entry in its default list, which holds the entries new files
    // below receive.
    EXPECT_EQ(HasAccessRights(directory.c_str()), 2) << "access alone does not reach new entries";

    EXPECT_EQ(AddAccessRightsFile(directory.c_str()), 1);
    EXPECT_EQ(ReadEntries(directory, ACL_TYPE_DEFAULT, users).group, std::vector<std::string>{"rwx"});
    EXPECT_EQ(HasAccessRights(directory.c_str()), 1);

    // A new file below inherits the grant.
    testsupport::WriteFile(directory + "/new.txt", "x");
    EXPECT_EQ(ReadEntries(directory + "/new.txt", ACL_TYPE_ACCESS, users).group, std::vector<std::string>{"rwx"});
}

/// The entries of a list as short texts with numeric ids ("u:65534:r-x"), in sorted order.
std::set<std::string> AclEntries(const std::string& path, acl_type_t type) {
    // An unreadable list yields the single item "<unreadable>", so a comparison with expected
    // entries fails visibly.
    acl_t acl = acl_get_file(path.c_str(), type);
    char* text = acl ? acl_to_any_text(acl, nullptr, '\n', TEXT_NUMERIC_IDS | TEXT_ABBREVIATE) : nullptr;
    std::set<std::string> entries;
    std::istringstream lines(text ? text : "<unreadable>");
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    acl_free(text);
    acl_free(acl);
    return entries;
}

TEST_F(AccessRights, NobodyButTheGroupGainsWhenTheMaskGrows) {
    // This string form of the gid shadows the member of the same name inside this test.
    const std::string users = std::to_string(this->users);
    const std::string directory = dir / "masked";
    std::filesystem::create_directory(directory);
    // The mask r-x limits u:65534 from rwx to r-x, the owning group g:: from rwx to r-x, and
    // g:65534 from -wx to --x; the owner u:: and o are not limited by the mask.
    const char* masked = "u::rwx,u:65534:rwx,g::rwx,g:65534:-wx,m::r-x,o::---";
    SetAcl(directory, ACL_TYPE_ACCESS, masked);
    SetAcl(directory, ACL_TYPE_DEFAULT, masked);

    EXPECT_EQ(AddAccessRightsFile(directory.c_str()), 1);

    // Each entry keeps what the old mask let it have; only the group holds more.
    const std::set<std::string> expected = {"u::rwx", "u:65534:r-x", "g::r-x", "g:65534:--x", "g:" + users + ":rwx",
                                            "m::rwx", "o::---"};
    EXPECT_EQ(AclEntries(directory, ACL_TYPE_ACCESS), expected);
    EXPECT_EQ(AclEntries(directory, ACL_TYPE_DEFAULT), expected);
    EXPECT_EQ(HasAccessRights(directory.c_str()), 1);
}

TEST_F(AccessRights, MaskThatNarrowsTheEntryIsNoFullAccess) {
    const std::string file = dir / "masked.txt";
    testsupport::WriteFile(file, "x");
    SetAcl(file, ACL_TYPE_ACCESS, "u::rw-,g::r--,g:users:rwx,m::r--,o::---");
    // The entry itself is rwx, but the mask r-- limits it to r--, which is less than full access.
    EXPECT_EQ(HasAccessRights(file.c_str()), 2);
}

TEST_F(AccessRights, TreeWalkTreatsEveryEntryAndLeavesLinksAlone) {
    const std::string root = dir / "app";
    std::filesystem::create_directories(root + "/sub/deeper");
    testsupport::WriteFile(root + "/a.txt", "a");
    testsupport::WriteFile(root + "/sub/deeper/b.txt", "b");
    testsupport::WriteFile(root + "/sub/\xC3\xBC"
                                  "ber.txt",
                           "u"); // UTF-8 on disk, "\xFC" in product paths
    const std::string outside = dir / "outside.txt";
    testsupport::WriteFile(outside, "o");
    // One link points to a file outside the tree, the other points back to the root, making a loop
    // a walk that followed links would never leave.
    std::filesystem::create_symlink(outside, root + "/link.txt");
    std::filesystem::create_directory_symlink(root, root + "/sub/loop");

    // The tree walk also returns 1 on success.
    EXPECT_EQ(AddAccessRights(root.c_str()), 1);

    // The empty suffix checks the root directory itself.
    for (const char* path : {"", "/a.txt", "/sub", "/sub/deeper", "/sub/deeper/b.txt",
                             "/sub/\xFC"
                             "ber.txt"})
        EXPECT_EQ(HasAccessRights((root + path).c_str()), 1) << path;
    EXPECT_EQ(HasAccessRights(outside.c_str()), 2) << "a link's target outside the tree is not touched";
}

TEST_F(AccessRights, TheRootOfTheFileSystemIsRefused) {
    // chroot needs root privileges, so without them the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "confining the attempt to a scratch root needs chroot";
    // Run where "/" is a scratch directory: should the refusal ever fail, only that directory is touched.
    const std::string scratch = dir / "scratch";
    testsupport::WriteFile(scratch + "/etc/file", "f");
    // The child process alone enters the scratch root, so the test process keeps the real file
    // system.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 99 marks that the child could not enter the scratch root.
        if (chroot(scratch.c_str()) != 0 || chdir("/") != 0)
            _exit(99);
        // Three spellings of the root: a backslash, a slash and a path that resolves to the root
        // through "..". Each must return 0.
        const int results[] = {AddAccessRights("\\"), AddAccessRights("/"), AddAccessRights("/etc/..")};
        for (int result : results)
            if (result != 0)
                _exit(1);
        // The last error must be access denied; exit code 2 marks any other error.
        _exit(platform::GetLastError() == platform::kErrorAccessDenied ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file inside the scratch root must still lack the grant.
    EXPECT_EQ(HasAccessRights((scratch + "/etc/file").c_str()), 2);
}

TEST_F(AccessRights, FailuresGiveTheirResultsAndMessages) {
    const std::string missing = dir / "missing";
    // For a missing path the single-file call returns 2, but the tree walk returns 0.
    EXPECT_EQ(AddAccessRightsFile(missing.c_str()), 2);
    EXPECT_EQ(AddAccessRights(missing.c_str()), 0);
    EXPECT_EQ(HasAccessRights(missing.c_str()), 2);
    // The log message carries error number 2 twice, once after "Error" and once in parentheses.
    EXPECT_NE(errorLog().find("Error:GetFileSecurity() failed. Error 2\n(2)\n"), std::string::npos) << errorLog();

    // Longer than any path the system takes: refused, never cut.
    const std::string tooLong = dir.path() + "/" + std::string(5000, 'x');
    EXPECT_EQ(AddAccessRightsFile(tooLong.c_str()), 2);
    EXPECT_EQ(AddAccessRights(tooLong.c_str()), 0);
    EXPECT_EQ(HasAccessRights(tooLong.c_str()), 2);

    // A null path gets the same failure results as a missing one.
    EXPECT_EQ(AddAccessRightsFile(nullptr), 2);
    EXPECT_EQ(AddAccessRights(nullptr), 0);
    EXPECT_EQ(HasAccessRights(nullptr), 2);
}

TEST_F(AccessRights, GroupComesFromTheSettingAndNamesItself) {
    // The buffer starts with text so the test can see that the call overwrites it.
    char name[260] = "stale";
    EXPECT_EQ(UserOfAccessRights(name), 1);
    EXPECT_STREQ(name, "users");

    // The setting replaces the default group for every later call in this test.
    setShared("AuthenticatedUsersGroup", "sudo");
    EXPECT_EQ(UserOfAccessRights(name), 1);
    EXPECT_STREQ(name, "sudo");
    const std::string file = dir / "f.txt";
    testsupport::WriteFile(file, "x");
    EXPECT_EQ(AddAccessRightsFile(file.c_str()), 1);
    EXPECT_EQ(ReadEntries(file, ACL_TYPE_ACCESS, GroupId("sudo")).group, std::vector<std::string>{"rwx"});
    // With sudo as the group, users receives no entry.
    EXPECT_EQ(ReadEntries(file, ACL_TYPE_ACCESS, users).group, std::vector<std::string>{});

    // A group that does not exist empties the name, makes every call fail and logs error 1332.
    setShared("AuthenticatedUsersGroup", "no-such-group-here");
    EXPECT_EQ(UserOfAccessRights(name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(AddAccessRightsFile(file.c_str()), 2);
    EXPECT_EQ(AddAccessRights(dir.path().c_str()), 0);
    EXPECT_EQ(HasAccessRights(file.c_str()), 2);
    EXPECT_NE(errorLog().find("Error:AllocateAndInitializeSid() failed. Error 1332\n(1332)\n"), std::string::npos)
        << errorLog();
    // A null buffer returns 0.
    EXPECT_EQ(UserOfAccessRights(nullptr), 0);
}

} // namespace
