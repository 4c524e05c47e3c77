// Helper programs through posix_spawn, with standard output and error read back through one pipe.
#include "veskadel/src/ProgramRun.h"

#include "platform/LastError.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace veskadel {

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    ProgramResult result;
    int pipeEnds[2];
    // O_CLOEXEC keeps extra copies of the pipe out of the child; only the dup2'd descriptors stay
    // open there, so end-of-file arrives when the child exits.
    if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0) {
        // An empty vector reports EINVAL, and `started` stays false.
        platform::SetLastErrorFromErrno(arguments.empty() ? EINVAL : errno);
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so a helper that reads input sees end-of-file instead
    // of waiting.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid;
    const int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end at once; otherwise read below would never return zero.
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        platform::SetLastErrorFromErrno(spawnError);
        return result;
    }
    result.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0)
            result.output.append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    // waitpid is retried on EINTR so the child is always reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace veskadel
