// Finding the running CAD program by its name and ending it.
#include "quillon/app/CadProgram.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a copy of sleep at `program` for 30 seconds; its process id.
pid_t StartSleeper(const std::string& program) {
    std::filesystem::copy_file("/bin/sleep", program);
    pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

TEST(CadProgram, FindsAProgramNamedCorvaneAndEndsIt) {
    testsupport::TempDir directory;
    std::string program = directory / "Corvane2009";
    pid_t child = StartSleeper(program);
    ASSERT_GT(child, 0);
    std::string name, module;
    int pid = 0;
    // The child carries the test's name until its exec is done.
    for (int tries = 0; tries < 500 && pid != child; ++tries) {
        usleep(10000);
        if (FindCadProcess(name, pid, module) != 1)
            pid = 0;
    }
    EXPECT_EQ(pid, child);
    EXPECT_EQ(name, "corvane2009");
    EXPECT_EQ(KillProcess(pid, name), 1);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(KillProcess(0, name), 0);
}

// The window's test looks at the whole executable path, so a program in a folder of the product's
// name counts as well, whatever its own name.
TEST(CadProgram, FindsTheProductByItsExecutablePath) {
    testsupport::TempDir directory;
    std::filesystem::create_directory(directory / "Tarvelmoor Corvane");
    std::string program = directory / "Tarvelmoor Corvane/cadhelper";
    pid_t child = StartSleeper(program);
    ASSERT_GT(child, 0);
    std::string module;
    for (int tries = 0; tries < 500 && module != program; ++tries) {
        usleep(10000);
        if (FindRunningProductProgram(module) != 1)
            module.clear();
    }
    EXPECT_EQ(module, program);
    kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
}

} // namespace
