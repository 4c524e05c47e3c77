// Maintenance commands beside other workstations: an administration kept elsewhere makes them wait,
// then say "in use"; on the way in they remove what killed conversions left behind.
#include "AdminFixture.h"

#include "quillon/admin/AdminCommands.h"
#include "quillon/admin/Conversion.h"
#include "TavCor_FileAccess20/Users.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process id that no process has any more: a child that has ended and been reaped.
int EndedProcessId() {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

TEST_F(AdminTest, MaintenanceCommandsWaitForAnotherWorkstationsHoldThenSayInUse) {
    administration({Project("Kept", "HOSTA", 1)}, 1);
    makeDirectory("HOSTA", "n0000001.prj");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t keeper = ::fork();
    if (keeper == 0) {
        char told = lock_prj_admin(kSlotAdministration, kPrjLock) == 0 ? 1 : 0;
        (void)!::write(ready[1], &told, 1);
        ::pause();
        ::_exit(0);
    }
    char told = 0;
    ASSERT_EQ(::read(ready[0], &told, 1), 1);
    ASSERT_EQ(told, 1);
    const std::string before = *testsupport::ReadFile(adminFile("project.dat"));

    testsupport::ScopedEnv wait("TARVELMOOR_LOCK_WAIT_MS", "200");
    const std::pair<const char*, std::function<int()>> commands[] = {
        {"-restore", [] { return AdminRestoreCommand(false); }},
        {"-update", [] { return AdminRestoreCommand(true); }},
        {"-update HOSTA", [] { return AdminUpdateHostCommand("HOSTA"); }},
        {"-setalldirto name", [] { return AdminSetAllDirectoriesCommand("name"); }},
    };
    for (const auto& [name, command] : commands) {
        m_ui.boxes.clear();
        EXPECT_EQ(command(), -7) << name;
        EXPECT_TRUE(boxSaid("in use")) << name;
    }
    // The user count keeps its own refusal.
    m_ui.boxes.clear();
    EXPECT_EQ(ChangeUserCount(64), -1);
    EXPECT_TRUE(boxSaid("New project administration can not be locked.\n"));
    EXPECT_EQ(lzuGetCountOfUserContainers(), 1);
    EXPECT_EQ(*testsupport::ReadFile(adminFile("project.dat")), before);

    ::kill(keeper, SIGKILL);
    ::waitpid(keeper, nullptr, 0);
    EXPECT_EQ(AdminSetAllDirectoriesCommand("name"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(entry("HOSTA", "Kept.prj")));
}

TEST_F(AdminTest, WorkFilesOfEndedConversionsAndMovesAreRemovedThoseOfLiveOnesKept) {
    administration({}, 0);
    const std::string ended = std::to_string(EndedProcessId());
    const std::string live = std::to_string(::getpid());
    for (const std::string& pid : {ended, live}) {
        std::filesystem::create_directories(adminFile("project.dat.new." + pid));
        testsupport::WriteFile(adminFile("project.dat.new." + pid + "/project.dat"), "04n0000000\n");
        testsupport::WriteFile(adminFile("usercnt.cfg.tmp" + pid), "2\n");
        testsupport::WriteFile(adminFile("project.dat.tmp" + pid), "04n0000000\n");
    }
    testsupport::WriteFile(adminFile("project.dat.new.notes"), "kept: no process id\n");
    // A move across file systems that was killed: a copy not yet in place, a source not yet removed.
    makeDirectory("HOSTB", "n0000003.prj.part" + ended + "/sub");
    makeDirectory("HOSTA", "Plans.prj.gone" + ended);
    makeDirectory("HOSTA", "Live.prj.part" + live);

    EXPECT_EQ(AdminRestoreCommand(true), 0);
    for (const char* name : {"project.dat.new.", "usercnt.cfg.tmp", "project.dat.tmp"}) {
        EXPECT_FALSE(std::filesystem::exists(adminFile(std::string(name) + ended))) << name << ended;
        EXPECT_TRUE(std::filesystem::exists(adminFile(std::string(name) + live))) << name << live;
    }
    EXPECT_TRUE(std::filesystem::exists(adminFile("project.dat.new.notes")));
    EXPECT_FALSE(std::filesystem::exists(entry("HOSTB", "n0000003.prj.part" + ended)));
    EXPECT_FALSE(std::filesystem::exists(entry("HOSTA", "Plans.prj.gone" + ended)));
    EXPECT_TRUE(std::filesystem::exists(entry("HOSTA", "Live.prj.part" + live)));
}

} // namespace

namespace {

// A move or a renaming killed between the directory and the record leaves the directory where the
// record does not look; a host's reorganisation must not take it for a foreign project.
TEST_F(AdminTest, ADirectoryWhoseRecordStillPointsElsewhereIsNoForeignProject) {
    const PRJ moved = Project("Moved", "HOSTA", 5);
    const PRJ renamed = Project("Renamed", "HOSTB", 6, kFlagByName);
    administration({moved, renamed}, 6);
    writeInfo("HOSTB", "n0000005.prj", moved, get_PRJTavNetID());
    writeInfo("HOSTB", "n0000006.prj", renamed, get_PRJTavNetID());

    EXPECT_EQ(AdminUpdateHostCommand("HOSTB"), 0);
    for (const PRJ& r : records())
        EXPECT_EQ(TrimProjectName(r.name).find('_'), std::string::npos) << r.name;
    EXPECT_EQ(records().size(), 1u) << "the renamed project's stale record goes, nothing is added";

    EXPECT_EQ(AdminRestoreCommand(false), 0);
    EXPECT_EQ(record("Moved").host, "HOSTB");
    EXPECT_EQ(record("Moved").number, 5u);
    EXPECT_EQ(record("Renamed").number, 6u);
    EXPECT_EQ(records().size(), 2u);
}

} // namespace
