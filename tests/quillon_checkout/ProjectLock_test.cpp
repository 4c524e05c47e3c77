// Status bits, the emergency release of a project and the lock information file.
#include "CheckoutFixture.h"

#include "platform/FileSystem.h"
#include "quillon/app/CommandTable.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/checkout/ProjectLock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ProjectLockTest : public CheckoutTest {
protected:
    // status reads through the padded name. setStatus uses ASSERT_EQ, which on failure returns
    // only from this helper, not from the test body.
    int status(const std::string& name) { return get_project_status(PadProjectName(name)); }
    void setStatus(const std::string& name, uint8_t bits) { ASSERT_EQ(put_project_status(name, bits), 0); }
};

TEST_F(ProjectLockTest, SetStatusBitReportsWhetherTheWantedStateWasReached) {
    create("Bridge");
    struct Case {
        uint8_t before;
        int kind;
        int result;
        uint8_t after;
    };
    // The result is 1 when the wanted state holds afterwards and the call changed it, or when
    // clearing a moved-out bit that was already clear. Setting a bit that is already set gives 0,
    // and so does clearing a lock that is not there. Kinds 5 and 0 change nothing and give 1. Bits
    // outside the one named are kept, so kFlagByName survives taking the lock.
    const Case cases[] = {
        {0, kSetMovedOut, 1, kFlagMovedOut},
        {kFlagMovedOut, kSetMovedOut, 0, kFlagMovedOut},
        {kFlagMovedOut | kFlagLocked, kClearMovedOut, 1, kFlagLocked},
        {0, kClearMovedOut, 1, 0},
        {kFlagByName, kSetLocked, 1, kFlagByName | kFlagLocked},
        {kFlagLocked, kSetLocked, 0, kFlagLocked},
        {kFlagLocked | kFlagMovedOut, kClearLocked, 1, kFlagMovedOut},
        {0, kClearLocked, 0, 0},
        {kFlagLocked, 5, 1, kFlagLocked},
        {kFlagLocked, 0, 1, kFlagLocked},
    };
    for (const Case& c : cases) {
        setStatus("Bridge", c.before);
        EXPECT_EQ(SetProjectStatusBit("Bridge", c.kind), c.result) << int(c.before) << " kind " << c.kind;
        EXPECT_EQ(status("Bridge"), c.after) << int(c.before) << " kind " << c.kind;
    }
    // A project missing from the administration gives 1.
    EXPECT_EQ(SetProjectStatusBit("Nowhere", kSetLocked), 1); // not in the administration
}

TEST_F(ProjectLockTest, OnlyOneOfSeveralProcessesLockingAtOnceSucceeds) {
    create("Bridge");
    std::vector<pid_t> children;
    // Six forked children race to lock the same project. Each exits with the call's result, so the
    // sum of the exit codes counts the winners and must be exactly 1.
    for (int i = 0; i < 6; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(SetProjectStatusBit("Bridge", kSetLocked));
        children.push_back(child);
    }
    int locked = 0;
    for (pid_t child : children) {
        int wait = 0;
        ASSERT_EQ(waitpid(child, &wait, 0), child);
        ASSERT_TRUE(WIFEXITED(wait));
        locked += WEXITSTATUS(wait);
    }
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(status("Bridge"), kFlagLocked);
}

TEST_F(ProjectLockTest, UnblockClearsBothMarksAndRemovesTheCheckoutFile) {
    std::string locked = create("Bridge");
    std::string moved = create("Tunnel");
    std::string free = create("Road");
    // 0x02 is outside the flags being cleared and must survive the release.
    setStatus("Bridge", kFlagLocked | 0x02); // an unrelated bit stays
    setStatus("Tunnel", kFlagMovedOut);
    // The check-out file names checked below, n0000001 to n0000003, follow the creation order
    // Bridge, Tunnel, Road.
    for (const std::string& directory : {locked, moved, free})
        ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "x", directory, "gone"), 1);

    EXPECT_EQ(UnblockProject(PadProjectName("Bridge")), 0);
    EXPECT_EQ(status("Bridge"), 0x02);
    EXPECT_FALSE(fs::exists(adminFile("n0000001.out")));
    EXPECT_EQ(UnblockProject(PadProjectName("Tunnel")), 0);
    EXPECT_EQ(status("Tunnel"), 0);
    EXPECT_FALSE(fs::exists(adminFile("n0000002.out")));
    // A project without marks still loses a stale check-out file.
    EXPECT_EQ(UnblockProject(PadProjectName("Road")), 0);
    EXPECT_FALSE(fs::exists(adminFile("n0000003.out")));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(ProjectLockTest, CheckoutFileThatCannotBeDeletedIsReportedAfterTheRelease) {
    std::string directory = create("Bridge");
    setStatus("Bridge", kFlagLocked);
    std::string written;
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "", &written), 1);
    // Holding the file open with no sharing makes its deletion fail. The release must still clear
    // the status, keep the file, and show one box that starts with the file's path.
    auto held = platform::File::open(written, platform::Access::Read, platform::ShareMode::ShareNone,
                                     platform::Disposition::OpenExisting);
    ASSERT_TRUE(held);

    EXPECT_EQ(UnblockProject(PadProjectName("Bridge")), 0);
    EXPECT_EQ(status("Bridge"), 0);
    EXPECT_TRUE(fs::exists(adminFile("n0000001.out")));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text.rfind(written + " cannot be deleted.\n\n", 0), 0u);
}

TEST_F(ProjectLockTest, UnblockIsTheCommandLinesUnblock) {
    create("Bridge");
    setStatus("Bridge", kFlagLocked);
    const std::vector<std::string> words = {"quillon", "Bridge", "-unblock"};
    const CommandEntry* entry = FindCommand(words);
    ASSERT_NE(entry, nullptr);
    // FindCommand matches the whole word list. The project is handed over padded, the same form
    // the direct UnblockProject calls use.
    EXPECT_EQ(entry->run(CommandCall{*entry, words, PadProjectName("Bridge")}), 0);
    EXPECT_EQ(status("Bridge"), 0);
}

TEST_F(ProjectLockTest, MovedOutProjectOfACheckedOutHostIsLeftAlone) {
    std::string directory = create("Bridge");
    setStatus("Bridge", kFlagMovedOut | kFlagLocked);
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "away"), 1);
    const std::string before = testsupport::ReadFile(projectDat()).value();
    // While HOSTA.out exists, a project that is both moved out and locked belongs to a checked-out
    // host. Unblocking then returns -20 and leaves project.dat byte for byte, the check-out file,
    // and one box.
    testsupport::WriteFile(adminFile("HOSTA.out"), "host away\n");

    EXPECT_EQ(UnblockProject(PadProjectName("Bridge")), -20);
    EXPECT_EQ(testsupport::ReadFile(projectDat()).value(), before);
    EXPECT_TRUE(fs::exists(adminFile("n0000001.out")));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Computer cannot be accessed!\n");
}

TEST_F(ProjectLockTest, UnblockReportsUnknownProjectsAndUnreachableHosts) {
    create("Bridge");
    setStatus("Bridge", kFlagLocked);
    EXPECT_EQ(UnblockProject(PadProjectName("Nowhere")), -3);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Project does not exist\n");

    // Renaming HOSTA's directory under the UNC root makes the host unreachable. The call gives -6,
    // shows a second box and leaves the lock in place.
    fs::rename(m_installation->uncRoot() + "/HOSTA", m_installation->uncRoot() + "/HOSTA.gone");
    EXPECT_EQ(UnblockProject(PadProjectName("Bridge")), -6);
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[1].text, "No access to host <HOSTA>\n");
    EXPECT_EQ(status("Bridge"), kFlagLocked);
}

TEST_F(ProjectLockTest, LockInformationFileIsDeletedUnlessAProgramHoldsIt) {
    std::string directory = create("Bridge");
    std::string lockFile = directory + "\\prjlock.inf";
    // No lock file, and a project missing from the administration, both count as success with 0.
    EXPECT_EQ(DeleteLockInformationFile("Bridge"), 0); // none there
    EXPECT_EQ(DeleteLockInformationFile("Nowhere"), 0);

    auto file = platform::File::open(lockFile, platform::Access::Write, platform::ShareMode::ShareNone,
                                     platform::Disposition::CreateAlways);
    ASSERT_TRUE(file);
    // While another handle holds the file with no sharing, the delete fails with a non-zero result
    // and the file stays. Once it is closed, even the read-only file is deleted.
    EXPECT_NE(DeleteLockInformationFile("Bridge"), 0);
    EXPECT_TRUE(platform::FileExists(lockFile));
    file->close();
    platform::SetFileAttributes(lockFile, platform::kAttributeReadOnly);
    EXPECT_EQ(DeleteLockInformationFile("Bridge"), 0);
    EXPECT_FALSE(platform::FileExists(lockFile));
}

} // namespace
