// The real quillon program run by a user who may read the administration but not write it: the
// queries answer, changes are refused and leave project.dat as it was.
#include "QuillonRun.h"

#include "tests/support/InstallationBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;
using quillontest::QuillonResult;

namespace {

constexpr uid_t kReader = 65534; // the unprivileged "nobody" of most systems

// Everything below `root` readable (and directories passable) by every user.
void OpenForReading(const fs::path& root) {
    // perm_options::add keeps the existing bits and only adds read, plus execute on directories so
    // they can be passed.
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read,
                        fs::perm_options::add);
}

TEST(ReadOnlyAdministration, QueriesAnswerAUserWhoMayOnlyRead) {
    // The test needs root to run quillon as another user; without it, it is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "running quillon as another user needs root";
    const passwd* reader = getpwuid(kReader);
    if (!reader)
        GTEST_SKIP() << "no user " << kReader << " on this system";
    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    installation.addHost("HOSTB").addUser("anna", "ADMIN", 1, true).loginAs("anna").emptyAdministration();
    testsupport::TempDir work;
    // The project is created as root, before any permissions change.
    ASSERT_EQ(quillontest::RunQuillon({"Anchor", "-create", "HOSTB"}, work.path()).exitCode, 0);
    std::string aliases = installation.nativeAdminDirectory() + "/usralias.cfg";
    // Appends a line pairing the reader's login with anna, keeping the lines already there.
    testsupport::WriteFile(aliases, testsupport::ReadFile(aliases).value_or("") + reader->pw_name + ":anna\n");
    OpenForReading(installation.root());
    // The working directory is opened fully so the reader can write the output files and
    // STDERR.OUT.
    fs::permissions(work.path(), fs::perms::all);
    std::string administration = installation.nativeAdminDirectory() + "/project.dat";
    // A copy of project.dat taken before the refused change.
    std::string before = testsupport::ReadFile(administration).value_or("");

    // setpriv sets the real and effective user and group ids and drops the supplementary groups.
    const std::vector<std::string> asReader = {"setpriv", "--reuid=" + std::to_string(kReader),
                                               "--regid=" + std::to_string(kReader), "--clear-groups"};
    // 127 is what RunQuillon's child exits with when it cannot be set up or exec fails, so the
    // whole test is skipped then.
    if (quillontest::RunQuillon({"-v"}, work.path(), {}, asReader).exitCode == 127)
        GTEST_SKIP() << "setpriv cannot run quillon as user " << kReader;
    for (const std::vector<std::string>& query : {std::vector<std::string>{"Anchor", "-exist"},
                                                  {"Anchor", "-info"},
                                                  {"Anchor", "-getnumber", work / "n.txt"},
                                                  {"Anchor", "-getpath", work / "p.txt"},
                                                  {"Anchor", "-getdbid", work / "d.txt"}}) {
        QuillonResult result = quillontest::RunQuillon(query, work.path(), {}, asReader);
        EXPECT_EQ(result.exitCode, 0) << query[1] << result.boxes;
    }
    // The number file read back shows the queries really ran as the reader and could write into
    // the working directory.
    EXPECT_EQ(testsupport::ReadFile(work / "n.txt").value_or(""), "0000001\n");

    // The create must fail, and project.dat must match the copy taken before byte for byte.
    EXPECT_NE(quillontest::RunQuillon({"Buoy", "-create", "HOSTB"}, work.path(), {}, asReader).exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(administration).value_or(""), before);
}

} // namespace
