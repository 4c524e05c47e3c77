// Maintenance keeping the administration from other writers across processes: writers wait a bounded
// time, readers go on, the hold dies with its process, and a writer that waited through a rebuild
// writes into the new file.
#include "StoreFixture.h"

#include "platform/FileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A child process that keeps the administration; `then` runs once it is kept and the parent was told.
template <typename Then> pid_t SpawnKeeper(Then then) {
    // The pipe tells the parent whether the child got the hold. The parent returns -1 if the child
    // reports 0 or closes without writing. The child leaves by _exit, so atexit handlers and the
    // test framework's teardown do not run in it.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        int result = lock_prj_admin(kSlotAdministration, kPrjLock);
        char told = result == 0 ? 1 : 0;
        (void)!::write(ready[1], &told, 1);
        ::_exit(result == 0 ? then() : 1);
    }
    char told = 0;
    if (::read(ready[0], &told, 1) != 1 || told != 1)
        return -1;
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child reads as 128 + signal, so SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::set<std::string> NamesIn(uint32_t* highestNumber = nullptr) {
    int count = 0;
    std::vector<PRJ> list;
    std::set<std::string> names;
    UnCachPrjList();
    if (ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr) != 0)
        return names;
    for (const PRJ& record : list) {
        names.insert(TrimProjectName(record.name));
        // The highest number is only raised, so the caller must start it at 0.
        if (highestNumber)
            *highestNumber = std::max(*highestNumber, record.number);
    }
    return names;
}

TEST_F(StoreTest, KeptAdministrationHoldsWritersOffAndLetsReadersIn) {
    create("Before");
    pid_t keeper = SpawnKeeper([] {
        ::pause();
        return 0;
    });
    ASSERT_GT(keeper, 0);

    // The writers' wait is cut to 300 ms. The 250 ms bounds below leave room either side: a reader
    // must come back sooner, and a writer must wait at least that long.
    testsupport::ScopedEnv wait("TARVELMOOR_LOCK_WAIT_MS", "300");
    PRJ record;
    auto start = Clock::now();
    EXPECT_EQ(get_project_info("Before", record), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(250)) << "a reader waited";

    uint32_t number = 0;
    std::string directory;
    start = Clock::now();
    // -7 is what a writer gets once its bounded wait runs out while another process keeps the
    // administration.
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "During", "HOSTA", {}, false, number, directory), -7);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(put_project_status("Before", kFlagLocked), -7);
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Before", number), -7);
    // Asking for the hold itself is also refused while the child keeps it.
    EXPECT_EQ(lock_prj_admin(kSlotAdministration, kPrjLock), -7);

    // The hold dies with its process.
    ::kill(keeper, SIGKILL);
    // Reaping the killed child before the create ensures the process, and so its hold, is gone.
    ExitCodeOf(keeper);
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "During", "HOSTA", {}, false, number, directory), 0);
    EXPECT_EQ(NamesIn(), (std::set<std::string>{"Before", "During"}));
}

TEST_F(StoreTest, AWriterThatWaitedThroughARebuildWritesIntoTheNewFile) {
    create("Old");
    const std::string work = m_installation->adminDirectory() + "\\project.dat.new.test";
    // The child keeps the administration, so the parent's create below blocks at the gate while
    // the file is replaced.
    pid_t rebuilder = SpawnKeeper([&] {
        // Long enough for the parent to be waiting at the gate, then a new file takes the old one's place.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        constexpr int kWorkSlot = 29;
        if (!platform::CreateDirectory(work) || lfinipC(kWorkSlot, work) != 0)
            return 2;
        int handle = open_prj_info(kWorkSlot, kPrjOpenCreate);
        PRJ rebuilt;
        rebuilt.name = PadProjectName("Rebuilt");
        rebuilt.host = "HOSTA";
        rebuilt.number = 40;
        if (handle < 0 || write_prj_info(handle, rebuilt) <= 0)
            return 3;
        close_prj_info(handle);
        // The work slot's file is locked before it is moved over project.dat. The child then holds
        // on for 100 ms before exiting.
        if (lock_prj_admin(kWorkSlot, kPrjLock) != 0 ||
            !platform::MoveFile(work + "\\project.dat", m_installation->adminDirectory() + "\\project.dat", true))
            return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    });
    ASSERT_GT(rebuilder, 0);

    uint32_t number = 0;
    std::string directory;
    // No wait limit is set in this test. The create is expected to succeed, so its wait must
    // outlast the child's hold of about 400 ms.
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "Waiting", "HOSTA", {}, false, number, directory), 0);
    EXPECT_EQ(ExitCodeOf(rebuilder), 0);
    uint32_t highest = 0;
    EXPECT_EQ(NamesIn(&highest), (std::set<std::string>{"Rebuilt", "Waiting"}));
    // The new file's only record has number 40. A number above it shows the create read the
    // rebuilt file, not the one it started waiting on.
    EXPECT_GT(number, 40u) << "the number was chosen from the new file";
}

TEST_F(StoreTest, KeepingTwiceInOneProcessSucceedsAndItsOwnWritesPass) {
    ASSERT_EQ(lock_prj_admin(kSlotAdministration, kPrjLock), 0);
    // A second hold taken by the same process succeeds instead of waiting.
    EXPECT_EQ(lock_prj_admin(kSlotAdministration, kPrjLock), 0);
    testsupport::ScopedEnv wait("TARVELMOOR_LOCK_WAIT_MS", "300");
    create("Own");
    EXPECT_EQ(put_project_status("Own", kFlagLocked), 0);
    // One release is enough after two holds: the child below gets the hold and exits with 0.
    EXPECT_EQ(lock_prj_admin(kSlotAdministration, kPrjUnlock), 0);

    // Given back: another process may keep it now.
    pid_t keeper = SpawnKeeper([] { return 0; });
    ASSERT_GT(keeper, 0);
    EXPECT_EQ(ExitCodeOf(keeper), 0);
}

} // namespace
