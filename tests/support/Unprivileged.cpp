// An unprivileged child process for permission tests.
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string UnprivilegedUnavailable() {
    // Only an effective uid of 0 gives the empty string.
    return ::geteuid() == 0
               ? ""
               : "needs root to start a child as uid 65534 (running as uid " + std::to_string(::geteuid()) + ")";
}

std::optional<int> RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const gid_t group = kUnprivilegedId;
        // Groups first, then gid, then uid: once the uid is 65534 the child can no longer change
        // its groups. A failed switch exits with 254.
        if (::setgroups(1, &group) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
            ::_exit(254);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it; a child ended by a signal gives nothing, a
    // normal exit gives its status.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace testsupport
