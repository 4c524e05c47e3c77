// The process list and ending processes.
#include "platform/LastError.h"
#include "platform/Processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Processes, ListContainsThisProcessWithItsExecutable) {
    std::vector<platform::ProcessEntry> processes = platform::ListProcesses();
    auto self = std::find_if(processes.begin(), processes.end(), [](const platform::ProcessEntry& entry) {
        return entry.pid == platform::CurrentProcessId();
    });
    ASSERT_NE(self, processes.end());
    char executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    EXPECT_EQ(self->executablePath, executable);
    EXPECT_EQ(self->name, self->executablePath.substr(self->executablePath.rfind('/') + 1));
    EXPECT_FALSE(self->name.empty());
    EXPECT_TRUE(
        std::is_sorted(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
}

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
        EXPECT_TRUE(platform::TerminateProcess(child, 300)) << stubborn;
        auto elapsed = std::chrono::steady_clock::now() - start;
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), stubborn ? SIGKILL : SIGTERM);
        if (stubborn) {
            EXPECT_GE(elapsed, std::chrono::milliseconds(300));
        }
    }
}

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
