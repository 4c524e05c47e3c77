// Starting and ending the programs that tests start beside themselves.
#include "tests/support/ProcessGroup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace testsupport {

// Splits PATH at each ':' and checks every non-empty entry for an executable named `program`; with
// PATH unset nothing is searched and the answer is false.
bool ProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

pid_t StartInOwnGroup(const std::vector<std::string>& command, const std::function<bool()>& prepare) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Taken before fork so that the child can tell whether the test process ended before the death
    // signal was armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: a session of its own (no controlling terminal), gone when the test process goes.
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent gone before prctl would never send SIGKILL, so the child leaves with 126 rather
    // than run on orphaned.
    if (getppid() != parent)
        _exit(126);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0)
        _exit(126);
    if (null > 2)
        close(null);
    // Exit status 126 marks a failed setup or a `prepare` that said false; 127 marks an execvp
    // that could not start the program.
    if (prepare && !prepare())
        _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
}

// WNOHANG makes waitpid answer 0 while the child runs; an ended child is reaped and its status
// stored, and an error (no such child) also counts as not running.
bool StillRunning(pid_t pid, int* status) {
    return pid > 0 && waitpid(pid, status, WNOHANG) == 0;
}

// kill(-leader) signals the whole group; when it fails, nothing is left to stop. The loop polls
// 200 times at 10 ms: a child is reaped by waitpid, any other leader is probed with signal 0.
void StopGroup(pid_t leader, bool child) {
    if (leader <= 0 || kill(-leader, SIGTERM) != 0)
        return;
    for (int i = 0; i < 200; ++i) {
        if (child ? waitpid(leader, nullptr, WNOHANG) == leader : kill(leader, 0) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-leader, SIGKILL);
    if (child)
        waitpid(leader, nullptr, 0);
}

} // namespace testsupport
