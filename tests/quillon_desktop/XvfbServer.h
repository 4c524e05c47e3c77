// A private X server in memory (Xvfb) for a test: started on a display number it picks itself, ready
// when the constructor returns, and ended with its whole process group when the object goes, or
// with the test process should that die first.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktoptest {

class XvfbServer {
public:
    /// Starts Xvfb; display() is empty when it did not come up within a few seconds.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N", the value for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace desktoptest
