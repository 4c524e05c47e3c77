// The process list from /proc and ending processes with signals.
#include "platform/Processes.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// readlink neither terminates nor reports truncation, so a result that fills the buffer is read
// again with twice the room. Example: a 300-byte target fills 256, then fits in 512 and returns
// 300 bytes. Any error gives an empty string.
std::string ReadLink(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < target.size()) {
            target.resize(static_cast<size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// A file of /proc whole; empty when it cannot be read. A process may end between the opening and the
// reading of its files: the read then fails (ESRCH), which a stream would throw as an exception.
std::string ReadWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried; any other error discards what was read, so a partial
        // file looks unreadable rather than short.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            text.clear();
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path comes from the exe link, else from the first NUL-terminated argument of cmdline; the
// name is the path's last component, else comm without its newline. Both are converted from UTF-8
// to Windows-1252.
ProcessEntry ReadProcess(int pid) {
    const std::string directory = "/proc/" + std::to_string(pid);
    ProcessEntry entry;
    entry.pid = pid;
    std::string path = RunningProgramFile(std::to_string(pid));
    if (path.empty()) {
        std::string commandLine = ReadWhole(directory + "/cmdline");
        path = commandLine.substr(0, commandLine.find('\0'));
    }
    std::string name = FileNameOf(path);
    if (name.empty()) {
        name = ReadWhole(directory + "/comm");
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
    }
    entry.executablePath = Utf8ToCp1252(path);
    entry.name = Utf8ToCp1252(name);
    return entry;
}

// Gone, or a zombie that only waits for its parent to collect it.
bool HasEnded(int pid) {
    // Signal 0 only probes; a failure other than ESRCH (such as EPERM) counts as still running.
    // The state letter follows the last ')', since the command name in parentheses may itself hold
    // ')': in "12 (a) b) Z 1" it finds the ')' before " Z".
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The check comes before the deadline test, so a process already gone returns true even with
// waitMs zero. Checks are 5 ms apart.
bool WaitForEnd(int pid, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (HasEnded(pid))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// The kernel marks the link of a deleted program with " (deleted)"; when a file with that very
// name exists and has the same device and inode, the mark is part of the real name and is kept.
std::string RunningProgramFile(const std::string& process) {
    static constexpr std::string_view kDeletedMark = " (deleted)";
    const std::string link = "/proc/" + process + "/exe";
    std::string path = ReadLink(link);
    if (!path.ends_with(kDeletedMark))
        return path;
    // A file that really bears such a name is the running one.
    struct stat running {};
    struct stat named {};
    if (::stat(link.c_str(), &running) == 0 && ::stat(path.c_str(), &named) == 0 &&
        running.st_dev == named.st_dev && running.st_ino == named.st_ino)
        return path;
    path.resize(path.size() - kDeletedMark.size());
    return path;
}

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> processes;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) {
        SetLastErrorFromErrno();
        return processes;
    }
    while (dirent* item = readdir(proc.get())) {
        char* end = nullptr;
        // Only names made wholly of digits with a positive value are process directories; others
        // such as "self" are skipped.
        long pid = std::strtol(item->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        processes.push_back(ReadProcess(static_cast<int>(pid)));
    }
    // readdir gives no defined order, so the list is sorted by pid.
    std::sort(processes.begin(), processes.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return processes;
}

bool TerminateProcess(int pid, int graceMs) {
    if (pid <= 0) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    if (kill(pid, SIGTERM) != 0) {
        // A process that does not exist reports kErrorInvalidParameter; any other failure reports
        // the code of its errno.
        SetLastError(errno == ESRCH ? kErrorInvalidParameter : SetLastErrorFromErrno());
        return false;
    }
    if (WaitForEnd(pid, graceMs))
        return true;
    // ESRCH here means the process ended after the grace period, so the wait below still runs.
    if (kill(pid, SIGKILL) != 0 && errno != ESRCH) {
        SetLastErrorFromErrno();
        return false;
    }
    // After SIGKILL the process gets up to one second to vanish or become a zombie before
    // kErrorTimeout is reported.
    if (WaitForEnd(pid, 1000))
        return true;
    SetLastError(kErrorTimeout);
    return false;
}

bool ProcessExists(int pid) {
    // EPERM still proves the process exists; it just belongs to someone this process may not
    // signal.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

} // namespace platform
