// Running a piece of a test as an unprivileged user (uid and gid 65534), for the rules that only bite
// when the caller is not the owner. Tests run as root in CI; elsewhere such a test is skipped.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace veskadeltest {

inline constexpr unsigned kNobody = 65534;

/// Runs `body` in a child process with user and group 65534 and no supplementary groups, and returns
/// its result (0..254). Nothing when this process may not take another user's ids.
inline std::optional<int> RunAsNobody(const std::function<int()>& body) {
    if (geteuid() != 0)
        return std::nullopt;
    constexpr int kCouldNotSwitch = 255;
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(kCouldNotSwitch);
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == kCouldNotSwitch)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace veskadeltest
