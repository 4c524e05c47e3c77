// Where a command run's boxes go.
#include "quillon/window/CommandSurroundings.h"

#include "platform/TerminalUserInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset variable and an empty one both count as not named.
    return value && *value;
}

bool Exists(const std::string& path) {
    struct stat facts;
    return stat(path.c_str(), &facts) == 0;
}

// Qt ends the program when it cannot reach the display it is told to use, so a local display whose
// socket is gone counts as none. A display on another machine (":" after a host name) is trusted.
bool XDisplayReachable(std::string_view display) {
    // For example, "unix:0" becomes ":0" and is then treated as a local display.
    if (display.starts_with("unix:"))
        display.remove_prefix(4);
    // A name without a leading colon, such as host:0, counts as reachable when it is not empty; no
    // socket is checked for it.
    if (!display.starts_with(":"))
        return !display.empty();
    // The display number runs up to the first dot: ":1.0" gives "1", so /tmp/.X11-unix/X1 must
    // exist; ":" alone gives an empty number and counts as unreachable.
    std::string_view number = display.substr(1, display.find('.') == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : display.find('.') - 1);
    return !number.empty() && Exists("/tmp/.X11-unix/X" + std::string(number));
}

bool WaylandDisplayReachable(std::string_view display) {
    // An absolute Wayland name is checked as a path; any other name is looked up in
    // XDG_RUNTIME_DIR, so "wayland-0" means that directory's "wayland-0".
    if (display.starts_with("/"))
        return Exists(std::string(display));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && Exists(std::string(runtime) + "/" + std::string(display));
}

bool HasDisplay() {
    // Qt platforms that draw into memory show nothing to anybody.
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (platformName && (std::string_view(platformName).starts_with("offscreen") ||
                         std::string_view(platformName).starts_with("minimal")))
        return false;
    // Either a reachable X display or a reachable Wayland display is enough.
    return (Named("DISPLAY") && XDisplayReachable(std::getenv("DISPLAY"))) ||
           (Named("WAYLAND_DISPLAY") && WaylandDisplayReachable(std::getenv("WAYLAND_DISPLAY")));
}

bool HasTerminal() {
    // Opening /dev/tty works only when the process has a controlling terminal; O_NOCTTY keeps the
    // open from taking one, and the descriptor is closed at once.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// systemd names the journal stream it gave a program's output as "device:inode".
bool IsJournalStream(const struct stat& facts) {
    const char* stream = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // Both numbers must parse, and they must match the stream's device and inode.
    return stream && std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 && facts.st_dev == device &&
           facts.st_ino == inode;
}

bool IsXSessionLog(const struct stat& facts) {
    const char* home = std::getenv("HOME");
    struct stat log;
    // The stream counts as the session log when it is the same file as ~/.xsession-errors,
    // compared by device and inode.
    return home && *home && stat((std::string(home) + "/.xsession-errors").c_str(), &log) == 0 &&
           log.st_dev == facts.st_dev && log.st_ino == facts.st_ino;
}

} // namespace

StreamKind KindOfStream(int fd) {
    struct stat facts;
    // A negative descriptor, or one that fstat cannot read, leads nowhere.
    if (fd < 0 || fstat(fd, &facts) != 0)
        return StreamKind::None;
    // Character devices, which include terminals and /dev/null, and block devices count as None.
    if (S_ISCHR(facts.st_mode) || S_ISBLK(facts.st_mode))
        return StreamKind::None;
    if (IsJournalStream(facts) || IsXSessionLog(facts))
        return StreamKind::SessionLog;
    // Anything else, such as a pipe, a regular file or a socket, counts as read by the caller.
    return StreamKind::Taken;
}

bool BoxesAsWindows(const CommandSurroundings& surroundings) {
    // Windows need a display and no terminal; a stream that is None or only the session log does
    // not stop them, but a taken one does.
    return surroundings.display && !surroundings.terminal && surroundings.output != StreamKind::Taken &&
           surroundings.error != StreamKind::Taken;
}

CommandSurroundings ProbeCommandSurroundings() {
    CommandSurroundings surroundings;
    surroundings.terminal = HasTerminal();
    surroundings.display = HasDisplay();
    // The streams the process started with are probed, so the program's own later redirection does
    // not count.
    surroundings.output = KindOfStream(platform::OriginalStandardOutput());
    surroundings.error = KindOfStream(platform::OriginalStandardError());
    return surroundings;
}
