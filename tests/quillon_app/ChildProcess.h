// Runs a piece of a test in a forked child, for code that changes the whole process (descriptors,
// signal handlers) or ends it.
#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace quillontest {

/// Runs `body` in a child process that exits with its result; returns the child's wait status.
inline int RunInChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

} // namespace quillontest
