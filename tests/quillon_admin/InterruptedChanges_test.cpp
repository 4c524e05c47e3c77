// A move, a create or a change of the user count killed at each of its steps: after the next restore
// every such project exists once, with its record and its one directory, and nothing is left behind.
#include "AdminFixture.h"

#include "TavCor_FileAccess20/Users.h"
#include "quillon/admin/AdminCommands.h"
#include "quillon/admin/Conversion.h"
#include "quillon/app/MoveJournal.h"
#include "quillon/app/ProjectMoveCommand.h"
#include "tests/support/HeldFifo.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InterruptedChanges : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        administration({}, 0);
    }
    // Runs `change` in a child process that is killed at `point`; true when it died there.
    static bool KilledAt(const char* point, const std::function<void()>& change) {
        pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TARVELMOOR_KILL_AT", point, 1);
            change();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    uint32_t create(const std::string& name, const std::string& host) {
        uint32_t number = 0;
        std::string directory;
        EXPECT_EQ(ltbpcrC(kSlotAdministration, PadProjectName(name), host, {0}, false, number, directory), 0);
        testsupport::WriteFile(m_installation->nativeProjectRoot(host) + "/" + EntryOf(number) + "/model.dat",
                               "model " + name);
        return number;
    }
    static std::string EntryOf(uint32_t number) {
        char name[16];
        std::snprintf(name, sizeof name, "n%07u.prj", number);
        return name;
    }
    // The project is there once, on `host`, with its data; no other host has its directory.
    void expectOnce(const std::string& name, uint32_t number, const std::string& host) {
        int found = 0;
        for (const PRJ& r : records()) {
            EXPECT_EQ(TrimProjectName(r.name).find('_'), std::string::npos) << r.name;
            found += TrimProjectName(r.name) == name;
        }
        ASSERT_EQ(found, 1) << name;
        EXPECT_EQ(record(name).host, host) << name;
        EXPECT_EQ(record(name).number, number) << name;
        for (const char* other : {"HOSTA", "HOSTB", "HOSTC"})
            EXPECT_EQ(fs::exists(entry(other, EntryOf(number))), host == other) << name << " on " << other;
        EXPECT_EQ(testsupport::ReadFile(entry(host, EntryOf(number)) + "/model.dat"), "model " + name);
    }
    void expectNoWorkFiles() {
        EXPECT_TRUE(ListMoveJournals().empty());
        for (const char* host : {"HOSTA", "HOSTB", "HOSTC"})
            for (const auto& e : fs::directory_iterator(m_installation->nativeProjectRoot(host)))
                EXPECT_EQ(e.path().filename().string().find(".prj."), std::string::npos) << e.path();
    }
};

struct KilledMove {
    const char* point;
    const char* endsOn; ///< where the project is after the restore: "from" or "to"
};

// Moves within one file system: the journal written, the tree moved, the record written.
TEST_F(InterruptedChanges, AMoveKilledAtAnyStepEndsOnceOnOneHost) {
    for (const KilledMove& kill : {KilledMove{"move-journal", "from"}, KilledMove{"move-tree", "to"},
                                   KilledMove{"move-record", "to"}}) {
        SCOPED_TRACE(kill.point);
        const std::string name = std::string("Moved at ") + kill.point;
        uint32_t number = create(name, "HOSTA");
        ASSERT_TRUE(KilledAt(kill.point, [&] { ProjectMove(PadProjectName(name), "HOSTB"); }));
        EXPECT_EQ(ListMoveJournals().size(), 1u);
        ASSERT_EQ(AdminRestoreCommand(false), 0);
        expectOnce(name, number, std::string(kill.endsOn) == "to" ? "HOSTB" : "HOSTA");
        expectNoWorkFiles();
    }
}

// Across file systems the tree is copied: the copy under its work name, in place beside the source,
// the source on its way out. A project moved on before anything recovered keeps only its new place.
TEST_F(InterruptedChanges, AMoveAcrossFileSystemsKilledAtAnyStepEndsOnceOnOneHost) {
    const std::string other = m_installation->nativeProjectRoot("HOSTC");
    if (::mount("tmpfs", other.c_str(), "tmpfs", 0, "size=8m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs CAP_SYS_ADMIN";
    struct MovedOn : KilledMove {
        bool movedOn;
    };
    for (const MovedOn& kill :
         {MovedOn{{"move-copied", "from"}, false}, MovedOn{{"move-in-place", "from"}, false},
          MovedOn{{"move-source-gone", "to"}, false}, MovedOn{{"move-tree", "to"}, false},
          MovedOn{{"move-in-place", "on"}, true}}) {
        SCOPED_TRACE(std::string(kill.point) + (kill.movedOn ? ", moved on" : ""));
        const std::string name = std::string("Copied at ") + kill.point + (kill.movedOn ? " on" : "");
        uint32_t number = create(name, "HOSTA");
        ASSERT_TRUE(KilledAt(kill.point, [&] { ProjectMove(PadProjectName(name), "HOSTC"); }));
        if (kill.movedOn) {
            ASSERT_EQ(ProjectMove(PadProjectName(name), "HOSTB"), 0);
        }
        ASSERT_EQ(AdminRestoreCommand(false), 0);
        const std::string on = kill.movedOn ? "HOSTB" : std::string(kill.endsOn) == "to" ? "HOSTC" : "HOSTA";
        expectOnce(name, number, on);
        expectNoWorkFiles();
    }
    ::umount2(other.c_str(), MNT_DETACH);
}

// A copy that is not the journal's project (another identity) is never removed.
TEST_F(InterruptedChanges, ADirectoryThatIsNotTheMovedProjectStays) {
    uint32_t number = create("Stays", "HOSTA");
    const std::string target = entry("HOSTB", EntryOf(number));
    fs::create_directories(target);
    testsupport::WriteFile(target + "/project.uid", "someone else's\n");
    testsupport::WriteFile(target + "/theirs.dat", "theirs");
    MoveJournalEntry journal{number, "Stays", "HOSTA", "HOSTB", productEntry("HOSTA", EntryOf(number)),
                             productEntry("HOSTB", EntryOf(number))};
    testsupport::WriteFile(adminFile("prjmove.WS09.1"), FormatMoveJournal(journal));
    testsupport::WriteFile(adminFile("prjmove.WS09.2"), FormatMoveJournal(journal).substr(0, 20));
    // A FIFO planted among the journals is no journal: it must not hang the recovery.
    testsupport::HeldFifo fifo(adminFile("prjmove.WS09.3"));

    int restored = -1;
    ASSERT_TRUE(fifo.endsWithin(std::chrono::seconds(5), [&] { restored = AdminRestoreCommand(true); }));
    ASSERT_EQ(restored, 0);
    EXPECT_EQ(testsupport::ReadFile(target + "/theirs.dat"), "theirs");
    EXPECT_EQ(record("Stays").host, "HOSTA");
    EXPECT_TRUE(ListMoveJournals().empty());
}

TEST_F(InterruptedChanges, ACreateKilledAtAnyStepLeavesTheProjectWithItsRecordOrNothing) {
    for (const char* point : {"create-record", "create-directory"}) {
        SCOPED_TRACE(point);
        const std::string name = std::string("Created at ") + point;
        ASSERT_TRUE(KilledAt(point, [&] {
            uint32_t number = 0;
            std::string directory;
            ltbpcrC(kSlotAdministration, PadProjectName(name), "HOSTA", {0}, true, number, directory);
        }));
        ASSERT_EQ(AdminRestoreCommand(false), 0);
        const std::vector<PRJ> list = records();
        const bool recorded =
            std::any_of(list.begin(), list.end(), [&](const PRJ& r) { return TrimProjectName(r.name) == name; });
        EXPECT_EQ(recorded, fs::exists(entry("HOSTA", name + ".prj")));
        EXPECT_EQ(recorded, std::string(point) == "create-directory");
    }
}

// The count that the records have is the one everybody reads until the conversion catches up.
TEST_F(InterruptedChanges, AUserCountKilledBeforeTheConversionNeverDisagreesWithTheRecords) {
    create("Counted", "HOSTA");
    ASSERT_TRUE(KilledAt("usercfg-count", [] { ChangeUserCount(64); }));
    EXPECT_EQ(lzuGetConfiguredCountOfUserContainers(), 2);
    EXPECT_EQ(lzuGetCountOfUserContainers(), 1);
    ASSERT_EQ(AdminRestoreCommand(false), 0);
    EXPECT_EQ(lzuGetCountOfUserContainers(), 2);
    EXPECT_EQ(record("Counted").members.size(), 8u);
}

} // namespace
