// The process list and ending processes.
#include "platform/LastError.h"
#include "platform/Processes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The entry for this process must carry the path that /proc/self/exe links to, its name must be
// the part after the last slash, and the whole list must be in ascending pid order.
TEST(Processes, ListContainsThisProcessWithItsExecutable) {
    std::vector<platform::ProcessEntry> processes = platform::ListProcesses();
    auto self = std::find_if(processes.begin(), processes.end(), [](const platform::ProcessEntry& entry) {
        return entry.pid == platform::CurrentProcessId();
    });
    ASSERT_NE(self, processes.end());
    // readlink does not add a terminating NUL; reading at most size-1 bytes into a zeroed buffer
    // leaves one in place.
    char executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    EXPECT_EQ(self->executablePath, executable);
    // If the path had no slash, rfind would give npos, and npos+1 wraps to 0, so the expected name
    // would be the whole path.
    EXPECT_EQ(self->name, self->executablePath.substr(self->executablePath.rfind('/') + 1));
    EXPECT_FALSE(self->name.empty());
    EXPECT_TRUE(
        std::is_sorted(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
}

TEST(Processes, ProcessesEndingWhileTheListIsReadDoNotStopIt) {
    // Children that start and end all the time: some end between the opening and the reading of
    // their files in /proc.
    std::atomic<bool> done{false};
    auto churn = [&done] {
        // `life` steps by 37 modulo 500, so children sleep anywhere from 0 to 499 microseconds and
        // end at varying moments relative to the listing.
        for (unsigned life = 0; !done; life = (life + 37) % 500) {
            const pid_t child = fork();
            if (child == 0) {
                usleep(life);
                _exit(0);
            }
            // A failed fork (negative result) is skipped. Each child that was started is reaped so
            // that none stays behind as a zombie.
            if (child > 0)
                waitpid(child, nullptr, 0);
        }
    };
    std::thread first(churn), second(churn);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Lists processes over and over for one second while both threads fork and reap; any exception
    // from a single listing fails the test.
    while (std::chrono::steady_clock::now() < until)
        EXPECT_NO_THROW(platform::ListProcesses());
    done = true;
    first.join();
    second.join();
}

TEST(Processes, AProgramReplacedWhileItRunsKeepsItsName) {
    // As a package upgrade does: the file the process started from is removed or renamed over.
    testsupport::TempDir directory;
    const std::string program = directory.path() + "/corvane.bin";
    for (const char* how : {"removed", "replaced"}) {
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        pid_t child = fork();
        if (child == 0) {
            execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child, 0);
        // Polls up to 5000 times at 1 ms intervals, about five seconds, until the child's program
        // file reads as the copied path, meaning execl has replaced the forked image.
        for (int waited = 0; waited < 5000 && platform::RunningProgramFile(std::to_string(child)) != program; ++waited)
            usleep(1000); // until the exec happened
        ASSERT_EQ(platform::RunningProgramFile(std::to_string(child)), program);
        // After the removal, and in the "replaced" round after a new file is put at the same path,
        // the listing must still report the original path and name.
        std::filesystem::remove(program);
        if (std::string(how) == "replaced")
            std::filesystem::copy_file("/bin/sleep", program);
        std::vector<platform::ProcessEntry> processes = platform::ListProcesses();
        auto found = std::find_if(processes.begin(), processes.end(),
                                  [&](const platform::ProcessEntry& entry) { return entry.pid == child; });
        ASSERT_NE(found, processes.end());
        EXPECT_EQ(found->executablePath, program) << how;
        EXPECT_EQ(found->name, "corvane.bin") << how;
        // The child is killed and reaped before the next round copies over the same path.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// The child blocks in pause forever. With `ignoreTerm` set it ignores SIGTERM, so only a signal
// such as SIGKILL can end it. The parent receives the pid, or -1 if fork failed.
pid_t StartChild(bool ignoreTerm) {
    pid_t child = fork();
    if (child == 0) {
        if (ignoreTerm)
            signal(SIGTERM, SIG_IGN);
        for (;;)
            pause();
    }
    return child;
}

TEST(Processes, TerminateEndsPoliteAndStubbornProcesses) {
    for (bool stubborn : {false, true}) {
        pid_t child = StartChild(stubborn);
        ASSERT_GT(child, 0);
        usleep(20000); // let the child set up its signal disposition
        auto start = std::chrono::steady_clock::now();
        // The expectations require that SIGTERM ends a polite child, and that a stubborn one is
        // ended by SIGKILL only after at least the 300 ms given here.
        EXPECT_TRUE(platform::TerminateProcess(child, 300)) << stubborn;
        auto elapsed = std::chrono::steady_clock::now() - start;
        int status = 0;
        // The test itself reaps the child, so the exit status shows which signal actually ended
        // it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), stubborn ? SIGKILL : SIGTERM);
        if (stubborn) {
            EXPECT_GE(elapsed, std::chrono::milliseconds(300));
        }
    }
}

// Once its child has been reaped, the pid names no process. TerminateProcess must then return
// false and set invalid parameter. Pid 0, which for kill() would mean the caller's whole process
// group, must be refused as well.
TEST(Processes, TerminateRefusesAProcessThatDoesNotExist) {
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(platform::TerminateProcess(child));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);
    EXPECT_FALSE(platform::TerminateProcess(0));
}

} // namespace
