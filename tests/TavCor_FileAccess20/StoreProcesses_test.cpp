// Locks across processes, their death with the process, and several processes changing one
// administration at once.
#include "StoreFixture.h"

#include "AdminFile.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Runs `body` in a child process; the child's exit code is the body's result.
template <typename Body> pid_t Spawn(Body body) {
    pid_t pid = ::fork();
    // The child leaves through _exit, so atexit handlers and static destructors copied from the
    // test process do not run in it.
    if (pid == 0) {
        int code = body();
        ::_exit(code);
    }
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal maps to 128 plus the signal number, so SIGKILL gives 128 + SIGKILL, as the
    // kill test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every record line of the file parses, or is a free slot; the header too.
void ExpectParses(const std::string& path, std::set<std::string>* names = nullptr) {
    std::string text = *testsupport::ReadFile(path);
    auto geometry = store::GeometryOf(text, 1);
    ASSERT_TRUE(geometry);
    // GeometryOf gives the header length and the fixed line length. The file must therefore be the
    // header plus a whole number of equal lines.
    size_t line = geometry->lineLength();
    ASSERT_EQ((text.size() - geometry->headerLength) % line, 0u);
    for (size_t at = geometry->headerLength; at < text.size(); at += line) {
        // Each record is viewed without its final line terminator character.
        std::string_view record(text.data() + at, line - 1);
        if (record[0] == '#')
            continue;
        auto parsed = ParseRecordLine(record, geometry->containers);
        ASSERT_TRUE(parsed) << record;
        if (names) {
            // A false insert means the same trimmed name appears on two lines.
            EXPECT_TRUE(names->insert(TrimProjectName(parsed->name)).second) << "twice: " << parsed->name;
        }
    }
}

TEST_F(StoreTest, ARecordLockHeldByAnotherProcessIsWaitedForThenReported) {
    create("Held");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes the name lock, reports that through the pipe, then pauses so the lock stays
    // held until the child is killed.
    pid_t holder = Spawn([&] {
        if (lock_prj_nam(kSlotAdministration, "Held", kPrjLock) != 0)
            return 1;
        char done = 1;
        (void)!::write(ready[1], &done, 1);
        ::pause();
        return 0;
    });
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);

    testsupport::ScopedEnv wait("TARVELMOOR_LOCK_WAIT_MS", "300");
    auto start = Clock::now();
    EXPECT_EQ(put_project_status("Held", kFlagLocked), -7);
    // The status change waits for most of the 300 ms allowed before giving up with -7.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));

    // The lock dies with its process.
    ::kill(holder, SIGKILL);
    // Reaping the child first means the process is gone before the lock is tested again.
    ExitCodeOf(holder);
    EXPECT_EQ(put_project_status("Held", kFlagLocked), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(StoreTest, AProcessKilledWhileWritingLeavesAParsingFileAndNoLock) {
    pid_t writer = Spawn([&] {
        for (int i = 0;; ++i) {
            uint32_t number = 0;
            std::string directory;
            // The writer changes the file as fast as it can: create, rename, and remove every
            // third project, until it is killed mid-loop.
            ltbpcrC(kSlotAdministration, "K" + std::to_string(i), "HOSTA", {}, false, number, directory);
            ltbpreC(kSlotAdministration, "K" + std::to_string(i), "R" + std::to_string(i));
            if (i % 3 == 0)
                ltbprmC(kSlotAdministration, "R" + std::to_string(i), number);
        }
        return 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(writer, SIGKILL);
    EXPECT_EQ(ExitCodeOf(writer), 128 + SIGKILL);

    ExpectParses(projectDat());
    // A wait of 0 makes any lock left behind fail at once instead of stalling the test.
    testsupport::ScopedEnv wait("TARVELMOOR_LOCK_WAIT_MS", "0");
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(lock_null_record(handle, kPrjLock), 0);
    store::AdminFile file = *store::AdminFile::open(m_installation->adminDirectory() + "\\project.dat");
    // Every slot, plus the append position just past the last one, must be lockable. That shows no
    // lock outlived the killed writer.
    for (int64_t position = 1; position <= file.slotCount() + 1; ++position)
        EXPECT_EQ(lock_prj_info(handle, static_cast<int>(position), kPrjLock), 0) << position;
    close_prj_info(handle);
    EXPECT_GT(create("AfterKill"), 0u);
}

TEST_F(StoreTest, EightWorkstationsChangeOneAdministrationAtOnce) {
    constexpr int kWorkers = 8;
    const auto kRunFor = std::chrono::milliseconds(1500);
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    std::vector<pid_t> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.push_back(Spawn([&, w] {
            ::close(reports[0]);
            std::string computer = "WS" + std::to_string(w);
            ::setenv("COMPUTERNAME", computer.c_str(), 1);
            lzende();
            if (lzinit() != 0)
                return 2;
            auto end = Clock::now() + kRunFor;
            for (int i = 0; Clock::now() < end; ++i) {
                std::string name = computer + "-" + std::to_string(i);
                uint32_t number = 0;
                std::string directory;
                // Worker step i uses HOSTA for odd i and HOSTB for even i, and names by name when
                // i is a multiple of 3. Step 0 is therefore by name on HOSTB, renamed to "WS0-0r"
                // and kept.
                if (ltbpcrC(kSlotAdministration, name, i % 2 ? "HOSTA" : "HOSTB", {}, i % 3 == 0, number, directory) !=
                    0)
                    return 3;
                if (i % 2 == 0) {
                    std::string renamed = name + "r";
                    if (ltbpreC(kSlotAdministration, name, renamed) != 0)
                        return 4;
                    name = renamed;
                }
                // Steps with i % 3 == 1 remove their project. Step 1, for example, creates on
                // HOSTA, is not renamed, is removed, and is reported with '-'.
                if (i % 3 == 1 && ltbprmC(kSlotAdministration, name, number) != 0)
                    return 5;
                // One write a line: a pipe keeps only writes up to PIPE_BUF whole among other writers'.
                const std::string line = (i % 3 == 1 ? "-" : "+") + name + "\n";
                if (::write(reports[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    return 6;
            }
            return 0;
        }));
    }
    ::close(reports[1]);
    std::string reported;
    char buffer[4096];
    // End of file arrives only after the parent's write end is closed and every child has exited,
    // because each child holds a copy of it.
    for (ssize_t got; (got = ::read(reports[0], buffer, sizeof buffer)) > 0;)
        reported.append(buffer, static_cast<size_t>(got));
    ::close(reports[0]);
    for (pid_t worker : workers)
        EXPECT_EQ(ExitCodeOf(worker), 0);

    std::set<std::string> expected;
    for (size_t at = 0; at < reported.size();) {
        size_t end = reported.find('\n', at);
        // Only '+' lines are expected in the file, so the names parsed from project.dat must equal
        // exactly the projects the workers kept.
        if (reported[at] == '+')
            expected.insert(reported.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    std::set<std::string> names;
    ExpectParses(projectDat(), &names);
    EXPECT_EQ(names, expected);

    UnCachPrjList();
    int count = 0;
    std::vector<PRJ> list;
    ASSERT_EQ(ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr), 0);
    std::set<uint32_t> numbers;
    for (const PRJ& record : list)
        EXPECT_TRUE(numbers.insert(record.number).second) << "number twice: " << record.number;
    EXPECT_GT(count, kWorkers);
}

} // namespace
