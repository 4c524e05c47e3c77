// Programs that a test starts beside itself (servers, the program under test): each leads a process
// group of its own, dies with the test process, and is ended together with everything it started.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// True when an executable `program` lies in a directory of the PATH.
bool ProgramOnPath(const std::string& program);

/// Starts `command` (searched on the PATH) as the leader of a new session without a terminal, its
/// standard streams on /dev/null; `prepare` runs in the child first (false: the child gives up).
/// The process id, or -1.
pid_t StartInOwnGroup(const std::vector<std::string>& command, const std::function<bool()>& prepare = {});

/// True while our child `pid` has not ended; an ended one is reaped, its wait status in `status`.
bool StillRunning(pid_t pid, int* status = nullptr);

/// Ends the process group led by `leader` with SIGTERM and waits up to two seconds for the leader to
/// go (reaping it when it is our `child`); then kills what is left of the group.
void StopGroup(pid_t leader, bool child = true);

} // namespace testsupport
