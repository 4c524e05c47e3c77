// The private X server.
#include "tests/quillon_desktop/XvfbServer.h"

#include "tests/support/ProcessGroup.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace desktoptest {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);

} // namespace

XvfbServer::XvfbServer() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    // Xvfb writes the display number it took to the descriptor named by -displayfd once it accepts
    // connections; the write end is given to it as descriptor 3. Without -noreset it resets whenever
    // its last client goes, as each look at its windows does, and refuses whoever connects meanwhile.
    m_pid = testsupport::StartInOwnGroup(
        {"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1280x900x24", "-nolisten", "tcp"},
        [&] { return dup2(ready[1], 3) == 3; });
    close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (m_pid > 0 && number.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') != std::string::npos)
        m_display = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    testsupport::StopGroup(m_pid);
}

} // namespace desktoptest
